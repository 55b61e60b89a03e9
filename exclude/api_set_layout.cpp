// Page-layout settings of the application interface: N-up (14), sorting
// with separation sheets (19) and page rotation (28).
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// Each setting has a setter that checks the request against the rules and writes items, and a
// getter that copies items back into the caller's structure; a verifier can compare the request
// with what the items hold. The version gate decides which fields of the structure count, so older
// callers have their later fields ignored. Setters return 1 or 0, verifiers 1 or -1. N-up and
// sorting carry their on/off switch at offset 28, and switching off leaves the other items as they
// were.
constexpr WORD kItemNupSwitch = 56, kItemNupKind = 91, kItemNupType = 92, kItemNupLine = 93;
constexpr WORD kItemSortSwitch = 61, kItemSortType = 119, kItemSeparation = 388, kItemSeparationCycle = 411;
constexpr WORD kItemRotation = 194, kItemRotationMode = 602, kItemNupLayout = 679, kItemBookLayout = 680;
constexpr WORD kItemLockNupKind = 10421;
constexpr DWORD kNupTypeLimit = 32769;

// One run of N-up types, both ends included, that share a kind. Type 130 falls in 129 to 130, so
// it has kind 11 and needs API level 15.
struct KindRow {
  DWORD first, last;
  LONG kind;
  LONG level;  // lowest API level at which the types may be used
};
constexpr KindRow kNupKinds[] = {
    {1, 3, 1, 0},     {33, 34, 2, 0},   {37, 38, 2, 0},   {65, 66, 3, 0},       {69, 70, 3, 0},
    {97, 98, 4, 0},   {101, 102, 4, 0}, {129, 130, 11, 15}, {161, 163, 10, 15}, {32769, 32772, 9, 0},
};

// The runs have gaps, so a type between them finds no row: 35 lies after 33 to 34 and before 37 to
// 38, and gives nullptr.
const KindRow *KindRowOf(DWORD type) {
  for (const KindRow &row : kNupKinds)
    if (type >= row.first && type <= row.last) return &row;
  return nullptr;
}

// Compares as 32 bits, the width of a structure field, although items are held wider.
bool Holds(DriverContext *context, WORD item, const void *structure, DWORD offset) {
  return DWORD(ItemGetValue(context, item)) == ApiLoadU32(structure, offset);
}

// A refused value leaves this item untouched, but items the caller wrote earlier keep their new
// values.
bool AllowAndWrite(DriverContext *context, WORD item, DWORD value) {
  if (!ApiAllowed(context, item, value)) return false;
  ItemSetValue(context, item, value);
  return true;
}

}  // namespace

LONG ApiNupKindOfType(DWORD type) {
  const KindRow *row = KindRowOf(type);
  return row ? row->kind : -1;
}

// Turns N-up on with a type, or off. The kind follows from the type and is written early, so it
// must be put back if a later check refuses the request.
LONG ApiSetNup(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  const DWORD type = ApiLoadU32(structure, 4), on = ApiLoadU32(structure, 28);
  // This comes before the off branch, so while the lock item is set a request with type 0 is
  // refused even when it only asks to switch N-up off.
  if (version < 0 || (type == 0 && ItemGetValue(context, kItemLockNupKind))) return 0;
  if (on == 0) {
    ItemSetValue(context, kItemNupSwitch, 0);
    return 1;
  }
  if (!ApiAllowed(context, kItemNupType, type)) return 0;
  // Remembered so that a refusal further down can restore it.
  const ULONG_PTR kind = ItemGetValue(context, kItemNupKind);
  // A type outside the table skips the level check and leaves the current kind in place.
  if (const KindRow *row = KindRowOf(type)) {
    if (ApiGetLevel() < row->level || !AllowAndWrite(context, kItemNupKind, DWORD(row->kind))) return 0;
  }
  // The line field exists from version 2 and applies only to types up to 32768.
  const bool line = version >= 2 && type < kNupTypeLimit;
  if (!ApiTryFunctionValue(context, id, kItemNupSwitch, kItemNupType, type) ||
      (line && !ApiAllowed(context, kItemNupLine, ApiLoadU32(structure, 8)))) {
    // Only the kind has been written at this point, so restoring it undoes this function's own
    // changes.
    ItemSetValue(context, kItemNupKind, kind);
    return 0;
  }
  ItemSetValue(context, kItemNupType, type);
  if (line) ItemSetValue(context, kItemNupLine, ApiLoadU32(structure, 8));
  // The switch goes last, once the type and line it turns on are in place.
  ItemSetValue(context, kItemNupSwitch, on);
  return 1;
}

LONG ApiVerifyNup(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  // Nothing else in the structure matters when N-up was asked to be off.
  if (ApiLoadU32(structure, 28) == 0) return 1;
  if (!ItemGetValue(context, kItemNupSwitch)) return -1;
  // A replaced type is told through the changed-setting map, not refused.
  if (version >= 2 && ApiLoadU32(structure, 4) <= 0x8000 && !Holds(context, kItemNupLine, structure, 8)) return -1;
  return 1;
}

LONG ApiGetNup(DriverContext *context, DWORD id, void *structure, DWORD version) {
  LONG effective = 0, size = 0;
  // When this returns false there is nothing to fill in, and size already holds the answer for the
  // caller.
  if (!ApiGetBegin(context, id, structure, version, &effective, &size)) return size;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemNupType)));
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, kItemNupSwitch)));
  // A caller with the version 1 layout does not get this field written.
  if (effective >= 2) ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, kItemNupLine)));
  return size;
}

