// Downloaded glyph bitmaps: each glyph of a string kept in the printer's
// glyph store once per page and referenced by code afterwards, or, where
// the store cannot serve (end-user faces, mirrored, rotated or vertical
// text), each glyph's bitmap sent with its position.
#include <cstdint>
#include <cstring>

#include "glyph_cache.h"
#include "glyph_memo.h"
#include "glyph_pack.h"
#include "records_encode.h"
#include "text_out.h"

namespace {

BYTE GlyphFlags(const FontDescription *desc) { return desc->TextKind == 3 ? 4 : 8; }

bool FixedPitch(const STROBJ *s) { return (s->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && s->ulCharInc != 0; }

// The string's positions for one call, given back to the heap with it.
struct Positions {
  GrPdev *device;
  ULONG count = 0;
  bool failed = false;
  GLYPHPOS *glyphs;
  Positions(GrPdev *d, STROBJ *string) : device(d) { glyphs = GrCollectGlyphs(d, string, &count, &failed); }
  ~Positions() {
    if (glyphs) GrHeapFree(device->Heap, glyphs);
  }
};

const GLYPHBITS *Bits(FONTOBJ *font, HGLYPH hg) {
  void *glyph = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, &glyph) == 0) return nullptr;
  return static_cast<const GLYPHBITS *>(glyph);
}

// A bitmap's bytes, and the buffer it travels in (rounded up to 4).
struct Sizes {
  DWORD stride, bytes, buffer;
};
bool Measure(const GLYPHBITS *gb, Sizes *s) {
  if (gb->sizlBitmap.cx <= 0 || gb->sizlBitmap.cy <= 0) return false;
  const uint64_t stride = (uint64_t(gb->sizlBitmap.cx) + 7) / 8;
  const uint64_t bytes = stride * uint64_t(gb->sizlBitmap.cy);
  if (bytes > 0x7FFFFFF0) return false;
  *s = {DWORD(stride), DWORD(bytes), DWORD((bytes + 3) & ~uint64_t(3))};
  return true;
}

// Packs the bitmap into the zeroed buffer, or copies it raw: the data's
// length, and whether it is packed.
DWORD Fill(GrPdev *device, const GLYPHBITS *gb, const Sizes &s, BYTE *buffer, BOOL *packed) {
  std::memset(buffer, 0, s.buffer);
  const LONG n = GrPackGlyph(device, gb->aj, buffer, s.buffer, DWORD(gb->sizlBitmap.cy), s.stride);
  *packed = n > 0;
  if (n > 0) return DWORD(n);
  std::memset(buffer, 0, s.buffer);
  std::memcpy(buffer, gb->aj, s.bytes);
  return s.bytes;
}

// The glyph's data as it travels: as an earlier page sent it, or made now
// in a block of the device heap (`*block`, for the caller to free). False
// when that block cannot be had.
bool DataOf(GrPdev *device, LONG id, HGLYPH hg, const GLYPHBITS *gb, const Sizes &s, GrGlyphData *out,
            BYTE **block) {
  *block = nullptr;
  if (GrGlyphMemoFind(device, id, hg, gb->aj, s.bytes, out)) return true;
  auto *buffer = static_cast<BYTE *>(GrHeapAlloc(device->Heap, s.buffer));
  if (buffer == nullptr) return false;
  BOOL packed = FALSE;
  const DWORD length = Fill(device, gb, s, buffer, &packed);
  *out = {buffer, length, packed};
  *block = buffer;
  GrGlyphMemoKeep(device, id, hg, gb->aj, s.bytes, *out);
  return true;
}

// A glyph not in the printer's store yet goes there: false when memory or
// the record buffer runs out.
bool Download(GrPdev *device, const GLYPHBITS *gb, const Sizes &s, HGLYPH hg, WORD code, DWORD bucket,
              const FontDescription *desc, LONG id) {
  GrGlyphData data;
  BYTE *block = nullptr;
  if (!DataOf(device, id, hg, gb, s, &data, &block)) return false;
  const bool ok =
      GrPutGlyphDownload(&device->Records, GlyphFlags(desc), code, gb->sizlBitmap, data.data, s.buffer, data.length,
                         data.packed) &&
      GrGlyphCacheAdd(device, bucket, id, device->GlyphGeneration, code, desc->TextKind);
  GrHeapFree(device->Heap, block);
  return ok;
}

