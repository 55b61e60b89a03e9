// Job handling through the application interface: preview printing
// (setting 57), page separation (setting 73) and the stored-job actions
// pause, save, and print and save (settings 76-78).
#include "exclude/api_features.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/item_persistence.h"

namespace {

// Setters test the printer's support or the item's rules before they write, and return 1 for a
// change or 0 for a refusal. Getters answer -1 when the printer lacks the function. Preview is
// also kept in the driver's ini file, so its getter reloads the item before reading it, while page
// separation is written to the item store alone. The stored-job setter finds its item through the
// setting's row and then stores the action in the devmode.
constexpr WORD kItemPreview = 601, kItemPageSeparation = 539;
constexpr DWORD kPreviewCapability = 87;
constexpr DWORD kPageSeparationFeature = 512;

// Gives 0 for a setting without a row.
WORD FirstItem(DWORD id) {
  const ApiSettingRow *row = ApiSettingRowFor(id);
  return row ? WORD(row->items[0]) : 0;
}

}  // namespace

LONG ApiSetPreview(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD value = ApiLoadU32(structure, 4);
  if (!ApiCapabilityOn(context, kPreviewCapability) || !ApiAllowed(context, kItemPreview, value)) return 0;
  ItemSetValue(context, kItemPreview, value);
  // The item alone would not outlast this context, so the value also goes to the ini file that
  // ApiGetPreview reads back.
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemPreview))
    ItemStoreToTarget(context->printer, context, d, GetDriverIniPath(context));
  return 1;
}

LONG ApiGetPreview(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!ApiCapabilityOn(context, kPreviewCapability)) return -1;
  // A null structure asks for the size, but only after the capability test, so an unsupported
  // printer still answers -1.
  if (!structure) return 32;
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemPreview))
    ItemLoadFromIni(context, d, GetDriverIniPath(context), nullptr, nullptr);
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemPreview)));
  return 32;
}

LONG ApiSetPageSeparation(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD value = ApiLoadU32(structure, 4);
  // The value is a plain switch: 0 and 1 go on to the rules, 2 or more is refused here.
  if (!ApiFeatureAny(context, kPageSeparationFeature) || value > 1) return 0;
  if (!ApiAllowed(context, kItemPageSeparation, value)) return 0;
  ItemSetValue(context, kItemPageSeparation, value);
  return 1;
}

LONG ApiGetPageSeparation(DriverContext *context, DWORD id, void *structure, DWORD version) {
  if (!ApiFeatureAny(context, kPageSeparationFeature)) return -1;
  return ApiGetSimple(context, id, structure, version);
}

LONG ApiSetStoredJob(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const WORD item = FirstItem(id);
  const DWORD value = ApiLoadU32(structure, 4);
  if (!ApiAllowed(context, item, value)) return 0;
  ItemSetValue(context, item, value);
  // The actions share one word of the devmode, stored as a whole.
  ApiStoreAsAction(context, ItemFindDescriptor(context, item), GetDriverIniPath(context));
  return 1;
}