LONG ApiSetSort(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (version < 0) return 0;
  const DWORD on = ApiLoadU32(structure, 28);
  if (on == 0) {
    ItemSetValue(context, kItemSortSwitch, 0);
    return 1;
  }
  const DWORD type = ApiLoadU32(structure, 4), separation = ApiLoadU32(structure, 8);
  const DWORD cycle = ApiLoadU32(structure, 12);
  // Without version 2 or capability 76 the separation fields are neither checked nor written.
  const bool sheets = version >= 2 && ApiCapabilityOn(context, 76);
  // Every check runs before the first write, so a refused request leaves the sort items unchanged.
  if (!ApiAllowed(context, kItemSortType, type)) return 0;
  if (sheets && (!ApiAllowed(context, kItemSeparation, separation) ||
                 (separation == 1 && !ApiAllowed(context, kItemSeparationCycle, cycle))))
    return 0;
  ItemSetValue(context, kItemSortType, type);
  if (sheets) {
    ItemSetValue(context, kItemSeparation, separation);
    // The cycle has meaning only with separation 1; for other values it is not checked and the
    // stored cycle stays.
    if (separation == 1) ItemSetValue(context, kItemSeparationCycle, cycle);
  }
  ItemSetValue(context, kItemSortSwitch, on);
  return 1;
}

LONG ApiVerifySort(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (ApiLoadU32(structure, 28) == 0) return 1;
  if (!ItemGetValue(context, kItemSortSwitch)) return -1;
  if (version >= 2 && ApiCapabilityOn(context, 76) && !Holds(context, kItemSeparation, structure, 8)) return -1;
  return 1;
}

LONG ApiGetSort(DriverContext *context, DWORD id, void *structure, DWORD version) {
  LONG effective = 0, size = 0;
  if (!ApiGetBegin(context, id, structure, version, &effective, &size)) return size;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemSortType)));
  if (effective >= 2) {
    const bool sheets = ApiCapabilityOn(context, 76);
    // Zero is stored when sheets are not supported, so the caller does not read back its own old
    // bytes.
    ApiStoreU32(structure, 8, sheets ? DWORD(ItemGetValue(context, kItemSeparation)) : 0);
    ApiStoreU32(structure, 12, sheets ? DWORD(ItemGetValue(context, kItemSeparationCycle)) : 0);
  }
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, kItemSortSwitch)));
  return size;
}

// The structure version decides the path. Up to version 1 only the rotation counts; version 2 adds
// the rotation mode; from version 3 the mode argument selects which group of fields is applied.
LONG ApiSetRotation(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD mode) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (version < 0) return 0;
  const DWORD rotation = ApiLoadU32(structure, 4), rotationMode = ApiLoadU32(structure, 8);
  if (version <= 1) return AllowAndWrite(context, kItemRotation, rotation) ? 1 : 0;
  if (!ApiAllowed(context, kItemRotationMode, rotationMode)) return 0;
  if (version == 2) {
    // In version 2 the rotation is taken only with rotation mode 2. With any other rotation mode
    // the field is ignored and the stored rotation stays.
    if (rotationMode == 2 && !AllowAndWrite(context, kItemRotation, rotation)) return 0;
    ItemSetValue(context, kItemRotationMode, rotationMode);
    return 1;
  }
  // From version 3, mode 2 applies the rotation itself and mode 1 applies the two layout items.
  // Any other mode writes nothing and still returns 1.
  if (mode == 2) {
    if (!AllowAndWrite(context, kItemRotation, rotation)) return 0;
    ItemSetValue(context, kItemRotationMode, rotationMode);
  } else if (mode == 1) {
    ItemSetValue(context, kItemRotationMode, rotationMode);
    // An unavailable layout item is passed over rather than refused, so a printer with only one of
    // the two can still take the request.
    if (ItemAvailable(context, kItemNupLayout, 0, 3) && !AllowAndWrite(context, kItemNupLayout, ApiLoadU32(structure, 12)))
      return 0;
    if (ItemAvailable(context, kItemBookLayout, 0, 3) && !AllowAndWrite(context, kItemBookLayout, ApiLoadU32(structure, 16)))
      return 0;
  }
  return 1;
}

LONG ApiVerifyRotation(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD mode) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (version <= 1) return Holds(context, kItemRotation, structure, 4) ? 1 : -1;
  if (mode == 2 && !Holds(context, kItemRotation, structure, 4)) return -1;
  if (!Holds(context, kItemRotationMode, structure, 8)) return -1;
  // Neither of these cases writes the layout items, so there is nothing further to compare.
  if (version == 2 || mode == 2) return 1;
  // Uses the same availability test as the setter, so an item that was passed over there is not
  // reported as different here.
  if (ItemAvailable(context, kItemNupLayout, 0, 3) && !Holds(context, kItemNupLayout, structure, 12)) return -1;
  if (ItemAvailable(context, kItemBookLayout, 0, 3) && !Holds(context, kItemBookLayout, structure, 16)) return -1;
  return 1;
}

LONG ApiGetRotation(DriverContext *context, DWORD id, void *structure, DWORD version) {
  LONG effective = 0, size = 0;
  if (!ApiGetBegin(context, id, structure, version, &effective, &size)) return size;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemRotation)));
  if (effective >= 2) ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, kItemRotationMode)));
  if (effective >= 3) {
    // When the item is unavailable the field is left as the caller passed it.
    if (ItemAvailable(context, kItemNupLayout, 0, 1)) ApiStoreU32(structure, 12, DWORD(ItemGetValue(context, kItemNupLayout)));
    if (ItemAvailable(context, kItemBookLayout, 0, 1)) ApiStoreU32(structure, 16, DWORD(ItemGetValue(context, kItemBookLayout)));
  }
  return size;
}
