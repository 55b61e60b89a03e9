/*
 * Checks the conversions between lengths in dots and the numbers shown to a user, in tenths of a
 * millimetre or hundredths of an inch. The display functions round up towards the user and down to
 * an even dot count on the way back, so a shown number survives the round trip. The basic
 * functions just truncate and give no such guarantee.
 */
#include <gtest/gtest.h>

#include "settings/units.h"

namespace {

struct RoundTrip {
  BYTE unit;
  DWORD display;
  DWORD dots;
};

TEST(Units, DisplayValuesRoundTripThroughDots) {
  const RoundTrip cases[] = {
      {UNIT_TENTH_MM, 2100, 9920},        // 210.0 mm
      {UNIT_TENTH_MM, 2970, 14030},       // 297.0 mm
      {UNIT_HUNDREDTH_INCH, 850, 10200},  // 8.50 in
      {UNIT_HUNDREDTH_INCH, 1100, 13200},
      {UNIT_TENTH_MM, 0, 0},
  };
  for (const RoundTrip &c : cases) {
    SCOPED_TRACE(c.display);
    // 210.0 mm is 9921.26 dots, taken down to the even 9920. That is 2099.7 tenths, which rounds
    // up to 2100 again.
    DWORD dots = LengthFromDisplayUnits(c.unit, c.display, 1200);
    EXPECT_EQ(dots, c.dots);
    EXPECT_EQ(LengthToDisplayUnits(c.unit, dots, 1200), c.display);
  }
}

TEST(Units, DisplayToDotsTakesLargestEvenCountNotAbove) {
  // 0.1 mm is 4.72 dots, so 4.
  EXPECT_EQ(LengthFromDisplayUnits(UNIT_TENTH_MM, 1, 1200), 4u);
  // Both bits set: millimetres win.
  EXPECT_EQ(LengthFromDisplayUnits(UNIT_TENTH_MM | UNIT_HUNDREDTH_INCH, 2100, 1200), 9920u);
  // Another resolution: the dots at 1200 expressed in 1/600 inch.
  EXPECT_EQ(LengthFromDisplayUnits(UNIT_HUNDREDTH_INCH, 850, 600), 5100u);
}

TEST(Units, UnknownUnitGivesZeroBothWays) {
  EXPECT_EQ(LengthFromDisplayUnits(0, 2100, 1200), 0u);
  EXPECT_EQ(LengthToDisplayUnits(0x04, 9920, 1200), 0u);
}

// The user paper limits shown in both units: the smallest display value
// that covers each length.
TEST(Units, UserPaperLimitsShowInBothUnits) {
  struct Case {
    DWORD dots;
    DWORD mm;
    DWORD inch;
  } cases[] = {{4250, 900, 355}, {14408, 3050, 1201}, {6992, 1480, 583}, {28346, 6000, 2363}};
  // 4250 dots are 899.6 tenths of a millimetre and 354.2 hundredths of an inch, shown as 900 and
  // 355.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dots);
    EXPECT_EQ(LengthToDisplayUnits(UNIT_TENTH_MM, c.dots, 1200), c.mm);
    EXPECT_EQ(LengthToDisplayUnits(UNIT_HUNDREDTH_INCH, c.dots, 1200), c.inch);
  }
}

// Shown limits lie inside the true ones: 90 x 148 mm to 305 x 600 mm.
TEST(Units, LimitsRoundInward) {
  struct Case {
    LONG minimum, maximum;
    BYTE unit;
    LONG shownMin, shownMax;
  } cases[] = {
      {4250, 14408, UNIT_TENTH_MM, 900, 3050},
      {6992, 28346, UNIT_TENTH_MM, 1480, 6000},
      {4250, 14408, UNIT_HUNDREDTH_INCH, 355, 1200},
      {6992, 28346, UNIT_HUNDREDTH_INCH, 583, 2362},
  };
  // A shown maximum is the largest number that converts back to no more than the true one. For
  // 14408 dots, 3050 tenths convert back to exactly 14408 and are kept, but 1201 hundredths would
  // be 14412, so 1200 is shown.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.minimum);
    EXPECT_EQ(DisplayLimitMinimum(c.unit, c.minimum), c.shownMin);
    EXPECT_EQ(DisplayLimitMaximum(c.unit, c.maximum), c.shownMax);
    EXPECT_GE(SignedFromDisplay(c.unit, c.shownMin), c.minimum);
    EXPECT_LE(SignedFromDisplay(c.unit, c.shownMax), c.maximum);
  }
}

TEST(Units, SignSurvivesDisplayConversion) {
  // The magnitude is rounded and the sign put back: rounding -2099.7 upwards as a signed number
  // would give -2099.
  EXPECT_EQ(SignedToDisplay(UNIT_TENTH_MM, -9920), -2100);
  EXPECT_EQ(SignedFromDisplay(UNIT_TENTH_MM, -2100), -9920);
  EXPECT_EQ(SignedFromDisplay(UNIT_HUNDREDTH_INCH, -850), -10200);
}

TEST(Units, BasicConversionsTruncate) {
  EXPECT_EQ(DotsToTenthMm(9920, 1200), 2099u);
  EXPECT_EQ(DotsToTenthMm(1200, 0), 0u);
  EXPECT_EQ(DotsToHundredthInch(10200, 1200), 850u);
  EXPECT_EQ(DotsToHundredthInch(10200, 0), 0u);
  EXPECT_EQ(DotsToHundredthInch(10200, 50), 0u);
  // The odd count 9921 stays, where the display conversion gives 9920.
  EXPECT_EQ(TenthMmToDots(2100, 1200), 9921u);
  EXPECT_EQ(HundredthInchToDots(850, 1200), 10200u);
  // The product is 4.8 million million, far beyond 32 bits, so it has to be formed in a wider
  // type.
  EXPECT_EQ(MulDivTrunc(4000000000u, 1200, 600), 2000000000u);
  EXPECT_EQ(MulDivTrunc(5, 0, 3), 0u);
  EXPECT_EQ(MulDivTrunc(5, 3, 0), 0u);
  EXPECT_EQ(LengthToTenthMm(-9920, 1200), -2099);
  EXPECT_EQ(LengthToTenthMm(9920, 0), 0);
  EXPECT_EQ(LengthFromTenthMm(-2100, 1200), -9921);
}

}  // namespace
