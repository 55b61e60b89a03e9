// The option dialog's fix-up rules over the static rule table: finding a
// rule by its check-list row, switching it, and switching on what a
// switched-on option needs.
#include "data/ui_tables.h"
#include "settings/item_store.h"
#include "ui/framework/ui_environment.h"
#include "ui/pages/option_module.h"

namespace {

// The list ends at the first entry whose item is 0; a null list writes nothing.
void WriteList(DriverContext *context, const OptionSetting *list) {
  for (const OptionSetting *s = list; s && s->item; ++s) ItemSetByOptionId(context, s->item, ULONG_PTR(s->optionId));
}

void SwitchOn(DriverContext *context, const OptionRule *rule) {
  ItemSetByOptionId(context, rule->item, ULONG_PTR(rule->value));
  if (rule->item2) ItemSetByOptionId(context, rule->item2, ULONG_PTR(rule->value2));
}

}  // namespace

// Key 0 marks the end of the table, so it can never name a rule. With duplicate keys the first row
// wins.
const OptionRule *OptionRuleFind(WORD key) {
  if (key == 0) return nullptr;
  for (const OptionRule *r = OptionRuleTableGet(); r && r->key; ++r)
    if (r->key == key) return r;
  return nullptr;
}

bool OptionRuleIsOn(DriverContext *context, const OptionRule *rule) {
  if (!rule) return false;
  if (ItemGetOptionId(context, rule->item) != ULONG_PTR(LONG_PTR(rule->value))) return false;
  return !rule->item2 || ItemGetOptionId(context, rule->item2) == ULONG_PTR(LONG_PTR(rule->value2));
}

// A rule with two items of which only one matches counts as off, so toggling it completes the pair
// instead of clearing it.
void OptionRuleToggle(DriverContext *context, const OptionRule *rule) {
  if (!rule) return;
  if (!OptionRuleIsOn(context, rule)) {
    SwitchOn(context, rule);
    WriteList(context, rule->onList);
    return;
  }
  // The off value is the other one of the pair 0 and 1: a rule with value 1 writes 0, one with
  // value 0 writes 1. The second item changes only if the off list names it.
  ItemSetByOptionId(context, rule->item, ULONG_PTR(LONG_PTR(1 - rule->value)));
  WriteList(context, rule->offList);
}

// The table is walked once, so a rule switched on here has its own requirements checked in this
// call only if its row comes later.
DWORD OptionRulesApply(DriverContext *context, const OptionRule *changed) {
  DWORD flags = 0;
  for (const OptionRule *r = OptionRuleTableGet(); r && r->key; ++r) {
    if (!r->requirements || !OptionRuleIsOn(context, r)) continue;
    bool satisfied = false;
    // One requirement that is on is enough. A key without a rule counts as off.
    for (const OptionRequirement *q = r->requirements; q->item && !satisfied; ++q)
      satisfied = OptionRuleIsOn(context, OptionRuleFind(q->ruleKey));
    if (satisfied) continue;
    const OptionRule *taken = OptionRuleFind(r->requirements[0].ruleKey);
    // The first alternative is preferred, unless it is the rule just toggled: if A or B is needed
    // and the user switches A off while B is off, B comes on, as choosing A would undo the click.
    // The item test keeps an empty list from being read past its end.
    if ((!taken || taken == changed) && r->requirements[0].item) taken = OptionRuleFind(r->requirements[1].ruleKey);
    if (!taken) continue;
    SwitchOn(context, taken);
    if (taken->rebuildTrays) flags |= kOptionRebuildTrays;
    if (taken->redrawList) flags |= kOptionRedrawList;
  }
  return flags;
}
