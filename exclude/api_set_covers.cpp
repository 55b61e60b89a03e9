// Covers and finishing details through the application interface: the
// orientation of paper in the manual tray (setting 58), back and reverse
// covers (64, 65), the media type of covers and inserts (66) and folding
// (79, 255 for off).
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// Maps small setting structures to the items for manual-tray orientation, covers, cover media and
// folding. Back and reverse covers share one set, verify and get routine, and a CoverKind
// describes what differs between them. Setting a cover writes it on trial, asks the constraints
// about it, restores the saved copy and only then writes for good. The other set functions test
// their values before writing any item. Get functions answer 32, the structure's size, also when
// the structure is null.
constexpr WORD kItemManualOrientOn = 386, kItemManualOrient = 403;
constexpr WORD kItemDuplex = 58, kItemCoverOutside = 387;
// One media type is written to all five items, so they stay equal; 406 among them is the one read
// back.
constexpr WORD kCoverMediaItems[] = {404, 405, 406, 407, 409};
constexpr WORD kItemInsertMedia = 406;
constexpr WORD kItemFolding = 543, kItemFoldPunch = 544, kItemFoldCorner = 545, kItemFoldType = 693;
constexpr DWORD kFoldingOff = 255;
// The constraint answer that refuses a cover type.
constexpr int kCheckRefused = 5;

// One cover setting: its switch, type and tray items and the type values
// of the structure's values 1, 2 and 3 (0 ends the list).
struct CoverKind {
  WORD onItem, typeItem, trayItem;
  DWORD types[3];
  DWORD typeNeedingDuplex;  // 0 for none
};
// The leading 0 is a real type here: values 1, 2 and 3 become types 0, 2 and 3, and type 3 needs
// duplex.
constexpr CoverKind kBackCover = {66, 126, 127, {0, 2, 3}, 3};
// Values 1 and 2 become types 1 and 2; the last 0 only fills the array, and CoverType refuses
// value 3 before it is used.
constexpr CoverKind kReverseCover = {70, 410, 408, {1, 2, 0}, 0};

// The type written for a value of the structure, or -1 for a value the
// setting does not know.
LONG CoverType(const CoverKind &kind, DWORD value) {
  if (value < 1 || value > 3) return -1;
  // The kind is recognised by its address, so callers must pass the constant itself; a copy of
  // kReverseCover would let value 3 through as type 0.
  if (&kind == &kReverseCover && value == 3) return -1;
  return LONG(kind.types[value - 1]);
}

// The structure's value of a stored type, or 0 when none stands for it.
DWORD CoverValue(const CoverKind &kind, DWORD type) {
  for (DWORD k = 0; k < 3; ++k)
    if (kind.types[k] == type && CoverType(kind, k + 1) >= 0) return k + 1;
  return 0;
}

void WriteCover(DriverContext *context, const CoverKind &kind, DWORD type, DWORD tray, bool outside, DWORD outsideValue) {
  ItemSetValue(context, kind.onItem, 1);
  ItemSetValue(context, kind.typeItem, type);
  ItemSetValue(context, kind.trayItem, tray);
  // The outside item is left alone when it is not available, so the caller's field is then
  // ignored.
  if (outside) ItemSetValue(context, kItemCoverOutside, outsideValue);
}

