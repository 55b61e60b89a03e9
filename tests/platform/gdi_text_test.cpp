// Fonts and text: deterministic extents, drawing, word breaks, prefixes
// and ellipses.
#include <gtest/gtest.h>

#include "gdi_fixture.h"

using vorntest::DibCanvas;

namespace {

// A negative height asks for the character height, a positive one for the whole cell. The other
// LOGFONTW fields stay zero. The caller owns the font and must select it out of every DC before
// deleting it.
HFONT MakeFont(LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  return CreateFontIndirectW(&lf);
}

SIZE Extent(HDC dc, const std::u16string &s) {
  // Starts at -1 so that a failed call can't pass for the zero width of an empty string.
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size));
  return size;
}

// GoogleTest builds a new fixture for each test, so canvas and font state don't carry over. A test
// that selects another font must select this one back before deleting its own.
struct TextTest : ::testing::Test {
  void SetUp() override {
    font = MakeFont(-13);
    old = SelectObject(canvas.dc, font);
    canvas.Fill(0xFFFFFF);
  }
  void TearDown() override {
    SelectObject(canvas.dc, old);
    DeleteObject(font);
  }
  DibCanvas canvas{200, 40};
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(TextTest, ExtentsFollowTheFontAndAreRepeatable) {
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 13);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  const SIZE hello = Extent(canvas.dc, u"Hello");
  EXPECT_EQ(hello.cy, tm.tmHeight);
  EXPECT_GT(hello.cx, 0);
  EXPECT_EQ(Extent(canvas.dc, u"Hello").cx, hello.cx);
  // Measuring no characters still succeeds, with width 0.
  EXPECT_EQ(Extent(canvas.dc, u"").cx, 0);
  EXPECT_GT(Extent(canvas.dc, u"Hello, world").cx, hello.cx);
  EXPECT_GT(Extent(canvas.dc, u"WWW").cx, Extent(canvas.dc, u"iii").cx);

  // A larger font measures wider; a positive height is the whole cell.
  HFONT big = MakeFont(-26);
  // Each SelectObject here pushes out the font before it. The two extra fonts are deleted only
  // after the fixture's own is back, when neither is selected any more.
  SelectObject(canvas.dc, big);
  EXPECT_GT(Extent(canvas.dc, u"Hello").cx, hello.cx);
  HFONT cell = MakeFont(tm.tmHeight);
  SelectObject(canvas.dc, cell);
  TEXTMETRICW cellTm{};
  GetTextMetricsW(canvas.dc, &cellTm);
  // One pixel of tolerance, since fitting a font to a given cell height may round.
  EXPECT_NEAR(cellTm.tmHeight, tm.tmHeight, 1);
  SelectObject(canvas.dc, font);
  DeleteObject(big);
  DeleteObject(cell);

  int fit = -1;
  int dx[5] = {};
  SIZE all{};
  // The limit is one pixel short of the full width, so four of the five letters fit. The limit
  // affects just the fit count: dx is filled for all five letters, with running widths, and the
  // size is that of the whole string.
  ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, u"Hello", 5, hello.cx - 1, &fit, dx, &all));
  EXPECT_EQ(fit, 4);
  EXPECT_EQ(dx[4], hello.cx);
  EXPECT_EQ(all.cx, hello.cx);
}

TEST_F(TextTest, TextIsDrawnInTheTextColourInsideItsCell) {
  // A COLORREF has red in its low byte, while the canvas pixels have it in the high one: RGB(255,
  // 0, 0) reads back as 0xFF0000.
  SetTextColor(canvas.dc, RGB(255, 0, 0));
  SetBkMode(canvas.dc, TRANSPARENT);
  ASSERT_TRUE(TextOutW(canvas.dc, 10, 5, u"Hello", 5));
  const SIZE size = Extent(canvas.dc, u"Hello");
  int red = 0, ink = 0, outside = 0;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      const uint32_t p = canvas.At(x, y);
      if (p == 0xFFFFFF) continue;
      // Two columns past the measured width still count as the cell, so a glyph edge that spreads
      // slightly beyond its advance isn't taken for stray ink.
      const bool inCell = x >= 10 && x < 12 + size.cx && y >= 5 && y < 5 + size.cy;
      outside += !inCell;
      ++ink;
      red += p == 0xFF0000;
      // Blending red into white lowers only green and blue, so the red byte stays 0xFF at any
      // coverage. Pixels of exactly 0xFF0000 are the fully covered ones.
      EXPECT_EQ(p & 0xFF0000, 0xFF0000u) << "only shades of red on white";
    }
  EXPECT_GT(ink, 40);
  EXPECT_GT(red, 0);
  EXPECT_EQ(outside, 0);

  // The opaque mode fills the cell with the background colour first.
  DibCanvas second(200, 40);
  HGDIOBJ prev = SelectObject(second.dc, font);
  second.Fill(0xFFFFFF);
  // The background mode is not set here, because a new device context starts out opaque.
  SetBkColor(second.dc, RGB(0, 0, 255));
  ASSERT_TRUE(TextOutW(second.dc, 10, 5, u"Hello", 5));
  // The cell's bottom left pixel lies below the baseline, where "Hello" has no ink, so it shows
  // the pure background. The pixel checked next is the first column right of the cell and has to
  // stay white.
  EXPECT_EQ(second.At(10, 5 + size.cy - 1), 0x0000FFu);
  EXPECT_EQ(second.At(10 + size.cx, 5), 0xFFFFFFu);
  SelectObject(second.dc, prev);
}

