// Setting 11 of the application interface: the scaling switch, the scale
// type and its percentages.
#include "exclude/api_devmode.h"
#include "exclude/api_setting_handlers.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// Carries a scaling request between the caller's structure and five settings items. The type
// decides which fields count: 1 brings one percentage, 3 brings two, and 2 is the fitted scale,
// whose percentages are worked out from the paper. The setter runs its checks ahead of the writes,
// and the verifier compares just the fields that the setter would have stored.
constexpr WORD kItemSwitch = 55, kItemType = 87, kItemCentring = 88, kItemH = 89, kItemV = 90;

// The types whose horizontal percentage comes from the caller; the vertical one is taken for type
// 3 alone.
bool Proportional(DWORD type) { return type == 1 || type == 3; }

}  // namespace

LONG ApiSetScaling(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (version < 0) return 0;
  const DWORD on = ApiLoadU32(structure, 28);
  // Switching off leaves type and percentages as they are, and whatever the structure holds for
  // them is not checked.
  if (on == 0) {
    ItemSetValue(context, kItemSwitch, 0);
    return 1;
  }
  const DWORD type = ApiLoadU32(structure, 4), h = ApiLoadU32(structure, 8), v = ApiLoadU32(structure, 12);
  // Checks first, writes after: a bad percentage must not leave the new type behind with the old
  // values.
  if (!ApiAllowed(context, kItemType, type)) return 0;
  if (Proportional(type) && !ApiAllowed(context, kItemH, h)) return 0;
  if (type == 3 && !ApiAllowed(context, kItemV, v)) return 0;
  if (version >= 2 && !ApiAllowed(context, kItemCentring, ApiLoadU32(structure, 16))) return 0;
  ItemSetValue(context, kItemType, type);
  if (Proportional(type)) ItemSetValue(context, kItemH, h);
  if (type == 3) ItemSetValue(context, kItemV, v);
  if (version >= 2) ItemSetValue(context, kItemCentring, ApiLoadU32(structure, 16));
  ItemSetValue(context, kItemSwitch, on);
  // Comes after the type and the switch are stored, because the fitted percentages depend on them.
  if (type == 2) ApiNotifyItem(context, 1);
  return 1;
}

LONG ApiVerifyScaling(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (ApiLoadU32(structure, 28) == 0) return 1;
  // Any nonzero switch counts as on; the exact number is not compared.
  if (!ItemGetValue(context, kItemSwitch)) return -1;
  const DWORD type = ApiLoadU32(structure, 4);
  auto holds = [&](WORD item, DWORD offset) { return DWORD(ItemGetValue(context, item)) == ApiLoadU32(structure, offset); };
  if (!holds(kItemType, 4)) return -1;
  if (Proportional(type) && !holds(kItemH, 8)) return -1;
  if (type == 3 && !holds(kItemV, 12)) return -1;
  if (version >= 2 && !holds(kItemCentring, 16)) return -1;
  return 1;
}

LONG ApiGetScaling(DriverContext *context, DWORD id, void *structure, DWORD version) {
  const ApiSettingRow *row = ApiSettingRowFor(id);
  // The lower of the two versions rules: a request for 5 against a row of 2 is answered as 2, in
  // size and in fields.
  const DWORD effective = version > row->version ? row->version : version;
  const LONG size = ApiStructSize(id, effective);
  if (!structure) return size;
  // A fitted scale's percentages follow the paper: refreshed first.
  if (ItemGetValue(context, kItemType) == 2) ApiNotifyItem(context, 1);
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemType)));
  ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, kItemH)));
  ApiStoreU32(structure, 12, DWORD(ItemGetValue(context, kItemV)));
  if (effective >= 2) ApiStoreU32(structure, 16, DWORD(ItemGetValue(context, kItemCentring)));
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, kItemSwitch)));
  return size;
}
