// Text geometry, its generated tables against their formulas, and the font
// questions over the empty device-font list.
#include <gtest/gtest.h>

#include <cmath>

#include "font_queries.h"
#include "gr_device_fixture.h"
#include "text_geometry.h"
#include "trig_tables.h"

namespace {

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
int Round(double x) { return int(std::floor(x + 0.5)); }

TEST(TextGeometry, TheTablesFollowTheirFormulas) {
  // The index counts tenths of a degree, from 0 to 44.9. Entry 1 is tan(0.1°) × 32767 = 57.19,
  // stored as 57.
  for (int i = 0; i < 450; ++i)
    EXPECT_EQ(kGrTangentTable[i], Round(std::tan(i / 10.0 * M_PI / 180) * 32767)) << i;
  for (int k = 0; k < 91; ++k) {
    // Entry 21 departs from the formula: sin(21°) × 16384 is 5871.5005, which Round takes to 5872,
    // while the table holds 5871. It is pinned by its value below.
    if (k != 21) {
      EXPECT_EQ(kGrSineTable[k], Round(std::sin(k * M_PI / 180) * 16384)) << k;
    }
  }
  EXPECT_EQ(kGrTangentTable[1], 57);
  EXPECT_EQ(kGrTangentTable[449], 32653);
  EXPECT_EQ(kGrSineTable[21], 5871);
  EXPECT_EQ(kGrSineTable[90], 16384);
}

TEST(TextGeometry, HypotenuseAngleSineAndCosine) {
  // Any fraction rounds up: (1, 1) is 1.41 and gives 2, (100, 1) is 100.005 and gives 101. The
  // last pair's result exceeds the LONG range, so the answer is unsigned.
  struct Hyp {
    LONG a, b;
    ULONG want;
  } hyps[] = {{3, 4, 5}, {1, 1, 2}, {0, -7, 7}, {-9, 0, 9}, {100, 1, 101}, {2147483647, 2147483647, 3037000499u}};
  for (const Hyp &h : hyps) EXPECT_EQ(GrHypot(h.a, h.b), h.want) << h.a << " " << h.b;

  // Angles are whole degrees, rounded to the nearest: (100, 1) is 0.57 degrees and gives 1. Just
  // below the negative x axis the answer is -180, not 180.
  struct Angle {
    SHORT x, y, want;
  } angles[] = {{5000, 0, 0},  {0, 5000, 90},   {-5000, 0, 180}, {0, -5000, -90}, {5000, 5000, 45},
                {-5000, 5000, 135}, {-5000, -5000, -135}, {5000, -5000, -45}, {5000, 2887, 30},
                {2887, 5000, 60}, {-4330, 2500, 150}, {100, 1, 1}, {-32768, -1, -180}};
  for (const Angle &a : angles) EXPECT_EQ(GrVectorAngle(a.x, a.y), a.want) << a.x << " " << a.y;

  // Angles past 90 fold back into the table with the quadrant's sign: the sine of 300 is minus
  // that of 60, -14189. 450 wraps round to 90.
  struct Trig {
    LONG d, sin, cos;
  } trigs[] = {{0, 0, 16384}, {21, 5871, 15296}, {90, 16384, 0}, {180, 0, -16384},
               {270, -16384, 0}, {300, -14189, 8192}, {360, 0, 16384}, {450, 16384, 0}};
  for (const Trig &t : trigs) {
    EXPECT_EQ(GrSin(t.d), t.sin) << t.d;
    EXPECT_EQ(GrCos(t.d), t.cos) << t.d;
  }
  // The product is cut toward zero, so 3.5 gives 3 and -3.5 gives -3; one too large for the result
  // stops at INT32_MAX.
  EXPECT_EQ(GrScaleFloat(0.5f, 7), 3);
  EXPECT_EQ(GrScaleFloat(-0.5f, 7), -3);
  EXPECT_EQ(GrScaleFloat(1e20f, 7), INT32_MAX);
}

class FontQueryTest : public grtest::GrDeviceTest {};

TEST_F(FontQueryTest, EveryQueryAnswersOverTheEmptyList) {
  // Starts nonzero so that the 0 expected below shows the query wrote it.
  ULONG_PTR id = 99;
  FONTOBJ font{};
  font.iFace = 1;
  SetLastError(0);
  EXPECT_EQ(DrvQueryFont(device_, 0, 1, &id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  SetLastError(0);
  auto *pairs = static_cast<const FD_KERNINGPAIR *>(DrvQueryFontTree(device_, 0, 1, QFT_KERNPAIRS, &id));
  ASSERT_NE(pairs, nullptr);
  // An all-zero pair ends a kerning list, so a first pair of zeros is a valid empty list, not a
  // failure.
  EXPECT_EQ(pairs[0].wcFirst | pairs[0].wcSecond | pairs[0].fwdKern, 0);
  EXPECT_EQ(DrvQueryFontTree(device_, 0, 1, QFT_GLYPHSET, &id), nullptr);
  EXPECT_EQ(GetLastError(), 0u);  // the glyph set's absence is no error
  EXPECT_EQ(DrvQueryFontTree(device_, 0, 1, QFT_LIGATURES, &id), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  SetLastError(0);
  EXPECT_EQ(ULONG(DrvQueryFontData(device_, &font, 1, 0, nullptr, nullptr, 0)), FD_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  SetLastError(0);
  // With a count of 0 there is no glyph to look up, so both width modes succeed even without a
  // font; asking for one glyph below fails.
  EXPECT_TRUE(DrvQueryAdvanceWidths(device_, &font, QAW_GETWIDTHS, nullptr, nullptr, 0));
  EXPECT_TRUE(DrvQueryAdvanceWidths(device_, &font, QAW_GETEASYWIDTHS, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), 0u);
  HGLYPH glyph = 1;
  USHORT width = 0;
  EXPECT_FALSE(DrvQueryAdvanceWidths(device_, &font, QAW_GETWIDTHS, &glyph, &width, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Mode 2 is neither of the two width modes and is refused even for a count of 0.
  EXPECT_FALSE(DrvQueryAdvanceWidths(device_, &font, 2, nullptr, nullptr, 0));

  // A device whose last magic word was overwritten.
  device_->MagicEnd = 0;
  SetLastError(0);
  EXPECT_EQ(DrvQueryFontTree(device_, 0, 1, QFT_KERNPAIRS, &id), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_FALSE(DrvQueryAdvanceWidths(device_, &font, QAW_GETWIDTHS, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), 0u);  // no error code for a bad device here
  // Put back before the fixture's own teardown runs.
  device_->MagicEnd = GR_PDEV_MAGIC;
}

}  // namespace
