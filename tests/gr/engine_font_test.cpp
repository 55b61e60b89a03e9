// The engine's fonts and strings as the text path reads them: metrics and
// names, the transform's glyph cells (scaled, turned, mirrored), outlines,
// positions laid out or given, batches, and the engine drawing a string.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/engine_text.h"
#include "plat/outline_font.h"
#include "text_fixture.h"

namespace {

// Fonts are built here with plat::EngFontCreate and read back through the calls a driver uses:
// metrics, glyph bitmaps and outlines, string enumeration and EngTextOut. A face specification and
// a matrix go in, and the checks compare what comes out in pixels relative to the pen, with y
// growing downwards. Strings are made from a font and hold its glyph positions. The teardown
// expects the live counts of text and vector objects to be zero, so a test has to delete the
// fonts, strings and brushes it creates, also before it skips.
class EngineFontTest : public vorntest::MachineTest {
 protected:
  // The counts are read before the base class tears the machine down. An ASSERT that leaves a test
  // early also skips its deletes, so such a failure can bring a second one here.
  void TearDown() override {
    EXPECT_EQ(plat::EngLiveTextObjects(), 0u);
    EXPECT_EQ(plat::EngLiveVectorObjects(), 0u);
    vorntest::MachineTest::TearDown();
  }
};

TEST_F(EngineFontTest, MetricsNamesAndTransform) {
  plat::EngFaceSpec face;
  face.family = u"Family";
  face.face = u"Face Name";
  face.fsType = 0x8;
  face.charSet = 128;
  face.weight = 700;
  face.defaultChar = u'*';
  const XFORML m = grtest::TextMatrix(40);
  FONTOBJ *font = plat::EngFontCreate(face, m, FO_SIM_BOLD, 77);
  IFIMETRICS *ifi = FONTOBJ_pifi(font);
  ASSERT_NE(ifi, nullptr);
  // The metrics hold their names as byte offsets from the start of the structure, so the pointer
  // has to become a BYTE pointer before the offset is added.
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(reinterpret_cast<BYTE *>(ifi) + ifi->dpwszFamilyName)),
            u"Family");
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(reinterpret_cast<BYTE *>(ifi) + ifi->dpwszFaceName)),
            u"Face Name");
  EXPECT_EQ(ifi->fsType, 0x8);
  EXPECT_EQ(ifi->jWinCharSet, 128);
  EXPECT_EQ(ifi->usWinWeight, 700);
  EXPECT_EQ(ifi->wcDefaultChar, u'*');
  EXPECT_EQ(ifi->fwdUnitsPerEm, 1000);
  EXPECT_EQ(font->iUniq, 77u);
  EXPECT_EQ(font->flFontType, FO_SIM_BOLD);
  XFORML got{};
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(font), &got), GX_SCALE);
  EXPECT_EQ(got.eM11, m.eM11);
  // Without a fourth argument the engine picks the identifier itself; it must differ from the 77
  // given above.
  FONTOBJ *other = plat::EngFontCreate(face, m);
  EXPECT_NE(other->iUniq, font->iUniq);
  EXPECT_EQ(FONTOBJ_pifi(nullptr), nullptr);
  plat::EngFontDelete(other);
  plat::EngFontDelete(font);
}

