// Finishing settings of the application interface: covers (12), mark
// sheets (13), duplex with binding margins (15), image shift (18), and
// stapling, punching and folding (20, 21, 51); with the trial that tells
// whether a switched function keeps a type once it is on.
#include "exclude/api_handles.h"
#include "exclude/api_merge.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"

namespace {

// Moves finishing settings between a caller's raw structure and the driver's items, through set,
// verify and get functions. A set function loads fields at fixed offsets, tests them against the
// values the items allow, and makes its lasting writes after the tests pass; duplex and the
// finishers also go through a trial on saved settings. Except for image shift, a zero at offset 28
// turns the function off and leaves its type item as it was. Duplex margins and image shift share
// switch item 67, so setting either one makes the stored lengths of both readable.
constexpr WORD kItemCoverSwitch = 65, kItemCoverType = 124, kItemCoverTray = 125;
constexpr WORD kItemMarkSwitch = 64, kItemMarkType = 122, kItemMarkTray = 123;
constexpr WORD kItemDuplexSwitch = 58, kItemMarginOdd = 98, kItemMarginEven = 99;
constexpr WORD kItemMargin = 67, kItemShiftDir = 95, kItemShiftX = 96, kItemShiftY = 97;
constexpr WORD kItemLockDuplex = 10423;

struct FinisherRow {
  DWORD id;
  WORD switchItem;
  WORD typeItem;
};
// Each row holds the setting id, its switch item and its type item: setting 20 is switched by item
// 63 and takes its type from item 121.
constexpr FinisherRow kFinishers[] = {{20, 63, 121}, {21, 62, 120}, {51, 78, 511}};

// Answers null for an id outside the table, so callers test the row before using it.
const FinisherRow *FinisherOf(DWORD id) {
  for (const FinisherRow &row : kFinishers)
    if (row.id == id) return &row;
  return nullptr;
}

// A type value whose option the rules leave available now.
bool OptionAvailable(DriverContext *context, WORD item, DWORD value) {
  // The sign is tested before the cast to WORD, which would turn an answer of -1 into option
  // 65535.
  const LONG option = ApiOptionIdForValue(context, item, LONG(value));
  return option > 0 && ItemAvailable(context, item, WORD(option), 3);
}

// Compares 32 bits, the width of a structure field; higher bits of a wider item value do not
// count.
bool Holds(DriverContext *context, WORD item, const void *structure, DWORD offset) {
  return DWORD(ItemGetValue(context, item)) == ApiLoadU32(structure, offset);
}

// Called after the duplex switch or type has been written, so that what is derived from them
// follows the new values.
void DeriveDuplex(DriverContext *context) { DmDeriveDuplex(context->settings, context); }

// Lengths of the structure at the 1/1200 inch of the items, and back.
ULONG_PTR Internal(const void *structure, DWORD offset) {
  // The field is read as signed before the conversion: 0xFFFFFFF6 counts as -10, not as a huge
  // length.
  return ULONG_PTR(ApiTenthsToInternal(LONG(ApiLoadU32(structure, offset))));
}
// Reports 0 while item 67 is off, even if a length is still stored, because a stored length has no
// effect then.
DWORD TenthsWhileShifted(DriverContext *context, WORD item) {
  return ItemGetValue(context, kItemMargin) ? DWORD(ApiInternalToTenths(LONG(ItemGetValue(context, item)))) : 0;
}

}  // namespace

// Switches the function on with the value, lets the item rules react, and sees whether both
// survive. Answers 1 or 0; a failed save also answers 0, with the general error stored.
int ApiTryFunctionValue(DriverContext *context, DWORD id, WORD switchItem, WORD typeItem, ULONG_PTR value) {
  // With the function already on there is no trial: the answer is 1 whatever the value, so callers
  // must test the value with ApiAllowed themselves.
  if (ItemGetValue(context, switchItem)) return 1;
  BYTE *copy = ApiSaveSettings(context);
  if (!copy) {
    ApiStoreError(context, VORN_API_GENERAL);
    return 0;
  }
  ItemSetValue(context, switchItem, 1);
  ItemSetValue(context, typeItem, value);
  // Derived once before the rules run, so they see the trial duplex values, and once after,
  // because the rules may have changed the items.
  if (id == 15) DeriveDuplex(context);
  ApiRunItemRules(context, switchItem);
  if (id == 15) DeriveDuplex(context);
  ApiMergeDevmode(context, nullptr);
  // Read before the restore, which ends the trial. A rule that turned the switch off again, or
  // that no longer allows the value, makes the answer 0.
  const int answer = ItemGetValue(context, switchItem) && ApiAllowed(context, typeItem, value) ? 1 : 0;
  ApiRestoreSettings(context, copy, true);
  return answer;
}

