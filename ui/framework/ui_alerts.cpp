/*
 * Answers questions about a control from the condition and rule lists attached to its keyword in
 * the model image. For alerts, a caller takes the keyword's list, finds the first entry whose
 * condition holds and passes the user's answer back to run that answer's rules. For the lock mark,
 * LockCondition picks the expression, and the same evaluator decides it. Links inside the image
 * are resolved through MdPtr before use.
 */
#include "ui/framework/ui_alerts.h"

#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/feature_switches.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/window.h"
#include "settings/item_store.h"
#include "ui/framework/ui_rules.h"

namespace {

constexpr WORD kFeatureLockMark = 2;

const MdImExclusive *OptionDataOf(const MdImKeyword *keyword) {
  return keyword ? MdPtr<const MdImExclusive>(keyword->exclusive) : nullptr;
}

// Id 0 selects the option data's own condition, any other id that option's; an id not listed gives
// null.
const void *LockCondition(const MdImExclusive *data, WORD optionId) {
  if (!data) return nullptr;
  if (optionId == 0) return MdPtr<const void>(data->judge3);
  const MdImItemEntry *option = MdFindOption(data, optionId);
  return option ? MdPtr<const void>(option->judges[2]) : nullptr;
}

}  // namespace

const MdImAlertEntry *UiKeywordAlerts(const MdImKeyword *keyword) {
  const MdImExclusive *data = OptionDataOf(keyword);
  return data ? MdPtr<const MdImAlertEntry>(data->alerts) : nullptr;
}

const MdImAlertEntry *UiAlertFirstTrue(const MdImAlertEntry *first, DriverContext *context) {
  // List order is priority: later entries are not evaluated once one holds.
  for (const MdImAlertEntry *e = first; e; e = MdPtr<const MdImAlertEntry>(e->next))
    if (MdEvalExpr(MdPtr<const void>(e->judge), context)) return e;
  return nullptr;
}

WORD UiAlertRunAnswer(const MdImAlertEntry *alert, WORD answer, DriverContext *context) {
  if (!alert) return 0;
  const MdImAlertActionEntry *entry = MdPtr<const MdImAlertActionEntry>(alert->alertActions);
  while (entry && entry->symbol != answer) entry = MdPtr<const MdImAlertActionEntry>(entry->next);
  if (!entry) return 0;
  // The rules run before the page is looked up, and their result is returned even if the page has
  // no window and the focus stays put.
  const WORD result = UiMdWalkRules(MdPtr<const MdImTransactEntry>(entry->transacts), context);
  const PageRecord *page = GroupFind(context, entry->pageId);
  if (page && page->PageWindow) SetFocus(GetDlgItem(static_cast<HWND>(page->PageWindow), entry->controlId));
  return result;
}

// The node is not needed, since the alert entry carries its own actions.
WORD UiAlertAnswerForNode(const MdImKeyword *, const MdImAlertEntry *alert, WORD answer, DriverContext *context) {
  return UiAlertRunAnswer(alert, answer, context);
}

BOOL UiCtlInfoMarkShown(DriverContext *context, const ItemControl *control) {
  // The feature switch and a lock text on the control are both required before any condition is
  // evaluated.
  if (!control || !CfgIsFeatureOn(kFeatureLockMark) || control->LockStringId == 0) return FALSE;
  const auto *keyword = static_cast<const MdImKeyword *>(control->Node);
  if (const MdImExclusive *data = OptionDataOf(keyword)) {
    // The most specific condition present decides alone: the option's, then the keyword's own.
    // When it is false the mark stays hidden, and the lock item below is not consulted.
    if (LockCondition(data, control->ControlId)) return UiKeywordLockCond(keyword, control->ControlId, context) != 0;
    if (data->judge3) return UiKeywordLockCond(keyword, 0, context) != 0;
  }
  // Reached only when neither condition exists; a LockItem of 0 means the control has no such
  // item.
  return control->LockItem != 0 && ItemGetValue(context, control->LockItem) != 0;
}

DWORD UiKeywordLockCond(const MdImKeyword *keyword, WORD optionId, DriverContext *context) {
  return UiKeywordLockCondOf(OptionDataOf(keyword), optionId, context);
}

DWORD UiKeywordLockCondOf(const MdImExclusive *optionData, WORD optionId, DriverContext *context) {
  return MdEvalExpr(LockCondition(optionData, optionId), context);
}
