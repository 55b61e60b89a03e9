// Shapes, clipping and regions, pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_fixture.h"

using vorntest::DibCanvas;

namespace {

// The canvas as rows of characters: '.' white, '#' black, 'o' anything else.
std::string Art(DibCanvas &c) {
  // Art reads through c.At and compares the whole value, so just the exact 0xFFFFFF and 0 get
  // their own characters. A brush colour such as red comes out as 'o'. Each row ends in a newline,
  // the last one too, and the expected strings must match that.
  std::string out;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint32_t p = c.At(x, y);
      out += p == 0xFFFFFF ? '.' : p == 0 ? '#' : 'o';
    }
    out += '\n';
  }
  return out;
}

// Selects a solid brush for one scope and clears the canvas to white. It keeps the HDC and not the
// canvas, so it has to be destroyed before the canvas; declaring it after the DibCanvas ensures
// that. The pen is not tracked: a test that selects NULL_PEN puts BLACK_PEN back itself.
struct Tools {
  explicit Tools(DibCanvas &c, COLORREF brush = RGB(255, 0, 0)) : dc(c.dc) {
    b = CreateSolidBrush(brush);
    oldBrush = SelectObject(dc, b);
    c.Fill(0xFFFFFF);
  }
  // The old brush goes back first, because GDI objects must not be deleted while a device context
  // still has them selected.
  ~Tools() {
    SelectObject(dc, oldBrush);
    DeleteObject(b);
  }
  HDC dc;
  HBRUSH b;
  HGDIOBJ oldBrush;
};

TEST(GdiShapes, RectangleEllipsePolygonAndLines) {
  DibCanvas c(6, 5);
  {
    Tools t(c);
    // Right and bottom are exclusive: (1,0,5,4) puts the black outline on columns 1 to 4 and rows
    // 0 to 3, which leaves columns 2 and 3 of rows 1 and 2 for the brush.
    Rectangle(c.dc, 1, 0, 5, 4);
    EXPECT_EQ(Art(c), ".####.\n.#oo#.\n.#oo#.\n.####.\n......\n");
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    // Drawn over the first rectangle without clearing, so the fill covers just columns 0 and 1 of
    // rows 0 and 1, and the rest of the picture is the earlier outline.
    Rectangle(c.dc, 0, 0, 3, 3);  // without a pen the right and bottom pixel stay
    EXPECT_EQ(Art(c), "oo###.\noooo#.\n.#oo#.\n.####.\n......\n");
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
  }
  {
    Tools t(c);
    MoveToEx(c.dc, 0, 4, nullptr);
    LineTo(c.dc, 5, 4);  // the end point is not drawn
    // Starts where the last LineTo stopped, at (5,4). That corner was left out by the first line
    // and is drawn here as the start of the second; (5,0) is now the end point and stays white.
    LineTo(c.dc, 5, 0);
    EXPECT_EQ(Art(c), "......\n.....#\n.....#\n.....#\n######\n");
  }
  {
    DibCanvas e(7, 7);
    Tools t(e);
    SelectObject(e.dc, GetStockObject(NULL_PEN));
    // Unlike the rectangle without a pen, the ellipse reaches the last column and row of its box,
    // so the picture is symmetrical both ways.
    Ellipse(e.dc, 0, 0, 7, 7);
    const std::string art = Art(e);
    EXPECT_EQ(art, "..ooo..\n.ooooo.\nooooooo\nooooooo\nooooooo\n.ooooo.\n..ooo..\n");
    SelectObject(e.dc, GetStockObject(BLACK_PEN));
  }
  {
    DibCanvas p(6, 4);
    Tools t(p);
    SelectObject(p.dc, GetStockObject(NULL_PEN));
    // The slanted edge runs from (6,0) to (0,4), and a pixel is filled when its centre lies left
    // of it. At the row centres the edge is at x = 5.25, 3.75, 2.25 and 0.75, which gives 5, 4, 2
    // and 1 pixels.
    const POINT tri[3] = {{0, 0}, {6, 0}, {0, 4}};
    Polygon(p.dc, tri, 3);
    EXPECT_EQ(Art(p), "ooooo.\noooo..\noo....\no.....\n");
    SelectObject(p.dc, GetStockObject(BLACK_PEN));
  }
}

