/*
 * The filter given to the rule walk takes actions on the built-in function item and runs their
 * value as a refresh kind; for other targets it returns false and does nothing.
 */
#include "ui/framework/ui_rules.h"

#include "model/model_image.h"
#include "model/rule_walker.h"
#include "settings/change_masks.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"

namespace {

constexpr DWORD kMaskFullRefresh = 0x10000000;

bool BuiltInAction(DriverContext *context, const MdImActionEntry *action) {
  if (action->targetId != kItemBuiltInFunc) return false;
  UiRefreshKind(context, WORD(action->value));
  return true;
}

}  // namespace

WORD UiMdWalkRules(const MdImTransactEntry *first, DriverContext *context) {
  return MdWalkRulesWith(first, context, BuiltInAction);
}

void UiRefreshKind(DriverContext *context, DWORD kind) {
  if (!context) return;
  // Only the low 16 bits choose the case, so 0x10002 acts as 2.
  WORD k = WORD(kind);
  switch (k) {
    case 1:
    case 3:
    case 4:
      PaperChangeNotify(context, k);
      break;
    case 2:
      ChangeMaskSet(context, kMaskFullRefresh);
      break;
    default:
      HookBroadcastCommand(context, k);
      break;
  }
}
