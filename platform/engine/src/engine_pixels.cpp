// Pixels of the engine's bitmaps, shared by its transfers and its path and
// brush drawing: reading and writing a value of any format, colours as
// values of a format, the raster operations, the ordered dither of
// halftoning and the rectangles a clip leaves of an area.
#include <algorithm>

#include "engine_vector_internal.h"

namespace {

// An 8 x 8 ordered-dither matrix: every level 0-63 once, neighbours far
// apart, so that a grey level turns into an even spread of dots.
constexpr BYTE kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

}  // namespace

RECTL engvec::Intersect(RECTL a, const RECTL &b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a;
}

ULONG engvec::ReadPixel(const SURFOBJ *s, int bits, LONG x, LONG y) {
  const BYTE *row = static_cast<const BYTE *>(s->pvScan0) + ptrdiff_t(y) * s->lDelta;
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0xFu : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | ULONG(row[2 * x + 1]) << 8;
    case 24: return row[3 * x] | ULONG(row[3 * x + 1]) << 8 | ULONG(row[3 * x + 2]) << 16;
    default: return row[4 * x] | ULONG(row[4 * x + 1]) << 8 | ULONG(row[4 * x + 2]) << 16;
  }
}

void engvec::WritePixel(SURFOBJ *s, int bits, LONG x, LONG y, ULONG v) {
  BYTE *row = static_cast<BYTE *>(s->pvScan0) + ptrdiff_t(y) * s->lDelta;
  switch (bits) {
    case 1: {
      const BYTE bit = BYTE(0x80 >> (x & 7));
      row[x >> 3] = BYTE((v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      return;
    }
    case 4:
      row[x >> 1] = BYTE((x & 1) ? (row[x >> 1] & 0xF0) | (v & 0xF) : (row[x >> 1] & 0x0F) | (v & 0xF) << 4);
      return;
    case 8: row[x] = BYTE(v); return;
    case 16:
      row[2 * x] = BYTE(v);
      row[2 * x + 1] = BYTE(v >> 8);
      return;
    case 24:
      row[3 * x] = BYTE(v);
      row[3 * x + 1] = BYTE(v >> 8);
      row[3 * x + 2] = BYTE(v >> 16);
      return;
    default:
      row[4 * x] = BYTE(v);
      row[4 * x + 1] = BYTE(v >> 8);
      row[4 * x + 2] = BYTE(v >> 16);
      row[4 * x + 3] = BYTE(v >> 24);
      return;
  }
}

ULONG engvec::ValueMask(int bits) { return bits >= 24 ? 0xFFFFFFu : (1u << bits) - 1; }

ULONG engvec::From555(ULONG v) {
  auto widen = [](ULONG c) { return c * 255 / 31; };
  return widen(v & 31) | widen((v >> 5) & 31) << 8 | widen((v >> 10) & 31) << 16;
}

ULONG engvec::Grey(ULONG rgb) {
  return (299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF) + 500) / 1000;
}

ULONG engvec::ColourToPixel(ULONG rgb, int bits) {
  rgb &= 0xFFFFFF;
  if (bits == 16) return ((rgb >> 3) & 31) | ((rgb >> 11) & 31) << 5 | ((rgb >> 19) & 31) << 10;
  if (bits > 8) return rgb;
  const ULONG top = (1u << bits) - 1;
  return (Grey(rgb) * top + 127) / 255;
}

ULONG engvec::IndexGrey(ULONG index, int bits) {
  const ULONG top = (1u << bits) - 1;
  const ULONG g = (index & top) * 255 / top;
  return g | g << 8 | g << 16;
}

bool engvec::DitherWhite(ULONG rgb, LONG x, LONG y) {
  // White where the grey level passes the matrix cell's threshold,
  // (cell + 0.5) / 64 of full scale.
  return Grey(rgb) * 128 > (2 * ULONG(kBayer[y & 7][x & 7]) + 1) * 255;
}

ULONG engvec::Rop3(BYTE rop, ULONG p, ULONG s, ULONG d) {
  if (rop == 0xCC) return s;
  if (rop == 0xAA) return d;
  if (rop == 0xF0) return p;
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

BYTE engvec::Rop2ToRop3(ULONG rop2) {
  // Bit (pen * 2 + target) of rop2 - 1 is the mix's result; a ROP3 has the
  // same result at bits (pen * 4 + source * 2 + target).
  if (rop2 < 1 || rop2 > 16) return 0xF0;
  const ULONG table = rop2 - 1;
  BYTE rop = 0;
  for (int i = 0; i < 8; ++i)
    if ((table >> (((i >> 2) << 1) | (i & 1))) & 1) rop |= BYTE(1 << i);
  return rop;
}

bool engvec::UsesSource(BYTE rop) { return ((rop >> 2) ^ rop) & 0x33; }
bool engvec::UsesPattern(BYTE rop) { return ((rop >> 4) ^ rop) & 0x0F; }
bool engvec::UsesTarget(BYTE rop) { return ((rop >> 1) ^ rop) & 0x55; }

void engvec::ClipArea(const CLIPOBJ *clip, const RECTL &area, std::vector<RECTL> *out) {
  out->clear();
  std::vector<RECTL> rects;
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL) {
    rects.push_back(area);
  } else if (!ClipRects(clip, &rects)) {
    // A clip of someone else's making: its bounds are all it tells.
    rects.push_back(clip->rclBounds);
  }
  for (const RECTL &r : rects) {
    const RECTL cut = Intersect(r, area);
    if (cut.left < cut.right && cut.top < cut.bottom) out->push_back(cut);
  }
}
