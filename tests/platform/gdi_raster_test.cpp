// Raster operations, stretching and colour conversion, exact per pixel.
#include <gtest/gtest.h>

#include "gdi_fixture.h"
#include "plat/ui_surface.h"

using vorntest::DibCanvas;

namespace {

// Source and destination pixels of the 2x2 cases: every bit pattern mix.
constexpr uint32_t kSrc[4] = {0x000000, 0xFFFFFF, 0x0F0F0F, 0x00FF00};
constexpr uint32_t kDst[4] = {0xFFFFFF, 0x000000, 0x3C3C3C, 0x123456};
constexpr uint32_t kBrush = 0x5A0FF0;  // pattern colour as 0x00RRGGBB

// The expected function takes pattern, source and destination as 0x00RRGGBB and must return the
// top byte as zero, because whole 32-bit pixels are compared.
struct RopCase {
  const char *name;
  DWORD rop;
  uint32_t (*expected)(uint32_t p, uint32_t s, uint32_t d);
};

// Entries that complement a value mask it, since ~ also sets the top byte: for source 0x00FF00,
// NOTSRCCOPY gives 0xFFFF00FF and, masked, 0xFF00FF.
const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
    {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
    {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
    {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
    {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return (~s | d) & 0xFFFFFF; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s & 0xFFFFFF; }},
    {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d & 0xFFFFFF; }},
    {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d & 0xFFFFFF; }},
    {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d) & 0xFFFFFF; }},
    {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
    {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
    {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
    {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return (p | ~s | d) & 0xFFFFFF; }},
    {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
    {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
};

TEST(GdiRaster, RasterOperationsOnTwoByTwoBitmaps) {
  for (const RopCase &c : kRops) {
    SCOPED_TRACE(c.name);
    DibCanvas src(2, 2), dst(2, 2);
    // Index i becomes column i % 2 and row i / 2, so i = 2 is pixel (0, 1).
    for (int i = 0; i < 4; ++i) {
      src.At(i % 2, i / 2) = kSrc[i];
      dst.At(i % 2, i / 2) = kDst[i];
    }
    // The same colour as kBrush: a COLORREF keeps red in the low byte, so the value passed is
    // 0xF00F5A while the pixel reads 0x5A0FF0. The pattern comes from the destination DC, hence
    // the selection there.
    HBRUSH brush = CreateSolidBrush(RGB(0x5A, 0x0F, 0xF0));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, c.rop));
    SelectObject(dst.dc, old);
    DeleteObject(brush);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(dst.At(i % 2, i / 2), c.expected(kBrush, kSrc[i], kDst[i])) << "pixel " << i;
  }
}

TEST(GdiRaster, BlitsAreClippedToBothBitmapsAndOffset) {
  DibCanvas src(2, 2), dst(3, 3);
  src.Fill(0x0000FF);
  dst.Fill(0xFFFFFF);
  // Only source pixel (1, 1) exists for a 2x2 block read from (1, 1).
  ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 1, 1, SRCCOPY));
  // The other three pixels of the block would read column or row 2, past the source, so the
  // destination keeps its white there.
  const std::vector<uint32_t> expected = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF,  //
                                          0xFFFFFF, 0x0000FF, 0xFFFFFF,  //
                                          0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  EXPECT_EQ(dst.Pixels(), expected);
}

// Blocks whose rows span whole bitmaps are written as one run: the clip's
// bands, a source read from lower rows, the bitmap's own pixels read while
// written and source bytes above the colour all land as row by row.
struct BlockCase {
  const char *name;
  int srcWidth, dstWidth;  // both 5 high
  RECT to;                 // x, y, right, bottom on the destination
  // The source pixel that lands on the top left corner of the destination block.
  POINT from;
  std::vector<RECT> clip;  // none when empty
  // Reads from the destination canvas itself, so source and target rows overlap.
  bool sameBitmap;
  DWORD rop;
};

