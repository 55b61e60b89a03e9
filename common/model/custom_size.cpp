// Free paper sizes: limits by source and orientation, the size controls of
// the two free-size dialogs and the inch items of the user paper size.
#include "model/custom_size.h"

#include <cstdint>

#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

// The free-size dialog of the user paper slots and the one of the input and
// print sizes.
constexpr WORD kPageFreeSize = 1017;
constexpr WORD kPageFreeSizeInput = 1041;

constexpr WORD kItemPaperSize = 8;               // dmPaperSize
constexpr WORD kItemPaperFreeSizeWidth = 340;    // qdmPaperFreeSizeWidth
constexpr WORD kItemPaperFreeSizeLength = 341;   // qdmPaperFreeSizeLength
constexpr WORD kItemPaperFreeSizeTray = 342;
constexpr WORD kItemPaperFreeSizeOrient = 343;
constexpr WORD kItemPrintFreeSizeTray = 346;
constexpr WORD kItemPrintFreeSizeOrient = 347;
constexpr WORD kItemPaperInchLength = 594;       // qdmPaperINCHLength, 1/100 inch
constexpr WORD kItemPaperInchWidth = 595;        // qdmPaperINCHWidth
constexpr WORD kItemFreeSizeTray = 938;          // wdmFreeSizeTray
constexpr WORD kItemFreeSizeOrient = 939;        // wdmFreeSizeOrient
constexpr WORD kItemInputFreeSizeType = 1048;    // wdmInputFreeSizeType: 1 the input size
constexpr DWORD kPaperUserSize = 256;

// Size controls: edits, spins and the other-unit edits of both dialogs.
constexpr WORD kLengthControls[] = {2220, 2221, 2392, 2393, 2400, 2401, 2682, 2683, 2684, 2685, 2686, 2687};
constexpr WORD kWidthControls[] = {2224, 2225, 2394, 2395, 2398, 2399, 2689, 2690, 2691, 2692, 2693, 2694};
// The order is a priority: CustomSizeLimitOption takes the first of these edits that is active on
// the page.
constexpr WORD kLengthEdits[] = {2682, 2683, 2684};
constexpr WORD kWidthEdits[] = {2689, 2690, 2691};
constexpr WORD kLengthSpins[] = {2685, 2686, 2687};
constexpr WORD kWidthSpins[] = {2692, 2693, 2694};
// Edits that take their text as a size.
constexpr WORD kSizeEdits[] = {2220, 2224, 2392, 2394, 2398, 2400, 2682, 2683, 2684, 2689, 2690, 2691};

// Choices whose change of paper brings in the user paper slots.
constexpr WORD kControlPresetPaperSize = 2017;
constexpr WORD kControlPresetPrintSize = 2023;
constexpr WORD kControlBasicPrintSize = 2053;

// Either of the two low CtlState bits makes a control inactive.
constexpr WORD kStateHiddenMask = 0x3;

template <size_t N>
bool Listed(const WORD (&ids)[N], const ItemControl *control) {
  // A null control belongs to no list, so the event handlers can pass event->control without
  // checking it first.
  if (!control) return false;
  for (WORD id : ids)
    if (id == control->ControlId) return true;
  return false;
}

LONG Value(DriverContext *context, WORD itemId) { return static_cast<LONG>(ItemGetValue(context, itemId)); }

// Leaves the item alone when it already holds the value, so a sync that changes nothing causes no
// store.
void SetIfDifferent(DriverContext *context, WORD itemId, LONG value) {
  if (Value(context, itemId) != value) ItemSetValue(context, itemId, static_cast<DWORD>(value));
}

// Both tests are needed: the 1041 page edits either the input or the print size, and the inch
// items mirror the input size alone.
bool InchMode(DriverContext *context) {
  return IsUserPaperInInch(context) && Value(context, kItemInputFreeSizeType) == 1;
}

