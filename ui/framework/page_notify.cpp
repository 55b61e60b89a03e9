// The page procedure's notifications: activation, reset, help, and the
// apply with its page-level check and the sheet-wide work that runs once
// per apply, on the first page the sheet initialised.
#include <cstring>

#include "data/model_tables.h"
#include "data/settings_sizes.h"
#include "model/feature_switches.h"
#include "plat/propsheet.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/default_section.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/lock_data.h"
#include "ui/framework/commit_on_apply.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kItemDefaultSource = 13;
constexpr WORD kItemUiStart = 1009;
constexpr WORD kItemLockInfo001 = 1233;
constexpr WORD kItemPresentUiMode = 732;
constexpr WORD kItemLockSmallPaperTray = 10417;
constexpr WORD kItemLockInfoBits = 10418;
// This is the bit PresetSaveButtons sets once the sheet's OK has become a save button.
constexpr DWORD kMaskSavePending = 0x800000;
constexpr WORD kHookCmdDocumentApply = 326;
constexpr DWORD kEventDocumentApplied = 28;

// A dialog procedure returns only whether it handled the message; the answer to the notification
// itself travels in DWLP_MSGRESULT.
void Result(HWND window, LONG_PTR value) { SetWindowLongPtrW(window, DWLP_MSGRESULT, value); }

// The small-paper tray lock follows the tray in force.
void TrayLock(DriverContext *context) {
  if (!LockTrayActive(context)) {
    ItemSetByOptionId(context, kItemLockSmallPaperTray, 0);
    return;
  }
  BYTE bits = 0;
  // If the lock bits cannot be read, or bit 0x2 is set, the item keeps the value it had.
  if (!LockReadInfoBits(context->printer, &bits, kItemLockInfoBits) || (bits & 0x2)) return;
  ItemRuntimeDescriptor *source = ItemFindDescriptor(context, kItemDefaultSource);
  const ULONG_PTR locked = ItemGetValue(context, kItemLockInfo001);
  // The table ends at a row whose option is 0. The first row whose option maps to the locked
  // source, and whose condition item is not zero, sets the lock.
  for (const SourceOptionSwapRow *row = CfgGetSourceOptionSwapTable(); row && row->option; ++row) {
    if (ItemValueFromOptionId(context, source, row->option) != locked) continue;
    if (ItemGetValue(context, row->conditionItem) == 0) continue;
    ItemSetValue(context, kItemLockSmallPaperTray, 1);
    return;
  }
}

void DeviceApplied(DriverContext *context, UiWorkArea &ui) {
  // Events 60 and 59 go out before anything is stored, and 61 or 62 afterwards, depending on
  // whether the lock default is active.
  if (ItemLockInfoOn(context) == 0 && ui.deviceSettingsChanged) {
    HookBroadcastEvent(context, 60, nullptr);
    HookBroadcastEvent(context, 59, nullptr);
    if (LockDefaultActive(context)) {
      // Both buffers must hold DmSettingsBufferSize() bytes, since that many are copied whatever
      // they contain.
      if (context->work->lockedCopy && context->settings)
        std::memcpy(context->work->lockedCopy, context->settings, DmSettingsBufferSize());
      LockDefaultDataStore(context->printer, context);
      DefaultSectionSave(context);
      HookBroadcastEvent(context, 61, nullptr);
    } else {
      HookBroadcastEvent(context, 62, nullptr);
    }
    if (!PrnIsOnServer(context)) LockWritePrinterData(context->printer, context);
  }
  // The flag is cleared even when the item lock kept the block above from running, so that change
  // is not carried into the next apply.
  ui.deviceSettingsChanged = 0;
}