// Tests type and tray, then tries the tray on a saved copy, since the checks on the type that
// follow run with the new tray in place.
LONG ApiSetCover(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD on = ApiLoadU32(structure, 28);
  if (on == 0) {
    ItemSetValue(context, kItemCoverSwitch, 0);
    return 1;
  }
  const DWORD type = ApiLoadU32(structure, 4), tray = ApiLoadU32(structure, 8);
  if (!ApiAllowed(context, kItemCoverType, type) || !ApiAllowed(context, kItemCoverTray, tray)) return 0;
  BYTE *copy = ApiSaveSettings(context);
  if (!copy) return 0;
  ItemSetValue(context, kItemCoverTray, tray);
  // A flagged type 3 ends here with success, before the type and switch items are written.
  if (type == 3 && ItemCheckValue(ItemFindDescriptor(context, kItemCoverType), kItemCoverType, 3, context) ==
                       ITEM_CHECK_FLAGGED) {
    ApiRestoreSettings(context, copy, false);
    return 1;
  }
  const ULONG_PTR duplex = ItemGetValue(context, kItemDuplexType);
  // The option test applies just while duplex is on with a type from 17 to 19. With duplex off, or
  // with type 16 or 20, the cover type passes on ApiAllowed alone.
  if (ItemGetValue(context, kItemDuplexSwitch) && duplex >= 17 && duplex <= 19 &&
      !OptionAvailable(context, kItemCoverType, type)) {
    ApiRestoreSettings(context, copy, true);
    return 0;
  }
  ApiRestoreSettings(context, copy, true);
  // The lasting writes come after the restore, which is why the tray is written a second time. The
  // switch goes last, when type and tray are in place.
  ItemSetValue(context, kItemCoverType, type);
  ItemSetValue(context, kItemCoverTray, tray);
  ItemSetValue(context, kItemCoverSwitch, on);
  return 1;
}

LONG ApiSetMarkSheet(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD on = ApiLoadU32(structure, 28);
  if (on == 0) {
    ItemSetValue(context, kItemMarkSwitch, 0);
    return 1;
  }
  const DWORD type = ApiLoadU32(structure, 4), tray = ApiLoadU32(structure, 8);
  if (!ApiAllowed(context, kItemMarkType, type) || !ApiAllowed(context, kItemMarkTray, tray)) return 0;
  // Unlike covers, a mark sheet type needs an available option whatever the duplex state.
  if (!OptionAvailable(context, kItemMarkType, type)) return 0;
  ItemSetValue(context, kItemMarkType, type);
  ItemSetValue(context, kItemMarkTray, tray);
  ItemSetValue(context, kItemMarkSwitch, on);
  return 1;
}

namespace {

// Covers and mark sheets: a type and a tray under a function switch.
struct SheetRow {
  DWORD id;
  WORD switchItem, typeItem, trayItem;
};
constexpr SheetRow kSheets[] = {{12, kItemCoverSwitch, kItemCoverType, kItemCoverTray},
                                {13, kItemMarkSwitch, kItemMarkType, kItemMarkTray}};

// An id other than 13 gets the cover row, so the reference is valid for any id.
const SheetRow &SheetOf(DWORD id) { return id == 13 ? kSheets[1] : kSheets[0]; }

}  // namespace

// A request to switch off is confirmed without reading the items. Otherwise switch, type and tray
// must all agree, and one difference gives -1.
LONG ApiVerifySheet(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const SheetRow &row = SheetOf(id);
  if (ApiLoadU32(structure, 28) == 0) return 1;
  return ItemGetValue(context, row.switchItem) && Holds(context, row.typeItem, structure, 4) &&
                 Holds(context, row.trayItem, structure, 8)
             ? 1
             : -1;
}

LONG ApiGetSheet(DriverContext *context, DWORD id, void *structure, DWORD) {
  const SheetRow &row = SheetOf(id);
  // A null structure asks for the size: the last field starts at 28 and takes 4 bytes, which makes
  // 32.
  if (!structure) return 32;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, row.typeItem)));
  ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, row.trayItem)));
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, row.switchItem)));
  return 32;
}

