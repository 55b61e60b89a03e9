// Paths, arcs, character widths, turned text and the brush operations a
// tinted mask is made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gdi_fixture.h"

using vorntest::DibCanvas;

namespace {

HFONT MakeFont(LONG height, LONG escapement = 0, BYTE italic = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfEscapement = escapement;
  lf.lfItalic = italic;
  return CreateFontIndirectW(&lf);
}

// The box of the pixels that are not white; empty when there are none.
RECT InkBox(DibCanvas &c) {
  RECT box{c.width, c.height, 0, 0};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) != 0xFFFFFF) {
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box.right ? box : RECT{};
}

int Count(DibCanvas &c, uint32_t pixel) {
  int n = 0;
  for (uint32_t p : c.Pixels()) n += p == pixel;
  return n;
}

// The pattern operations combine the selected brush with every
// destination pixel exactly, whatever the pixel.
TEST(GdiBrushOperations, PatternOrAndAndArePerPixel) {
  struct Case {
    DWORD rop;
    uint32_t brush;
    uint32_t dest;
    uint32_t want;
  };
  const Case cases[] = {
      {0xFA0089, 0x00FF00, 0x000000, 0x00FF00}, {0xFA0089, 0x00FF00, 0xFFFFFF, 0xFFFFFF},
      {0xFA0089, 0x123456, 0x800001, 0x923457}, {0xA000C9, 0x00FF00, 0xFFFFFF, 0x00FF00},
      {0xA000C9, 0x00FF00, 0x000000, 0x000000}, {0xA000C9, 0x123456, 0xF0F0F0, 0x103050},
  };
  for (const Case &c : cases) {
    DibCanvas canvas(5, 3);
    canvas.Fill(c.dest);
    canvas.At(4, 2) = 0x0000FF;  // outside the block: untouched
    // Brushes take COLORREF (blue in the high byte).
    HBRUSH brush = CreateSolidBrush(((c.brush & 0xFF) << 16) | (c.brush & 0xFF00) | (c.brush >> 16));
    HGDIOBJ old = SelectObject(canvas.dc, brush);
    EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 4, 2, c.rop));
    SelectObject(canvas.dc, old);
    DeleteObject(brush);
    EXPECT_EQ(canvas.At(0, 0), c.want) << std::hex << c.rop << " " << c.brush << " " << c.dest;
    EXPECT_EQ(canvas.At(3, 1), c.want);
    EXPECT_EQ(canvas.At(0, 2), c.dest);
    EXPECT_EQ(canvas.At(4, 2), 0x0000FFu);
  }
}

// Both rays on the right: the whole ring; a quarter sweep keeps only the
// top-right quarter of it.
TEST(GdiArc, SweepsCounterClockwiseFromStartToEnd) {
  DibCanvas full(21, 21), quarter(21, 21), ellipse(21, 21);
  for (DibCanvas *c : {&full, &quarter, &ellipse}) c->Fill(0xFFFFFF);
  ASSERT_TRUE(Arc(full.dc, 0, 0, 21, 21, 21, 10, 21, 10));
  ASSERT_TRUE(Arc(quarter.dc, 0, 0, 21, 21, 21, 10, 10, 0));
  SelectObject(ellipse.dc, GetStockObject(NULL_BRUSH));
  ASSERT_TRUE(Ellipse(ellipse.dc, 0, 0, 21, 21));
  EXPECT_EQ(full.Pixels(), ellipse.Pixels());
  EXPECT_EQ(full.At(10, 10), 0xFFFFFFu);
  EXPECT_EQ(full.At(0, 10), 0u);
  EXPECT_EQ(full.At(20, 10), 0u);
  EXPECT_EQ(quarter.At(20, 9), 0u);    // by the start ray, just above the centre
  EXPECT_EQ(quarter.At(10, 0), 0u);    // end
  EXPECT_EQ(quarter.At(0, 10), 0xFFFFFFu);
  EXPECT_EQ(quarter.At(10, 20), 0xFFFFFFu);
  const RECT ink = InkBox(quarter);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.bottom, 11);
}

