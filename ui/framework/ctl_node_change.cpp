// A keyword's alert box, its check without a value change, and what an
// accepted change sets off: the keyword's rules, the refresh kind and the
// dialog page the rules name.
#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/rule_walker.h"
#include "plat/dialog.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/sheet_services.h"
#include "ui/framework/ui_alerts.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_rules.h"
#include "ui/framework/ui_work_area.h"

namespace {

// Turns a keyword's alerts and rules into message boxes, refreshes and dialog pages. CtlCheckNode
// looks for an alert and asks the user, and CtlApplyNodeChange announces a change and runs the
// rules; both can end in OpenActionDialog. The UI work area remembers which keyword's dialog is
// open, and this stops a change made in that dialog from opening it again.
constexpr DWORD kHookEventNodeApplied = 47;
constexpr DWORD kSubDialogAction = 4;
constexpr INT_PTR kSubDialogChanged = 2;
constexpr DWORD kCaptionCapacity = 260;
constexpr DWORD kTextCapacity = 1025;

HWND PageWindowOf(const PageRecord *page) { return page ? static_cast<HWND>(page->PageWindow) : nullptr; }

// Opens the dialog page a keyword's rules named; the sub-dialog code
// clears the marks when it closes.
void OpenActionDialog(DriverContext *context, PageRecord *page, const MdImKeyword *keyword, WORD pageId) {
  // Marked before the dialog opens, because changes made while it is up already reach
  // CtlApplyNodeChange and are checked against these fields.
  if (UiWorkArea *ui = UiWork(context)) {
    ui->actionDialogOpen = 1;
    ui->actionDialogNode = keyword;
  }
  if (SubDialogOpen(context, kSubDialogAction, pageId, PageWindowOf(page)) == kSubDialogChanged)
    PageRefresh(context, page, 1);
}

}  // namespace

LONG CtlConflictMessage(DriverContext *context, void *alertRecord, HWND window) {
  const auto *alert = static_cast<const MdImAlertEntry *>(alertRecord);
  if (!context || !context->work || !alert) return 0;
  const MessageRow *row = MessageFindById(context, alert->messageId);
  if (!row) return 0;
  WCHAR caption[kCaptionCapacity] = {};
  LPCWSTR shownCaption = caption;
  // A caption id of 0 selects the printer's name as the caption.
  if (const DWORD captionId = WORD(row->zero)) {
    ResGetString(context, captionId, caption, kCaptionCapacity, FALSE);
  } else {
    shownCaption = GetPrinterNameCached(context);
  }
  LPWSTR text = context->work->textBuffer;
  static_assert(sizeof(context->work->textBuffer) / sizeof(WCHAR) >= kTextCapacity);
  ResGetString(context, row->relatedId, text, kTextCapacity, FALSE);
  // Posted rather than sent, so the window handles it within the message box's own message loop.
  if (window) PostMessageW(window, WM_PAINT, 0, 0);
  // The result is the id of the button pressed; the early returns give 0, which is no button.
  return MessageBoxW(window, text, shownCaption, UINT(alert->buttons) | UINT(alert->icon));
}

LONG CtlCheckNode(DriverContext *context, PageRecord *page, const void *node) {
  const auto *keyword = static_cast<const MdImKeyword *>(node);
  // The low word is read as a signed number, so 0xFFFF counts as -1 and ends the check just as 0
  // does.
  if (!context || !keyword || SHORT(MdKeywordConditionalValue(keyword, context)) <= 0) return 0;
  const MdImAlertEntry *alerts = UiKeywordAlerts(keyword);
  const MdImAlertEntry *alert = alerts ? UiAlertFirstTrue(alerts, context) : nullptr;
  if (!alert) return 0;
  const LONG answer = CtlConflictMessage(context, const_cast<MdImAlertEntry *>(alert), PageWindowOf(page));
  // The user's answer selects the page to open; 0 means none. The answer is returned whether or
  // not a dialog was opened.
  const WORD dialog = UiAlertAnswerForNode(keyword, alert, WORD(answer), context);
  if (dialog && page) OpenActionDialog(context, page, keyword, dialog);
  return answer;
}

LONG CtlApplyNodeChange(DriverContext *context, PageRecord *page, const void *node, WORD refreshKind) {
  const auto *keyword = static_cast<const MdImKeyword *>(node);
  if (!context || !keyword) return 0;
  // A change made inside the keyword's own action dialog does not reopen it.
  if (const UiWorkArea *ui = UiWork(context); ui && ui->actionDialogOpen && ui->actionDialogNode == keyword) return 0;
  HookPageNodeEvent event{page, keyword};
  // Hooks come first, so the rules see whatever a hook has changed, and the refresh after the
  // rules shows the results of both. The dialog is last because it waits for the user.
  HookBroadcastEvent(context, kHookEventNodeApplied, &event);
  const WORD dialog = WORD(MdRunRules(keyword, context));
  UiRefreshKind(context, refreshKind);
  // The refresh has been done by now even if there is no dialog; a result of 1 says that one was
  // opened.
  if (!dialog || !page) return 0;
  OpenActionDialog(context, page, keyword, dialog);
  return 1;
}
