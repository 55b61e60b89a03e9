// Lines of text are laid out once and drawn again from what was kept: a
// repeat draw is the first one moved, and every change of text, colour or
// font is seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "plat/wstr.h"

using vorntest::DibCanvas;

namespace {

struct Look {
  std::u16string text = u"Kept line";
  COLORREF colour = RGB(0, 0, 0);
  LONG height = -12;
  LONG weight = FW_NORMAL;
  BYTE underline = 0, strikeOut = 0;
  LONG escapement = 0;
};

// The line drawn at (x, y) on a canvas filled with `back`, optionally
// clipped to `clip`.
std::vector<uint32_t> Draw(const Look &look, int x, int y, uint32_t back = 0xFFFFFF, const RECT *clip = nullptr) {
  LOGFONTW lf{};
  lf.lfHeight = look.height;
  lf.lfWeight = look.weight;
  lf.lfUnderline = look.underline;
  lf.lfStrikeOut = look.strikeOut;
  lf.lfEscapement = look.escapement;
  HFONT font = CreateFontIndirectW(&lf);
  DibCanvas c(120, 40);
  HGDIOBJ old = SelectObject(c.dc, font);
  c.Fill(back);
  if (clip) {
    HRGN region = CreateRectRgnIndirect(clip);
    SelectClipRgn(c.dc, region);
    DeleteObject(region);
  }
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, look.colour);
  EXPECT_TRUE(TextOutW(c.dc, x, y, look.text.c_str(), int(look.text.size())));
  SelectObject(c.dc, old);
  DeleteObject(font);
  return c.Pixels();
}

uint32_t At(const std::vector<uint32_t> &p, int x, int y) { return p[size_t(y) * 120 + size_t(x)]; }

TEST(KeptTextTest, ARepeatDrawIsTheFirstMoved) {
  // Regular and emboldened faces, lines whose glyphs stand apart and lines
  // whose glyphs share pixels; a draw cut by the canvas edge is drawn
  // otherwise than a whole one and must still give the same pixels.
  for (const LONG height : {-12, -16, -18})
  for (const LONG weight : {FW_NORMAL, 600, FW_BOLD})
    for (const char16_t *text : {u"Once laid out, Preset 12", u"W.W.W", u"Preset"}) {
      SCOPED_TRACE(testing::Message() << height << " " << weight << " " << plat::WideToUtf8(text));
      Look look;
      look.text = text;
      look.height = height;
      look.weight = weight;
      const std::vector<uint32_t> first = Draw(look, 4, 3);
      EXPECT_EQ(Draw(look, 4, 3), first);
      // Moved, and partly off the canvas to the left and top.
      for (const POINT by : {POINT{5, 7}, POINT{-3, -2}}) {
        const std::vector<uint32_t> moved = Draw(look, 4 + by.x, 3 + by.y);
        int ink = 0;
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 120; ++x) {
            const int fx = x - by.x, fy = y - by.y;
            const bool inside = fx >= 0 && fx < 120 && fy >= 0 && fy < 40;
            if (!inside) continue;
            ASSERT_EQ(At(moved, x, y), At(first, fx, fy)) << x << "," << y;
            ink += At(first, fx, fy) != 0xFFFFFF;
          }
        EXPECT_GT(ink, 20);
      }
      // A clip keeps the pixels outside it and draws those inside as before.
      const RECT clip{10, 0, 40, 40};
      const std::vector<uint32_t> clipped = Draw(look, 4, 3, 0xFFFFFF, &clip);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
          ASSERT_EQ(At(clipped, x, y), x >= 10 && x < 40 ? At(first, x, y) : 0xFFFFFFu) << x << "," << y;
    }
}

TEST(KeptTextTest, EveryChangeOfTextColourOrFontIsSeen) {
  const Look base;
  const std::vector<uint32_t> drawn = Draw(base, 4, 3);
  struct Case {
    const char *what;
    void (*change)(Look &);
  } const kCases[] = {
      {"text", [](Look &l) { l.text = u"Kept lime"; }},
      {"colour", [](Look &l) { l.colour = RGB(200, 0, 0); }},
      {"size", [](Look &l) { l.height = -13; }},
      {"weight", [](Look &l) { l.weight = FW_BOLD; }},
      {"underline", [](Look &l) { l.underline = 1; }},
      {"strike-out", [](Look &l) { l.strikeOut = 1; }},
      {"turn", [](Look &l) { l.escapement = 900; }},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    Look changed = base;
    c.change(changed);
    const std::vector<uint32_t> once = Draw(changed, 4, 3);
    EXPECT_NE(once, drawn);
    EXPECT_EQ(Draw(changed, 4, 3), once);
    EXPECT_EQ(Draw(base, 4, 3), drawn);
  }
  // A full turn draws as upright.
  Look around = base;
  around.escapement = 3600;
  EXPECT_EQ(Draw(around, 4, 3), drawn);
}

TEST(KeptTextTest, TheColourIsBlendedByTheCoverageOfTheGlyphs) {
  Look dark;
  dark.text = u"Blended 10";
  Look light = dark;
  light.colour = RGB(255, 255, 255);
  // The canvas's unused top byte is cleared under the line, as cairo's
  // pictures leave it.
  const std::vector<uint32_t> onWhite = Draw(dark, 2, 2, 0xFF000000u | 0xFFFFFF);
  const std::vector<uint32_t> onBlack = Draw(light, 2, 2, 0xFF000000u);
  int partial = 0;
  for (int y = 2; y < 16; ++y)
    for (int x = 2; x < 60; ++x) {
      const uint32_t a = At(onWhite, x, y), b = At(onBlack, x, y);
      ASSERT_EQ(a >> 24, 0u) << x << "," << y;
      // m over black is m; black over white with m is 255 - m.
      for (int shift : {0, 8, 16}) ASSERT_EQ(((a >> shift) & 0xFF) + ((b >> shift) & 0xFF), 255u);
      partial += (b & 0xFF) != 0 && (b & 0xFF) != 0xFF;
    }
  EXPECT_GT(partial, 20) << "antialiased edges";
}

}  // namespace
