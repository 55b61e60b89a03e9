// Realising the engine's brushes into 32 × 32 device brushes, and the
// attributes a call's brush and mix give.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "brush.h"
#include "vector_fixture.h"

namespace {

using grtest::VectorTest;

// A pattern surface over bits of exactly the size it needs, so that a read
// past them is the sanitizer's to see.
struct Pattern {
  std::unique_ptr<BYTE[]> bits;
  SURFOBJ surface{};
};

Pattern MakePattern(ULONG format, LONG cx, LONG cy, LONG stride, const std::vector<BYTE> &rows, bool topDown) {
  Pattern p;
  p.bits.reset(new BYTE[rows.size()]);
  std::memcpy(p.bits.get(), rows.data(), rows.size());
  SURFOBJ &s = p.surface;
  s.sizlBitmap = {cx, cy};
  s.iBitmapFormat = format;
  s.pvBits = p.bits.get();
  s.cjBits = ULONG(rows.size());
  s.lDelta = topDown ? stride : -stride;
  s.pvScan0 = topDown ? p.bits.get() : p.bits.get() + rows.size() - stride;
  s.fjBitmap = topDown ? BMF_TOPDOWN : 0;
  return p;
}

bool Bit(const DeviceBrush *b, int x, int y) { return (b->Pattern[y * 4 + x / 8] >> (7 - x % 8)) & 1; }

class BrushTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    engineBrush_ = plat::EngBrushCreate({});
  }
  void TearDown() override {
    plat::EngBrushDelete(engineBrush_);
    VectorTest::TearDown();
  }
  // DrvRealizeBrush allocates through the engine: the brush it is given
  // must be one the engine made.
  DeviceBrush *RealiseEngine(ULONG hatch, SURFOBJ *pattern, XLATEOBJ *xlate) {
    engineBrush_->pvRbrush = nullptr;
    if (!DrvRealizeBrush(engineBrush_, &surface_, pattern, nullptr, xlate, hatch)) return nullptr;
    realised_ = *static_cast<DeviceBrush *>(engineBrush_->pvRbrush);
    return &realised_;
  }
  BRUSHOBJ *engineBrush_ = nullptr;
  DeviceBrush realised_{};
};

TEST_F(BrushTest, HatchesBecomeFourByFourBlocks) {
  ULONG colours[2] = {0x00FF00, 0x0000FF};
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 2, colours};
  // Per style: the pattern rows 0 and 16, and column 16's bits down rows 0..31.
  struct Case {
    ULONG style;
    DWORD row0, row16;
    bool column16Everywhere;
  } cases[] = {
      {0, 0x00000000, 0xFFFFFFFF, false}, {1, 0x0000F000, 0x0000F000, false},
      {2, 0xF0000000, 0x0000F000, false}, {3, 0x0000000F, 0x000F0000, false},
      {4, 0x0000F000, 0xFFFFFFFF, false}, {5, 0xF000000F, 0x000FF000, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.style);
    DeviceBrush *b = RealiseEngine(c.style, nullptr, &xlate);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Kind, 2);
    EXPECT_EQ(b->BitsPerPixel, 1);
    EXPECT_EQ(b->Size, 32);
    EXPECT_EQ(b->Foreground, 0x0000FFu);
    EXPECT_EQ(b->Background, 0x00FF00u);
    const auto Row = [&](int y) {
      return DWORD(b->Pattern[4 * y]) << 24 | DWORD(b->Pattern[4 * y + 1]) << 16 | DWORD(b->Pattern[4 * y + 2]) << 8 |
             b->Pattern[4 * y + 3];
    };
    EXPECT_EQ(Row(0), c.row0);
    EXPECT_EQ(Row(3), c.row0);  // four rows per hatch row
    EXPECT_EQ(Row(16), c.row16);
  }
  // The cross: rows 16-19 whole, columns 16-19 in every row.
  DeviceBrush *cross = RealiseEngine(4, nullptr, nullptr);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->Foreground, 0u);
  EXPECT_EQ(cross->Background, 0xFFFFFFu);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(Bit(cross, x, y), (y >= 16 && y < 20) || (x >= 16 && x < 20)) << x << "," << y;
  EXPECT_EQ(RealiseEngine(6, nullptr, nullptr), nullptr);  // no hatch, no pattern
}

TEST_F(BrushTest, TwoColourPatterns) {
  ULONG colours[2] = {0x112233, 0x445566};
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 2, colours};
  std::vector<BYTE> checker;
  for (int y = 0; y < 8; ++y) checker.insert(checker.end(), {BYTE(y % 2 ? 0x55 : 0xAA), 0, 0, 0});
  Pattern board = MakePattern(BMF_1BPP, 8, 8, 4, checker, true);
  DeviceBrush *b = RealiseEngine(HS_DDI_MAX, &board.surface, &xlate);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Kind, 2);
  EXPECT_EQ(b->Foreground, 0x112233u);  // set bits are the source's clear ones
  EXPECT_EQ(b->Background, 0x445566u);
  // 2 × 2 blocks: rows 0-1 from the source's 0xAA row, rows 2-3 from 0x55,
  // repeated down and across.
  for (int y : {0, 1, 4, 17, 29})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b->Pattern[4 * y + i], 0x33) << y;
  for (int y : {2, 3, 6, 18, 31})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b->Pattern[4 * y + i], 0xCC) << y;

  // Another size: tiled modulo its size, bits inverted; no colours without a
  // translation.
  Pattern three = MakePattern(BMF_1BPP, 3, 2, 4, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}, true);
  b = RealiseEngine(HS_DDI_MAX, &three.surface, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Foreground, 0u);
  EXPECT_EQ(b->Background, 0xFFFFFFu);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool source = y % 2 == 0 ? (x % 3 != 1) : (x % 3 == 1);
      ASSERT_EQ(Bit(b, x, y), !source) << x << "," << y;
    }
}

