// A control's new value: written to its item, checked against the alerts
// of its keyword, kept or withdrawn by the user's answer, then propagated.
#include "data/model_tables.h"
#include "data/vocabulary_binding.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/settings_history.h"
#include "settings/work_area.h"
#include "ui/framework/export_services.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_alerts.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr WORD kItemPresetNo = 37;     // qdmPresetNo: option id 119 + preset index
constexpr WORD kItemPrintMethod = 209;  // qdmPrnMethod
// Option ids and preset indexes differ by this base: option 122 is preset index 3.
constexpr WORD kFirstPresetOption = 119;
constexpr WORD kControlPresetIcons = 2001;
constexpr WORD kTypeNumberEdit = 63;
constexpr DWORD kHookEventValueRefused = 42;
constexpr UINT kButtonsOkCancel = 1;
constexpr UINT kIconInformation = 64;

// The alert test; while the sheet applies, rules evaluated by the test must
// not leave the item table changed.
SHORT ApplyingAlert(DriverContext *context, const MdImKeyword *keyword) {
  const UiWorkArea *ui = UiWork(context);
  // Without an apply in progress there is no snapshot: item changes made by the rules stay, and
  // PresetResync picks up a switched preset afterwards.
  ItemTableCopy *saved = ui && ui->applyInProgress ? ItemTableSnapshot(context) : nullptr;
  // The cut to a signed 16-bit value counts: 0x8000 and above turn negative, which
  // CtlOnValueChange takes as no alert, like 0.
  const SHORT message = SHORT(MdKeywordConditionalValue(keyword, context));
  if (saved) ItemTableRestore(context, saved);
  return message;
}

// The proof and hold methods' alerts for a missing user id run their
// answer and leave the value as it is.
bool PrintMethodException(DriverContext *context, const MdImAlertEntry *alert) {
  const MessageRow *row = MessageFindById(context, alert->messageId);
  if (!row) return false;
  const ULONG_PTR method = ItemGetOptionId(context, kItemPrintMethod);
  auto is = [&](uint16_t methodId, uint16_t textId) {
    const uint16_t option = VocabularyBoundOption(kBindPrintMethod, methodId);
    const uint16_t text = VocabularyBoundString(kBindAlertText, textId);
    // Both ids go through the vocabulary first. Without the tests for 0, an option with no binding
    // would match a method that reads as 0.
    return option && method == option && text && row->relatedId == text;
  };
  return is(56, 10011) || is(56, 10012) || is(13360, 12061);
}

// Two shapes of alert let the new value stand: OK/Cancel answered with OK, and an information box
// with buttons 0, whatever its answer. With buttons 0 and another icon the value is refused even
// after OK.
bool Accepted(const MdImAlertEntry *alert, LONG answer) {
  if (alert->buttons == kButtonsOkCancel) return answer == IDOK;
  return alert->buttons == 0 && alert->icon == kIconInformation;
}

// A rule that switched the preset loads that preset and shows it chosen.
void PresetResync(DriverContext *context, PageRecord *page, ULONG_PTR before) {
  const ULONG_PTR now = ItemGetOptionId(context, kItemPresetNo);
  if (now == before) return;
  const int index = int(now) - kFirstPresetOption;
  PresetSelect(context, index);
  // Stores the id held in `now` again after the load, so the item names this preset whatever the
  // load wrote to it.
  ItemSetByOptionId(context, kItemPresetNo, ULONG_PTR(index + kFirstPresetOption));
  const ItemControl *icons = GroupFindOptionByKey(context, page, kControlPresetIcons);
  if (!icons) return;
  // LB_SETCURSEL sends the parent no selection notification, so this does not come back as another
  // value change.
  if (icons->Window) SendMessageW(static_cast<HWND>(icons->Window), LB_SETCURSEL, WPARAM(index), 0);
  PageRefresh(context, page, 1);
}

}  // namespace

ULONG_PTR CtlGetValue(DriverContext *context, const ItemControl *control) {
  return ItemReadOptionId(context, ControlItem(context, control));
}

// Returns 1 only when the value was refused; 0 also covers missing arguments and a control without
// a keyword. With `store` other than 1 nothing is written here, so a refusal puts nothing back.
LONG CtlOnValueChange(DriverContext *context, PageRecord *page, ItemControl *control, ULONG_PTR value, int store) {
  if (!page || !context || !control) return 0;
  TipHide(context, nullptr, static_cast<HWND>(page->PageWindow), 0, 0);
  ULONG_PTR previous = 0;
  if (store == 1) {
    previous = CtlGetValue(context, control);
    ItemSetByControl(context, control, value);
  }
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  if (!keyword) return 0;
  // Read after the store, so a control that sets the preset item itself does not count as a
  // switch; only later changes do.
  const ULONG_PTR preset = ItemGetOptionId(context, kItemPresetNo);

  if (ApplyingAlert(context, keyword) <= 0) {
    CtlApplyNodeChange(context, page, keyword, control->RefreshKind);
    PresetResync(context, page, preset);
    return 0;
  }
  const MdImAlertEntry *alert = UiAlertFirstTrue(UiKeywordAlerts(keyword), context);
  if (!alert) return 0;

  LONG answer;
  if (control->Type == kTypeNumberEdit) {
    // The page shows the box once the typing is over.
    PostMessageW(static_cast<HWND>(page->PageWindow), kMsgConflictLater, control->ControlId,
                 reinterpret_cast<LPARAM>(alert));
    // OK is assumed before the user has seen the box, so an OK/Cancel alert keeps the typed value.
    // The posted message carries the alert's address, not a copy, so the entry must outlive the
    // message.
    answer = IDOK;
  } else {
    answer = CtlConflictMessage(context, const_cast<MdImAlertEntry *>(alert), static_cast<HWND>(page->PageWindow));
  }

  // Tested before Accepted, so here even Cancel keeps the value.
  if (PrintMethodException(context, alert)) {
    UiAlertAnswerForNode(keyword, alert, WORD(answer), context);
    return 0;
  }
  if (Accepted(alert, answer)) {
    UiAlertAnswerForNode(keyword, alert, WORD(answer), context);
    PresetResync(context, page, preset);
    return 0;
  }
  // The old value goes back before the answer and the hooks run, so they find the withdrawn state.
  if (store == 1) ItemSetByControl(context, control, previous);
  UiAlertAnswerForNode(keyword, alert, WORD(answer), context);
  HookBroadcastEvent(context, kHookEventValueRefused, nullptr);
  PresetResync(context, page, preset);
  CtlHookChain(context, page, control, kMsgValueRefused, alert->messageId, 0);
  return 1;
}

LONG CtlStoreAndCheck(DriverContext *context, PageRecord *page, ItemControl *control, ULONG_PTR value) {
  return CtlOnValueChange(context, page, control, value, 1);
}
