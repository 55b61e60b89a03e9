// Entry points of the small hook modules (stamps, TrueType substitution) and
// the judge-hook items. The larger modules keep theirs beside their work.
#include "model/hook_modules.h"

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model/cmm_profiles.h"
#include "model/limit_module.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kItemFuncSelectWaterMark = 60;  // qdmFuncSelectWaterMark
constexpr WORD kItemWmId = 118;                // qdmWmID
constexpr WORD kItemCallSrc = 726;             // qdmCallSrc
constexpr WORD kControlTtfDeviceFont = 2384;   // QMD_IDC_TTF_CHOICE_DEVICEFONT
constexpr WORD kPageUserTtf = 4004;            // QMD_IDD_DIALOG_USER_TTF
constexpr WORD kJudgeCmmFirst = 1333, kJudgeCmmLast = 1348;      // judge items of the colour-matching module
constexpr WORD kJudgeLimitFirst = 1445, kJudgeLimitLast = 1460;  // judge items of the limit module

}  // namespace

DWORD StampCommandHook(DriverContext *context, WORD code, void *state) {
  if (code != HOOK_CMD_STAMP_RESAVE) return 0;
  // The selected stamp is saved again only when it is one of the list.
  const int stamp = int(WORD(ItemGetOptionId(context, kItemWmId)));
  if (ItemGetValue(context, kItemFuncSelectWaterMark) && stamp < StampGetCount(context)) StampSave(context, stamp);
  return 1;
}

DWORD TrueTypeEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  if (code != HOOK_EVT_CONTROL_ENABLE || !record) return 0;
  auto *event = static_cast<HookControlEnableEvent *>(record);
  ItemControl *control = event->control;
  if (!control || control->ControlId != kControlTtfDeviceFont) return 0;
  // The device-font choice is disabled for call source 0 and always in the
  // TrueType dialog; the module answers for that control either way.
  if (ItemGetValue(context, kItemCallSrc) == 0 || (event->page && event->page->PageId == kPageUserTtf)) {
    control->CtlState = uint16_t((control->CtlState & ~0xCu) | 0x4u);
    event->handled = 1;
  }
  return 1;
}

DWORD HookGetVirtualItemValue(DriverContext *context, WORD itemId) {
  if (itemId >= kJudgeCmmFirst && itemId <= kJudgeCmmLast) return CmmJudgeItemValue(context, itemId);
  if (itemId >= kJudgeLimitFirst && itemId <= kJudgeLimitLast) return LimitJudgeValue(context, itemId);
  return 0;
}
