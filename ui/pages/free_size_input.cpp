// The custom-size dialog, whose inch mirrors follow the tray, orientation
// and DEFAULT while the size is shown in inches, and the unit dialog, which
// converts the custom size into the unit chosen.
#include "data/model_tables.h"
#include "model/custom_size.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/units.h"
#include "ui/framework/control_types.h"
#include "ui/framework/page_services.h"
#include "ui/pages/free_size_module.h"

namespace {

constexpr WORD kEdits[] = {2682, 2683, 2684, 2689, 2690, 2691};
constexpr WORD kSpins[] = {2685, 2686, 2687, 2692, 2693, 2694};
constexpr WORD kInchFollowers[] = {2697, 2701, 2702, 2704};

constexpr WORD kItemPaperSize = 8;     // dmPaperSize
constexpr WORD kItemInputType = 1048;  // wdmInputFreeSizeType: 1 the paper size
constexpr WORD kItemDspUnitShown = 1148;  // wdmDspUnit: the unit the size was converted to
constexpr ULONG_PTR kPaperUserSize = 256;

// One side of the custom size: its item in 1/1200 inch, its inch mirror in
// 1/100 inch and the flag of its limit look-ups.
struct Side {
  WORD item, inchItem;
  int lengthFlag;
};
constexpr Side kSides[] = {{341, 594, 1}, {340, 595, 0}};

template <size_t N>
bool Listed(const WORD (&ids)[N], WORD id) {
  for (WORD listed : ids)
    if (listed == id) return true;
  return false;
}

bool PaperSizeEntered(DriverContext *context) {
  return ItemGetValue(context, kItemInputType) == 1;
}

LONG Clamp(LONG value, LONG low, LONG high) { return value < low ? low : value > high ? high : value; }

// The range of the side's control in force, in display units; false when
// it has none (the value then stays as converted).
bool SideRange(DriverContext *context, const Side &side, LONG *low, LONG *high) {
  const PageRecord *page = GroupFind(context, kPageFreeSizeInput);
  const ItemControl *control = CustomSizeLimitOption(context, page, side.lengthFlag);
  return FreeSizeControlRange(context, page, control, low, high) != 0;
}

void ToInches(DriverContext *context, const Side &side) {
  const LONG length = LONG(DWORD(ItemGetOptionId(context, side.item)));
  LONG inch;
  if (FreeSizeIsRangeDefault(context, length, side.lengthFlag)) {
    inch = ItemGetDisplayLength(context, 0, length);
  } else {
    const DWORD tenthMm = LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(length), LENGTH_DOTS_PER_INCH);
    inch = LONG(TenthMmToHundredthInch(tenthMm));
    LONG low, high;
    if (SideRange(context, side, &low, &high)) inch = Clamp(inch, low, high);
  }
  ItemSetValue(context, side.inchItem, ULONG_PTR(DWORD(inch)));
}

void ToMillimetres(DriverContext *context, const Side &side) {
  const LONG length = LONG(DWORD(ItemGetOptionId(context, side.item)));
  if (FreeSizeIsRangeDefault(context, length, side.lengthFlag)) return;
  const DWORD inch = DWORD(ItemGetValue(context, side.inchItem));
  LONG value = ItemSetDisplayLength(context, 0, LONG(HundredthInchToTenthMm(inch)));
  LONG low, high;
  if (SideRange(context, side, &low, &high))
    value = Clamp(value, ItemSetDisplayLength(context, 0, low), ItemSetDisplayLength(context, 0, high));
  ItemSetByOptionId(context, side.item, ULONG_PTR(DWORD(value)));
}

}  // namespace

LONG_PTR FreeSizeInputControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                               WPARAM wParam, LPARAM lParam) {
  if (!context || !page || !control) return 0;
  const WORD id = control->ControlId;
  if (message == WM_VSCROLL) {
    if (!Listed(kSpins, id) || reinterpret_cast<HWND>(lParam) != static_cast<HWND>(control->Window)) return 0;
    CtlTypeMessage(context, page, control, message, wParam, lParam);
    return 1;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != id) return 0;
  if (Listed(kEdits, id)) {
    if (HIWORD(wParam) != EN_KILLFOCUS && HIWORD(wParam) != EN_CHANGE) return 0;
    CtlTypeCommand(context, page, control, wParam, lParam);
    return 1;
  }
  if (Listed(kInchFollowers, id) && IsUserPaperInInch(context) && PaperSizeEntered(context)) {
    CtlTypeCommand(context, page, control, wParam, lParam);
    CustomSizeSyncInchItems(context);
    return 1;
  }
  return 0;
}

LONG_PTR FreeSizeUnitControls(DriverContext *context, PageRecord *, ItemControl *control, UINT message,
                              WPARAM wParam, LPARAM) {
  if (!context || control || message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
  const ULONG_PTR unit = ItemGetValue(context, kItemDspUnit);
  // Only a switch converts: the size already shows in the unit in force.
  if (unit == ItemGetValue(context, kItemDspUnitShown)) return 0;
  ItemSetValue(context, kItemDspUnitShown, unit);
  if (ItemGetValue(context, kItemPaperSize) != kPaperUserSize || !PaperSizeEntered(context)) return 0;
  if (IsUserPaperInInch(context)) {
    for (const Side &side : kSides) ToInches(context, side);
  } else if (UiIsUserSizeInMillimetre(context)) {
    for (const Side &side : kSides) ToMillimetres(context, side);
  }
  return 0;
}