// The inch item that a length or width control edits; 0 for other controls.
template <size_t N>
WORD InchItemOf(const ItemControl *control, const WORD (&lengths)[N], const WORD (&widths)[N]) {
  // The shared N makes the compiler insist on length and width lists of equal size. The 0 returned
  // for a foreign control is what makes the callers' "if (WORD item = ...)" skip it.
  if (Listed(lengths, control)) return kItemPaperInchLength;
  if (Listed(widths, control)) return kItemPaperInchWidth;
  return 0;
}

// Clamps a display length into the display limits of a size edit, unless
// the internal length already lies outside the edit's own range.
LONG KeepInside(DriverContext *context, const ItemControl *edit, LONG display, LONG internal) {
  // The limits start wide open, so a bound that is not filled in clamps nothing.
  LONG displayMin = INT32_MIN, displayMax = INT32_MAX;
  SizeControlDisplayLimits(context, edit, &displayMin, &displayMax);
  LONG ownMin = INT32_MIN, ownMax = INT32_MAX;
  // This range is in the item's internal unit, unlike the display limits above. Without a numeric
  // node it stays unbounded, and the display value is then always clamped.
  if (const MdImNumeric *range = MdNumericOfNode(edit ? edit->Node : nullptr)) {
    ownMin = range->minimum;
    ownMax = range->maximum;
  }
  // Each side is judged by itself. A stored length within range that lands just past the limit in
  // display units is pulled back, while one already stored beyond ownMax is shown as it is rather
  // than altered.
  if (internal <= ownMax && display > displayMax) display = displayMax;
  if (internal >= ownMin && display < displayMin) display = displayMin;
  return display;
}

// Runs for event 47, on the 1017 page and after its dialog was accepted. The node's symbol leads
// to the control, whose id decides whether the input or the output paper is announced as changed.
void ApplyPaperNode(DriverContext *context, const HookPageNodeEvent *event) {
  if (!event || !event->page || event->page->PageId != kPageFreeSize) return;
  if (!context->work || !context->work->dialogAccepted) return;
  // All slots are copied before any notification, so the paper change finds the new sizes in the
  // items. The copy also happens when the event carries no node.
  for (int slot = 0; slot < FREE_SIZE_SLOTS; ++slot) FreeSizeSlotToPaperItems(context, slot);
  if (!event->node) return;
  const ItemControl *control = GroupFindOptionById(context, nullptr, event->node->symbol);
  if (!control) return;
  if (control->ControlId == kControlPresetPaperSize) PaperChangeNotify(context, PAPER_CHANGE_INPUT_FREE_SIZE);
  else if (control->ControlId == kControlPresetPrintSize || control->ControlId == kControlBasicPrintSize)
    PaperChangeNotify(context, PAPER_CHANGE_OUTPUT_FREE_SIZE);
}

}  // namespace

// The product is formed in 64 bits because tenthMm * 100 would wrap in 32 bits above 42949672.
// Example: 2100 gives 210000 / 254 = 826.
DWORD TenthMmToHundredthInch(DWORD tenthMm) { return static_cast<DWORD>(uint64_t(tenthMm) * 100 / 254); }

// Truncation can land one step short, which the loop repairs. For 826 the first guess is 2098,
// which converts back to 825, so r becomes 2099, which gives 826. A size of 2100 therefore returns
// as 2099 after a round trip, but the inch value is stable.
DWORD HundredthInchToTenthMm(DWORD hundredthInch) {
  // In 64 bits: the step-up search must end even where a 32-bit product
  // would wrap.
  uint64_t r = uint64_t(hundredthInch) * 254 / 100;
  while (r * 100 / 254 < hundredthInch) ++r;
  return r > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(r);
}

BOOL IsUserPaperInInch(DriverContext *context) {
  return !IsDisplayUnitMillimetre(context) && Value(context, kItemPaperSize) == LONG(kPaperUserSize) ? TRUE : FALSE;
}

