// The option-list refresh: both conditions of a keyword and of every option
// of its list, answered from a per-context evaluation plan. The plan is the
// model's conditions compiled once for the context: each condition found
// for its keyword and option, each item cell resolved to where and how its
// value is read. It is rebuilt whenever the context's model image or item
// rows are not the ones it was made from, and every answer is the one
// MdEvalOptionCond and MdEvalOptionCond2 give.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;
struct MdEvalPlan;

// Writes condition 1 and 2 of the keyword at place 0 and of its options at
// places 1..n, in list order (PickOne and PickMany keywords have options;
// others only place 0). Returns the places the keyword needs: when that is
// more than capacity, nothing is written. 0 for no keyword or context.
LONG MdRefreshKeywordConds(const MdImKeyword *keyword, DriverContext *context, DWORD *cond1, DWORD *cond2,
                           LONG capacity);

// The context's plan, built or rebuilt when it is missing or stale; null
// when the context has no image, rows or memory for it.
MdEvalPlan *MdEvalPlanOf(DriverContext *context);
void MdEvalPlanFree(MdEvalPlan *plan);
