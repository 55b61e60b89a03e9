// The driver's realisation of hatch and pattern brushes into 32 × 32
// device brushes: two-colour patterns of one bit a pixel, colour patterns
// of 24 bits a pixel.
#include <cstdlib>
#include <cstring>

#include "brush.h"
#include "plat/engine_bitmap.h"

namespace {

// The brush edge in pixels; it fixes a Pattern row at 4 bytes for one-bit brushes and 96 bytes for
// 24-bit ones.
constexpr int kSize = 32;

// Hatch rows, most significant bit leftmost.
constexpr BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};

int Bits(ULONG format) { return plat::EngFormatBits(format); }

// The pattern's pixels that a 32 × 32 brush reads, with rows taken in
// memory order in steps of |lDelta|: the first min(cx, 32) pixels of the
// first min(cy, 32) rows, all within the bitmap's bytes.
struct Source {
  const BYTE *bits;
  LONG stride;
  LONG cx, cy;
  ULONG format;
  const XLATEOBJ *xlate;
  // Wraps y by the pattern's height, so a short pattern repeats downwards: with cy 8, y 13 reads
  // row 5. The caller wraps x itself.
  const BYTE *Row(LONG y) const { return bits + size_t(y % cy) * size_t(stride); }
};

// Fills *s only when it returns true, and leaves xlate null for the caller to set.
bool Readable(const SURFOBJ *p, Source *s) {
  const int bits = Bits(p->iBitmapFormat);
  if (bits == 0 || p->pvBits == nullptr || p->sizlBitmap.cx <= 0 || p->sizlBitmap.cy <= 0) return false;
  // Worked in 64 bits so that neither the negation nor the size product below can overflow a LONG.
  const int64_t stride = p->lDelta < 0 ? -int64_t(p->lDelta) : int64_t(p->lDelta);
  const int64_t cx = p->sizlBitmap.cx < kSize ? p->sizlBitmap.cx : kSize;
  const int64_t cy = p->sizlBitmap.cy < kSize ? p->sizlBitmap.cy : kSize;
  const int64_t rowBytes = (cx * bits + 7) / 8;
  if (stride < rowBytes) return false;
  // The last row needs only its pixel bytes, not a whole stride. A packed 8 × 8 pattern of 24-bit
  // pixels needs 7 * 24 + 24 = 192 bytes. When cjBits is 0 this test is skipped.
  if (p->cjBits != 0 && (cy - 1) * stride + rowBytes > int64_t(p->cjBits)) return false;
  *s = {static_cast<const BYTE *>(p->pvBits), LONG(stride), p->sizlBitmap.cx, p->sizlBitmap.cy, p->iBitmapFormat,
        nullptr};
  return true;
}

bool XlateHas(const XLATEOBJ *x, ULONG entries) { return x && x->pulXlate && x->cEntries >= entries; }

// A source pixel as blue, green, red.
void Pixel24(const Source &s, LONG x, LONG y, BYTE out[3]) {
  const BYTE *row = s.Row(y);
  x %= s.cx;
  ULONG v = 0;
  switch (s.format) {
    case BMF_1BPP: v = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case BMF_4BPP: v = (x & 1) ? row[x / 2] & 0xF : row[x / 2] >> 4; break;
    case BMF_8BPP: v = row[x]; break;
    case BMF_16BPP: {
      const ULONG w = row[2 * x] | row[2 * x + 1] << 8;
      // Five bits are scaled to eight so that 31 becomes 255; 16 becomes 16 * 255 / 31 = 131. The
      // lowest five bits are blue.
      out[0] = BYTE((w & 0x1F) * 255 / 31);
      out[1] = BYTE(((w >> 5) & 0x1F) * 255 / 31);
      out[2] = BYTE(((w >> 10) & 0x1F) * 255 / 31);
      return;
    }
    case BMF_24BPP: std::memcpy(out, row + 3 * x, 3); return;
    case BMF_32BPP: std::memcpy(out, row + 4 * x, 3); return;
    default: break;
  }
  // Palette formats: through the translation, or the index as grey.
  const ULONG entries = s.format == BMF_1BPP ? 2 : s.format == BMF_4BPP ? 16 : 256;
  // Only the entry for this index has to exist, so a table shorter than the format's full palette
  // still serves the indices it covers.
  if (XlateHas(s.xlate, v + 1)) {
    const ULONG c = s.xlate->pulXlate[v];
    out[0] = BYTE(c), out[1] = BYTE(c >> 8), out[2] = BYTE(c >> 16);
  } else {
    // Spreads the index over the full range: index 7 of a 4-bit pattern gives 7 * 255 / 15 = 119.
    const BYTE grey = BYTE(v * 255 / (entries - 1));
    out[0] = out[1] = out[2] = grey;
  }
}