TEST_F(EngineFontTest, GlyphCellsFollowTheTransform) {
  // Origin and size describe the same letter cell under each matrix. Upright at 100 it spans x 5
  // to 55 and y -70 to 0. A quarter turn moves that to x -70 to 0 and y -55 to -5, so width and
  // height swap; mirroring only flips x, to -55 to -5.
  struct Case {
    const char *what;
    XFORML m;
    POINTL origin;
    SIZEL size;
  } cases[] = {
      {"upright", grtest::TextMatrix(100), {5, -70}, {50, 70}},
      {"scaled", grtest::TextMatrix(200), {10, -140}, {100, 140}},
      {"turned a quarter", grtest::TextMatrix(100, 90), {-70, -55}, {70, 50}},
      {"upside down", grtest::TextMatrix(100, 180), {-55, 0}, {50, 70}},
      {"mirrored", grtest::TextMatrix(100, 0, true), {-55, -70}, {50, 70}},
  };
  for (const Case &c : cases) {
    FONTOBJ *font = plat::EngFontCreate({}, c.m);
    HGLYPH g = 'a';
    void *glyph = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &g, &glyph), 1u) << c.what;
    auto *gb = static_cast<GLYPHBITS *>(glyph);
    EXPECT_EQ(gb->ptlOrigin.x, c.origin.x) << c.what;
    EXPECT_EQ(gb->ptlOrigin.y, c.origin.y) << c.what;
    EXPECT_EQ(gb->sizlBitmap.cx, c.size.cx) << c.what;
    EXPECT_EQ(gb->sizlBitmap.cy, c.size.cy) << c.what;
    // The leftmost pixel of a row is the high bit of its first byte.
    EXPECT_EQ(gb->aj[0] & 0x80, 0x80) << c.what << ": the frame's corner";
    PATHOBJ *outline = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &g, reinterpret_cast<void **>(&outline)), 1u);
    RECTFX b{};
    PATHOBJ_vGetBounds(outline, &b);
    // Outline coordinates are in sixteenths of a pixel, so shifting by four gives whole pixels to
    // compare with the bitmap's cell.
    EXPECT_EQ(b.xLeft >> 4, c.origin.x) << c.what;
    EXPECT_EQ(b.yTop >> 4, c.origin.y) << c.what;
    EXPECT_EQ((b.xRight - b.xLeft) >> 4, c.size.cx) << c.what;
    // Asked again, the engine hands out what it kept.
    void *again = nullptr;
    FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &g, &again);
    EXPECT_EQ(again, glyph);
    // The two are the bitmap and the outline of the letter; the repeated request must not add a
    // third. The check has to come before the space is asked for.
    EXPECT_EQ(plat::EngFontGlyphsMade(font), 2u);
    HGLYPH space = ' ';
    FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &space, &glyph);
    EXPECT_EQ(static_cast<GLYPHBITS *>(glyph)->sizlBitmap.cx, 1) << "a blank cell of one pixel";
    // 9 is neither of the two glyph modes used above, and the answer is a count of zero glyphs.
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font, 9, 1, &g, &glyph), 0u);
    plat::EngFontDelete(font);
  }
}

TEST_F(EngineFontTest, AnInstalledFaceIsRasterisedAtTheTransform) {
  plat::EngFaceSpec face;
  face.family = face.face = u"NimbusSans-Bold";
  face.installed = true;
  FONTOBJ *upright = plat::EngFontCreate(face, grtest::TextMatrix(100));
  // Creation yields a font even when the named face is not found, so this query decides whether
  // the measurements below mean anything.
  if (!plat::EngFontIsOutline(upright)) {
    plat::EngFontDelete(upright);
    GTEST_SKIP() << "no installed outline faces";
  }
  EXPECT_EQ(FONTOBJ_pifi(upright)->fwdUnitsPerEm, 1000);
  EXPECT_GT(FONTOBJ_pifi(upright)->fwdWinAscender, 600);
  struct Case {
    const char *what;
    XFORML m;
    bool wide;       // the H's cell wider than tall
    bool leftOfPen;  // the cell lies left of the pen
  } cases[] = {
      {"upright", grtest::TextMatrix(100), false, false},
      {"turned a quarter", grtest::TextMatrix(100, 90), true, true},
      {"mirrored", grtest::TextMatrix(100, 0, true), false, true},
  };
  for (const Case &c : cases) {
    FONTOBJ *font = plat::EngFontCreate(face, c.m);
    HGLYPH h = 'H';
    void *glyph = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &h, &glyph), 1u) << c.what;
    const auto *gb = static_cast<GLYPHBITS *>(glyph);
    // A bold H of a 100-pixel em: about 72 pixels tall and 60 wide.
    const LONG tall = c.wide ? gb->sizlBitmap.cx : gb->sizlBitmap.cy;
    // After a quarter turn the letter's height lies along the cell's width, which is why the
    // measured side depends on the case.
    EXPECT_NEAR(tall, 72, 3) << c.what;
    EXPECT_EQ(gb->sizlBitmap.cx > gb->sizlBitmap.cy, c.wide) << c.what;
    EXPECT_EQ(gb->ptlOrigin.x < 0, c.leftOfPen) << c.what;
    PATHOBJ *outline = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &h, reinterpret_cast<void **>(&outline)), 1u);
    RECTFX b{};
    PATHOBJ_vGetBounds(outline, &b);
    // Dividing by 16.0 keeps the fraction. The two pixels of tolerance leave room for the bitmap's
    // edges being whole pixels while the outline's are not.
    EXPECT_NEAR(b.xLeft / 16.0, gb->ptlOrigin.x, 2) << c.what << ": the outline lies on its bitmap";
    EXPECT_NEAR(b.yTop / 16.0, gb->ptlOrigin.y, 2) << c.what;
    double dx = 0, dy = 0;
    plat::EngGlyphAdvance(font, h, &dx, &dy);
    // The length of the advance is compared, not its direction: 72.2 pixels at a 100-pixel em is
    // 722 of the face's 1000 units, whether it runs along x or y.
    EXPECT_NEAR(std::hypot(dx, dy), 72.2, 1) << c.what << ": the advance turns with the text";
    plat::EngFontDelete(font);
  }
  plat::EngFontDelete(upright);
}

