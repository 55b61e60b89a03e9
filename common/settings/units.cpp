// Unit conversions with the exact truncation the rest of the driver expects.
#include "settings/units.h"

#include <cstdint>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "model/custom_size.h"
#include "model/model_queries.h"
#include "model/model_image.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

constexpr uint64_t kTenthMmPerInch = 254;

// The same formulas in 64 bits, so that the searches below compare exact
// values even for lengths near the 32-bit range.
uint64_t DotsToDisplay(bool mm, uint64_t dots) {
  // Whole inches and the remainder are converted apart, and only the remainder is truncated: 1800
  // dots give 254 + 600 * 254 / 1200 = 381.
  if (mm) return dots / LENGTH_DOTS_PER_INCH * kTenthMmPerInch +
                 (dots % LENGTH_DOTS_PER_INCH) * kTenthMmPerInch / LENGTH_DOTS_PER_INCH;
  return dots / (LENGTH_DOTS_PER_INCH / 100);
}

uint64_t DisplayToDots(bool mm, uint64_t display) {
  if (mm) return LENGTH_DOTS_PER_INCH * (display / kTenthMmPerInch) +
                 LENGTH_DOTS_PER_INCH * (display % kTenthMmPerInch) / kTenthMmPerInch;
  return display * (LENGTH_DOTS_PER_INCH / 100);
}

}  // namespace

DWORD DotsToTenthMm(DWORD dots, DWORD resolution) {
  if (resolution == 0) return 0;
  uint64_t a = dots, b = resolution;
  // Splitting off whole inches gives the same result as dots * 254 / resolution with one
  // truncation; the final cast keeps the low 32 bits.
  return static_cast<DWORD>(a / b * kTenthMmPerInch + (a % b) * kTenthMmPerInch / b);
}

DWORD DotsToHundredthInch(DWORD dots, DWORD resolution) {
  DWORD perHundredth = resolution / 100;
  if (perHundredth == 0) return 0;  // also guards resolutions below 100 dpi
  return dots / perHundredth;
}

DWORD TenthMmToDots(DWORD tenthMm, DWORD resolution) {
  uint64_t a = tenthMm, b = resolution;
  // The divisor is the constant 254, so a resolution of 0 needs no guard and gives 0.
  return static_cast<DWORD>(b * (a / kTenthMmPerInch) + b * (a % kTenthMmPerInch) / kTenthMmPerInch);
}

DWORD HundredthInchToDots(DWORD hundredthInch, DWORD resolution) {
  return hundredthInch * (resolution / 100);
}

DWORD MulDivTrunc(DWORD a, DWORD b, DWORD c) {
  if (b == 0 || c == 0) return 0;
  uint64_t a64 = a, b64 = b, c64 = c;
  // Equals a * c / b truncated once, because c * (a / b) is exact: 1000, 600, 1200 gives 1200 +
  // 1200 * 400 / 600 = 2000.
  return static_cast<DWORD>(c64 * (a64 / b64) + c64 * (a64 % b64) / b64);
}

LONG LengthToTenthMm(LONG length, LONG resolution) {
  if (resolution == 0) return 0;
  int64_t a = length, b = resolution;
  // Quotient and remainder both take the sign of the length, so truncation is toward zero: -100 at
  // 1200 gives -21, as 100 gives 21.
  return static_cast<LONG>(a / b * 254 + (a % b) * 254 / b);
}

LONG LengthFromTenthMm(LONG tenthMm, LONG resolution) {
  int64_t a = tenthMm, b = resolution;
  return static_cast<LONG>(b * (a / 254) + b * (a % 254) / 254);
}

DWORD LengthFromDisplayUnits(BYTE unit, DWORD display, DWORD resolution) {
  bool mm;
  if (unit & UNIT_TENTH_MM) mm = true;
  else if (unit & UNIT_HUNDREDTH_INCH) mm = false;
  else return 0;
  // The start is already truncated, so its display value is not above the input and the loop in
  // effect only drops an odd dot. In tenths of a millimetre, 5 starts at 6000 / 254 = 23 and ends
  // at 22; in hundredths of an inch the start is a multiple of 12 and stays.
  uint64_t n = DisplayToDots(mm, display);
  // The largest even dot count whose display value is not above the input.
  while (n > 0 && (DotsToDisplay(mm, n) > display || (n & 1) != 0)) --n;
  return MulDivTrunc(static_cast<DWORD>(n), LENGTH_DOTS_PER_INCH, resolution);
}

DWORD LengthToDisplayUnits(BYTE unit, DWORD length, DWORD resolution) {
  bool mm;
  if (unit & UNIT_TENTH_MM) mm = true;
  else if (unit & UNIT_HUNDREDTH_INCH) mm = false;
  else return 0;
  // The length is first brought to 1/1200 inch; a resolution of 0 makes it 0.
  uint64_t dots = MulDivTrunc(length, resolution, LENGTH_DOTS_PER_INCH);
  // Truncation can start the search one step low. For 22 dots in tenths of a millimetre it starts
  // at 4, which covers only 18 dots, and moves on to 5, which covers 23. Reading 5 back gives 22
  // again.
  uint64_t display = DotsToDisplay(mm, dots);
  // The smallest display value whose dots cover the length.
  while (DisplayToDots(mm, display) < dots) ++display;
  return static_cast<DWORD>(display);
}