// Only ever turns bits on, so it relies on NewBrush having cleared the pattern. Pixel x 10 is bit
// 0x20 of the row's second byte.
void SetBit(DeviceBrush *b, int x, int y) { b->Pattern[y * 4 + x / 8] |= BYTE(0x80 >> (x % 8)); }

void FlipRows(DeviceBrush *b, int rowBytes) {
  // Holds the wider of the two row sizes, 32 pixels of three bytes.
  BYTE row[96];
  for (int r = 0; r < kSize / 2; ++r) {
    std::memcpy(row, b->Pattern + r * rowBytes, rowBytes);
    std::memcpy(b->Pattern + r * rowBytes, b->Pattern + (kSize - 1 - r) * rowBytes, rowBytes);
    std::memcpy(b->Pattern + (kSize - 1 - r) * rowBytes, row, rowBytes);
  }
}

// The memory comes from the engine through the brush object, so nothing here frees it. Kind 2
// means one bit a pixel; the other kind used here, 3, means 24.
DeviceBrush *NewBrush(BRUSHOBJ *brush, SHORT kind) {
  auto *b = static_cast<DeviceBrush *>(BRUSHOBJ_pvAllocRbrush(brush, sizeof(DeviceBrush)));
  if (b == nullptr) return nullptr;
  std::memset(b, 0, sizeof *b);
  b->Kind = kind;
  b->BitsPerPixel = SHORT(kind == 2 ? 1 : 24);
  b->Size = kSize;
  b->Background = 0xFFFFFF;
  return b;
}

// Each hatch bit becomes a 4 × 4 block, which stretches the 8 × 8 table to 32 × 32. Set bits take
// translation entry 1 and clear bits entry 0; without two entries the hatch is black on white. The
// caller must have checked that style indexes the table.
DeviceBrush *Hatch(BRUSHOBJ *brush, ULONG style, const XLATEOBJ *xlate) {
  DeviceBrush *b = NewBrush(brush, 2);
  if (b == nullptr) return nullptr;
  const bool colours = XlateHas(xlate, 2);
  b->Foreground = colours ? xlate->pulXlate[1] : 0;
  b->Background = colours ? xlate->pulXlate[0] : 0xFFFFFF;
  for (int y = 0; y < kSize; ++y)
    for (int i = 0; i < 8; ++i)
      if ((kHatches[style][y / 4] >> (7 - i)) & 1)
        for (int k = 0; k < 4; ++k) SetBit(b, 4 * i + k, y);
  return b;
}

// A two-colour pattern: `set` tells which source pixels take the
// foreground. 8 × 8 sources are blown up to 2 × 2 blocks and tiled.
template <typename Set>
void FillTwoColour(DeviceBrush *b, const Source &s, Set set) {
  const bool blowUp = s.cx == 8 && s.cy == 8;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // For an 8 × 8 source, x 21 gives 21 % 16 = 5 and then source column 2, so the doubled
      // pattern repeats every 16 pixels. Other sizes repeat at their own width and height.
      const LONG sx = blowUp ? (x % 16) / 2 : x % s.cx, sy = blowUp ? (y % 16) / 2 : y % s.cy;
      if (set(sx, sy)) SetBit(b, x, y);
    }
}

}  // namespace

