// The colour-profile commands of the quality module: the library's list
// operations, with what the dialogs add to them (the full-list message,
// the choice moved to the new or a remaining entry, the page refreshed).
#include "data/model_tables.h"
#include "model/cmm_profiles.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/message_box.h"
#include "ui/pages/quality_module.h"

namespace {

constexpr WORD kPageIcmMode = 4010;
constexpr WORD kControlProfileChoice = 2256;
constexpr WORD kMsgProfileListFull = 10079;

ItemControl *ProfileChoice(DriverContext *context) {
  PageRecord *page = GroupFind(context, kPageIcmMode);
  return page ? const_cast<ItemControl *>(GroupFindOptionByKey(context, page, kControlProfileChoice)) : nullptr;
}

void AddProfile(DriverContext *context) {
  if (CmmGetCount(context) < CmmGetMax(context)) CmmCommandHook(context, 111, nullptr);
  else UiWarnBox(context, nullptr, kMsgProfileListFull);
}

void DeleteSelected(DriverContext *context) {
  const int selected = CmmSelectedIndex(context);
  CmmDeleteEntry(context, selected);
  if (selected >= CmmGetCount(context)) ProfileSelectItem(context, -1);
  CmmSaveSnapshot(context);
  HookBroadcastEvent(context, HOOK_EVT_CMM_REVALIDATE, nullptr);
  QualityRefreshCurrentPage(context);
}

}  // namespace

void ProfileSelectItem(DriverContext *context, int n) {
  const ItemControl *choice = ProfileChoice(context);
  ItemRuntimeDescriptor *item = choice ? ControlItem(context, choice) : nullptr;
  if (!item) return;
  if (n >= 0 && n < CmmGetCount(context)) {
    ItemWriteByOptionId(context, item, ULONG_PTR(CMM_ENTRY_VALUE_BASE + n));
    return;
  }
  HWND combo = static_cast<HWND>(choice->Window);
  if (!combo || SendMessageW(combo, CB_GETCOUNT, 0, 0) <= 0) return;
  ItemWriteByOptionId(context, item, ULONG_PTR(SendMessageW(combo, CB_GETITEMDATA, 0, 0)));
}

DWORD ProfileCommand(DriverContext *context, WORD code) {
  if (code < HOOK_CMD_CMM_FIRST || code > HOOK_CMD_CMM_LAST) return 0;
  switch (code) {
    case 111: AddProfile(context); break;
    case 112: DeleteSelected(context); break;
    case 122:
      HookBroadcastCommand(context, 113);
      QualityRefreshCurrentPage(context);
      break;
    case 123:
      HookBroadcastCommand(context, 111);
      ProfileSelectItem(context, CmmGetCount(context) - 1);
      QualityRefreshCurrentPage(context);
      break;
    default:
      // Modify, load and store by item, load the entry in force: the
      // library's own operations, unchanged in the dialogs.
      CmmCommandHook(context, code, nullptr);
      break;
  }
  return 1;
}
