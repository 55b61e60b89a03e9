// The page-description encoders. Each reserves its record in the record
// buffer, writes every byte of it and returns its address, or null when
// the record cannot be reserved (or its arguments cannot make one).
#pragma once

#include "gr_pdev.h"
#include "record_buffer.h"
#include "record_bytes.h"
#include "plat/engine.h"

// One entry of a glyph-reference record.
struct GrGlyphRef {
  SHORT dx;
  SHORT dy;
  WORD ch;
};
static_assert(sizeof(GrGlyphRef) == 6);

// Record kinds of the rectangle record.
constexpr int GR_RECT_FILL = 1;
constexpr int GR_RECT_CLIP = 5;

BYTE *GrPutRect(GrRecordBuffer *buffer, const RECTL *rect, const RECTL *second, int kind);
BYTE *GrPutClipReset(GrRecordBuffer *buffer);
BYTE *GrPutPageStart(GrRecordBuffer *buffer, DWORD width, DWORD height, WORD xResolution, WORD yResolution);
BYTE *GrPutPageEnd(GrRecordBuffer *buffer);

BYTE *GrPutRop(GrRecordBuffer *buffer, BYTE rop3);
BYTE *GrPutColourKind(GrRecordBuffer *buffer, BYTE kind);
// Inline: nearly every drawing call writes one, and the caller's attributes
// then stay in registers.
inline BYTE *GrPutAttributes(GrRecordBuffer *buffer, const DrawAttributes *a) {
  if (a == nullptr) return nullptr;
  const DWORD two = a->ColourKind == 2 ? 1 : 0, outline = a->Outline ? 1 : 0;
  const DWORD flags = 0x01 | two << 3 | outline << 4 | (a->Usage == 2 ? 0x40 : 0) | (a->HostIcm ? 0x80 : 0);
  // One to three colours of three bytes after the head word, in whole words.
  const DWORD length = 8 + 4 * (two + outline);
  BYTE *r = GrAllocRecord(buffer, length);
  if (r == nullptr) return nullptr;
  // The last word first: the colours leave 1-3 bytes of it zero. Each
  // colour goes as a word whose high byte is 0, the next colour written
  // over that byte.
  gr::Put32(r + length - 4, 0);
  gr::Put32(r, 0x30u | length << 8 | flags << 16);
  BYTE *c = r + 4;
  gr::Put32(c, a->Foreground & 0xFFFFFF);
  c += 3;
  if (two) gr::Put32(c, a->Background & 0xFFFFFF), c += 3;
  if (outline) gr::Put32(c, a->PatternColour & 0xFFFFFF);
  return r;
}
BYTE *GrPutBrush(GrRecordBuffer *buffer, const DeviceBrush *brush);

// Inline: a page of dashed lines changes the style at nearly every stroke.
inline BYTE *GrPutLineStyle(GrRecordBuffer *buffer, WORD width, DWORD styleMask, BYTE styleUnit) {
  BYTE *r = GrAllocRecord(buffer, 8);
  if (r == nullptr) return nullptr;
  // One word: type, unit, width.
  gr::Put32(r, 0x33u | uint32_t(styleUnit) << 8 | uint32_t(width) << 16);
  gr::Put32(r + 4, styleMask);
  return r;
}
BYTE *GrPutStylePhase(GrRecordBuffer *buffer, BYTE phase);
BYTE *GrPutLineCap(GrRecordBuffer *buffer, BYTE cap);
BYTE *GrPutLineJoin(GrRecordBuffer *buffer, BYTE join, DWORD miterLimit);

BYTE *GrPutFontSelect(GrRecordBuffer *buffer, const FontDescription *font);
BYTE *GrPutBitmapFontSelect(GrRecordBuffer *buffer, const FontDescription *font);
BYTE *GrPutChar(GrRecordBuffer *buffer, const RECTL *box, LONG x, LONG y, WORD code);
BYTE *GrPutGlyphOutline(GrRecordBuffer *buffer, const RECTL *box, LONG x, LONG y, WORD code, const BYTE *outline,
                        DWORD outlineLength);
BYTE *GrPutTextRun(GrRecordBuffer *buffer, const RECTL *rect, LONG startX, LONG startY, const WORD *codes,
                   const SHORT *advances, DWORD codeCount, DWORD advanceCount);
BYTE *GrPutGlyphBitmap(GrRecordBuffer *buffer, BOOL cacheable, const RECTL *box, BYTE flags, WORD code,
                       LONG baselineX, LONG baselineY, LONG boxX, LONG boxY, SIZEL bitmapSize, const BYTE *data,
                       DWORD bufferSize, DWORD dataLength, BOOL packed);
BYTE *GrPutGlyphDownload(GrRecordBuffer *buffer, BYTE flags, WORD code, SIZEL bitmapSize, const BYTE *data,
                         DWORD bufferSize, DWORD dataLength, BOOL packed);
BYTE *GrPutGlyphRefs(GrRecordBuffer *buffer, const RECTL *rect, BYTE flags, LONG startX, LONG startY,
                     const GrGlyphRef *entries, DWORD count);