// Finds the position of the cached driver name in the name table, then the first pair whose mask
// has the bit of that position. A missing table, an unknown name or an unmatched bit gives null,
// and CustomSizeGetLimits then falls back to the default table.
const CustomSizeLimitRow *CustomSizeFindModelTable(DriverContext *context) {
  const ModelCustomSizeRow *pairs = CfgGetModelCustomSizeTables();
  if (!pairs || !pairs[0].table || DriverNameCount(context) <= 0) return nullptr;
  LPCWSTR driver = GetDriverNameCached(context);
  if (!driver) return nullptr;
  int index = -1;
  for (int i = 0; i < DriverNameCount(context); ++i) {
    const DriverNameRow *row = DriverNameAt(context, i);
    if (row && row->name && lstrcmpW(row->name, driver) == 0) {
      index = i;
      break;
    }
  }
  // Row 0 is the model's own name: it uses the default table.
  if (index <= 0 || index > 32) return nullptr;
  // Name row 1 owns bit 0, so row 3 tests mask 4. The 32 mask bits are why an index above 32 is
  // turned away before the shift.
  for (const ModelCustomSizeRow *pair = pairs; pair->table; ++pair)
    if (pair->driverMask & (DWORD(1) << (index - 1))) return pair->table;
  return nullptr;
}

int CustomSizeGetLimits(DriverContext *context, WORD source, WORD orientation, LONG *maximum, LONG *minimum,
                        int lengthFlag) {
  // A model table replaces the default one entirely: when it has no row for the source and
  // orientation, the default table is not tried.
  const CustomSizeLimitRow *row = CustomSizeFindModelTable(context);
  if (!row) row = CfgGetCustomSizeLimitTable();
  WORD platform = OsIsWin9x() ? CSL_PLATFORM_9X : CSL_PLATFORM_NT;
  // A row with source 0 ends the table, so source 0 can never match. The first fitting row wins,
  // which makes row order matter where a row for both platforms stands beside one for a single
  // platform.
  for (; row && row->source != 0; ++row) {
    if (row->source == source && row->orientation == orientation &&
        (row->platform == CSL_PLATFORM_BOTH || row->platform == platform))
      break;
  }
  if (!row || row->source == 0) return 0;

  // Millimetre and inch limits are separate columns, not conversions of each other, so the same
  // row can give different limits when the display unit changes.
  bool mm = IsDisplayUnitMillimetre(context);
  LONG high, low;
  if (mm) {
    high = LONG(lengthFlag ? row->mmMaxLength : row->mmMaxWidth);
    low = LONG(lengthFlag ? row->mmMinLength : row->mmMinWidth);
  } else {
    high = LONG(lengthFlag ? row->inchMaxLength : row->inchMaxWidth);
    low = LONG(lengthFlag ? row->inchMinLength : row->inchMinWidth);
  }
  // Inward to whole display steps: a limit that does not survive the trip
  // through the display unit moves one step in.
  LONG shownHigh = ItemGetDisplayLength(context, 0, high);
  // Suppose a step is 12 units and rounding goes to the nearest: a maximum of 1005 shows as 84,
  // comes back as 1008 and is lowered to step 83, 996. A maximum that comes back equal or smaller
  // is kept unchanged.
  if (ItemSetDisplayLength(context, 0, shownHigh) > high) high = ItemSetDisplayLength(context, 0, shownHigh - 1);
  LONG shownLow = ItemGetDisplayLength(context, 0, low);
  // The mirror case: with the same steps a minimum of 1001 shows as 83, comes back as 996 and is
  // raised to step 84, 1008.
  if (ItemSetDisplayLength(context, 0, shownLow) < low) low = ItemSetDisplayLength(context, 0, shownLow + 1);
  if (maximum) *maximum = high;
  if (minimum) *minimum = low;
  return 1;
}

BOOL CustomSizeOpenDialogSource(DriverContext *context, WORD *source, WORD *orientation) {
  return context ? CustomSizePageSource(context, WORD(context->activePageId), source, orientation) : FALSE;
}