// The magnitude is taken in unsigned arithmetic, because negating the smallest LONG would
// overflow. Both signs round alike: 22 shows as 5 and -22 as -5.
LONG SignedToDisplay(BYTE unit, LONG length) {
  if (length < 0)
    return -static_cast<LONG>(LengthToDisplayUnits(unit, 0u - static_cast<DWORD>(length), LENGTH_DOTS_PER_INCH));
  return static_cast<LONG>(LengthToDisplayUnits(unit, static_cast<DWORD>(length), LENGTH_DOTS_PER_INCH));
}

LONG SignedFromDisplay(BYTE unit, LONG display) {
  if (display < 0)
    return -static_cast<LONG>(LengthFromDisplayUnits(unit, 0u - static_cast<DWORD>(display), LENGTH_DOTS_PER_INCH));
  return static_cast<LONG>(LengthFromDisplayUnits(unit, static_cast<DWORD>(display), LENGTH_DOTS_PER_INCH));
}

// The shown value is converted back to see whether it falls short of the limit. With a minimum of
// 23 in tenths of a millimetre, 5 reads back as 22, so 6 is shown.
LONG DisplayLimitMinimum(BYTE unit, LONG minimum) {
  LONG d = SignedToDisplay(unit, minimum);
  return SignedFromDisplay(unit, d) < minimum ? d + 1 : d;
}

// The display conversion rounds up, so a maximum often needs the step down: 20 dots show as 5,
// which reads back as 22, so the limit becomes 4.
LONG DisplayLimitMaximum(BYTE unit, LONG maximum) {
  LONG e = SignedToDisplay(unit, maximum);
  return SignedFromDisplay(unit, e) > maximum ? e - 1 : e;
}

namespace {

constexpr WORD kItemFreeSizeWidth = 936;   // wdmFreeSizeWidth
constexpr WORD kItemFreeSizeLength = 937;  // wdmFreeSizeLength

BYTE DisplayUnit(DriverContext *context) {
  return IsDisplayUnitMillimetre(context) ? UNIT_TENTH_MM : UNIT_HUNDREDTH_INCH;
}

}  // namespace

LONG ItemGetDisplayLength(DriverContext *context, WORD itemId, LONG value) {
  if (itemId != 0) value = static_cast<LONG>(ItemGetOptionId(context, itemId));
  return SignedToDisplay(DisplayUnit(context), value);
}

// Returns the internal length after rounding, not the display value, whether or not an item is
// written.
LONG ItemSetDisplayLength(DriverContext *context, WORD itemId, LONG display) {
  LONG length = SignedFromDisplay(DisplayUnit(context), display);
  // Going through DWORD keeps a negative length to its 32 bits instead of spreading the sign over
  // a 64-bit value.
  if (itemId != 0) ItemSetByOptionId(context, itemId, static_cast<ULONG_PTR>(static_cast<DWORD>(length)));
  return length;
}

int FreeSizeLimitsDisplay(DriverContext *context, WORD itemId, LONG *minimum, LONG *maximum) {
  int minSlot, maxSlot;
  if (itemId == kItemFreeSizeWidth) {
    minSlot = kMcUserPaperMinWidth;
    maxSlot = kMcUserPaperMaxWidth;
  } else if (itemId == kItemFreeSizeLength) {
    minSlot = kMcUserPaperMinLength;
    maxSlot = kMcUserPaperMaxLength;
  } else {
    return 0;
  }
  if (context == nullptr || context->constants == nullptr) return 0;
  BYTE unit = DisplayUnit(context);
  // Both limits are read before either output is written, so the caller may pass null for the one
  // it does not need.
  LONG low = static_cast<LONG>(context->constants->slot[minSlot].value);
  LONG high = static_cast<LONG>(context->constants->slot[maxSlot].value);
  if (minimum) *minimum = DisplayLimitMinimum(unit, low);
  if (maximum) *maximum = DisplayLimitMaximum(unit, high);
  return 1;
}

int SizeControlDisplayLimits(DriverContext *context, const ItemControl *control, LONG *minimum, LONG *maximum) {
  // Without a context the page is 0, and the call still goes on to the control's own range.
  const WORD page = context ? WORD(context->activePageId) : 0;
  return SizeControlDisplayLimitsOnPage(context, page, control, minimum, maximum);
}

int SizeControlDisplayLimitsOnPage(DriverContext *context, WORD pageId, const ItemControl *control, LONG *minimum,
                                   LONG *maximum) {
  LONG low, high;
  // The maximum comes before the minimum in this call, the reverse of the order used here. These
  // limits get the ordinary display rounding; only the keyword range below is rounded inward.
  if (CustomSizePageControlLimits(context, pageId, control, &high, &low)) {
    if (minimum) *minimum = ItemGetDisplayLength(context, 0, low);
    if (maximum) *maximum = ItemGetDisplayLength(context, 0, high);
    return 1;
  }
  const MdImNumeric *range = MdNumericOfNode(control ? control->Node : nullptr);
  if (!range) return 0;
  BYTE unit = DisplayUnit(context);
  if (minimum) *minimum = DisplayLimitMinimum(unit, range->minimum);
  if (maximum) *maximum = DisplayLimitMaximum(unit, range->maximum);
  return 1;
}

BOOL NumbersAllowNegative(DriverContext *context) {
  return (context && context->work && context->work->allowNegative) ? TRUE : FALSE;
}
