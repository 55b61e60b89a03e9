// Device text and outlines: the string as a run of character codes with
// advances, as one character record per glyph, or as one outline record
// per glyph.
#include <cstring>

#include "path_encode.h"
#include "records_encode.h"
#include "text_geometry.h"
#include "text_out.h"

namespace {

constexpr LONG kShortMax = 32767;

// Default placement plus a nonzero increment means the spacing is even, so one advance serves the
// whole string and no glyph positions are needed.
bool FixedPitch(const STROBJ *s) { return (s->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && s->ulCharInc != 0; }

// Takes 64 bits so that the difference of two LONG coordinates arrives whole. 32767 fits, 32768
// does not.
bool FitsShort(int64_t v) { return v >= -kShortMax - 1 && v <= kShortMax; }

}  // namespace

// The top-left the printer places a character at.
POINTL GrRaisedPoint(POINTL p, LONG ascender, SHORT rotation) {
  // Sine and cosine carry a factor of 16384, which the shift by 14 removes; the 64-bit product
  // keeps a large ascender from overflowing. With ascender 100 and rotation 0, (50, 300) becomes
  // (50, 200).
  return {LONG(p.x - ((int64_t(ascender) * GrSin(rotation)) >> 14)),
          LONG(p.y - ((int64_t(ascender) * GrCos(rotation)) >> 14))};
}

// The caller frees the returned block on the device heap. Null alone does not mean failure, since
// an empty string gives null too, so callers test `failed`.
GLYPHPOS *GrCollectGlyphs(GrPdev *device, STROBJ *string, ULONG *count, bool *failed) {
  *count = 0;
  *failed = false;
  if (string->cGlyphs == 0) return nullptr;
  auto *all = static_cast<GLYPHPOS *>(GrHeapAlloc(device->Heap, sizeof(GLYPHPOS) * size_t(string->cGlyphs)));
  if (all == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    *failed = true;
    return nullptr;
  }
  // The engine already has all positions in one array here, so no enumeration is needed.
  if (string->pgp) {
    std::memcpy(all, string->pgp, sizeof(GLYPHPOS) * size_t(string->cGlyphs));
    *count = string->cGlyphs;
    return all;
  }
  // Enumeration keeps its place inside the string object, so it is rewound before the first batch.
  STROBJ_vEnumStart(string);
  BOOL more = TRUE;
  while (more && *count < string->cGlyphs) {
    ULONG n = 0;
    GLYPHPOS *batch = nullptr;
    more = STROBJ_bEnum(string, &n, &batch);
    if (batch == nullptr) break;
    // Cuts the batch to the room left, because the block holds exactly cGlyphs entries. If the
    // enumeration ends early, *count stays below cGlyphs.
    if (n > string->cGlyphs - *count) n = string->cGlyphs - *count;
    std::memcpy(all + *count, batch, sizeof(GLYPHPOS) * n);
    *count += n;
  }
  return all;
}

// Tries the shortest record first: one shared advance for even spacing, then one advance per
// character for a straight unrotated line, and single character records for everything else.
BOOL GrTextOutPositioned(GrPdev *device, FONTOBJ *, STROBJ *string, const GrTextMetrics *sizes,
                         const FontDescription *desc) {
  const auto *codes = reinterpret_cast<const WORD *>(string->pwszOrg);
  if (FixedPitch(string) && codes) {
    // A reversed string runs against the axis, so its step is negative: an increment of 60 becomes
    // -60.
    const SHORT step = SHORT((string->flAccel & SO_REVERSED) ? -LONG(string->ulCharInc) : LONG(string->ulCharInc));
    return GrPutTextRun(&device->Records, &string->rclBkGround, string->rclBkGround.left, string->rclBkGround.top,
                        codes, &step, string->cGlyphs, 1)
               ? TRUE
               : FALSE;
  }
  const bool vertical = string->flAccel & SO_VERTICAL;
  // Advances describe movement along one axis only, so rotated text goes character by character.
  // Null positions make the callee collect the glyphs itself.
  if (desc->Rotation != 0 || !(string->flAccel & (SO_HORIZONTAL | SO_VERTICAL)) || codes == nullptr)
    return GrTextOutPerChar(device, string, sizes, desc, nullptr, 0);
  ULONG count = 0;
  bool failed = false;
  GLYPHPOS *glyphs = GrCollectGlyphs(device, string, &count, &failed);
  if (failed) return FALSE;
  POINTL start{string->rclBkGround.left, string->rclBkGround.top};
  // Rotation is 0 here, so raising the baseline point is a plain subtraction from y. An empty
  // string keeps the background's corner.
  if (count) start = {glyphs[0].ptl.x, glyphs[0].ptl.y - sizes->Ascender};
  // The extra element keeps the request above zero bytes when there are no glyphs.
  auto *advances = static_cast<SHORT *>(GrHeapAlloc(device->Heap, sizeof(SHORT) * (size_t(count) + 1)));
  if (advances == nullptr) {
    GrHeapFree(device->Heap, glyphs);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  bool straight = true;
  // Each advance is the distance to the next glyph: x of 100, 160 and 230 on one baseline give 60,
  // 70 and, from below, 0. The loop stops at the first glyph that leaves the line or whose step
  // exceeds a SHORT; the advances are then not used.
  for (ULONG i = 0; i + 1 < count && straight; ++i) {
    const POINTL &a = glyphs[i].ptl, &b = glyphs[i + 1].ptl;
    const int64_t step = vertical ? int64_t(b.y) - a.y : int64_t(b.x) - a.x;
    straight = (vertical ? a.x == b.x : a.y == b.y) && FitsShort(step);
    advances[i] = SHORT(step);
  }
  if (count) advances[count - 1] = 0;
  BOOL ok;
  if (straight) {
    ok = GrPutTextRun(&device->Records, &string->rclBkGround, start.x, start.y, codes, advances, count, count) ? TRUE
                                                                                                                : FALSE;
  } else {
    // Reaching this branch takes at least two glyphs, so the size is never zero. The points are
    // raw baseline positions because GrTextOutPerChar raises them itself.
    auto *points = static_cast<POINTL *>(GrHeapAlloc(device->Heap, sizeof(POINTL) * size_t(count)));
    if (points == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      ok = FALSE;
    } else {
      for (ULONG i = 0; i < count; ++i) points[i] = glyphs[i].ptl;
      ok = GrTextOutPerChar(device, string, sizes, desc, points, count);
      GrHeapFree(device->Heap, points);
    }
  }
  GrHeapFree(device->Heap, advances);
  GrHeapFree(device->Heap, glyphs);
  return ok;
}

// With `positions` null the passed count is ignored and replaced by the collected one; otherwise
// the array must hold `count` points. The first record that fails ends the loop, and those before
// it stay sent.
BOOL GrTextOutPerChar(GrPdev *device, STROBJ *string, const GrTextMetrics *sizes, const FontDescription *desc,
                      const POINTL *positions, ULONG count) {
  GLYPHPOS *glyphs = nullptr;
  if (positions == nullptr) {
    bool failed = false;
    glyphs = GrCollectGlyphs(device, string, &count, &failed);
    if (failed) return FALSE;
  }
  BOOL ok = TRUE;
  for (ULONG i = 0; i < count && ok; ++i) {
    const POINTL p = GrRaisedPoint(positions ? positions[i] : glyphs[i].ptl, sizes->Ascender, desc->Rotation);
    const RECTL box{p.x, p.y, p.x + desc->EmWidth, p.y + desc->EmHeight};
    // With positions from the caller there are no glyph handles to fall back on, so a character
    // without a code is sent as 0.
    const WORD code = string->pwszOrg && i < string->cGlyphs ? WORD(string->pwszOrg[i]) : WORD(glyphs ? glyphs[i].hg : 0);
    ok = GrPutChar(&device->Records, &box, p.x, p.y, code) ? TRUE : FALSE;
  }
  if (glyphs) GrHeapFree(device->Heap, glyphs);
  return ok;
}

// Asks the font for one path at a time and sends it as its own record. A failure in the middle
// returns FALSE with the earlier glyphs already sent.
BOOL GrTextOutOutlines(GrPdev *device, FONTOBJ *font, STROBJ *string) {
  const bool fixed = FixedPitch(string);
  STROBJ_vEnumStart(string);
  ULONG index = 0;
  BOOL more = TRUE;
  while (more) {
    ULONG n = 0;
    GLYPHPOS *batch = nullptr;
    more = STROBJ_bEnum(string, &n, &batch);
    if (batch == nullptr) break;
    // k counts within the batch, while index runs on through the whole string, because GrGlyphCode
    // looks up the string's codes by that position.
    for (ULONG k = 0; k < n; ++k, ++index) {
      PATHOBJ *path = nullptr;
      HGLYPH hg = batch[k].hg;
      if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, reinterpret_cast<void **>(&path)) == 0 || path == nullptr)
        return FALSE;
      RECTFX b{};
      PATHOBJ_vGetBounds(path, &b);
      POINTL at = batch[k].ptl;
      // With even spacing the position is computed from the batch's first glyph instead of being
      // read from each entry.
      if (fixed) {
        at = batch[0].ptl;
        ((string->flAccel & SO_HORIZONTAL) ? at.x : at.y) += LONG(k * string->ulCharInc);
      }
      // Path bounds are in sixteenths of a device unit, and the shift rounds down, also for
      // negatives. An xLeft of -24 (-1.5) gives -2, so a glyph at x = 100 has its left edge at 98.
      const LONG left = (b.xLeft >> 4) + at.x, top = (b.yTop >> 4) + at.y;
      const RECTL box{left, top, left + ((b.xRight - b.xLeft) >> 4), top + ((b.yBottom - b.yTop) >> 4)};
      // Worked out in 64 bits so that a huge curve count cannot wrap to a small buffer; 10 curves
      // give 416 bytes. Sizes above 0x7FFFFFFF are reported as out of memory.
      const uint64_t size = 40 * uint64_t(path->cCurves) + 16;
      BYTE *buffer = size <= 0x7FFFFFFF ? static_cast<BYTE *>(GrHeapAlloc(device->Heap, size_t(size))) : nullptr;
      if (buffer == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
      }
      BOOL closed = FALSE;
      // The offsets are the whole-unit corner, negated and back in sixteenths, matching the left
      // and top sent with the record. For xLeft = -24 the offset is 32, and the fraction is kept.
      const DWORD used = GrEncodeGlyphPath(device, path, &closed, buffer, DWORD(size), -((b.xLeft >> 4) << 4),
                                           -((b.yTop >> 4) << 4));
      BOOL ok = TRUE;
      // A glyph that encodes to nothing sends no record and counts as success.
      if (used) ok = GrPutGlyphOutline(&device->Records, &box, left, top, GrGlyphCode(string, &batch[k], index), buffer,
                                       used)
                         ? TRUE
                         : FALSE;
      GrHeapFree(device->Heap, buffer);
      if (!ok) return FALSE;
    }
  }
  return TRUE;
}
