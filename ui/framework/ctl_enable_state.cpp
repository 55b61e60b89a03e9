/*
 * Works out a control's hide and disable states from its keyword's conditions and tells whether
 * they may differ from what CtlState holds. The keyword's own condition is asked first; only pick
 * keywords go on to the option whose id is the control id. The two "changed" functions compare the
 * fresh state with the stored bits, then search the conditions for items marked as changed. None
 * of these functions writes CtlState, though a hook asked for the disable state may do so.
 */
#include "ui/framework/ctl_enable_state.h"

#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/md_cond.h"
#include "model/model_image.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "ui/framework/item_change_marks.h"

namespace {

constexpr WORD kEmfSpoolCheck = 2478;

const MdImKeyword *KeywordOf(const ItemControl *control) {
  return control ? static_cast<const MdImKeyword *>(control->Node) : nullptr;
}

bool IsPick(const MdImKeyword *keyword) {
  const WORD type = keyword->type & 0xFF;
  return type == kKeywordPickOne || type == kKeywordPickMany;
}

// Condition 1 (hide) or 2 (disable) of the keyword and of each option
// entry: 1 when any of them names a changed item.
BOOL ConditionsReferToChange(DriverContext *context, const MdImKeyword *keyword, int which) {
  const auto *record = keyword ? MdPtr<const MdImExclusive>(keyword->exclusive) : nullptr;
  if (!record) return FALSE;
  // `which` must be 1 or 2: it selects the keyword's own condition here and indexes `judges` from
  // 0 below.
  if (CondRefersToChangedItem(context, MdPtr<const void>(which == 1 ? record->judge1 : record->judge2))) return TRUE;
  for (const auto *e = MdPtr<const MdImItemEntry>(record->items); e; e = MdPtr<const MdImItemEntry>(e->next))
    if (CondRefersToChangedItem(context, MdPtr<const void>(e->judges[which - 1]))) return TRUE;
  return FALSE;
}

}  // namespace

WORD CtlNodeValueId(const MdImKeyword *keyword, const void *option, const void **conditions) {
  WORD id = 0;
  if (keyword && option) {
    const WORD type = keyword->type & 0xFF;
    if (type == kKeywordPickOne || type == kKeywordPickMany) {
      id = WORD(static_cast<const MdImOption *>(option)->id);
    } else if (type == kKeywordString) {
      // Copied as bytes, so the record needs no particular alignment.
      std::memcpy(&id, option, sizeof id);
    }
  }
  if (conditions) {
    const auto *record = keyword ? MdPtr<const MdImExclusive>(keyword->exclusive) : nullptr;
    *conditions = id && record && record->items ? MdPtr<const void>(record->items) : nullptr;
  }
  return id;
}

DWORD CtlNodeHideState(DriverContext *context, const MdImKeyword *keyword, WORD controlId) {
  if (!keyword) return 0;
  // This control id answers 1 whatever its conditions say, as long as it has a keyword.
  if (controlId == kEmfSpoolCheck) return 1;
  const DWORD own = MdEvalOptionCond(keyword, 0, context);
  if (own) return own;
  return IsPick(keyword) ? MdEvalOptionCond(keyword, controlId, context) : 0;
}

DWORD CtlEvalDisableState(DriverContext *context, PageRecord *page, ItemControl *control) {
  if (!control) return 0;
  HookControlEnableEvent event{control, page, 0};
  // The hooks are asked before the keyword is tested, so they also hear of controls that have
  // none.
  HookBroadcastEvent(context, HOOK_EVT_CONTROL_ENABLE, &event);
  const MdImKeyword *keyword = KeywordOf(control);
  // A hook that answered keeps the state as it stands (it may have set it).
  if (event.handled || !keyword) return (control->CtlState >> 2) & 0x3;
  // Option id 0 stands for the keyword itself; its nonzero answer wins and the option is not
  // evaluated.
  DWORD result = MdEvalOptionCond2(keyword, 0, context);
  if (!result && IsPick(keyword)) result = MdEvalOptionCond2(keyword, control->ControlId, context);
  return result;
}

// The cells form an array with no count. The scan ends only at a cell of kind 10 or an end
// operator, so a condition must contain one of them. A null condition refers to nothing.
BOOL CondRefersToChangedItem(DriverContext *context, const void *condition) {
  const auto *cell = static_cast<const CondCell *>(condition);
  for (; cell; ++cell) {
    if (cell->kind == 10 || (cell->kind == MD_CELL_OP && cell->value == MD_OP_END)) return FALSE;
    if (cell->kind != MD_CELL_ITEM) continue;
    const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, cell->value);
    // Items without a descriptor are passed over, and marks other than exactly 1 do not count as a
    // change.
    if (d && ItemChangeMarks(context, d) == 1) return TRUE;
  }
  return FALSE;
}

BOOL CtlHideStateChanged(DriverContext *context, ItemControl *control) {
  if (!control) return FALSE;
  const MdImKeyword *keyword = KeywordOf(control);
  // Bits 0-1 hold the stored hide state. When they already equal the fresh value, a changed item
  // in a condition still gives TRUE.
  if ((control->CtlState & 0x3) != CtlNodeHideState(context, keyword, control->ControlId)) return TRUE;
  return ConditionsReferToChange(context, keyword, 1);
}

BOOL CtlDisableStateChanged(DriverContext *context, PageRecord *page, ItemControl *control) {
  if (!control) return FALSE;
  // Each call broadcasts the enable event through CtlEvalDisableState, so even this query reaches
  // the hooks.
  if (((control->CtlState >> 2) & 0x3) != CtlEvalDisableState(context, page, control)) return TRUE;
  return ConditionsReferToChange(context, KeywordOf(control), 2);
}