// 24-bit 8 × 8 patterns: two colours make a two-colour brush, three a
// colour brush.
TEST_F(BrushTest, TwentyFourBitPatternsOfTwoOrThreeColours) {
  const BYTE red[3] = {0, 0, 0xFF}, blue[3] = {0xFF, 0, 0}, green[3] = {0, 0xFF, 0};
  struct Case {
    const char *name;
    bool third;
    bool topDown;
    SHORT kind;
  } cases[] = {{"two colours", false, true, 2}, {"three colours", true, true, 3}, {"two, bottom-up", false, false, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> rows;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const BYTE *p = (c.third && x == 7 && y == 7) ? green : (x == 0 || y == 0) ? red : blue;
        rows.insert(rows.end(), p, p + 3);
      }
    Pattern pattern = MakePattern(BMF_24BPP, 8, 8, 24, rows, c.topDown);
    DeviceBrush *b = RealiseEngine(HS_DDI_MAX, &pattern.surface, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Kind, c.kind);
    // The pattern's visual top row: memory row 0 top-down, row 7 bottom-up.
    const int topRow = c.topDown ? 0 : 7;
    if (c.kind == 2) {
      EXPECT_EQ(b->Foreground, 0xFF0000u);  // the first pixel, its first byte low
      EXPECT_EQ(b->Background, 0x0000FFu);
      // Set where the source is red: the first memory row and column.
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const int sy = (y % 16) / 2, sx = (x % 16) / 2;
          const int memoryRow = c.topDown ? sy : 7 - sy;
          ASSERT_EQ(Bit(b, x, y), sx == 0 || memoryRow == 0) << x << "," << y;
        }
      (void)topRow;
    } else {
      EXPECT_EQ(b->BitsPerPixel, 24);
      // Tiled without blow-up: the source's row r at pattern rows r, r+8 ...
      for (int y : {7, 15, 31}) EXPECT_EQ(0, std::memcmp(b->Pattern + y * 96 + 7 * 3, green, 3)) << y;
      EXPECT_EQ(0, std::memcmp(b->Pattern + 8 * 96 + 8 * 3, red, 3));
      EXPECT_EQ(0, std::memcmp(b->Pattern + 9 * 96 + 9 * 3, blue, 3));
    }
  }
}

// Colour patterns of the other formats, read modulo their real size: the
// bits are exactly what the sizes need.
TEST_F(BrushTest, ColourPatternsOfEveryFormat) {
  ULONG palette[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
  XLATEOBJ xlate{1, XO_TABLE, 0, 0, 16, palette};
  struct Case {
    const char *name;
    ULONG format;
    LONG cx, cy, stride;
    std::vector<BYTE> rows;
    XLATEOBJ *xlate;
    // Expected blue, green, red of pattern pixels (0,0), (1,0), (0,1).
    BYTE p00[3], p10[3], p01[3];
  } cases[] = {
      {"4 bpp, 3 x 2, translated", BMF_4BPP, 3, 2, 4, {0x12, 0x30, 0, 0, 0x21, 0x00, 0, 0}, &xlate,
       {0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0xFF, 0}},
      {"8 bpp, no translation: grey", BMF_8BPP, 2, 1, 4, {0x40, 0xFF, 0, 0}, nullptr,
       {0x40, 0x40, 0x40}, {0xFF, 0xFF, 0xFF}, {0x40, 0x40, 0x40}},
      {"16 bpp 5-5-5: white stays white", BMF_16BPP, 2, 2, 4, {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x7C, 0xE0, 0x03},
       nullptr, {0xFF, 0xFF, 0xFF}, {0xFF, 0, 0}, {0, 0, 0xFF}},
      {"32 bpp, 1 x 1", BMF_32BPP, 1, 1, 4, {1, 2, 3, 4}, nullptr, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Pattern pattern = MakePattern(c.format, c.cx, c.cy, c.stride, c.rows, true);
    DeviceBrush *b = RealiseEngine(HS_DDI_MAX, &pattern.surface, c.xlate);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Kind, 3);
    EXPECT_EQ(0, std::memcmp(b->Pattern, c.p00, 3));
    EXPECT_EQ(0, std::memcmp(b->Pattern + 3, c.p10, 3));
    EXPECT_EQ(0, std::memcmp(b->Pattern + 96, c.p01, 3));
    // Modulo the width across, modulo the height down.
    EXPECT_EQ(0, std::memcmp(b->Pattern + 3 * c.cx, b->Pattern, 3));
    EXPECT_EQ(0, std::memcmp(b->Pattern + 96 * c.cy, b->Pattern, 3));
  }
}

TEST_F(BrushTest, Refusals) {
  Pattern narrow = MakePattern(BMF_24BPP, 8, 8, 20, std::vector<BYTE>(160), true);  // rows shorter than 8 pixels
  EXPECT_EQ(RealiseEngine(HS_DDI_MAX, &narrow.surface, nullptr), nullptr);
  Pattern shortBits = MakePattern(BMF_8BPP, 4, 4, 4, std::vector<BYTE>(12), true);  // 3 rows of 4
  EXPECT_EQ(RealiseEngine(HS_DDI_MAX, &shortBits.surface, nullptr), nullptr);
  plat::EngFailBrushAllocs(1);
  EXPECT_EQ(RealiseEngine(2, nullptr, nullptr), nullptr);
  plat::EngFailBrushAllocs(0);
  SURFOBJ stranger{};
  SetLastError(0);
  EXPECT_FALSE(DrvRealizeBrush(engineBrush_, &stranger, nullptr, nullptr, nullptr, 2));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvDitherColor(device_, 0, 0x123456, nullptr), DCR_HALFTONE);
}