// Works out each expected bitmap pixel by pixel from copies taken before the blit, then compares
// the whole canvas, so pixels outside the block or the clip are checked too.
TEST(GdiRaster, WholeRowBlocksMatchThePixelByPixelResult) {
  const BlockCase cases[] = {
      {"whole bitmap", 6, 6, {0, 0, 6, 5}, {0, 0}, {}, false, SRCCOPY},
      {"two bands of the clip", 6, 6, {0, 0, 6, 5}, {0, 0}, {{0, 0, 6, 1}, {0, 3, 6, 5}}, false, SRCCOPY},
      {"lower source rows", 6, 6, {0, 1, 6, 5}, {0, 2}, {{0, 2, 6, 4}}, false, SRCAND},
      {"a column of the clip", 6, 6, {0, 0, 6, 5}, {0, 0}, {{2, 0, 4, 5}}, false, SRCCOPY},
      {"wider destination", 4, 6, {1, 0, 5, 5}, {0, 0}, {}, false, SRCCOPY},
      {"shifted source", 6, 6, {0, 0, 6, 5}, {1, 0}, {}, false, SRCCOPY},
      {"own rows moved down", 6, 6, {0, 1, 6, 5}, {0, 0}, {}, true, SRCCOPY},
      {"own rows moved up", 6, 6, {0, 0, 6, 4}, {0, 1}, {}, true, SRCINVERT},
      {"pattern in bands", 6, 6, {0, 0, 6, 5}, {0, 0}, {{0, 1, 6, 2}, {0, 3, 6, 4}}, false, PATCOPY},
  };
  for (const BlockCase &c : cases) {
    SCOPED_TRACE(c.name);
    DibCanvas src(c.srcWidth, 5), dst(c.dstWidth, 5);
    // Every pixel its own value, with bytes above the colour set.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < c.srcWidth; ++x) src.At(x, y) = 0xFF000000u | (0x10203u * (y * 8 + x + 1));
    // Rows are 8 apart and no canvas is wider than 6, so no value repeats. The largest factor, 4 *
    // 8 + 5 = 37, keeps the product within 24 bits and the top byte zero.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < c.dstWidth; ++x) dst.At(x, y) = 0x00C0FFEEu ^ (0x1010u * (y * 8 + x));
    DibCanvas &from = c.sameBitmap ? dst : src;
    // Both copies must be taken before the blit. When own rows move down, row 2 has to receive the
    // original row 1, not the row 0 that a plain top-to-bottom copy would already have put there.
    const std::vector<uint32_t> before = dst.Pixels();
    const std::vector<uint32_t> read = from.Pixels();
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
    if (!c.clip.empty()) {
      // Starts empty and grows by union, because the DC takes a single region for all the bands.
      HRGN all = CreateRectRgn(0, 0, 0, 0);
      for (const RECT &r : c.clip) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(all, all, part, RGN_OR);
        DeleteObject(part);
      }
      SelectClipRgn(dst.dc, all);
      // SelectClipRgn works with a copy, so the region can go at once.
      DeleteObject(all);
    }
    const int w = c.to.right - c.to.left, h = c.to.bottom - c.to.top;
    ASSERT_TRUE(BitBlt(dst.dc, c.to.left, c.to.top, w, h, from.dc, c.from.x, c.from.y, c.rop));
    SelectObject(dst.dc, oldBrush);
    DeleteObject(brush);
    std::vector<uint32_t> expected = before;
    for (int y = c.to.top; y < c.to.bottom; ++y)
      for (int x = c.to.left; x < c.to.right; ++x) {
        const POINT at{x, y};
        bool shown = c.clip.empty();
        // PtInRect leaves out the right and bottom edges, just as regions do, so a band ending at
        // row 1 shows row 0 only.
        for (const RECT &r : c.clip) shown = shown || PtInRect(&r, at);
        const int sx = x - c.to.left + c.from.x, sy = y - c.to.top + c.from.y;
        // Pixels hidden by the clip or without a source keep their old value. With the source
        // shifted by one, x = 5 reads column 6 of a 6 wide bitmap, so the last column stays as it
        // was.
        if (!shown || sx >= from.width || sy >= 5) continue;
        // The source's top byte must not arrive: 0xFF010203 at (0, 0) is expected as 0x010203.
        const uint32_t s = read[sy * from.width + sx] & 0xFFFFFF, d = before[y * c.dstWidth + x] & 0xFFFFFF;
        uint32_t &out = expected[y * c.dstWidth + x];
        // The last branch stands for PATCOPY, the one other operation in the cases, and gives the
        // brush colour.
        if (c.rop == SRCCOPY) out = s;
        else if (c.rop == SRCAND) out = s & d;
        else if (c.rop == SRCINVERT) out = s ^ d;
        else out = 0x123456;
      }
    EXPECT_EQ(dst.Pixels(), expected);
  }
}