// The page picks the pair of tray and orientation items to read. The outputs are written only when
// the result is TRUE.
BOOL CustomSizePageSource(DriverContext *context, WORD pageId, WORD *source, WORD *orientation) {
  if (!context) return FALSE;
  WORD trayItem, orientItem;
  if (pageId == kPageFreeSize) {
    trayItem = kItemFreeSizeTray;
    orientItem = kItemFreeSizeOrient;
  } else if (pageId == kPageFreeSizeInput) {
    // Page 1041 serves two sizes, so the type item decides whose tray and orientation apply; any
    // value other than 1 means the print size.
    bool input = Value(context, kItemInputFreeSizeType) == 1;
    trayItem = input ? kItemPaperFreeSizeTray : kItemPrintFreeSizeTray;
    orientItem = input ? kItemPaperFreeSizeOrient : kItemPrintFreeSizeOrient;
  } else {
    return FALSE;
  }
  if (source) *source = WORD(Value(context, trayItem));
  if (orientation) *orientation = WORD(Value(context, orientItem));
  return TRUE;
}

int CustomSizeControlLimits(DriverContext *context, const ItemControl *control, LONG *maximum, LONG *minimum) {
  return context ? CustomSizePageControlLimits(context, WORD(context->activePageId), control, maximum, minimum) : 0;
}

int CustomSizePageControlLimits(DriverContext *context, WORD pageId, const ItemControl *control, LONG *maximum,
                                LONG *minimum) {
  WORD source = 0, orientation = 0;
  if (!control || !CustomSizePageSource(context, pageId, &source, &orientation)) return 0;
  int lengthFlag;
  // The control id settles only length or width; source and orientation come from the page,
  // whichever dialog the control belongs to.
  if (Listed(kLengthControls, control)) lengthFlag = 1;
  else if (Listed(kWidthControls, control)) lengthFlag = 0;
  else return 0;
  return CustomSizeGetLimits(context, source, orientation, maximum, minimum, lengthFlag);
}

// Null counts as inactive, so the result of a control lookup can be passed straight in.
BOOL CustomSizeControlInactive(const ItemControl *control) {
  return !control || (control->CtlState & kStateHiddenMask) ? TRUE : FALSE;
}

const ItemControl *CustomSizeLimitOption(DriverContext *context, const PageRecord *page, int lengthFlag) {
  if (!page) return nullptr;
  for (WORD id : lengthFlag ? kLengthEdits : kWidthEdits) {
    const ItemControl *control = GroupFindOptionByKey(context, page, id);
    if (!CustomSizeControlInactive(control)) return control;
  }
  return nullptr;
}

// Reads both lengths in the current display unit, so it gives inch values only while inches are
// shown; the event hook checks InchMode before calling it.
void CustomSizeSyncInchItems(DriverContext *context) {
  LONG length = ItemGetDisplayLength(context, kItemPaperFreeSizeLength, 0);
  LONG width = ItemGetDisplayLength(context, kItemPaperFreeSizeWidth, 0);
  const PageRecord *page = GroupFind(context, kPageFreeSizeInput);
  const ItemControl *lengthEdit = CustomSizeLimitOption(context, page, 1);
  const ItemControl *widthEdit = CustomSizeLimitOption(context, page, 0);
  // Both edits must be active before anything is stored, so the two inch items are never updated
  // one without the other.
  if (!lengthEdit || !widthEdit) return;
  length = KeepInside(context, lengthEdit, length, Value(context, kItemPaperFreeSizeLength));
  width = KeepInside(context, widthEdit, width, Value(context, kItemPaperFreeSizeWidth));
  SetIfDifferent(context, kItemPaperInchLength, length);
  SetIfDifferent(context, kItemPaperInchWidth, width);
}

DWORD CustomSizeCommandHook(DriverContext *context, WORD code, void *state) { return 0; }