BOOL GrTwoColourPattern(const BYTE *pixels, ULONG format, DWORD colours[2]) {
  if (pixels == nullptr || colours == nullptr || format != BMF_24BPP) return FALSE;
  const auto At = [&](int i) { return DWORD(pixels[3 * i] | pixels[3 * i + 1] << 8 | DWORD(pixels[3 * i + 2]) << 16); };
  colours[0] = At(0);
  colours[1] = 0;
  bool second = false;
  for (int i = 1; i < 64; ++i) {
    const DWORD c = At(i);
    // The flag is needed because colours[1] starts as 0, which is also black. Without it a black
    // second colour would be skipped unrecorded, and a third colour could then pass as the second.
    if (c == colours[0] || (second && c == colours[1])) continue;
    if (second) return FALSE;
    colours[1] = c;
    second = true;
  }
  return TRUE;
}

BOOL DrvRealizeBrush(BRUSHOBJ *brush, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *, XLATEOBJ *xlate, ULONG hatch) {
  if (target == nullptr || !GrIsValidPdev(static_cast<GrPdev *>(target->dhpdev))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (brush == nullptr) return FALSE;
  DeviceBrush *b = nullptr;
  // A hatch index wins over a pattern bitmap; with neither a valid index nor a bitmap there is
  // nothing to realise and the call fails.
  if (hatch < HS_DDI_MAX || pattern == nullptr) {
    if (hatch >= HS_DDI_MAX) return FALSE;
    b = Hatch(brush, hatch, xlate);
    if (b == nullptr) return FALSE;
    brush->pvRbrush = b;
    return TRUE;
  }
  Source s;
  if (!Readable(pattern, &s)) return FALSE;
  s.xlate = xlate;
  // An 8 × 8 pattern of 24-bit pixels, packed, for the two-colour test.
  BYTE packed[64 * 3];
  DWORD colours[2] = {0, 0};
  bool twoColour = s.format == BMF_1BPP;
  if (s.format == BMF_24BPP && s.cx == 8 && s.cy == 8) {
    // Copies row by row to drop the stride's padding, since the two-colour test expects 64 pixels
    // in 192 consecutive bytes.
    for (int y = 0; y < 8; ++y) std::memcpy(packed + 24 * y, s.Row(y), 24);
    twoColour = GrTwoColourPattern(packed, BMF_24BPP, colours);
  }
  b = NewBrush(brush, twoColour ? 2 : 3);
  if (b == nullptr) return FALSE;
  if (twoColour && s.format == BMF_1BPP) {
    const bool colours1 = XlateHas(xlate, 2);
    // Clear source bits become the foreground here, so entry 0 goes to Foreground and the test
    // below looks for 0. The colours and the test must change together.
    b->Foreground = colours1 ? xlate->pulXlate[0] : 0;
    b->Background = colours1 ? xlate->pulXlate[1] : 0xFFFFFF;
    FillTwoColour(b, s, [&](LONG x, LONG y) { return ((s.Row(y)[x / 8] >> (7 - x % 8)) & 1) == 0; });
  } else if (twoColour) {
    b->Foreground = colours[0];
    b->Background = colours[1];
    // Pixels equal to the first one are foreground, matching colours[0]. In a pattern of a single
    // colour every bit is set and the background never shows.
    FillTwoColour(b, s, [&](LONG x, LONG y) { return std::memcmp(packed + 24 * y + 3 * x, packed, 3) == 0; });
  } else {
    b->Foreground = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) Pixel24(s, x, y, b->Pattern + y * 96 + 3 * x);
  }
  // Rows were read in memory order, and a bitmap without the top-down flag stores its bottom row
  // first, so the finished brush is turned over as a whole.
  if (!(pattern->fjBitmap & BMF_TOPDOWN)) FlipRows(b, twoColour ? 4 : 96);
  brush->pvRbrush = b;
  return TRUE;
}