bool Stored(const uint64_t *stored, WORD code) { return code < 256 && (stored[code >> 6] >> (code & 63)) & 1; }
void Store(uint64_t *stored, WORD code) {
  if (code < 256) stored[code >> 6] |= uint64_t(1) << (code & 63);
}

}  // namespace

BOOL GrTextOutBitmaps(GrPdev *device, FONTOBJ *font, STROBJ *string, const GrTextMetrics *sizes, const XFORML &m,
                      const FontDescription *desc) {
  const bool store = std::strcmp(desc->FamilyName, "EUDC") != 0 && std::strcmp(desc->FaceName, "EUDC") != 0 &&
                     !GrTextMirrored(m);
  if (!store || desc->Rotation != 0 || (string->flAccel & SO_VERTICAL))
    return GrSendGlyphBitmaps(device, font, string, sizes, store ? TRUE : FALSE, desc);
  return GrTextOutCachedGlyphs(device, font, string, sizes, desc);
}

BOOL GrTextOutCachedGlyphs(GrPdev *device, FONTOBJ *font, STROBJ *string, const GrTextMetrics *sizes,
                           const FontDescription *desc) {
  const ULONG total = string->cGlyphs;
  const size_t bytes = (size_t(total) * 6 + 3) & ~size_t(3);
  auto *refs = static_cast<GrGlyphRef *>(GrHeapAlloc(device->Heap, bytes ? bytes : 4));
  if (refs == nullptr) {
    // As when a download finds no memory: the glyphs go uncached.
    GrGlyphCacheReset(device);
    return GrSendGlyphBitmaps(device, font, string, sizes, FALSE, desc);
  }
  std::memset(refs, 0, bytes);
  // One walk: each glyph the store lacks is downloaded (in the order the
  // string first uses it) and every glyph is referenced by its step from
  // the last one's corner; the reference record follows the downloads.
  POINTL start{string->rclBkGround.left, string->rclBkGround.top}, last = start;
  const bool fixed = FixedPitch(string);
  const LONG id = LONG(font->iUniq);
  bool far = false;  // a step the 16-bit entry cannot hold
  // The string's codes below 256 known to be in the store: they stay there
  // for the rest of the walk, which ends at anything that empties it.
  uint64_t stored[4] = {0, 0, 0, 0};
  ULONG index = 0;
  STROBJ_vEnumStart(string);
  BOOL more = TRUE;
  while (more && index < total) {
    ULONG n = 0;
    GLYPHPOS *batch = nullptr;
    more = STROBJ_bEnum(string, &n, &batch);
    if (batch == nullptr) break;
    for (ULONG k = 0; k < n && index < total; ++k, ++index) {
      const WORD code = GrGlyphCode(string, &batch[k], index);
      refs[index].ch = code;
      const GLYPHBITS *gb = Bits(font, batch[k].hg);
      if (gb == nullptr) continue;  // no offset; the next glyph counts from the last point
      if (!Stored(stored, code)) {
        const DWORD bucket = GrGlyphCacheKey(device, id, device->GlyphGeneration, code);
        bool inStore = GrGlyphCacheFind(device, bucket, id, device->GlyphGeneration, code, desc->TextKind);
        Sizes s;
        if (!inStore && Measure(gb, &s)) {
          if (!Download(device, gb, s, batch[k].hg, code, bucket, desc, id)) {
            GrHeapFree(device->Heap, refs);
            GrGlyphCacheReset(device);
            return GrSendGlyphBitmaps(device, font, string, sizes, FALSE, desc);
          }
          inStore = true;
        }
        if (inStore) Store(stored, code);
      }
      POINTL at = batch[k].ptl;
      if (fixed) {
        at = batch[0].ptl;
        ((string->flAccel & SO_HORIZONTAL) ? at.x : at.y) += LONG(k * string->ulCharInc);
      }
      const POINTL point{at.x + gb->ptlOrigin.x, at.y + gb->ptlOrigin.y};
      if (index == 0) {
        start = point;
      } else {
        const int64_t dx = int64_t(point.x) - last.x, dy = int64_t(point.y) - last.y;
        far = far || dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767;
        refs[index].dx = SHORT(dx);
        refs[index].dy = SHORT(dy);
      }
      last = point;
    }
  }
  // A step beyond an entry would land the glyph elsewhere: the kept glyphs
  // are then referenced one by one with their places.
  if (far) {
    GrHeapFree(device->Heap, refs);
    return GrSendGlyphBitmaps(device, font, string, sizes, TRUE, desc);
  }
  const BOOL ok =
      GrPutGlyphRefs(&device->Records, &string->rclBkGround, GlyphFlags(desc), start.x, start.y, refs, total) ? TRUE
                                                                                                             : FALSE;
  GrHeapFree(device->Heap, refs);
  return ok;
}