// Image records. The image flags carry the format code in bits 0-6 (0 one
// bit, 1 four bits, 2 eight bits, 4 24 bits) and the caller's further bits;
// rows are read from firstRow, upwards in memory for bottom-up bitmaps.
BYTE *GrPutImage(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY,
                 DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *firstRow, const BYTE *palette,
                 BOOL bottomUp);
BYTE *GrPutImagePlain(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY,
                      DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *firstRow, const BYTE *palette,
                      BOOL bottomUp);
// The same record as GrPutImage without grey conversion or banding flag,
// reserved as its header and then row by row, so that no block larger than
// a row is needed; withdrawn whole when a row cannot be had.
BYTE *GrPutImageRows(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY,
                     DWORD sourceWidth, DWORD rows, DWORD flags, const BYTE *firstRow, const BYTE *palette,
                     BOOL bottomUp);
// Fills sent row `row` (its padded length) of an image made as it is sent;
// false abandons the record.
using GrImageRowFill = bool (*)(void *context, DWORD row, BYTE *out);
// An image record of 4-, 8- or 24-bit rows made one at a time by `fill`,
// with source origin (0, 0); null (nothing left in the buffer) when the
// header, a row or a fill fails.
BYTE *GrPutImageMadeRows(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, DWORD sourceWidth,
                         DWORD rows, DWORD flags, const BYTE *palette, GrImageRowFill fill, void *context);
// The same without palette in one reservation, the rows made by `fill`.
BYTE *GrPutImageBlock(GrRecordBuffer *buffer, LONG x, LONG y, LONG width, LONG height, DWORD sourceWidth, DWORD rows,
                      DWORD flags, GrImageRowFill fill, void *context);

// Path records: sub-paths of {count, start point, segments}, coordinates
// in 28.4 fixed point plus the caller's offset.
// 40 bytes per curve and the fixed part; false when that overflows.
inline bool GrPathBytes(DWORD curves, DWORD fixed, DWORD *size) {
  const uint64_t n = uint64_t(curves) * 40 + fixed;
  if (n > 0xFFFFFFFFu) return false;
  if (size) *size = DWORD(n);
  return true;
}
// The room a path record of that many curves reserves.
inline bool GrPathRecordRoom(DWORD curves, DWORD *size) { return GrPathBytes(curves, 40, size); }
inline BYTE *GrReservePath(GrPdev *device, DWORD curves, DWORD *size) {
  DWORD bytes;
  if (device == nullptr || !GrPathRecordRoom(curves, &bytes)) return nullptr;
  BYTE *r = GrAllocRecord(&device->Records, bytes);
  if (r && size) *size = bytes;
  return r;
}
BYTE *GrAllocPathBuffer(GrPdev *device, DWORD curves, DWORD *size);
BYTE *GrFirstSubpath(GrPdev *device, BYTE *record);
// Write one batch of path data at `out` (never past `end`): with the start
// flag a sub-path header (its segment count left 0 for the caller) and the
// first point, then line segments, or Bézier segments of three points.
// Return the next write position, or null when the batch does not fit or a
// Bézier batch is not made of whole segments.
BYTE *GrPathLines(GrPdev *device, BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX offsetX,
                  FIX offsetY);
BYTE *GrPathBeziers(GrPdev *device, BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX offsetX,
                    FIX offsetY);

// Sends the line records whose values changed since the last sent on this
// page (all of them first on a page).
// Caps and joins travel as 0, 1 or 2; anything else is round (0).
inline BYTE GrLineShape(SHORT v) { return v == 1 || v == 2 ? BYTE(v) : 0; }
// Inline: every stroke asks, and most of its values are as before.
inline BOOL GrSelectLineAttributes(GrPdev *device, const LineAttributes *line) {
  if (device == nullptr || line == nullptr) return FALSE;
  GrRecordBuffer *buffer = &device->Records;
  const WORD width = WORD(line->Width);
  const DWORD mask = DWORD(line->StyleMask);
  const BYTE unit = BYTE(line->StyleUnit);
  const BYTE phase = BYTE(line->StylePhase);
  const BYTE cap = GrLineShape(line->Cap);
  const BYTE join = GrLineShape(line->Join);
  const bool all = device->LineValid == 0;

  if (all || WORD(device->LastLineWidth) != width || device->LastStyleMask != mask || device->LastStyleUnit != unit) {
    if (!GrPutLineStyle(buffer, width, mask, unit)) return FALSE;
    device->LastLineWidth = SHORT(width);
    device->LastStyleMask = mask;
    device->LastStyleUnit = unit;
  }
  if (all || device->LastStylePhase != phase) {
    if (!GrPutStylePhase(buffer, phase)) return FALSE;
    device->LastStylePhase = phase;
  }
  if (all || device->LastCap != cap) {
    if (!GrPutLineCap(buffer, cap)) return FALSE;
    device->LastCap = cap;
  }
  if (all || device->LastJoin != join || device->LastMiterLimit != line->MiterLimit) {
    if (!GrPutLineJoin(buffer, join, line->MiterLimit)) return FALSE;
    device->LastJoin = join;
    device->LastMiterLimit = line->MiterLimit;
  }
  device->LineValid = 1;
  return TRUE;
}

