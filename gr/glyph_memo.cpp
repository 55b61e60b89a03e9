// The device's kept glyph data: entries chained in 1024 buckets by font
// and glyph, carved from blocks of the device heap, which the device's
// disable frees with everything else.
#include "glyph_memo.h"

#include <cstring>

namespace {

constexpr DWORD kBuckets = 1024;
constexpr size_t kBlockSize = 64 << 10;

struct Entry {
  Entry *next;
  LONG font;
  HGLYPH glyph;
  DWORD bytes;   // of the bitmap, which follows the entry
  DWORD length;  // of the data, which follows the bitmap
  BOOL packed;
};

}  // namespace

struct GrGlyphMemo {
  Entry *buckets[kBuckets];
  BYTE *free;   // what is left of the newest block
  size_t left;  // its bytes
  size_t kept;  // bytes taken so far, blocks and large entries
};

namespace {

DWORD Bucket(LONG font, HGLYPH glyph) { return (DWORD(font) * 0x9E3779B1u + glyph) & (kBuckets - 1); }

GrGlyphMemo *MemoOf(GrPdev *device) {
  if (device->GlyphMemo == nullptr) {
    auto *memo = static_cast<GrGlyphMemo *>(GrHeapAlloc(device->Heap, sizeof(GrGlyphMemo)));
    if (memo == nullptr) return nullptr;
    std::memset(memo, 0, sizeof *memo);
    device->GlyphMemo = memo;
  }
  return device->GlyphMemo;
}

// `size` bytes (a multiple of the entry's alignment) from the newest block,
// a new block, or a block of their own when they are large.
void *Carve(GrPdev *device, GrGlyphMemo *memo, size_t size) {
  if (size > memo->left) {
    const size_t block = size > kBlockSize / 4 ? size : kBlockSize;
    if (memo->kept + block > kGrGlyphMemoAllowance) return nullptr;
    auto *fresh = static_cast<BYTE *>(GrHeapAlloc(device->Heap, block));
    if (fresh == nullptr) return nullptr;
    memo->kept += block;
    if (block != size) {
      memo->free = fresh + size;
      memo->left = block - size;
    }
    return fresh;
  }
  void *at = memo->free;
  memo->free += size;
  memo->left -= size;
  return at;
}

}  // namespace

bool GrGlyphMemoFind(GrPdev *device, LONG fontId, HGLYPH glyph, const BYTE *bits, DWORD bytes, GrGlyphData *out) {
  const GrGlyphMemo *memo = device->GlyphMemo;
  if (memo == nullptr) return false;
  for (const Entry *e = memo->buckets[Bucket(fontId, glyph)]; e; e = e->next) {
    if (e->font != fontId || e->glyph != glyph || e->bytes != bytes) continue;
    const auto *kept = reinterpret_cast<const BYTE *>(e + 1);
    if (std::memcmp(kept, bits, bytes) != 0) continue;
    *out = {kept + bytes, e->length, e->packed};
    return true;
  }
  return false;
}

void GrGlyphMemoKeep(GrPdev *device, LONG fontId, HGLYPH glyph, const BYTE *bits, DWORD bytes,
                     const GrGlyphData &data) {
  GrGlyphMemo *memo = MemoOf(device);
  if (memo == nullptr) return;
  const size_t size = (sizeof(Entry) + size_t(bytes) + data.length + alignof(Entry) - 1) & ~(alignof(Entry) - 1);
  auto *e = static_cast<Entry *>(Carve(device, memo, size));
  if (e == nullptr) return;
  Entry *&head = memo->buckets[Bucket(fontId, glyph)];
  *e = Entry{head, fontId, glyph, bytes, data.length, data.packed};
  auto *to = reinterpret_cast<BYTE *>(e + 1);
  std::memcpy(to, bits, bytes);
  if (data.length) std::memcpy(to + bytes, data.data, data.length);
  head = e;
}
