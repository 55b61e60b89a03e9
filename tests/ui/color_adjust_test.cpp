// The colour adjustment of previews, value by value.
#include <gtest/gtest.h>

#include <array>

#include "ui/framework/picture_draw.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui_printer_fixture.h"

namespace vorntest {
namespace {

class ColorAdjustTest : public UiPrinterTest {};

TEST_F(ColorAdjustTest, ANewContextChangesNoColour) {
  for (DWORD value : UiWork(context_)->colorAdjust) EXPECT_EQ(value, kColorAdjustNone);
  EXPECT_EQ(UiAdjustColor(context_, RGB(12, 34, 56), FALSE), RGB(12, 34, 56));
}

// The rows move values away from 50, the neutral setting. Channel offsets add the distance from
// 50: 60, 40 and 55 turn 100 into 110, 90 and 105. The sums are clamped: 250 + 50 gives 255 and 20
// - 50 gives 0.
TEST_F(ColorAdjustTest, EachValueMovesTheColourByTheIntegerFormula) {
  using Values = std::array<DWORD, 6>;  // lightness, contrast, saturation, red, green, blue
  const Values none{50, 50, 50, 50, 50, 50};
  const struct {
    const char *name;
    // Contrast turns about 128: at 100, 64 drops by 25 and 192 rises by 25; at 0, the ends move
    // inward and 128 stays.
    Values values;
    COLORREF in;
    // Grey mode puts the luminance in all three channels: the usual weights give 0.299 x 200 +
    // 0.587 x 100 + 0.114 x 50 = 124.2, so 124. With all values at 50 the colour passes unchanged
    // even so.
    BOOL grey;
    COLORREF out;
  } cases[] = {
      {"all at 50: unchanged", none, RGB(200, 10, 90), FALSE, RGB(200, 10, 90)},
      {"all at 50: unchanged in grey mode too", none, RGB(200, 10, 90), TRUE, RGB(200, 10, 90)},
      {"lightness 100 lifts grey 128", {100, 50, 50, 50, 50, 50}, RGB(128, 128, 128), FALSE, RGB(203, 203, 203)},
      {"lightness 100 above 128", {100, 50, 50, 50, 50, 50}, RGB(200, 200, 200), FALSE, RGB(232, 232, 232)},
      {"lightness 0 darkens", {0, 50, 50, 50, 50, 50}, RGB(128, 128, 128), FALSE, RGB(53, 53, 53)},
      {"contrast 100 pushes 64 down", {50, 100, 50, 50, 50, 50}, RGB(64, 64, 64), FALSE, RGB(39, 39, 39)},
      {"contrast 100 pushes 192 up", {50, 100, 50, 50, 50, 50}, RGB(192, 192, 192), FALSE, RGB(217, 217, 217)},
      {"contrast 0 flattens", {50, 0, 50, 50, 50, 50}, RGB(0, 255, 128), FALSE, RGB(50, 205, 128)},
      {"channel offsets", {50, 50, 50, 60, 40, 55}, RGB(100, 100, 100), FALSE, RGB(110, 90, 105)},
      {"offsets are limited to 0-255", {50, 50, 50, 100, 0, 50}, RGB(250, 20, 7), FALSE, RGB(255, 0, 7)},
      {"saturation 0 moves toward grey", {50, 50, 0, 50, 50, 50}, RGB(200, 100, 50), FALSE, RGB(155, 114, 94)},
      {"saturation 100", {50, 50, 100, 50, 50, 50}, RGB(200, 100, 50), FALSE, RGB(244, 84, 7)},
      {"grey: the luminance, offsets ignored", {50, 50, 50, 90, 50, 50}, RGB(200, 100, 50), TRUE,
       RGB(124, 124, 124)},
      {"grey after lightness", {100, 50, 50, 50, 50, 50}, RGB(200, 100, 50), TRUE, RGB(196, 196, 196)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // All six values are overwritten, in the order of Values, so nothing of the row before is left
    // in the context.
    std::copy(c.values.begin(), c.values.end(), UiWork(context_)->colorAdjust);
    EXPECT_EQ(UiAdjustColor(context_, c.in, c.grey), c.out);
  }
}

}  // namespace
}  // namespace vorntest