// A job makes its fonts anew; the faces behind them are kept between fonts
// of one file, but never past a change of that file.
TEST_F(EngineFontTest, AFontFileIsReadAgainWhenItChanged) {
  const std::string sans = plat::OutlineFindFace("NimbusSans-Bold", false, false, plat::OutlineLook::Sans);
  const std::string serif = plat::OutlineFindFace("NimbusRoman-Regular", false, false, plat::OutlineLook::Serif);
  if (sans.empty() || serif.empty()) GTEST_SKIP() << "no installed outline faces";
  const std::string file = Root() + "/face.t1";
  // Both faces are written to the same path, so the path alone cannot tell the engine which face
  // it holds.
  auto made = [&](const std::string &from) {
    std::filesystem::copy_file(from, file, std::filesystem::copy_options::overwrite_existing);
    // A copy within the same second still differs in size or time.
  };
  // Results go out through pointers because ASSERT macros need a function returning void. A failed
  // ASSERT leaves only this lambda, and the test goes on.
  auto draw = [&](std::string *family, std::vector<BYTE> *bits) {
    plat::EngFaceSpec face;
    face.family = face.face = u"";
    face.file = file;
    FONTOBJ *font = plat::EngFontCreate(face, grtest::TextMatrix(100));
    ASSERT_TRUE(plat::EngFontIsOutline(font));
    const IFIMETRICS *ifi = FONTOBJ_pifi(font);
    const auto *name = reinterpret_cast<const char16_t *>(reinterpret_cast<const BYTE *>(ifi) + ifi->dpwszFamilyName);
    family->assign(name, name + std::char_traits<char16_t>::length(name));
    HGLYPH h = 'H';
    void *glyph = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &h, &glyph), 1u);
    const auto *gb = static_cast<const GLYPHBITS *>(glyph);
    // Rows are padded to whole bytes: a cell 60 wide and 72 tall takes 8 bytes a row, 576 in all.
    const size_t bytes = size_t(gb->sizlBitmap.cx + 7) / 8 * size_t(gb->sizlBitmap.cy);
    const BYTE *from = gb->aj;
    // The bits are copied before the font is deleted, so the comparisons do not depend on memory
    // reached through it.
    bits->assign(from, from + bytes);
    plat::EngFontDelete(font);
  };
  made(sans);
  std::string first, again, changed;
  std::vector<BYTE> firstBits, againBits, changedBits;
  draw(&first, &firstBits);
  draw(&again, &againBits);
  EXPECT_EQ(first, "Nimbus Sans");
  EXPECT_EQ(again, first);
  EXPECT_EQ(againBits, firstBits) << "a kept face draws as a fresh one";
  made(serif);
  draw(&changed, &changedBits);
  EXPECT_EQ(changed, "Nimbus Roman") << "the changed file, not the face read before";
  EXPECT_NE(changedBits, firstBits);
}

