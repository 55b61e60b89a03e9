// Entry points of the ten setting-hook modules. Each answers the codes it
// owns; a module whose work lives elsewhere answers nothing yet.
#include "model/hook_modules.h"

#include "data/item_descriptor.h"
#include "model/cmm_profiles.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kItemCopies = 12;                  // dmCopies
constexpr WORD kItemSeparationSheetCycle = 411;   // qdmSeparationSheetCycle
constexpr WORD kJudgeCopiesBelowCycle = 1445;     // first judge item of the limit module
constexpr WORD kJudgeCmmFirst = 1333, kJudgeCmmLast = 1348;  // judge items of the colour-matching module

}  // namespace

DWORD StampCommandHook(DriverContext *context, WORD code, void *state) {
  // Re-saving the selected stamp is answered whenever the code is sent.
  return code == HOOK_CMD_STAMP_RESAVE ? 1 : 0;
}

DWORD TrueTypeEventHook(DriverContext *context, DWORD code, void *record, void *state) { return 0; }

DWORD LockCommandHook(DriverContext *context, WORD code, void *state) { return 0; }
DWORD LockEventHook(DriverContext *context, DWORD code, void *record, void *state) { return 0; }

DWORD LimitEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  switch (code) {
    case HOOK_EVT_OPTION_ANSWER:  // fetch the extended tray answers too
      if (record) static_cast<HookWordEvent *>(record)->word = 1;
      return 1;
    case HOOK_EVT_LIST_RESOLUTIONS:  // list only the resolutions the rules allow
      if (record) static_cast<HookPointerEvent *>(record)->word = nullptr;
      return 1;
    case HOOK_EVT_STANDARD_PAPER_CLASS:  // this model's standard size class
      if (record) static_cast<HookWordEvent *>(record)->word = 1;
      return 1;
    case HOOK_EVT_SUBDIALOG_CANCEL:  // the record is the dialog's page
      CmmRestoreSnapshot(context, static_cast<const PageRecord *>(record));
      return 1;
    case HOOK_EVT_SUBDIALOG_OK:
      CmmClearSnapshot(context, static_cast<const PageRecord *>(record));
      return 1;
    default:
      return 0;
  }
}

DWORD LimitCommandHook(DriverContext *context, WORD code, void *state) {
  if (code != HOOK_CMD_COPIES_TO_SEPARATION) return 0;
  ItemSetValue(context, kItemSeparationSheetCycle, ItemGetValue(context, kItemCopies));
  return 1;
}

DWORD HookGetVirtualItemValue(DriverContext *context, WORD itemId) {
  if (itemId >= kJudgeCmmFirst && itemId <= kJudgeCmmLast) return CmmJudgeItemValue(context, itemId);
  if (itemId == kJudgeCopiesBelowCycle) {
    auto copies = static_cast<int16_t>(ItemGetValue(context, kItemCopies));
    auto cycle = static_cast<int16_t>(ItemGetValue(context, kItemSeparationSheetCycle));
    return copies < cycle ? 1 : 0;
  }
  return 0;
}