TEST(GdiShapes, FillsFramesInversionAndFocusRectangles) {
  DibCanvas c(5, 4);
  c.Fill(0xFFFFFF);
  RECT r{1, 1, 4, 3};
  FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Art(c), ".....\n.###.\n.###.\n.....\n");
  RECT all{0, 0, 5, 4};
  // Inversion flips the colour bits, so white and black change places over the whole canvas.
  InvertRect(c.dc, &all);
  EXPECT_EQ(Art(c), "#####\n#...#\n#...#\n#####\n");
  // The brush is a system colour index plus one, cast to a handle, not a real GDI object. The
  // frame is one pixel wide, and the inside is already white after the inversion, so whitening the
  // border clears the canvas.
  FrameRect(c.dc, &all, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
  EXPECT_EQ(Art(c), ".....\n.....\n.....\n.....\n");
  // A focus rectangle drawn twice leaves nothing behind.
  DrawFocusRect(c.dc, &all);
  // The dots are the border pixels where x + y is even: columns 0, 2 and 4 of row 0, but 1 and 3
  // of row 3. They are drawn by inversion, which is why the same call takes them away again.
  EXPECT_EQ(Art(c), "#.#.#\n.....\n#...#\n.#.#.\n");
  DrawFocusRect(c.dc, &all);
  EXPECT_EQ(Art(c), ".....\n.....\n.....\n.....\n");
}