LONG ApiSetDuplex(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const DWORD type = ApiLoadU32(structure, 4), on = ApiLoadU32(structure, 28);
  // With the lock item set, the type must be in capability list 104. This comes before the test of
  // offset 28, so even a request to switch off needs a listed type.
  if (ItemGetValue(context, kItemLockDuplex)) {
    const int listed = ApiCapabilityListHas(context, 104, LONG(type));
    if (listed < 0) ApiStoreError(context, VORN_API_GENERAL);
    if (listed != 1) return 0;
  }
  if (on == 0) {
    ItemSetValue(context, kItemDuplexSwitch, 0);
    DeriveDuplex(context);
    return 1;
  }
  if (!ApiAllowed(context, kItemDuplexType, type)) return 0;
  // Runs after ApiAllowed because the trial accepts any value while duplex is already on.
  if (!ApiTryFunctionValue(context, id, kItemDuplexSwitch, kItemDuplexType, type)) return 0;
  // Margins matter for types 1 to 3 alone; for other types the two fields are neither tested nor
  // stored.
  const bool binding = ApiIsTypeOneToThree(LONG(type)) != 0;
  const ULONG_PTR odd = Internal(structure, 8), even = Internal(structure, 12);
  if (binding && (!ApiAllowed(context, kItemMarginOdd, odd) || !ApiAllowed(context, kItemMarginEven, even))) return 0;
  ItemSetValue(context, kItemDuplexType, type);
  ItemSetValue(context, kItemDuplexSwitch, on);
  DeriveDuplex(context);
  // Item 67 goes on with the margins, since the get function reports them as 0 while it is off.
  // Types without binding leave it unchanged.
  if (binding) {
    ItemSetValue(context, kItemMargin, 1);
    ItemSetValue(context, kItemMarginOdd, odd);
    ItemSetValue(context, kItemMarginEven, even);
  }
  return 1;
}

LONG ApiGetDuplex(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemDuplexType)));
  ApiStoreU32(structure, 8, TenthsWhileShifted(context, kItemMarginOdd));
  ApiStoreU32(structure, 12, TenthsWhileShifted(context, kItemMarginEven));
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, kItemDuplexSwitch)));
  return 32;
}

LONG ApiVerifyDuplex(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode) {
  return ApiVerifyFunctionSwitch(context, id, structure, map, mode);
}

// All three values are tested before the first write, so a refused offset leaves the old shift
// complete.
LONG ApiSetImageShift(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD direction = ApiLoadU32(structure, 4);
  const ULONG_PTR x = Internal(structure, 8), y = Internal(structure, 12);
  if (!ApiAllowed(context, kItemShiftDir, direction) || !ApiAllowed(context, kItemShiftX, x) ||
      !ApiAllowed(context, kItemShiftY, y))
    return 0;
  ItemSetValue(context, kItemShiftDir, direction);
  ItemSetValue(context, kItemShiftX, x);
  ItemSetValue(context, kItemShiftY, y);
  // The shift only counts with its function on, whatever offset 28 says.
  ItemSetValue(context, kItemMargin, 1);
  return 1;
}

LONG ApiVerifyImageShift(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode) {
  return ApiVerifyFunctionSwitch(context, id, structure, map, mode);
}

// The direction is reported even while the shift is off; x and y then read 0. Offset 28 is not
// filled.
LONG ApiGetImageShift(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemShiftDir)));
  ApiStoreU32(structure, 8, TenthsWhileShifted(context, kItemShiftX));
  ApiStoreU32(structure, 12, TenthsWhileShifted(context, kItemShiftY));
  return 32;
}

LONG ApiSetFinisher(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const FinisherRow *row = FinisherOf(id);
  if (!row) return 0;
  const DWORD type = ApiLoadU32(structure, 4), on = ApiLoadU32(structure, 28);
  if (on == 0) {
    ItemSetValue(context, row->switchItem, 0);
    return 1;
  }
  // The trial runs after the cheaper value test has passed, and it leaves the final writes to the
  // lines below.
  if (!ApiAllowed(context, row->typeItem, type) ||
      !ApiTryFunctionValue(context, id, row->switchItem, row->typeItem, type))
    return 0;
  ItemSetValue(context, row->typeItem, type);
  ItemSetValue(context, row->switchItem, on);
  return 1;
}

LONG ApiVerifyFinisher(DriverContext *context, DWORD id, void *structure, BYTE *map, DWORD mode) {
  return ApiVerifyFunctionSwitch(context, id, structure, map, mode);
}

// An unknown id answers -1 even when the caller asks just for the size.
LONG ApiGetFinisher(DriverContext *context, DWORD id, void *structure, DWORD) {
  const FinisherRow *row = FinisherOf(id);
  if (!row) return -1;
  if (!structure) return 32;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, row->typeItem)));
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, row->switchItem)));
  return 32;
}
