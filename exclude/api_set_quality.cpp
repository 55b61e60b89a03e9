// Colour and image-quality settings of the application interface: the
// print resolution (34), the CMYK planes (35) and the adjustable quality
// values (39-43, 46), each of which an application changes through its
// target item: the item itself, or the text, line-art or image companion
// the adjustment mode picks.
#include "exclude/api_handles.h"
#include "exclude/api_merge.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "data/model_tables.h"
#include "model/caps_resolutions.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"

namespace {

constexpr WORD kItemResolution = 38, kItemResolutionBoth = 152;
constexpr WORD kItemAdjustMode = 128, kItemAdjustObject = 129;
constexpr WORD kPlaneItems[] = {144, 145, 146, 147};
constexpr DWORD kColourModeSetting = 39, kColourBalanceSetting = 43, kColourModeCapability = 61;
constexpr SHORT kColourModeSpecial = 255;
constexpr DWORD kQualityOffset = 8;

// The adjustable items of a setting: three for the colour balance (red,
// green, blue), one for the others.
int QualityItems(DWORD id, WORD *items) {
  const ApiSettingRow *row = ApiSettingRowFor(id);
  const int count = id == kColourBalanceSetting ? 3 : 1;
  for (int k = 0; k < count; ++k) items[k] = row ? WORD(row->items[k]) : 0;
  return count;
}

ULONG_PTR SignedValue(SHORT value) { return ULONG_PTR(LONG_PTR(value)); }

LONG Refuse(DriverContext *context) {
  ApiStoreError(context, VORN_API_GENERAL);
  return 0;
}

}  // namespace

LONG ApiSetResolution(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD value = ApiLoadU32(structure, 4);
  const int form = ApiResolutionForm(context);
  if (form == 1) {
    if (!ApiAllowed(context, kItemResolutionBoth, value)) return 0;
    ItemSetValue(context, kItemResolutionBoth, value);
    ApiRunResolutionRules(context);
  } else {
    const ResolutionCodeRow *row = form == 0 ? ResolutionRowById(WORD(value & 0xFFFF)) : nullptr;
    if (!row) return Refuse(context);
    if (!ApiAllowed(context, kItemResolution, row->xDpi)) return 0;
    ItemSetValue(context, kItemResolution, row->xDpi);
  }
  DmSyncResolutionFromItems(context->settings, context);
  return 1;
}

LONG ApiGetResolution(DriverContext *context, DWORD, void *structure, DWORD) {
  const int form = ApiResolutionForm(context);
  if (form < 0) return -1;
  DWORD value = 0;
  if (form == 1) {
    value = DWORD(ItemGetValue(context, kItemResolutionBoth));
  } else {
    const WORD dpi = WORD(ItemGetValue(context, kItemResolution));
    value = ResolutionIdOf(dpi, dpi);
    if (!value) return -1;
  }
  if (structure) ApiStoreU32(structure, 4, value);
  return 32;
}

LONG ApiSetPlanes(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  DWORD any = 0;
  for (int k = 0; k < 4; ++k) any |= ApiLoadU32(structure, DWORD(4 + 4 * k));
  // A page printed with no plane at all would come out blank.
  if (!any) return 0;
  for (int k = 0; k < 4; ++k)
    if (!ApiAllowed(context, kPlaneItems[k], ApiLoadU32(structure, DWORD(4 + 4 * k)))) return 0;
  for (int k = 0; k < 4; ++k) ItemSetValue(context, kPlaneItems[k], ApiLoadU32(structure, DWORD(4 + 4 * k)));
  return 1;
}

LONG ApiVerifyPlanes(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  for (int k = 0; k < 4; ++k)
    if (DWORD(ItemGetValue(context, kPlaneItems[k])) != ApiLoadU32(structure, DWORD(4 + 4 * k))) return -1;
  return 1;
}

LONG ApiGetPlanes(DriverContext *context, DWORD, void *structure, DWORD) {
  if (structure)
    for (int k = 0; k < 4; ++k) ApiStoreU32(structure, DWORD(4 + 4 * k), DWORD(ItemGetValue(context, kPlaneItems[k])));
  return 32;
}

LONG ApiSetQuality(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  WORD items[3] = {};
  const int count = QualityItems(id, items);
  for (int k = 0; k < count; ++k)
    if (!ApiAllowed(context, items[k], SignedValue(ApiLoadI16(structure, DWORD(kQualityOffset + 2 * k))))) return 0;
  if (id == kColourModeSetting && ApiLoadI16(structure, kQualityOffset) == kColourModeSpecial) {
    // This colour mode applies to images only, and only where the printer
    // lists it.
    if (ApiCapabilityListHas(context, kColourModeCapability, kColourModeSpecial) != 1) return 0;
    if (ItemGetValue(context, kItemAdjustMode) == 1 && ItemGetValue(context, kItemAdjustObject) != 2) return 0;
  }
  for (int k = 0; k < count; ++k)
    ItemSetValue(context, ApiQualityCompanion(context, items[k]),
                 SignedValue(ApiLoadI16(structure, DWORD(kQualityOffset + 2 * k))));
  return 1;
}

LONG ApiVerifyQuality(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  WORD items[3] = {};
  const int count = QualityItems(id, items);
  for (int k = 0; k < count; ++k)
    if (SHORT(ItemGetValue(context, ApiQualityCompanion(context, items[k]))) !=
        ApiLoadI16(structure, DWORD(kQualityOffset + 2 * k)))
      return -1;
  return 1;
}

// Each item, then its text, line-art and image companions, as 16-bit
// values in that order.
LONG ApiGetQuality(DriverContext *context, DWORD id, void *structure, DWORD) {
  if (!structure) return 32;
  WORD items[3] = {};
  const int count = QualityItems(id, items);
  for (int k = 0; k < count; ++k) {
    ApiStoreI16(structure, DWORD(kQualityOffset + 2 * k), SHORT(ItemGetValue(context, items[k])));
    for (DWORD object = 0; object < 3; ++object)
      ApiStoreI16(structure, DWORD(kQualityOffset + 2 * count * (object + 1) + 2 * k),
                  SHORT(ItemGetValue(context, ApiQualityCompanionFor(context, items[k], object))));
  }
  return 32;
}