LONG SetCover(DriverContext *context, const CoverKind &kind, const void *structure) {
  const DWORD value = ApiLoadU32(structure, 4), tray = ApiLoadU32(structure, 8), outside = ApiLoadU32(structure, 12);
  if (value == 0) {
    // Turning a cover off touches only the switch; the stored type and tray stay for the next
    // time, and the other fields are not tested.
    ItemSetValue(context, kind.onItem, 0);
    return 1;
  }
  const LONG type = CoverType(kind, value);
  if (type < 0) return 0;
  // Tested before the trial starts, so this refusal has nothing to restore. Without duplex, value
  // 3 of a back cover ends here.
  if (kind.typeNeedingDuplex && DWORD(type) == kind.typeNeedingDuplex && !ItemGetValue(context, kItemDuplex)) {
    ApiStoreError(context, VORN_API_RANGE);
    return 0;
  }
  if (!ApiAllowed(context, kind.trayItem, tray)) return 0;
  // The type and the outside printing are tried with the cover on; the
  // settings go back to the copy before the real writes or a refusal.
  BYTE *copy = ApiSaveDevmodeCopy(context);
  // From here on each path must hand the copy to ApiRestoreDevmodeCopy once, or the trial values
  // would stay in the settings.
  if (!copy) return 0;
  ItemSetValue(context, kind.onItem, 1);
  ItemSetValue(context, kind.trayItem, tray);
  if (kind.typeNeedingDuplex && DWORD(type) == kind.typeNeedingDuplex &&
      ItemCheckValue(ItemFindDescriptor(context, kind.typeItem), kind.typeItem, ULONG_PTR(type), context) ==
          kCheckRefused) {
    ApiStoreError(context, VORN_API_RANGE);
    ApiRestoreDevmodeCopy(context, copy, TRUE);
    return 0;
  }
  ItemSetValue(context, kind.typeItem, ULONG_PTR(type));
  // Asked while the trial cover, tray and type are in place, because the answer may depend on
  // them. Both answers are kept in variables, as the restore below takes those settings away.
  const bool withOutside = ItemAvailable(context, kItemCoverOutside, 0, 3) != 0;
  const bool refused = withOutside && !ApiAllowed(context, kItemCoverOutside, outside);
  ApiRestoreDevmodeCopy(context, copy, TRUE);
  if (refused) return 0;
  // Repeats the trial writes on the restored settings, so nothing else that changed during the
  // trial is carried over.
  WriteCover(context, kind, DWORD(type), tray, withOutside, outside);
  return 1;
}

LONG VerifyCover(DriverContext *context, const CoverKind &kind, const void *structure) {
  const DWORD value = ApiLoadU32(structure, 4);
  if (value == 0) return ItemGetValue(context, kind.onItem) == 0 ? 1 : -1;
  const LONG type = CoverType(kind, value);
  if (type >= 0 && DWORD(ItemGetValue(context, kind.typeItem)) != DWORD(type)) return -1;
  if (DWORD(ItemGetValue(context, kind.trayItem)) != ApiLoadU32(structure, 8)) return -1;
  // The same availability question as in SetCover: where the outside item was not written, it is
  // not compared.
  if (ItemAvailable(context, kItemCoverOutside, 0, 3) &&
      DWORD(ItemGetValue(context, kItemCoverOutside)) != ApiLoadU32(structure, 12))
    return -1;
  return 1;
}

LONG GetCover(DriverContext *context, const CoverKind &kind, void *structure) {
  if (!structure) return 32;
  if (!ItemGetValue(context, kind.onItem)) {
    ApiStoreU32(structure, 4, 0);
  } else if (const DWORD value = CoverValue(kind, DWORD(ItemGetValue(context, kind.typeItem)))) {
    ApiStoreU32(structure, 4, value);
  }
  ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, kind.trayItem)));
  ApiStoreU32(structure, 12, DWORD(ItemGetValue(context, kItemCoverOutside)));
  return 32;
}

// Returns a reference to the constant, which the address test in CoverType depends on. Ids other
// than 65 mean the back cover.
const CoverKind &KindOf(DWORD id) { return id == 65 ? kReverseCover : kBackCover; }

// The detail item of a folding type, 0 for types without one.
WORD FoldDetailItem(DWORD type) {
  switch (type) {
    case 5: return 694;
    case 6: return 695;
    case 7: return 696;
    default: return 0;
  }
}

}  // namespace

LONG ApiSetManualOrient(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const DWORD on = ApiLoadU32(structure, 4), orientation = ApiLoadU32(structure, 8);
  // With a function switch, off is written at once and the orientation is not looked at; otherwise
  // 0 has to pass as an allowed value like any other.
  if (ApiFunctionSwitchFind(id, nullptr) && on == 0) {
    ItemSetValue(context, kItemManualOrientOn, 0);
    return 1;
  }
  if (!ApiAllowed(context, kItemManualOrientOn, on) || !ApiAllowed(context, kItemManualOrient, orientation)) return 0;
  ItemSetValue(context, kItemManualOrientOn, on);
  ItemSetValue(context, kItemManualOrient, orientation);
  return 1;
}