// Lines inside a path draw nothing until the path is stroked; a closed
// figure gets its last side.
TEST(GdiPaths, LinesWaitForStrokeAndCloseFigureAddsTheLastSide) {
  DibCanvas canvas(20, 20);
  canvas.Fill(0xFFFFFF);
  ASSERT_TRUE(BeginPath(canvas.dc));
  MoveToEx(canvas.dc, 2, 2, nullptr);
  LineTo(canvas.dc, 15, 2);
  LineTo(canvas.dc, 15, 15);
  EXPECT_TRUE(CloseFigure(canvas.dc));
  EXPECT_EQ(Count(canvas, 0), 0);
  EXPECT_FALSE(StrokePath(canvas.dc));  // not ended
  ASSERT_TRUE(EndPath(canvas.dc));
  EXPECT_EQ(Count(canvas, 0), 0);
  ASSERT_TRUE(StrokePath(canvas.dc));
  EXPECT_EQ(canvas.At(8, 2), 0u);
  EXPECT_EQ(canvas.At(15, 8), 0u);
  EXPECT_EQ(canvas.At(8, 8), 0u);  // the closing diagonal
  EXPECT_EQ(canvas.At(2, 15), 0xFFFFFFu);
  EXPECT_FALSE(StrokePath(canvas.dc));  // the path is used up
}

// Text in a path becomes letter outlines: a bold block letter stroked
// leaves its middle white where the drawn letter is solid.
TEST(GdiPaths, TextStrokesTheLetterOutlines) {
  DibCanvas drawn(60, 60), outlined(60, 60);
  HFONT font = MakeFont(-48);
  for (DibCanvas *c : {&drawn, &outlined}) {
    c->Fill(0xFFFFFF);
    SelectObject(c->dc, font);
    SetBkMode(c->dc, TRANSPARENT);
  }
  TextOutW(drawn.dc, 5, 2, u"I", 1);
  ASSERT_TRUE(BeginPath(outlined.dc));
  TextOutW(outlined.dc, 5, 2, u"I", 1);
  EXPECT_EQ(Count(outlined, 0), 0);
  ASSERT_TRUE(EndPath(outlined.dc));
  ASSERT_TRUE(StrokePath(outlined.dc));
  const RECT a = InkBox(drawn), b = InkBox(outlined);
  ASSERT_GT(a.right, 0);
  EXPECT_NEAR(a.left, b.left, 1);
  EXPECT_NEAR(a.right, b.right, 1);
  EXPECT_NEAR(a.bottom, b.bottom, 1);
  const int midX = (a.left + a.right) / 2, midY = (a.top + a.bottom) / 2;
  EXPECT_EQ(drawn.At(midX, midY), 0u);
  EXPECT_EQ(outlined.At(midX, midY), 0xFFFFFFu);
  SelectObject(drawn.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(outlined.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// An escapement of 90 degrees turns a line of text upwards from its point:
// the ink is tall and narrow and lies above it.
TEST(GdiText, EscapementTurnsTheTextAboutItsPoint) {
  DibCanvas flat(120, 120), turned(120, 120);
  HFONT level = MakeFont(-14), up = MakeFont(-14, 900);
  flat.Fill(0xFFFFFF);
  turned.Fill(0xFFFFFF);
  SelectObject(flat.dc, level);
  SelectObject(turned.dc, up);
  TextOutW(flat.dc, 10, 100, u"MMMMMM", 6);
  TextOutW(turned.dc, 10, 100, u"MMMMMM", 6);
  const RECT a = InkBox(flat), b = InkBox(turned);
  EXPECT_GT(a.right - a.left, 3 * (a.bottom - a.top));
  EXPECT_GT(b.bottom - b.top, 3 * (b.right - b.left));
  EXPECT_NEAR(b.bottom - b.top, a.right - a.left, 2);
  EXPECT_LE(b.bottom, 101);
  EXPECT_GE(b.left, 10);
  EXPECT_LE(b.right, 10 + 16);
  SelectObject(flat.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(turned.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(level);
  DeleteObject(up);
}

// A + B + C is the advance; letters whose ink reaches past their advance
// answer negative A or C widths.
TEST(GdiText, CharWidthsSplitTheAdvance) {
  DibCanvas canvas(10, 10);
  HFONT font = MakeFont(-40, 0, 1);
  SelectObject(canvas.dc, font);
  ABC abc[95] = {};
  ASSERT_TRUE(GetCharABCWidthsW(canvas.dc, 32, 126, abc));
  EXPECT_FALSE(GetCharABCWidthsW(canvas.dc, 66, 65, abc));
  EXPECT_FALSE(GetCharABCWidthsW(canvas.dc, 65, 65, nullptr));
  bool negativeA = false, negativeC = false;
  for (int i = 0; i < 95; ++i) {
    const char16_t ch = char16_t(32 + i);
    SIZE size{};
    GetTextExtentPoint32W(canvas.dc, &ch, 1, &size);
    EXPECT_EQ(abc[i].abcA + int(abc[i].abcB) + abc[i].abcC, size.cx) << char(ch);
    negativeA |= abc[i].abcA < 0;
    negativeC |= abc[i].abcC < 0;
  }
  EXPECT_TRUE(negativeA);
  EXPECT_TRUE(negativeC);
  EXPECT_EQ(abc[0].abcB, 0u);  // a space has no ink
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
