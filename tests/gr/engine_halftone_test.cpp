// Halftoning stretches of the engine and the background of hatch brushes,
// read back pixel by pixel on small bitmaps: the colour adjustment, area
// averaging onto every depth, and the background mix and ROP in a hatch's
// gaps.
#include <gtest/gtest.h>

#include <vector>

#include "engine_bitmap_fixture.h"
#include "plat/engine_bitmap.h"
#include "plat/engine_vector.h"

namespace {
using grtest::Bitmap;

constexpr ULONG kWhite = 0xFFFFFF;

void Put(Bitmap &b, LONG x, LONG y, ULONG colour) {
  RECTL at{x, y, x + 1, y + 1};
  ASSERT_TRUE(EngEraseSurface(b.so, &at, colour));
}

// What the driver hands over when its caller gave no adjustment: none.
COLORADJUSTMENT Neutral() { return {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0}; }

// One 24-bit pixel stretched onto another with an adjustment.
ULONG Adjusted(ULONG colour, const COLORADJUSTMENT *adjustment, ULONG mode = HALFTONE) {
  Bitmap source(1, 1, BMF_24BPP), target(1, 1, BMF_24BPP);
  Put(source, 0, 0, colour);
  RECTL one{0, 0, 1, 1};
  COLORADJUSTMENT copy = adjustment ? *adjustment : COLORADJUSTMENT{};
  EXPECT_TRUE(EngStretchBlt(target.so, source.so, nullptr, nullptr, nullptr, adjustment ? &copy : nullptr, nullptr,
                            &one, &one, nullptr, mode));
  return target.At(0, 0);
}

TEST(EngineHalftone, TheColourAdjustmentChangesHalftonedColours) {
  struct Case {
    const char *name;
    void (*change)(COLORADJUSTMENT *);
    ULONG source, want;
  } cases[] = {
      {"neutral", [](COLORADJUSTMENT *) {}, 0x804020, 0x804020},
      {"negative", [](COLORADJUSTMENT *a) { a->caFlags = CA_NEGATIVE; }, 0x804020, 0x7FBFDF},
      {"no contrast: mid grey", [](COLORADJUSTMENT *a) { a->caContrast = -100; }, 0x804020, 0x808080},
      {"no colourfulness: the grey level", [](COLORADJUSTMENT *a) { a->caColorfulness = -100; }, 0x804020,
       0x4F4F4F},
      {"brightness lifts black by half", [](COLORADJUSTMENT *a) { a->caBrightness = 100; }, 0x000000, 0x808080},
      {"gamma 2 on every channel", [](COLORADJUSTMENT *a) { a->caRedGamma = a->caGreenGamma = a->caBlueGamma = 20000; },
       0x404040, 0x808080},
      {"gamma 2 on red only", [](COLORADJUSTMENT *a) { a->caRedGamma = 20000; }, 0x404040, 0x804040},
      {"reference black and white",
       [](COLORADJUSTMENT *a) {
         a->caReferenceBlack = 2000;
         a->caReferenceWhite = 8000;
       },
       0x33CC80, 0x00FF80},
      {"tint towards red", [](COLORADJUSTMENT *a) { a->caRedGreenTint = 50; }, 0x404040, 0x800040},
      {"tint towards green", [](COLORADJUSTMENT *a) { a->caRedGreenTint = -50; }, 0x404040, 0x008040},
      {"log filter lifts dark tones", [](COLORADJUSTMENT *a) { a->caFlags = CA_LOG_FILTER; }, 0x1C00FF, 0x4C00FF},
      {"gamma 0 counts as 0.25", [](COLORADJUSTMENT *a) { a->caRedGamma = a->caGreenGamma = a->caBlueGamma = 0; },
       0x808080, 0x101010},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    COLORADJUSTMENT a = Neutral();
    c.change(&a);
    EXPECT_EQ(Adjusted(c.source, &a), c.want);
    // Only halftoning adjusts.
    EXPECT_EQ(Adjusted(c.source, &a, COLORONCOLOR), c.source);
  }
  EXPECT_EQ(Adjusted(0x804020, nullptr), 0x804020u);
  // Every level stays as it is through the neutral adjustment.
  for (ULONG v = 0; v < 256; v += 15) EXPECT_EQ(Adjusted(v << 16 | (255 - v) << 8 | v / 2, nullptr), v << 16 | (255 - v) << 8 | v / 2);
}

// Halftoning a row of source pixels onto a row of target pixels of each
// depth: reducing, a target pixel is the mean of the ones it covers.
TEST(EngineHalftone, ReducingAveragesTheCoveredPixelsOnEveryDepth) {
  struct Case {
    const char *name;
    std::vector<ULONG> source;  // 24-bit colours, one row
    LONG width;                 // of the target; negative: mirrored
    ULONG format;
    ULONG mode;
    std::vector<ULONG> want;  // stored values
  } cases[] = {
      {"halves", {0x000000, 0xFFFFFF, 0x102030, 0x305070}, 2, BMF_24BPP, HALFTONE, {0x808080, 0x203850}},
      {"nearest without halftoning", {0x000000, 0xFFFFFF, 0x102030, 0x305070}, 2, BMF_24BPP, COLORONCOLOR,
       {kWhite, 0x305070}},
      {"three onto two", {kWhite, 0x000000, 0x000000}, 2, BMF_24BPP, HALFTONE, {kWhite, 0x000000}},
      {"three onto two mirrored", {kWhite, 0x000000, 0x000000}, -2, BMF_24BPP, HALFTONE, {0x000000, 0x808080}},
      {"enlarging takes the nearest", {0x123456, 0xABCDEF}, 4, BMF_24BPP, HALFTONE,
       {0x123456, 0x123456, 0xABCDEF, 0xABCDEF}},
      {"32 bits", {0x204060, 0x406080}, 1, BMF_32BPP, HALFTONE, {0x305070}},
      {"16 bits", {0xFF0000, 0x0000FF}, 1, BMF_16BPP, HALFTONE, {16 << 10 | 16}},
      {"8 bits: a grey level", {0x000000, kWhite, kWhite, kWhite}, 1, BMF_8BPP, HALFTONE, {191}},
      {"4 bits: a grey level", {0x000000, kWhite}, 1, BMF_4BPP, HALFTONE, {8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const LONG sw = LONG(c.source.size()), tw = c.width < 0 ? -c.width : c.width;
    Bitmap source(sw, 1, BMF_24BPP), target(tw, 1, c.format);
    for (LONG x = 0; x < sw; ++x) Put(source, x, 0, c.source[size_t(x)]);
    RECTL from{0, 0, sw, 1}, to = c.width < 0 ? RECTL{tw, 0, 0, 1} : RECTL{0, 0, tw, 1};
    ASSERT_TRUE(EngStretchBlt(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, nullptr,
                              c.mode));
    for (LONG x = 0; x < tw; ++x) EXPECT_EQ(target.At(x, 0), c.want[size_t(x)]) << "pixel " << x;
  }

  // A palette source is averaged in its colours, read from the translation.
  Bitmap indexed(2, 2, BMF_8BPP), target(1, 1, BMF_24BPP);
  RECTL all{0, 0, 2, 2}, one{0, 0, 1, 1};
  ASSERT_TRUE(EngEraseSurface(indexed.so, &all, 0));
  Put(indexed, 1, 0, 1), Put(indexed, 0, 1, 1);
  ULONG table[2] = {0x0000FF, 0xFF0000};
  XLATEOBJ colours{1, XO_TABLE, 0, 0, 2, table};
  ASSERT_TRUE(EngStretchBlt(target.so, indexed.so, nullptr, nullptr, &colours, nullptr, nullptr, &one, &all, nullptr,
                            HALFTONE));
  EXPECT_EQ(target.At(0, 0), 0x800080u);
}

// A fine black and white checkerboard reduced onto one bit: its mean grey
// is dithered, half the pixels white; the nearest pixels alone are all
// black.
TEST(EngineHalftone, OneBitTargetsDitherTheAveragedColour) {
  Bitmap source(16, 16, BMF_24BPP), target(8, 8, BMF_1BPP);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x) Put(source, x, y, (x + y) % 2 ? kWhite : 0);
  RECTL from{0, 0, 16, 16}, to{0, 0, 8, 8};
  for (ULONG mode : {ULONG(HALFTONE), ULONG(COLORONCOLOR)}) {
    ASSERT_TRUE(EngStretchBlt(target.so, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, nullptr,
                              mode));
    int white = 0;
    for (LONG y = 0; y < 8; ++y)
      for (LONG x = 0; x < 8; ++x) white += int(target.At(x, y));
    EXPECT_EQ(white, mode == HALFTONE ? 32 : 0) << "mode " << mode;
  }
}

// A horizontal hatch (its line on row 4) in black on white, over 0x0F0F0F:
// the gaps take the background mix of a fill, the background ROP of a
// transfer without a mask, through the same table as the foreground.
TEST(EngineHalftone, HatchGapsTakeTheBackgroundMixOrRop) {
  constexpr ULONG there = 0x0F0F0F;
  struct Case {
    const char *name;
    MIX mix;
    ROP4 rop4;
    ULONG line, gap;
  } cases[] = {
      {"transparent", 0x0B0D, 0xAAF0, 0x000000, there},
      {"opaque", 0x0D0D, 0xF0F0, 0x000000, kWhite},
      {"background inverts the target", 0x060D, 0x55F0, 0x000000, ~there & kWhite},
      {"background black", 0x010D, 0x00F0, 0x000000, 0x000000},
      {"only the gaps drawn", 0x0D0B, 0xF0AA, there, kWhite},
  };
  ULONG hatchColours[2] = {kWhite, 0};
  XLATEOBJ xlate{0, XO_TABLE, 0, 0, 2, hatchColours};
  plat::EngBrushSpec spec;
  spec.solidColor = 0xFFFFFFFF;
  spec.hatch = 0;
  spec.xlate = &xlate;
  BRUSHOBJ *hatch = plat::EngBrushCreate(spec);
  BRUSHOBJ *solid = plat::EngBrushCreate({0});
  PATHOBJ *path = EngCreatePath();
  POINTFIX corners[3] = {{8 * 16, 0}, {8 * 16, 8 * 16}, {0, 8 * 16}};
  PATHOBJ_bMoveTo(path, {0, 0});
  PATHOBJ_bPolyLineTo(path, corners, 3);
  PATHOBJ_bCloseFigure(path);
  Bitmap unused(1, 1, BMF_24BPP);
  RECTL all{0, 0, 8, 8};
  POINTL zero{0, 0};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap filled(8, 8, BMF_24BPP), blitted(8, 8, BMF_24BPP), stretched(8, 8, BMF_24BPP);
    for (Bitmap *b : {&filled, &blitted, &stretched}) ASSERT_TRUE(EngEraseSurface(b->so, &all, there));
    ASSERT_TRUE(EngFillPath(filled.so, path, nullptr, hatch, &zero, c.mix, FP_ALTERNATEMODE));
    ASSERT_TRUE(EngBitBlt(blitted.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, hatch, &zero, c.rop4));
    ASSERT_TRUE(EngStretchBltROP(stretched.so, unused.so, nullptr, nullptr, nullptr, nullptr, &zero, &all, &all,
                                 nullptr, COLORONCOLOR, hatch, c.rop4));
    for (const Bitmap *b : {&filled, &blitted, &stretched}) {
      EXPECT_EQ(b->At(3, 4), c.line);
      EXPECT_EQ(b->At(3, 0), c.gap);
      EXPECT_EQ(b->At(7, 7), c.gap);
    }
    // A solid brush has no gaps: the foreground everywhere.
    Bitmap plain(8, 8, BMF_24BPP);
    ASSERT_TRUE(EngEraseSurface(plain.so, &all, there));
    ASSERT_TRUE(EngBitBlt(plain.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, solid, &zero, c.rop4));
    EXPECT_EQ(plain.At(3, 0), c.line);
  }
  // With a mask, the mask alone tells foreground from background.
  Bitmap mask(8, 8, BMF_1BPP), target(8, 8, BMF_24BPP);
  ASSERT_TRUE(EngEraseSurface(mask.so, &all, 1));
  ASSERT_TRUE(EngEraseSurface(target.so, &all, there));
  ASSERT_TRUE(EngBitBlt(target.so, nullptr, mask.so, nullptr, nullptr, &all, nullptr, &zero, hatch, &zero, 0xAAF0));
  EXPECT_EQ(target.At(3, 4), 0u);
  EXPECT_EQ(target.At(3, 0), kWhite);
  EngDeletePath(path);
  plat::EngBrushDelete(hatch);
  plat::EngBrushDelete(solid);
}

}  // namespace