// Every page may receive PSN_APPLY, so the work runs only on the page whose id is applyPageId.
// That page must also be a document or device tab, or a preset-edit page while the present UI mode
// is not 1.
void SheetWideApply(DriverContext *context, PageRecord *page, HWND window, UiWorkArea &ui) {
  const DWORD flags = page->PageFlags;
  const bool document = flags & kPageDocumentTab, device = flags & kPageDeviceTab;
  const bool presetEdit = (flags & kPagePresetEdit) && ItemGetValue(context, kItemPresentUiMode) != 1;
  if (page->PageId != ui.applyPageId || !(document || device || presetEdit)) return;
  const bool feature2 = CfgIsFeatureOn(2);
  if (document && feature2) HookBroadcastCommand(context, kHookCmdDocumentApply);
  // The tray lock is settled before CommitOnApply, so the commit finds the item's new value. It
  // reads deviceSettingsChanged, which DeviceApplied clears at the end.
  if (device && feature2 && ItemLockInfoOn(context) == 0 && ui.deviceSettingsChanged) TrayLock(context);
  if (OsIsNt5OrLater()) {
    // The sheet is told that this page holds no unsaved changes; it disables its Apply button once
    // that is true of all its pages.
    SendMessageW(GetParent(window), PSM_UNCHANGED, reinterpret_cast<WPARAM>(window), 0);
    // The start item is 0 while the commit runs and returns to 1 afterwards. In the other branch
    // it stays 0, and the next PagePropertyList sets it to 1 again.
    ItemSetByOptionId(context, kItemUiStart, 0);
    CommitOnApply(context);
    ItemSetByOptionId(context, kItemUiStart, 1);
  } else {
    ItemSetByOptionId(context, kItemUiStart, 0);
  }
  ItemChangeMarksClear(context);
  PageRefresh(context, page, 1);
  if (document) HookBroadcastEvent(context, kEventDocumentApplied, nullptr);
  if (device && feature2) DeviceApplied(context, ui);
}

// An apply ends in one of three ways: turned into a preset save, refused by the page check, or
// accepted. Every exit after applyInProgress is raised must lower it again.
void Apply(DriverContext *context, PageRecord *page, HWND window) {
  UiWorkArea *ui = UiWork(context);
  if (!ui) return;
  ui->applyInProgress = 1;
  if (ChangeMaskGet(context) & kMaskSavePending) {
    // The apply is refused so that the sheet stays open. The save command is posted, not sent, so
    // it runs only after this notification has returned.
    Result(window, PSNRET_INVALID_NOCHANGEPAGE);
    // When both buttons exist, OK is the one with the "save new" id, so that command wins. When
    // only "save" was asked for, no window has that id and the plain save is posted.
    const bool saveNew = GetDlgItem(GetParent(window), kCmdSaveNewPreset) != nullptr;
    PostMessageW(window, WM_COMMAND, saveNew ? kCmdSaveNewPreset : kCmdSavePreset, 0);
    ui->applyInProgress = 0;
    return;
  }
  if (PageCheckRefused(context, page)) {
    // The page on screen need not be the one being applied, so the refresh goes to the sheet's
    // current page.
    HWND current = reinterpret_cast<HWND>(SendMessageW(GetParent(window), PSM_GETCURRENTPAGEHWND, 0, 0));
    PageRefresh(context, CtlFindPageByHwnd(context, current), 1);
    Result(window, PSNRET_INVALID_NOCHANGEPAGE);
    ui->applyInProgress = 0;
    return;
  }
  Result(window, PSNRET_NOERROR);
  // This records that the user accepted the dialog; PSN_RESET sets it back to 0 on cancel.
  context->work->dialogAccepted = 1;
  if (page) SheetWideApply(context, page, window, *ui);
  ui->applyInProgress = 0;
}

}  // namespace

// Only PSN_APPLY returns TRUE, because only it leaves an answer in DWLP_MSGRESULT. The others
// return FALSE, which lets the sheet go on as usual.
INT_PTR PageOnNotify(DriverContext *context, PageRecord *page, HWND window, const NMHDR *header) {
  switch (header->code) {
    case PSN_SETACTIVE:
      if (page) {
        context->activePageId = page->PageId;
        PageRefresh(context, page, 1);
      }
      break;
    case PSN_RESET: context->work->dialogAccepted = 0; break;
    case PSN_HELP: PageShowHelp(context, page, window); break;
    case PSN_APPLY: Apply(context, page, window); return TRUE;
  }
  return FALSE;
}
