// Which buttons of the manage-presets dialog can be used: from the selected
// row and the number of presets, asked whenever the dialog's controls are
// refreshed.
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/preset_module.h"

namespace {

constexpr WORD kList = 2139, kDelete = 2140, kAdd = 2142, kUp = 2143, kDown = 2144, kSave = 2705;
constexpr WORD kStateDisabled = 1;

}  // namespace

DWORD PresetModuleEvent(DriverContext *context, DWORD code, void *record, void *) {
  if (code != HOOK_EVT_CONTROL_ENABLE || !record) return 0;
  auto *event = static_cast<HookControlEnableEvent *>(record);
  ItemControl *control = event->control;
  if (!control || !event->page) return 0;
  const WORD id = control->ControlId;
  if (id != kUp && id != kDown && id != kDelete && id != kAdd && id != kSave) return 0;
  const ItemControl *list = GroupFindOptionByKey(context, event->page, kList);
  if (!list) return 0;
  // The selection becomes a row index from 0; a value below kPresetOptionFirst gives a negative
  // index, which disables every button here except Add.
  const long e = long(CtlGetValue(context, list)) - kPresetOptionFirst;
  const long count = PresetGetCount(context);
  bool enabled = false;
  switch (id) {
    // Row 0 is fixed: it cannot be moved or deleted, and row 1 cannot move above it. With four
    // presets, Up works on rows 2 and 3, Down on rows 1 and 2, and Delete on rows 1 to 3.
    case kUp: enabled = 1 < e && e < count; break;
    case kDown: enabled = 0 < e && e < count - 1; break;
    case kDelete: enabled = 0 < e && e < count; break;
    case kAdd: enabled = count < kPresetListMax; break;
    default: enabled = e >= 0; break;
  }
  // The enable state sits in bits 2 and 3, and the other bits are kept: 0x0B becomes 0x07 when
  // disabled and 0x03 when enabled.
  control->CtlState = uint16_t((control->CtlState & ~0xCu) | (enabled ? 0u : kStateDisabled << 2));
  event->handled = 1;
  return 1;
}
