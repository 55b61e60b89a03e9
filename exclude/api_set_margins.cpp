// Finishing details that live beside the margin function, through the
// application interface: edge-corner stapling (setting 68), margin overlap
// (69), crop marks (70) and creep margins (71). Each needs the margin
// function to be open to change, and a change switches it on.
#include "exclude/api_merge.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/condition_evaluator.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

// The setters first ask MarginGate, then check all values against the rules, and only then write,
// so a refusal returns 0 with nothing changed. A successful change also sets the margin item to 1,
// except when edge-corner stapling is switched off. Verifiers compare the items with the request
// and return 1 or -1; getters return the size 32, also for a null structure. Creep values pass
// through a unit conversion in both directions.
constexpr DWORD kMarginSetting = 18;
constexpr WORD kItemMargin = 67;
constexpr WORD kItemEdgeCorner = 537, kItemCornerPosition = 690;
constexpr WORD kItemOverlap = 80, kItemCrops = 81, kItemCropsFirst = 82;
constexpr WORD kItemCreepInside = 691, kItemCreepOutside = 692;

// Whether the rules leave the margin function open to change.
bool MarginGate(DriverContext *context) {
  // The gate stays closed when the setting has no switch item or the item has no constraint node;
  // with a node, a condition result of 1 closes it.
  const WORD item = WORD(ApiFunctionSwitchFind(kMarginSetting, nullptr));
  const MdImKeyword *node = item ? ApiFindConstraintNode(item, context) : nullptr;
  return node && MdEvalOptionCond2(node, 0, context) != 1;
}

DWORD U32(const void *structure, DWORD offset) { return ApiLoadU32(structure, offset); }

}  // namespace

LONG ApiSetEdgeCorner(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  // The gate applies to switching off as well as on.
  if (!MarginGate(context)) return 0;
  const DWORD on = U32(structure, 28), position = U32(structure, 4);
  if (on == 0) {
    // Only the staple switch is cleared. The margin function and the stored corner stay, so other
    // details that use the margin are not disturbed.
    ItemSetValue(context, kItemEdgeCorner, 0);
    return 1;
  }
  if (!ApiAllowed(context, kItemCornerPosition, position)) return 0;
  // Done after the position check, so a refused corner does not switch the margin function on.
  ItemSetValue(context, kItemMargin, 1);
  ItemSetValue(context, kItemEdgeCorner, on);
  ItemSetValue(context, kItemCornerPosition, position);
  return 1;
}

LONG ApiVerifyEdgeCorner(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  // An off request has no position to compare.
  if (U32(structure, 28) == 0) return 1;
  return ItemGetValue(context, kItemEdgeCorner) && DWORD(ItemGetValue(context, kItemCornerPosition)) == U32(structure, 4)
             ? 1
             : -1;
}

LONG ApiGetEdgeCorner(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemCornerPosition)));
  ApiStoreU32(structure, 28, DWORD(ItemGetValue(context, kItemEdgeCorner)));
  return 32;
}

LONG ApiSetOverlap(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  if (!MarginGate(context) || !ApiAllowed(context, kItemOverlap, U32(structure, 4))) return 0;
  ItemSetValue(context, kItemMargin, 1);
  ItemSetValue(context, kItemOverlap, U32(structure, 4));
  return 1;
}

LONG ApiSetCrops(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD crops = U32(structure, 4), first = U32(structure, 8);
  if (!MarginGate(context) || !ApiAllowed(context, kItemCrops, crops)) return 0;
  // The first-page field counts only when crops is 1. With crops 0, any value there is accepted
  // and the stored one is kept.
  if (crops == 1 && !ApiAllowed(context, kItemCropsFirst, first)) return 0;
  ItemSetValue(context, kItemCrops, crops);
  if (crops == 1) ItemSetValue(context, kItemCropsFirst, first);
  ItemSetValue(context, kItemMargin, 1);
  return 1;
}

LONG ApiVerifyCrops(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD crops = U32(structure, 4);
  if (DWORD(ItemGetValue(context, kItemCrops)) != crops) return -1;
  // The conditional operator binds more loosely than the or, so the whole test picks between 1 and
  // -1.
  return crops != 1 || DWORD(ItemGetValue(context, kItemCropsFirst)) == U32(structure, 8) ? 1 : -1;
}

LONG ApiGetCrops(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemCrops)));
  ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, kItemCropsFirst)));
  return 32;
}

LONG ApiSetCreep(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  // The caller gives tenths; the items and their rules work in internal units, so the conversion
  // must come before the checks. The signed casts keep a negative value negative.
  const LONG inside = ApiTenthsToInternal(LONG(U32(structure, 4)));
  const LONG outside = ApiTenthsToInternal(LONG(U32(structure, 8)));
  // Both sides must pass before either is written, so the pair is never half changed.
  if (!MarginGate(context) || !ApiAllowed(context, kItemCreepInside, ULONG_PTR(inside)) ||
      !ApiAllowed(context, kItemCreepOutside, ULONG_PTR(outside)))
    return 0;
  ItemSetValue(context, kItemCreepInside, ULONG_PTR(inside));
  ItemSetValue(context, kItemCreepOutside, ULONG_PTR(outside));
  ItemSetValue(context, kItemMargin, 1);
  return 1;
}

LONG ApiVerifyCreep(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  // Compared in the caller's tenths, not in internal units. If a value does not come back from the
  // two conversions as the same number, it is reported as -1.
  return DWORD(ApiInternalToTenths(LONG(ItemGetValue(context, kItemCreepInside)))) == U32(structure, 4) &&
                 DWORD(ApiInternalToTenths(LONG(ItemGetValue(context, kItemCreepOutside)))) == U32(structure, 8)
             ? 1
             : -1;
}

LONG ApiGetCreep(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  // With the margin function off the creep has no effect, so zeros are reported while the items
  // keep their values.
  const bool on = ItemGetValue(context, kItemMargin) != 0;
  ApiStoreU32(structure, 4, on ? DWORD(ApiInternalToTenths(LONG(ItemGetValue(context, kItemCreepInside)))) : 0);
  ApiStoreU32(structure, 8, on ? DWORD(ApiInternalToTenths(LONG(ItemGetValue(context, kItemCreepOutside)))) : 0);
  return 32;
}