TEST(GdiRaster, StretchingEnlargesShrinksAndMirrors) {
  DibCanvas src(2, 2);
  src.At(0, 0) = 0x000001;
  src.At(1, 0) = 0x000002;
  src.At(0, 1) = 0x000003;
  src.At(1, 1) = 0x000004;
  {
    DibCanvas big(4, 4);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
    const std::vector<uint32_t> expected = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    EXPECT_EQ(big.Pixels(), expected);
  }
  {
    DibCanvas mirrored(2, 2);
    // A width of -2 from x = 1 covers columns 1 and 0, so source column 0 lands on the right and
    // the row 1, 2 becomes 2, 1.
    ASSERT_TRUE(StretchBlt(mirrored.dc, 1, 0, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(mirrored.Pixels(), (std::vector<uint32_t>{2, 1, 4, 3}));
  }
  // Shrinking: the default mode keeps black (AND); colour-on-colour drops.
  DibCanvas wide(4, 1);
  wide.At(0, 0) = 0xFF00FF;
  wide.At(1, 0) = 0x00FFFF;
  wide.At(2, 0) = 0xFFFFFF;
  wide.At(3, 0) = 0x0000FF;
  // Each result pixel merges two neighbours. For the first pair, 0xFF00FF and 0x00FFFF, AND gives
  // 0x0000FF and OR gives 0xFFFFFF; COLORONCOLOR keeps the left one, and HALFTONE averages each
  // channel, 0xFF with 0x00 rounding up to 0x80.
  struct {
    int mode;
    std::vector<uint32_t> expected;
  } const kModes[] = {{BLACKONWHITE, {0x0000FF, 0x0000FF}},
                      {WHITEONBLACK, {0xFFFFFF, 0xFFFFFF}},
                      {COLORONCOLOR, {0xFF00FF, 0xFFFFFF}},
                      {HALFTONE, {0x8080FF, 0x8080FF}}};
  for (const auto &m : kModes) {
    // A new canvas for each mode, since the stretch mode is DC state.
    DibCanvas small(2, 1);
    SetStretchBltMode(small.dc, m.mode);
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 1, wide.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(small.Pixels(), m.expected) << "mode " << m.mode;
  }
}

// A stretch many times larger than the canvas works out only the pixels
// the canvas has: the visible part is exact, and the rest costs nothing.
TEST(GdiRaster, HugeStretchShowsItsVisiblePart) {
  DibCanvas src(2, 1), dst(10, 10);
  src.At(0, 0) = 0xFF0000;
  src.At(1, 0) = 0x0000FF;
  dst.Fill(0xFFFFFF);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  // 2^20 wide: the seam between the two source pixels falls at x = 5.
  const int wide = 1 << 20, tall = 1 << 14;
  // Each source pixel covers 2^19 columns and the block starts 2^19 left of x = 5, so the second
  // one begins exactly there. Rows run from -100 to 16284 and cover the canvas.
  ASSERT_TRUE(StretchBlt(dst.dc, 5 - wide / 2, -100, wide, tall, src.dc, 0, 0, 2, 1, SRCCOPY));
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) EXPECT_EQ(dst.At(x, y), x < 5 ? 0xFF0000u : 0x0000FFu) << x << "," << y;
}

TEST(GdiRaster, MonochromeBitmapsMapThroughTextAndBackgroundColours) {
  // Rows are 16-bit aligned: bit 7 of each row's first byte is x = 0.
  const uint8_t bits[4] = {0x80, 0, 0x40, 0};  // (0,0) white, (1,1) white
  HBITMAP mono = CreateBitmap(2, 2, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  DibCanvas colour(2, 2);
  SetTextColor(colour.dc, RGB(255, 0, 0));
  SetBkColor(colour.dc, RGB(0, 0, 255));
  // Set bits take the destination's background colour and clear bits its text colour: (0, 0) is
  // set and turns blue, (1, 0) is clear and turns red.
  ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 2, 2, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(colour.Pixels(), (std::vector<uint32_t>{0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF}));

  // Colour to monochrome: the source's background colour becomes white.
  colour.At(0, 0) = 0x00FF00;
  // The background is set on the DC that is now the source. Pixel (0, 0) was just made green and
  // matches, while (1, 0) is still red and becomes black.
  SetBkColor(colour.dc, RGB(0, 255, 0));
  ASSERT_TRUE(BitBlt(monoDc, 0, 0, 2, 2, colour.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0));
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST(GdiRaster, SurfaceDcDrawsOnlyInsideItsVisibleRectangle) {
  // The DC draws straight into this vector, which therefore must outlive it and not be resized.
  std::vector<uint32_t> pixels(6 * 4, 0x111111);
  plat::ui::PixelBuffer surface{pixels.data(), 6, 4, 6};
  // A child at (2, 1) of which only the part left of x = 5 shows.
  HDC dc = plat::ui::SurfaceDCCreate(surface, POINT{2, 1}, RECT{2, 1, 5, 4});
  ASSERT_NE(dc, nullptr);
  RECT all{0, 0, 10, 10};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Coordinates count from the child's origin, so (0, 0) is surface pixel (2, 1), and (3, 0) is
  // column 5, the first one past the visible part.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(pixels[y * 6 + x], (x >= 2 && x < 5 && y >= 1) ? 0xFFFFFFu : 0x111111u) << x << "," << y;

  // An update region narrows it for good: the DC's own clip cannot widen it.
  HRGN update = CreateRectRgn(1, 0, 2, 2);
  // The region is in the DC's coordinates: column 1, rows 0 and 1, which is surface column 3, rows
  // 1 and 2.
  ASSERT_TRUE(plat::ui::SurfaceDCRestrict(dc, update));
  DeleteObject(update);
  // A null region drops the DC's own clip; the box below still spans 1 to 2, so the restriction is
  // held apart from it.
  SelectClipRgn(dc, nullptr);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 2);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      // Black marks the narrowed second fill, white what remains of the first, and 0x111111 the
      // surface neither could reach.
      const uint32_t expected = (x == 3 && y >= 1 && y <= 2) ? 0u : (x >= 2 && x < 5 && y >= 1) ? 0xFFFFFFu : 0x111111u;
      EXPECT_EQ(pixels[y * 6 + x], expected) << x << "," << y;
    }
  DeleteDC(dc);
}

TEST(GdiRaster, SelectedObjectsAreNotDeletedAndStockObjectsSurvive) {
  DibCanvas c(1, 1);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(c.dc, pen);
  // A refused deletion leaves the pen intact, so deleting it succeeds once it is out of the DC; a
  // second attempt then finds a dead handle.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(c.bitmap));
  SelectObject(c.dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  // Deleting a stock object reports success but changes nothing, as the type query after it shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
  // A bitmap lives in one DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  // The canvas's own DC still holds the bitmap, so selecting it elsewhere answers null.
  EXPECT_EQ(SelectObject(other, c.bitmap), nullptr);
  DeleteDC(other);
}

}  // namespace