BOOL GrSendGlyphBitmaps(GrPdev *device, FONTOBJ *font, STROBJ *string, const GrTextMetrics *sizes, BOOL cacheable,
                        const FontDescription *desc) {
  const BYTE flags = GlyphFlags(desc);
  const Positions p(device, string);
  if (p.failed) return FALSE;
  const GLYPHPOS *glyphs = p.glyphs;
  BOOL ok = TRUE;
  const LONG id = LONG(font->iUniq);
  for (ULONG i = 0; i < p.count && ok; ++i) {
    const GLYPHBITS *gb = Bits(font, glyphs[i].hg);
    Sizes s;
    if (gb == nullptr || !Measure(gb, &s)) continue;
    const POINTL at = glyphs[i].ptl;
    const POINTL corner{at.x + gb->ptlOrigin.x, at.y + gb->ptlOrigin.y};
    const RECTL box{corner.x, corner.y, corner.x + gb->sizlBitmap.cx, corner.y + gb->sizlBitmap.cy};
    const POINTL base = GrRaisedPoint(at, sizes->Ascender, desc->Rotation);
    const WORD code = GrGlyphCode(string, &glyphs[i], i);
    DWORD bucket = 0;
    if (cacheable) {
      bucket = GrGlyphCacheKey(device, id, device->GlyphGeneration, code);
      if (GrGlyphCacheFind(device, bucket, id, device->GlyphGeneration, code, desc->TextKind)) {
        ok = GrPutGlyphBitmap(&device->Records, TRUE, &box, BYTE(flags | 0x40), code, base.x, base.y, corner.x,
                              corner.y, gb->sizlBitmap, nullptr, 0, 0, FALSE)
                 ? TRUE
                 : FALSE;
        continue;
      }
    }
    GrGlyphData data;
    BYTE *block = nullptr;
    if (!DataOf(device, id, glyphs[i].hg, gb, s, &data, &block)) {
      // The cache's entries give their memory back for one more try.
      GrGlyphCacheReset(device);
      if (!DataOf(device, id, glyphs[i].hg, gb, s, &data, &block)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        ok = FALSE;
        break;
      }
    }
    ok = GrPutGlyphBitmap(&device->Records, cacheable, &box, flags, code, base.x, base.y, corner.x, corner.y,
                          gb->sizlBitmap, data.data, s.buffer, data.length, data.packed)
             ? TRUE
             : FALSE;
    GrHeapFree(device->Heap, block);
    if (ok && cacheable) {
      // The reset may have moved the generation on: the entry takes the current one.
      bucket = GrGlyphCacheKey(device, id, device->GlyphGeneration, code);
      if (!GrGlyphCacheAdd(device, bucket, id, device->GlyphGeneration, code, desc->TextKind))
        GrGlyphCacheReset(device);
    }
  }
  return ok;
}