// The first switch decides whether a code applies and whether its record may be used, the second
// does the work. A new code needs a case in both, or the default returns 0 before the work is
// reached. A handled code returns 1 even when nothing was changed.
DWORD CustomSizeEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  switch (code) {
    case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 55:
      // The inch view is kept only while the user size is shown in inches.
      if (!InchMode(context) || (!record && code != 42)) return 1;
      break;
    // These codes apply in either display unit and need only a record, since the second switch
    // dereferences it.
    case 46: case 47: case 51:
      if (!record) return 1;
      break;
    default:
      return 0;
  }
  switch (code) {
    case 38: case 40: {
      auto *event = static_cast<HookControlValueEvent *>(record);
      if (WORD item = InchItemOf(event->control, kLengthEdits, kWidthEdits)) event->value = Value(context, item);
      break;
    }
    case 39: {
      auto *event = static_cast<HookControlValueEvent *>(record);
      if (WORD item = InchItemOf(event->control, kLengthEdits, kWidthEdits))
        ItemSetValue(context, item, static_cast<DWORD>(event->value));
      break;
    }
    // The event carries an internal length, so it is converted to display units before it goes
    // into the inch item.
    case 41: case 55: {
      auto *event = static_cast<HookControlLengthEvent *>(record);
      if (WORD item = InchItemOf(event->control, kLengthEdits, kWidthEdits))
        ItemSetValue(context, item, static_cast<DWORD>(ItemGetDisplayLength(context, 0, event->length)));
      break;
    }
    case 42:
      CustomSizeSyncInchItems(context);
      break;
    // Stores like code 39 but matches the spin ids, so an edit's id is ignored here.
    case 43: {
      auto *event = static_cast<HookControlValueEvent *>(record);
      if (WORD item = InchItemOf(event->control, kLengthSpins, kWidthSpins))
        ItemSetValue(context, item, static_cast<DWORD>(event->value));
      break;
    }
    case 44: {
      auto *event = static_cast<HookDevmodeEvent *>(record);
      if (!event->devmode) break;
      // dmPaperLength and dmPaperWidth are signed 16-bit fields. The WORD cast keeps sizes above
      // 32767 positive: 40000 is held as -25536 and would otherwise widen to a huge DWORD.
      ItemSetValue(context, kItemPaperInchLength, TenthMmToHundredthInch(WORD(event->devmode->dmPaperLength)));
      ItemSetValue(context, kItemPaperInchWidth, TenthMmToHundredthInch(WORD(event->devmode->dmPaperWidth)));
      break;
    }
    case 45: {
      auto *event = static_cast<HookDevmodeEvent *>(record);
      if (!event->devmode) break;
      // The SHORT cast keeps the low 16 bits, which the WORD cast of code 44 reads back unsigned.
      // An inch value of 25801 becomes 65535, the largest size that survives this trip.
      event->devmode->dmPaperLength = SHORT(HundredthInchToTenthMm(DWORD(Value(context, kItemPaperInchLength))));
      event->devmode->dmPaperWidth = SHORT(HundredthInchToTenthMm(DWORD(Value(context, kItemPaperInchWidth))));
      event->converted = 1;
      break;
    }
    case 46: {
      auto *event = static_cast<HookControlLimitsEvent *>(record);
      LONG high, low;
      // Both limits are written whenever the call returns nonzero, so high and low need no initial
      // values. For other controls the event stays as it came, with valid untouched.
      if (CustomSizeControlLimits(context, event->control, &high, &low)) {
        event->maximum = high;
        event->minimum = low;
        event->valid = 1;
      }
      break;
    }
    case 47:
      ApplyPaperNode(context, static_cast<const HookPageNodeEvent *>(record));
      break;
    case 51: {
      auto *event = static_cast<HookControlValueEvent *>(record);
      // The value is set only for listed edits; for other controls the caller's own value stands.
      if (Listed(kSizeEdits, event->control)) event->value = 1;
      break;
    }
  }
  return 1;
}