TEST_F(EngineFontTest, StringsLayOutEnumerateInBatchesAndKeepTheirCodes) {
  FONTOBJ *font = plat::EngFontCreate({}, grtest::TextMatrix(50));
  // At an em of 50 a letter advances 30 pixels and the space 15, hence 10, 40, 70, 85 for "ab c".
  // Given positions replace the advances, a fixed pitch of 20 replaces them with equal steps, and
  // SO_REVERSED subtracts the step. Five glyphs in batches of two come as 2, 2 and 1.
  struct Case {
    const char *what;
    plat::EngStringSpec spec;
    std::vector<LONG> xs;
    std::vector<ULONG> batches;
    bool pgp;
  } cases[] = {
      {"advances", {u"ab c", {10, 50}}, {10, 40, 70, 85}, {4}, true},
      {"given positions", {u"ab", {0, 0}, {{5, 9}, {99, 9}}}, {5, 99}, {2}, true},
      {"fixed pitch", {u"abc", {10, 50}, {}, SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT, 20}, {10, 30, 50}, {3}, true},
      {"reversed", {u"abc", {100, 50}, {}, SO_HORIZONTAL | SO_REVERSED, 20}, {100, 80, 60}, {3}, true},
      {"batches of two, no array",
       {u"abcde", {0, 50}, {}, SO_HORIZONTAL, 0, false, 2},
       {0, 30, 60, 90, 120},
       {2, 2, 1},
       false},
  };
  for (const Case &c : cases) {
    STROBJ *s = plat::EngStringCreate(font, c.spec);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->cGlyphs, c.spec.text.size()) << c.what;
    // A string without a position array can only be read by enumerating it, so a null pgp is a
    // valid state here.
    EXPECT_EQ(s->pgp != nullptr, c.pgp) << c.what;
    EXPECT_EQ(std::u16string(s->pwszOrg, s->cGlyphs), c.spec.text) << c.what;
    STROBJ_vEnumStart(s);
    std::vector<ULONG> batches;
    std::vector<LONG> xs;
    BOOL more = TRUE;
    while (more) {
      ULONG n = 0;
      GLYPHPOS *p = nullptr;
      // The return value tells whether more glyphs follow, not whether this call delivered any.
      // The last batch arrives with FALSE, so it is recorded before the loop tests the flag.
      more = STROBJ_bEnum(s, &n, &p);
      batches.push_back(n);
      for (ULONG i = 0; i < n; ++i) xs.push_back(p[i].ptl.x);
    }
    EXPECT_EQ(batches, c.batches) << c.what;
    EXPECT_EQ(xs, c.xs) << c.what;
    plat::EngStringDelete(s);
  }
  plat::EngFontDelete(font);
}

TEST_F(EngineFontTest, TheEngineDrawsAStringOnABitmap) {
  FONTOBJ *font = plat::EngFontCreate({}, grtest::TextMatrix(50));
  STROBJ *s = plat::EngStringCreate(font, {u"a", {20, 60}});
  plat::EngBrushSpec black, grey;
  grey.solidColor = 0x808080;
  BRUSHOBJ *ink = plat::EngBrushCreate(black), *paper = plat::EngBrushCreate(grey);
  HSURF handle = EngCreateBitmap({120, 100}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ *surface = EngLockSurface(handle);
  // The bitmap starts white, so a pixel the call leaves alone differs from both the black ink and
  // the grey paper.
  std::memset(surface->pvBits, 0xFF, surface->cjBits);
  // Right and bottom edges are exclusive: the paper ends at row 69, and row 75 below stays white.
  RECTL opaque{0, 0, 100, 70};
  // The list carries no count; the empty rectangle ends it. The first one is painted in the ink,
  // as the check at (10, 81) shows.
  RECTL extra[] = {{0, 80, 50, 82}, {0, 0, 0, 0}};
  POINTL origin{0, 0};
  // With the pen at (20, 60) and an em of 50 the letter's cell rises 35 pixels, so its top row is
  // 25 and its left edge about 22. That is the black pixel checked first.
  ASSERT_TRUE(EngTextOut(surface, s, font, nullptr, extra, &opaque, ink, paper, &origin, 0x0D0D));
  struct Pixel {
    LONG x, y;
    ULONG colour;
  } pixels[] = {{22, 25, 0}, {5, 5, 0x808080}, {110, 90, 0xFFFFFF}, {10, 81, 0}, {10, 75, 0xFFFFFF}};
  for (const Pixel &p : pixels) EXPECT_EQ(plat::EngReadPixel(surface, p.x, p.y) & 0xFFFFFF, p.colour) << p.x << "," << p.y;
  EngUnlockSurface(surface);
  EngDeleteSurface(handle);
  plat::EngBrushDelete(ink);
  plat::EngBrushDelete(paper);
  plat::EngStringDelete(s);
  plat::EngFontDelete(font);
}

}  // namespace
