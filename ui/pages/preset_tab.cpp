// The preset tab's own buttons: the first preset (DEFAULT), the utility
// dialog, and the edit sheet that saves the settings as a preset (CHANGE);
// and a rule change a sub-dialog asked the tab to apply again.
#include "data/model_tables.h"
#include "model/feature_switches.h"
#include "plat/dialog.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/control_types.h"
#include "ui/framework/export_services.h"
#include "ui/framework/page_refresh.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/preset_module.h"
#include "ui/setup/presets.h"

namespace {

constexpr WORD kItemPresetNo = 37;
constexpr WORD kIconList = 2001, kButtonChange = 2003, kButtonDefault = 2034, kButtonUtility = 3010;
constexpr WORD kPageEdit = 1003;
constexpr DWORD kSettingsDialog = 16;
constexpr WORD kFeatureUtility = 1;
constexpr DWORD kNotifyCapability = 1;
// Which save buttons the edit sheet offers in place of OK.
constexpr DWORD kMaskOfferNew = 0x80000000, kMaskOfferOverwrite = 0x40000000;
constexpr DWORD kMaskReapply = 0x20000000;

void ReapplyPending(DriverContext *context, PageRecord *page) {
  const DWORD mask = ChangeMaskGet(context);
  if (!(mask & kMaskReapply)) return;
  if (ItemControl *control = PageControlById(context, page, WORD(mask & 0xFFFF)))
    CtlApplyNodeChange(context, page, control->Node, control->RefreshKind);
  ChangeMaskClear(context, kMaskReapply);
}

void LoadFirst(DriverContext *context, PageRecord *page) {
  PresetSelect(context, 0);
  ItemSetByOptionId(context, kItemPresetNo, kPresetOptionFirst);
  PresetIconListChanged(context);
  PresetChoicesRefresh(context);
  PageRefresh(context, page, 1);
}

LONG_PTR Change(DriverContext *context, PageRecord *page) {
  const int before = PresetGetCount(context);
  const ULONG_PTR current = ItemGetOptionId(context, kItemPresetNo);
  // A full list offers only the overwrite; a read-only preset only a new one.
  if (PresetIsWritable(context, int(long(current) - kPresetOptionFirst)))
    ChangeMaskSet(context, before >= kPresetListMax ? kMaskOfferOverwrite : kMaskOfferNew | kMaskOfferOverwrite);
  else
    ChangeMaskSet(context, kMaskOfferNew);
  ItemControl *icons = PageControlById(context, page, kIconList);
  if (current == kPresetOptionNew && icons) CtlApplyNodeChange(context, page, icons->Node, icons->RefreshKind);

  HWND window = static_cast<HWND>(page->PageWindow);
  SubDialogOpen(context, kSettingsDialog, kPageEdit, window);
  // Cancelled: the watermark chosen in the sheet may name a stamp that the
  // sheet's own changes removed.
  if (!context->work->dialogAccepted) PresetRepairStamp(context);

  const int after = PresetGetCount(context);
  if (after == before + 1) {
    PresetSelect(context, after - 1);
    ItemSetByOptionId(context, kItemPresetNo, ULONG_PTR(after + kPresetOptionFirst - 1));
    PresetIconListChanged(context);
  }
  if (HWND button = GetDlgItem(window, kButtonChange)) InvalidateRect(button, nullptr, TRUE);
  return 1;
}

}  // namespace

LONG_PTR PresetTabMessage(DriverContext *context, PageRecord *page, UINT message, WPARAM wParam, LPARAM lParam) {
  ReapplyPending(context, page);
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case kButtonDefault:
      // The framework goes on with the button's own command.
      LoadFirst(context, page);
      return 0;
    case kButtonUtility:
      if (!CfgIsFeatureOn(kFeatureUtility)) return 0;
      PrintNotifyQuery(context, kNotifyCapability);
      CtlTypeCommand(context, page, PageControlById(context, page, kButtonUtility), wParam, lParam);
      return 1;
    case kButtonChange: return Change(context, page);
    default: return 0;
  }
}
