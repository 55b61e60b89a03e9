// What each record does to the page: state records change the state the
// page keeps, drawing records lay paint down through the clip.
#include <cstring>

#include "page_walk.h"
#include "record_rules.h"

namespace pageprint {

namespace {

using jobstream::Read16;
using jobstream::Read32;
using jobstream::ReadS32;

// Attribute colours travel red first (the drawing code turns the device's
// blue-low colours around before it writes them).
uint32_t AttributeColour(const uint8_t *p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

Paint SolidPaint(uint32_t colour) {
  Paint p;
  p.foreground = colour;
  return p;
}

// Mode 5 makes the rectangle the clip and mode 1 fills it with the current brush; other modes do
// nothing.
void Rect(Canvas &c, PageState &s, const uint8_t *r, uint64_t) {
  const Box box = DeviceBox(c, ReadS32(r + 8), ReadS32(r + 12), ReadS32(r + 16), ReadS32(r + 20));
  if (r[2] == 5) {
    ClipRect(c, box);
  } else if (r[2] == 1) {
    CountRop(c);
    FillBox(c, box, FillPaint(s));
  }
}

// Mode 0 strokes, 1 and 2 fill, 3 and 4 fill and then stroke, and 5 sets the clip. Clipping
// returns before CountRop() because it lays down no paint.
void Path(Canvas &c, PageState &s, const uint8_t *r, uint64_t length) {
  const unsigned mode = r[2] & 7;
  const bool closed = r[2] & 0x08;
  if (mode == 5) {
    ShapePath(c, r, 28, length, true);
    ClipPath(c);
    return;
  }
  CountRop(c);
  if (mode != 0) {  // 1 and 3 even-odd, 2 and 4 winding
    ShapePath(c, r, 28, length, true);
    FillShape(c, mode == 1 || mode == 3, FillPaint(s));
  }
  if (mode == 0 || mode >= 3) {
    // Built again because filling used the path up, and because the closed flag applies to the
    // stroke alone; fills close every figure. The length lets ShapePen() give up dashes that would
    // be too many.
    const double pathLength = ShapePath(c, r, 28, length, closed);
    // An all-gap mask makes ShapePen() return false. The path is then dropped by hand, as no
    // stroke consumes it.
    if (ShapePen(c, s.pen, pathLength))
      StrokeShape(c, SolidPaint(mode == 0 ? s.foreground : s.patternColour));
    else
      cairo_new_path(c.shaper);
  }
}

void Spans(Canvas &c, PageState &s, const uint8_t *r, uint64_t length) {
  const bool wide = r[2] & 0x10;
  const uint64_t size = wide ? 12 : 6;
  const Box target = DeviceBox(c, ReadS32(r + 8), ReadS32(r + 12), ReadS32(r + 16), ReadS32(r + 20));
  const Paint paint = FillPaint(s);
  CountRop(c);
  // A trailing piece shorter than one entry is ignored.
  for (uint64_t at = 24; at + size <= length; at += size) {
    const uint8_t *p = r + at;
    // {y, first x, last x}, both ends inclusive.
    const double y = wide ? ReadS32(p) : int16_t(Read16(p));
    const double x0 = wide ? ReadS32(p + 4) : int16_t(Read16(p + 2));
    const double x1 = wide ? ReadS32(p + 8) : int16_t(Read16(p + 4));
    // DeviceBox() would swap reversed ends and paint a span that should be empty.
    if (x1 < x0) continue;
    // The + 1 turns inclusive ends into exclusive edges. At a scale of 0.25, rows 8 to 11 have the
    // rounded edges 2, 2, 3, 3, 3, so stacked spans paint output row 2 once, from row 9.
    FillBox(c, Intersect(DeviceBox(c, x0, y, x1 + 1, y + 1), target), paint);
  }
}

void Image(Canvas &c, PageState &, const uint8_t *r, uint64_t) {
  CountRop(c);
  DrawImage(c, r);
}

// Absent colours fall back to white and black instead of keeping earlier values. The optional ones
// are packed: the pattern colour is at byte 10 after a background, but at byte 7 without one.
void Attributes(Canvas &, PageState &s, const uint8_t *r, uint64_t) {
  const uint8_t *p = r + 4;
  s.foreground = AttributeColour(p);
  s.background = 0xFFFFFF;
  s.patternColour = 0;
  if (r[2] & 0x08) p += 3, s.background = AttributeColour(p);
  if (r[2] & 0x10) p += 3, s.patternColour = AttributeColour(p);
}

void Rop(Canvas &c, PageState &, const uint8_t *r, uint64_t) { c.rop = r[1]; }
void ColourKind(Canvas &, PageState &s, const uint8_t *r, uint64_t) { s.colourKind = r[1]; }
// The mask holds 32 steps of `unit` pixels, top bit first: unit 2 with 0xFFFF0000 draws 32 pixels
// and skips 32.
void LineStyle(Canvas &, PageState &s, const uint8_t *r, uint64_t) {
  s.pen.unit = r[1];
  s.pen.width = Read16(r + 2);
  s.pen.mask = Read32(r + 4);
}
// Counted in steps of the line style's unit, not in pixels.
void Phase(Canvas &, PageState &s, const uint8_t *r, uint64_t) { s.pen.phase = r[1]; }
void Cap(Canvas &, PageState &s, const uint8_t *r, uint64_t) { s.pen.cap = r[1]; }
void Join(Canvas &, PageState &s, const uint8_t *r, uint64_t) {
  s.pen.join = r[1];
  // In 1/256ths: ShapePen() turns 2560 into a miter limit of 10.
  s.pen.miter = Read32(r + 4);
}
void ClipReset(Canvas &c, PageState &, const uint8_t *, uint64_t) { ClipNone(c); }

// The pattern's side: the size byte, or when that is 0 the side its byte
// count gives; 0 for a pattern that fits no square of at most 64 pixels.
int PatternSide(unsigned sizeByte, uint64_t count, bool colour) {
  if (sizeByte) return int(sizeByte);
  // For example 128 bytes of two-colour pattern give side 32 (32 * 32 / 8), and 192 bytes of
  // colour give side 8 (8 * 8 * 3).
  for (int n = 8; n <= 64; n += 8)
    if ((colour ? uint64_t(n) * n * 3 : uint64_t(n) * n / 8) == count) return n;
  return 0;
}

void Brush(Canvas &, PageState &s, const uint8_t *r, uint64_t) {
  const uint64_t count = Read16(r + 4);
  const bool colour = r[1] & 0x01;
  // Set to solid first, so that each early return below leaves a valid solid brush.
  s.brushKind = Paint::kSolid;
  s.brushSize = 0;
  if (!(r[1] & 0x80) || count == 0) return;
  const int side = PatternSide(r[2], count, colour);
  const uint64_t need = colour ? uint64_t(side) * side * 3 : uint64_t(side) * side / 8;
  // A pattern that does not fill its square is drawn as a solid brush.
  if (side == 0 || need > count || need > sizeof s.brushBytes) return;
  // Copied into the state, because the brush serves later records.
  std::memcpy(s.brushBytes, r + 6, need);
  s.brushKind = colour ? Paint::kColour : Paint::kTwoColour;
  s.brushSize = side;
}

using RecordDraw = void (*)(Canvas &, PageState &, const uint8_t *, uint64_t);

struct RecordEntry {
  uint8_t type;
  RecordDraw draw;
};

const RecordEntry kRecords[] = {
    {0x10, Rect},     {0x11, Path},      {0x12, Path},  {0x13, Spans}, {0x20, Image},
    {0x30, Attributes}, {0x31, Rop},     {0x32, ColourKind}, {0x33, LineStyle}, {0x34, Phase},
    {0x35, Cap},      {0x36, Join},      {0x37, ClipReset}, {0x40, Brush},
    {0x50, DrawTextRecord}, {0x51, DrawTextRecord}, {0x52, DrawTextRecord}, {0x53, DrawTextRecord},
    {0x54, DrawTextRecord}, {0x55, DrawTextRecord}, {0x56, DrawTextRecord}, {0x57, DrawTextRecord},
};

}  // namespace

// The paint points at the state's own pattern bytes, so it must not be kept past the next brush
// record.
Paint FillPaint(const PageState &s) {
  Paint p;
  p.kind = s.brushKind;
  p.foreground = s.foreground;
  p.background = s.background;
  p.opaque = s.colourKind == 2;
  p.size = s.brushSize;
  p.pattern = s.brushBytes;
  return p;
}

// A type missing from the table leaves the page and its state unchanged.
void DrawRecord(Canvas &c, PageState &s, const uint8_t *r, uint64_t length) {
  for (const RecordEntry &e : kRecords)
    if (e.type == r[0]) return e.draw(c, s, r, length);
}

}  // namespace pageprint