LONG ApiVerifyManualOrient(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD on = ApiLoadU32(structure, 4);
  if (DWORD(ItemGetValue(context, kItemManualOrientOn)) != on) return -1;
  // The orientation counts only when the setting is on, because switching off may have left an
  // older one stored.
  return on == 0 || DWORD(ItemGetValue(context, kItemManualOrient)) == ApiLoadU32(structure, 8) ? 1 : -1;
}

LONG ApiGetManualOrient(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemManualOrientOn)));
  ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, kItemManualOrient)));
  return 32;
}

LONG ApiSetCoverSheet(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  return SetCover(context, KindOf(id), structure);
}

LONG ApiVerifyCoverSheet(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  return VerifyCover(context, KindOf(id), structure);
}

LONG ApiGetCoverSheet(DriverContext *context, DWORD id, void *structure, DWORD) {
  return GetCover(context, KindOf(id), structure);
}

LONG ApiSetCoverMedia(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD value = ApiLoadU32(structure, 4);
  // The value is tested against the first of the five items only, and that answer stands for the
  // others.
  if (!ApiAllowed(context, kCoverMediaItems[0], value)) return 0;
  for (WORD item : kCoverMediaItems) ItemSetValue(context, item, value);
  return 1;
}

LONG ApiGetCoverMedia(DriverContext *context, DWORD, void *structure, DWORD) {
  if (structure) ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemInsertMedia)));
  return 32;
}

LONG ApiSetFolding(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const DWORD type = ApiLoadU32(structure, 4), detail = ApiLoadU32(structure, 8), bits = ApiLoadU32(structure, 12);
  // 255 clears the folding switch alone; type, punch, corner and detail keep their stored values.
  if (ApiFunctionSwitchFind(id, nullptr) && type == kFoldingOff) {
    ItemSetValue(context, kItemFolding, 0);
    return 1;
  }
  const WORD detailItem = FoldDetailItem(type);
  // Bit 0 of the word asks for punching and bit 1 for the corner: 2 gives punch 0 and corner 1.
  // Higher bits are ignored. The tests come before the first write, so a refusal changes no item.
  if (!ApiAllowed(context, kItemFolding, 1) || !ApiAllowed(context, kItemFoldPunch, bits & 1) ||
      !ApiAllowed(context, kItemFoldCorner, (bits >> 1) & 1) || !ApiAllowed(context, kItemFoldType, type))
    return 0;
  // For types without a detail item the detail field is ignored, whatever it holds.
  if (detailItem && !ApiAllowed(context, detailItem, detail)) return 0;
  ItemSetValue(context, kItemFolding, 1);
  ItemSetValue(context, kItemFoldPunch, bits & 1);
  ItemSetValue(context, kItemFoldCorner, (bits >> 1) & 1);
  ItemSetValue(context, kItemFoldType, type);
  if (detailItem) ItemSetValue(context, detailItem, detail);
  return 1;
}

LONG ApiVerifyFolding(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  if (!ApiFunctionSwitchFind(id, nullptr)) return -1;
  // For a folding type this asks only that folding is on; type, detail and the two bits are not
  // compared.
  return ApiLoadU32(structure, 4) == kFoldingOff || ItemGetValue(context, kItemFolding) ? 1 : -1;
}

LONG ApiGetFolding(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  const bool on = ItemGetValue(context, kItemFolding) != 0;
  // The stored type outlives switching off, so the switch decides first and 255 is reported while
  // folding is off.
  const DWORD type = on ? DWORD(ItemGetValue(context, kItemFoldType)) : kFoldingOff;
  // With folding off the detail item is 0 as well, so the detail is reported as 0.
  const WORD detailItem = on ? FoldDetailItem(type) : 0;
  ApiStoreU32(structure, 4, type);
  ApiStoreU32(structure, 8, detailItem ? DWORD(ItemGetValue(context, detailItem)) : 0);
  DWORD bits = 0;
  // Rebuilds the word the set function takes apart: punch and corner both on give 3. The bits are
  // reported even while folding is off.
  if (ItemGetValue(context, kItemFoldPunch) == 1) bits |= 1;
  if (ItemGetValue(context, kItemFoldCorner) == 1) bits |= 2;
  ApiStoreU32(structure, 12, bits);
  return 32;
}