TEST_F(TextTest, BoldFontsCarryMoreInk) {
  auto ink = [&](LONG weight) {
    HFONT f = MakeFont(-13, weight);
    DibCanvas c(100, 30);
    HGDIOBJ prev = SelectObject(c.dc, f);
    c.Fill(0xFFFFFF);
    TextOutW(c.dc, 2, 2, u"Hello", 5);
    SelectObject(c.dc, prev);
    DeleteObject(f);
    int64_t sum = 0;
    // The text is black on white, so 255 minus one channel is a pixel's darkness, and edge pixels
    // count in part. The sum is 64 bits wide and is multiplied by 11 before the division by 10,
    // which asks for over a tenth more ink.
    for (uint32_t p : c.Pixels()) sum += 255 - (p & 0xFF);
    return sum;
  };
  EXPECT_GT(ink(FW_BOLD), ink(FW_NORMAL) * 11 / 10);
}

TEST_F(TextTest, EllipsesCutTheTextToTheRectangle) {
  const std::u16string text = u"Hello wonderful world";
  const int width = Extent(canvas.dc, u"Hello wonder").cx;
  // The expected cut, found with the same extents: the longest prefix that
  // fits with "..." behind it.
  std::u16string expected;
  // Goes from the longest prefix down, so the first one that fits is the longest. The dots are
  // measured together with the prefix, not added afterwards.
  for (size_t n = text.size(); n > 0; --n) {
    if (Extent(canvas.dc, text.substr(0, n) + u"...").cx <= width) {
      expected = text.substr(0, n) + u"...";
      break;
    }
  }
  ASSERT_FALSE(expected.empty());
  // With DT_CALCRECT nothing is drawn; the right edge is pulled in to the width of the shortened
  // text.
  RECT calc{0, 0, width, 20};
  DrawTextW(canvas.dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(calc.right, Extent(canvas.dc, expected).cx);
  EXPECT_LE(calc.right, width);

  // As wide as the measured rectangle, so the cut is the same. The drawing must then match a plain
  // TextOutW of the expected string in every pixel.
  RECT r{4, 4, 4 + width, 24};
  DrawTextW(canvas.dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  DibCanvas reference(200, 40);
  HGDIOBJ prev = SelectObject(reference.dc, font);
  reference.Fill(0xFFFFFF);
  TextOutW(reference.dc, 4, 4, expected.c_str(), static_cast<int>(expected.size()));
  EXPECT_EQ(canvas.Pixels(), reference.Pixels());
  SelectObject(reference.dc, prev);

  // A path keeps its last component.
  const std::u16string path = u"C:\\Program Files\\Vendor\\Driver\\settings.ini";
  // Wide enough for the file name and part of the folders. The exact cut is left open: the result
  // must fit the width and be no narrower than the dots plus the last component.
  const int pathWidth = Extent(canvas.dc, u"C:\\Prog...\\settings.ini").cx;
  RECT pr{0, 0, pathWidth, 20};
  DrawTextW(canvas.dc, path.c_str(), -1, &pr, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_LE(pr.right, pathWidth);
  EXPECT_GE(pr.right, Extent(canvas.dc, u"...\\settings.ini").cx);
}

TEST_F(TextTest, WordBreaksPrefixesAndAlignment) {
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc, &tm);
  // Exactly two words wide, so a third word wraps: five words take three lines. "\r\n" counts as
  // one break, DT_SINGLELINE ignores breaks, and empty text still has the height of one line.
  const int width = Extent(canvas.dc, u"aaa bbb").cx;
  struct Case {
    const char16_t *text;
    UINT format;
    int lines;
  } const kCases[] = {
      {u"aaa bbb ccc", DT_WORDBREAK, 2},
      {u"aaa bbb ccc ddd eee", DT_WORDBREAK, 3},
      {u"aaa bbb ccc", DT_SINGLELINE, 1},
      {u"one\ntwo\r\nthree", 0, 3},
      {u"one\ntwo", DT_SINGLELINE, 1},
      {u"", 0, 1},
  };
  for (const Case &c : kCases) {
    RECT r{0, 0, width, 100};
    EXPECT_EQ(DrawTextW(canvas.dc, c.text, -1, &r, c.format | DT_CALCRECT), c.lines * tm.tmHeight) << "case " << (&c - kCases);
    EXPECT_EQ(r.bottom, c.lines * tm.tmHeight);
  }

  // "&File" underlines F; hidden prefixes draw plain "File".
  auto draw = [&](const char16_t *text, UINT format) {
    DibCanvas c(80, 30);
    HGDIOBJ prev = SelectObject(c.dc, font);
    c.Fill(0xFFFFFF);
    RECT r{2, 2, 78, 28};
    DrawTextW(c.dc, text, -1, &r, format);
    SelectObject(c.dc, prev);
    return c.Pixels();
  };
  const auto plain = draw(u"File", DT_NOPREFIX);
  EXPECT_NE(draw(u"&File", 0), plain);
  EXPECT_EQ(draw(u"&File", DT_HIDEPREFIX), plain);
  EXPECT_NE(draw(u"File", DT_RIGHT), plain);
  RECT probe{0, 0, 80, 30};
  // When only measuring, the return value is the text height, and vertical centring adds no offset
  // to it.
  EXPECT_EQ(DrawTextW(canvas.dc, u"x", -1, &probe, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT), tm.tmHeight);
}

}  // namespace
