// The walk over Transact entries and their actions.
#include "model/rule_walker.h"

#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/item_store.h"
#include "settings/settings_variants.h"

WORD MdWalkRules(const MdImTransactEntry *first, DriverContext *context) {
  return MdWalkRulesWith(first, context, nullptr);
}

WORD MdWalkRulesWith(const MdImTransactEntry *first, DriverContext *context, MdActionHook hook) {
  const void *previous = nullptr;
  DWORD previousResult = 0;
  bool havePrevious = false;
  for (const MdImTransactEntry *e = first; e; e = MdPtr<const MdImTransactEntry>(e->next)) {
    const void *condition = MdPtr<const void>(e->judge);
    // An entry without a condition runs its actions. It also leaves null in previous, so for
    // conditions A (false), none, A the second A is evaluated again.
    DWORD result = 1;
    if (condition) {
      // A run of entries under one false condition is skipped without
      // evaluating it again.
      if (havePrevious && condition == previous && previousResult == 0) continue;
      result = MdEvalExpr(condition, context);
    }
    // Only a false result is reused. After a true one, the next entry with the same condition is
    // evaluated afresh, because the actions in between may have changed the items it reads.
    previous = condition;
    previousResult = result;
    havePrevious = true;
    if (!result) continue;
    // Later actions see the items as the earlier ones left them.
    for (auto *a = MdPtr<const MdImActionEntry>(e->actions); a; a = MdPtr<const MdImActionEntry>(a->next)) {
      // A page action ends the whole walk: the remaining actions and entries do not run, while
      // items already set keep their new values.
      if (a->targetKind == 1) return a->targetId;
      if (hook && hook(context, a)) continue;
      ItemSetFromOptionOrResource(context, a->targetId, DWORD(a->value));
    }
  }
  return 0;
}

WORD MdRunRules(const MdImKeyword *keyword, DriverContext *context) {
  // A null keyword or a missing record gives 0, the same answer as a walk that reached no page
  // action.
  const MdImExclusive *record = keyword ? MdPtr<const MdImExclusive>(keyword->exclusive) : nullptr;
  return record ? SettingsVariantsGet().walkRules(MdPtr<const MdImTransactEntry>(record->transact1), context) : 0;
}

WORD MdRunCondNodeRules(WORD symbol, WORD unused, DriverContext *context) {
  const MdImExclusive *record = MdFindCondNode(symbol, context);
  return record ? SettingsVariantsGet().walkRules(MdPtr<const MdImTransactEntry>(record->transact1), context) : 0;
}
