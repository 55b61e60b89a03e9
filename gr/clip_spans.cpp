// A complex clip region as span records: each rectangle of the region, cut
// to the destination, becomes one span per scan line.
#include <algorithm>
#include <cstring>

#include "clip_select.h"
#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

using gr::Put32;

namespace {

// The most spans one record carries, and also the size of the buffer that collects them.
constexpr DWORD kBatch = 2000;
constexpr BYTE kFirst = 2, kLater = 4, kLast = 8, kWide = 0x10;

struct Spans {
  GrRecordBuffer *buffer;
  const RECTL *destination;
  BYTE *data;
  DWORD size;  // bytes of one span
  DWORD count = 0;
  bool sentBefore = false;
  BYTE *last = nullptr;

  void Add(LONG y, LONG x0, LONG x1) {
    BYTE *p = data + count * size;
    if (size == 12) {
      Put32(p, DWORD(y)), Put32(p + 4, DWORD(x0)), Put32(p + 8, DWORD(x1));
    } else {
      gr::Put16(p, WORD(y)), gr::Put16(p + 2, WORD(x0)), gr::Put16(p + 4, WORD(x1));
    }
    ++count;
  }
  bool Send(bool final) {
    // The first record carries kFirst and the later ones kLater; the final one adds kLast. 2001
    // narrow spans give a record with flags 2 and then one with 4 | 8 = 12, while exactly 2000
    // give a single record with 2 | 8 = 10.
    BYTE flags = BYTE((sentBefore ? kLater : kFirst) | (final ? kLast : 0) | (size == 12 ? kWide : 0));
    last = GrPutClipRects(buffer, count * size, flags, destination, data);
    sentBefore = true;
    count = 0;
    return last != nullptr;
  }
};

}  // namespace

BYTE *GrPutClipRects(GrRecordBuffer *buffer, DWORD length, BYTE flags, const RECTL *destination, const BYTE *spans) {
  // The upper limit keeps the size sum below from wrapping.
  if (buffer == nullptr || length == 0 || destination == nullptr || spans == nullptr || length > 0x7FFFFF00u)
    return nullptr;
  // A header of 24 bytes plus the spans, rounded up to a multiple of four: 6 bytes of spans give
  // 33 & ~3 = 32, of which the last two are zeroed padding.
  const DWORD size = (length + 27) & ~DWORD(3);
  BYTE *r = GrAllocRecord(buffer, size);
  if (r == nullptr) return nullptr;
  r[0] = 0x13;
  r[1] = 0;
  r[2] = flags;
  r[3] = 0;
  Put32(r + 4, size);
  Put32(r + 8, DWORD(destination->left));
  Put32(r + 12, DWORD(destination->top));
  Put32(r + 16, DWORD(destination->right));
  Put32(r + 20, DWORD(destination->bottom));
  std::memcpy(r + 24, spans, length);
  std::memset(r + 24 + length, 0, size - 24 - length);
  return r;
}

BYTE *GrEnumClip(GrRecordBuffer *buffer, CLIPOBJ *clip, const RECTL *destination) {
  if (buffer == nullptr || buffer->Device == nullptr || clip == nullptr || destination == nullptr) return nullptr;
  GrHeap *heap = buffer->Device->Heap;
  const RECTL &d = *destination;
  // Spans are cut to the destination, so its edges choose the format: one above 32767 selects
  // three 32-bit values a span instead of three 16-bit ones.
  const bool wide = d.left > 0x7FFF || d.right > 0x7FFF || d.top > 0x7FFF || d.bottom > 0x7FFF;
  Spans spans{buffer, destination, nullptr, DWORD(wide ? 12 : 6)};
  spans.data = static_cast<BYTE *>(GrHeapAlloc(heap, kBatch * spans.size));
  if (spans.data == nullptr) return nullptr;
  // The destination, normalised: every span is cut to it.
  const LONG dl = std::min(d.left, d.right), dr = std::max(d.left, d.right);
  const LONG dt = std::min(d.top, d.bottom), db = std::max(d.top, d.bottom);
  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
  ENUMRECTS rects;
  bool more = true, failed = false;
  while (more && !failed) {
    // The structure has room for one rectangle, so each call brings at most one, and the result
    // tells whether more remain.
    more = CLIPOBJ_bEnum(clip, sizeof rects, reinterpret_cast<ULONG *>(&rects));
    for (ULONG i = 0; i < rects.c && i < 1 && !failed; ++i) {
      const RECTL &r = rects.arcl[i];
      LONG y0 = std::max(std::min(r.top, r.bottom), dt), y1 = std::min(std::max(r.top, r.bottom), db) - 1;
      LONG x0 = std::max(std::min(r.left, r.right), dl), x1 = std::min(std::max(r.left, r.right), dr) - 1;
      if (x1 < x0 || y1 < y0) continue;  // nothing of it inside the destination
      for (LONG y = y0; y <= y1 && !failed; ++y) {
        // A full batch goes out only when another span is waiting, so the final record has spans
        // left to carry the last flag.
        if (spans.count == kBatch) failed = !spans.Send(false);
        if (!failed) spans.Add(y, x0, x1);
      }
    }
  }
  BYTE *last = nullptr;
  if (!failed) last = spans.count ? (spans.Send(true) ? spans.last : nullptr) : (spans.sentBefore ? spans.last : nullptr);
  GrHeapFree(heap, spans.data);
  return last;
}
