// The option-list refresh: both conditions of a keyword and of every option
// of its list, answered from a per-context evaluation plan. The plan is the
// model's conditions compiled for the context, a keyword at a time the
// first time it is asked for: each condition found for its keyword and
// option, each item cell resolved to where and how its value is read. It is
// started again whenever the context's model image or item rows are not
// the ones it was made from, and every answer is the one MdEvalOptionCond
// and MdEvalOptionCond2 give.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;
struct MdEvalPlan;

// Writes condition 1 and 2 of the keyword at place 0 and of its options at
// places 1..n, in list order (PickOne and PickMany keywords have options;
// others only place 0); a null array is a condition not asked for. Returns
// the places the keyword needs: when that is more than capacity, nothing is
// written. 0 for no keyword or context.
LONG MdRefreshKeywordConds(const MdImKeyword *keyword, DriverContext *context, DWORD *cond1, DWORD *cond2,
                           LONG capacity);

// Condition 1 and 2 of the keyword (option 0) or of one of its options, as
// MdEvalOptionCond and MdEvalOptionCond2 give them, into those not null:
// from the plan when it already holds the keyword, else from the evaluator.
void MdOptionConds(const MdImKeyword *keyword, WORD optionId, DriverContext *context, DWORD *cond1, DWORD *cond2);

// Condition 1 of each option of a PickOne or PickMany keyword's list, in
// list order, as MdEvalOptionCond gives it: the count of options written,
// or -1 when the plan cannot give them (another kind of keyword, more
// options than capacity, no plan or stack for it) and the caller asks the
// evaluator one option at a time.
LONG MdOptionsHidden(const MdImKeyword *keyword, DriverContext *context, DWORD *hidden, LONG capacity);

// Condition 1 of a keyword's options asked in list order, as a list walk
// asks it: all at once from the plan when it gives them, else each from
// the evaluator.
constexpr LONG kMdListedOptions = 256;
struct MdHiddenOptions {
  LONG known;  // options whose answer is held; -1 until started
  DWORD hidden[kMdListedOptions];
};
void MdHiddenOptionsStart(MdHiddenOptions *list, const MdImKeyword *keyword, DriverContext *context);
// The option at the place (0 the first of the list) with that id.
DWORD MdHiddenOptionAt(const MdHiddenOptions *list, const MdImKeyword *keyword, LONG place, WORD optionId,
                       DriverContext *context);

// The context's plan, started again when it is missing or stale; null
// when the context has no image, rows or memory for it.
MdEvalPlan *MdEvalPlanOf(DriverContext *context);
void MdEvalPlanFree(MdEvalPlan *plan);