TEST(GdiShapes, ClippingLimitsEveryDrawingCall) {
  DibCanvas c(6, 4);
  c.Fill(0xFFFFFF);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT all{0, 0, 6, 4};
  // The saved state holds the clip and the viewport origin, so one RestoreDC below undoes the
  // intersection, the exclusion and the shift.
  const int saved = SaveDC(c.dc);
  EXPECT_EQ(IntersectClipRect(c.dc, 1, 1, 5, 4), SIMPLEREGION);
  // Cuts columns 2 and 3 of row 2 out of the clip. One rectangle can no longer describe it, hence
  // COMPLEXREGION, while the clip box stays the outer bounds and ignores the hole.
  EXPECT_EQ(ExcludeClipRect(c.dc, 2, 2, 4, 3), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  const RECT expectedBox{1, 1, 5, 4};
  EXPECT_TRUE(EqualRect(&box, &expectedBox));
  FillRect(c.dc, &all, black);
  EXPECT_EQ(Art(c), "......\n.####.\n.#..#.\n.####.\n");
  // The viewport origin moves drawing, not the clip.
  SetViewportOrgEx(c.dc, 1, 0, nullptr);
  // With the origin at 1, logical columns -1 to 0 become device column 0, which lies left of the
  // clip, so the white fill changes nothing.
  RECT cell{-1, 0, 0, 4};
  FillRect(c.dc, &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(Art(c), "......\n.####.\n.#..#.\n.####.\n");
  ASSERT_TRUE(RestoreDC(c.dc, saved));
  FillRect(c.dc, &all, black);
  EXPECT_EQ(Art(c), "######\n######\n######\n######\n");

  // A region of two rectangles as the clip; SelectClipRgn keeps a copy.
  c.Fill(0xFFFFFF);
  HRGN a = CreateRectRgn(0, 0, 2, 2), b = CreateRectRgn(4, 2, 6, 4);
  // The destination may also be a source, so a ends up holding both rectangles.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(c.dc, a), COMPLEXREGION);
  DeleteObject(a);
  DeleteObject(b);
  FillRect(c.dc, &all, black);
  EXPECT_EQ(Art(c), "##....\n##....\n....##\n....##\n");
  // A null region removes the clip altogether, and GetClipRgn then answers 0 for "no clip".
  SelectClipRgn(c.dc, nullptr);
  EXPECT_EQ(GetClipRgn(c.dc, CreateRectRgn(0, 0, 0, 0)), 0);
}

TEST(GdiShapes, RegionsCombineByEveryMode) {
  // Two overlapping squares: [0,4)x[0,4) and [2,6)x[2,6).
  struct Case {
    int mode;
    // Tells from a point's membership in the two squares whether it belongs in the result; the
    // loop below compares PtInRegion with it.
    bool (*inside)(bool a, bool b);
    // AND leaves the single square [2,4)x[2,4) and COPY the first square, both simple. OR, XOR and
    // DIFF leave shapes that no single rectangle covers.
    int kind;
  } const kCases[] = {
      {RGN_AND, [](bool a, bool b) { return a && b; }, SIMPLEREGION},
      {RGN_OR, [](bool a, bool b) { return a || b; }, COMPLEXREGION},
      {RGN_XOR, [](bool a, bool b) { return a != b; }, COMPLEXREGION},
      {RGN_DIFF, [](bool a, bool b) { return a && !b; }, COMPLEXREGION},
      {RGN_COPY, [](bool a, bool) { return a; }, SIMPLEREGION},
  };
  for (const Case &c : kCases) {
    // CombineRgn writes into an existing region, so out has to be created first, even if empty.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
    // Runs one pixel past the squares on every side, so the exclusive right and bottom edges are
    // checked as well.
    for (int y = -1; y < 7; ++y)
      for (int x = -1; x < 7; ++x) {
        const bool inA = x >= 0 && x < 4 && y >= 0 && y < 4, inB = x >= 2 && x < 6 && y >= 2 && y < 6;
        EXPECT_EQ(PtInRegion(out, x, y) != 0, c.inside(inA, inB)) << c.mode << " at " << x << "," << y;
      }
    // The result starts at x = 0, or at 2 for AND, so after the move its box has to start at 10 or
    // 12.
    OffsetRgn(out, 10, 0);
    RECT box{};
    GetRgnBox(out, &box);
    EXPECT_GE(box.left, 10);
    for (HRGN r : {a, b, out}) DeleteObject(r);
  }
  // The second region has a height but no width, so it is empty too, and empty regions are equal
  // whatever their coordinates.
  HRGN empty = CreateRectRgn(0, 0, 0, 0), other = CreateRectRgn(3, 3, 3, 9);
  EXPECT_TRUE(EqualRgn(empty, other));
  DeleteObject(empty);
  DeleteObject(other);
}

}  // namespace

// Fills and inversions through a clip of two rectangles on rows of their
// own, on a 32-bit canvas and on an 8-bit one whose pixels are written back
// from a 32-bit copy: every clipped piece reaches the bitmap, nothing else.
TEST(GdiShapes, ClippedFillsReachEveryDepth) {
  struct Case {
    int bpp;
    bool invert;
    RECT box;
    const char *art;
  };
  // The clip is [0,2)x[0,2) and [4,6)x[2,4). The box {1,1,5,3} meets it in just the pixels (1,1)
  // and (4,2). The last two boxes draw nothing: one falls in the gap between the rectangles, the
  // other has no width.
  const Case cases[] = {
      {32, false, {0, 0, 6, 4}, "##....\n##....\n....##\n....##\n"},
      {32, false, {1, 1, 5, 3}, "......\n.#....\n....#.\n......\n"},
      {32, true, {0, 0, 6, 4}, "##....\n##....\n....##\n....##\n"},
      {32, true, {1, 1, 5, 3}, "......\n.#....\n....#.\n......\n"},
      {8, false, {0, 0, 6, 4}, "##....\n##....\n....##\n....##\n"},
      {8, false, {1, 1, 5, 3}, "......\n.#....\n....#.\n......\n"},
      {8, true, {0, 0, 6, 4}, "##....\n##....\n....##\n....##\n"},
      {8, true, {1, 1, 5, 3}, "......\n.#....\n....#.\n......\n"},
      {8, false, {2, 0, 4, 4}, "......\n......\n......\n......\n"},
      {32, false, {3, 3, 3, 4}, "......\n......\n......\n......\n"},
  };
  // Black and white are the only palette entries on the 8-bit canvas; the 32-bit one gets an empty
  // table.
  const std::vector<RGBQUAD> table{{0, 0, 0, 0}, {255, 255, 255, 0}};
  for (const Case &k : cases) {
    DibCanvas c(6, 4, k.bpp, k.bpp == 8 ? table : std::vector<RGBQUAD>{});
    const RECT all{0, 0, 6, 4};
    // The white ground is laid before the clip is set. Inverting white gives black, so a filled
    // and an inverted case expect the same picture.
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HRGN a = CreateRectRgn(0, 0, 2, 2), b = CreateRectRgn(4, 2, 6, 4);
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(c.dc, a);
    DeleteObject(a);
    DeleteObject(b);
    if (k.invert)
      InvertRect(c.dc, &k.box);
    else
      FillRect(c.dc, &k.box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectClipRgn(c.dc, nullptr);  // pixels outside the clip read as invalid
    std::string art;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const COLORREF p = GetPixel(c.dc, x, y);
        art += p == RGB(255, 255, 255) ? '.' : p == RGB(0, 0, 0) ? '#' : 'o';
      }
      art += '\n';
    }
    EXPECT_EQ(art, k.art) << k.bpp << "-bit, " << (k.invert ? "inverted" : "filled") << " box " << k.box.left
                          << "," << k.box.top << "," << k.box.right << "," << k.box.bottom;
  }
}