TEST_F(BrushTest, BrushColourOfSolidAndPatternBrushes) {
  BRUSHOBJ solid{0x00AABB, nullptr, BR_HOST_ICM};
  DeviceBrush *b = GrBrushColor(device_, &surface_, &solid, nullptr);
  ASSERT_EQ(b, &device_->ScratchBrush);
  EXPECT_EQ(b->Kind, 0);
  EXPECT_EQ(b->Foreground, 0x00AABBu);
  EXPECT_EQ(b->Background, 0xFFFFFFu);
  EXPECT_EQ(b->HostIcm, 1);

  plat::EngBrushSpec spec;
  spec.solidColor = 0xFFFFFFFF;
  spec.hatch = 1;
  spec.target = &surface_;
  spec.realize = DrvRealizeBrush;
  BRUSHOBJ *hatch = plat::EngBrushCreate(spec);
  POINTL origin{300, -1};
  b = GrBrushColor(device_, &surface_, hatch, &origin);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Kind, 2);
  EXPECT_EQ(b->OriginX, 300 & 0xFF);
  EXPECT_EQ(b->OriginY, 0xFF);
  EXPECT_EQ(b->HostIcm, 0);
  EXPECT_EQ(GrBrushColor(device_, &surface_, hatch, nullptr), b);  // realised once
  EXPECT_EQ(b->OriginX, 0);
  plat::EngBrushDelete(hatch);

  spec.hatch = 9;  // neither hatch nor pattern: the driver refuses
  BRUSHOBJ *refused = plat::EngBrushCreate(spec);
  EXPECT_EQ(GrBrushColor(device_, &surface_, refused, nullptr), nullptr);
  plat::EngBrushDelete(refused);
  EXPECT_EQ(GrBrushColor(device_, &surface_, nullptr, nullptr), nullptr);
}

TEST_F(BrushTest, MixesColourKindsAndRasterOperations) {
  struct Case {
    MIX mix;
    int outline;
    SHORT kind;
    WORD rop2;
    SHORT outlineOut;
    BYTE rop3;
  } cases[] = {
      {0x0B0D, 0, 1, 13, 0, 0xCC},  // transparent copy
      {0x0D0D, 1, 2, 13, 1, 0xCC},  // opaque
      {0x0B01, 2, 1, 1, 0, 0x00},   // black: blackness
      {0x0B10, 0, 1, 16, 0, 0xFF},  // white: whiteness
      {0x0B07, 0, 1, 7, 0, 0x66},   // xor pen
      {0x0B0F, 0, 1, 15, 0, 0xEE},
      {0x0B00, 0, 1, 0, 0, 0xCC},
      {0x0B11, 0, 1, 17, 0, 0xCC},  // beyond the table
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mix);
    DrawAttributes a{};
    ASSERT_TRUE(GrMixAttributes(device_, c.mix, &a, c.outline));
    EXPECT_EQ(a.ColourKind, c.kind);
    EXPECT_EQ(a.Rop2, c.rop2);
    EXPECT_EQ(a.Outline, c.outlineOut);
    EXPECT_EQ(GrRop2ToRop3(a.Rop2), c.rop3);
  }
  DrawAttributes a{};
  a.Foreground = 0xFF112233;
  a.Background = 0x00FFFFFF;
  a.PatternColour = 0;
  GrSwapAttributeColours(&a);
  EXPECT_EQ(a.Foreground, 0x332211u);
  EXPECT_EQ(a.Background, 0xFFFFFFu);
  EXPECT_EQ(a.PatternColour, 0u);
  a.PatternColour = 0x0000AB;
  GrSwapAttributeColours(&a);
  EXPECT_EQ(a.PatternColour, 0xAB0000u);
}

}  // namespace
