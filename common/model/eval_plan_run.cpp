// Running the evaluation plan: the option-list refresh of a keyword.
#include "model/eval_plan.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "model/condition_evaluator.h"
#include "model/eval_plan_internal.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/context_memo.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

namespace {

using namespace evalplan;

inline uint32_t Load16(const BYTE *p) { return uint32_t(p[0] | (p[1] << 8)); }
inline uint32_t Load32(const BYTE *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One refresh: the context, where its evaluator stack stands, and the
// current settings as the item store reads them: each area's first byte
// and the bytes from there to the buffer's end (0 for a buffer that is
// missing or an area that starts past it; area 0 has none).
struct Runner {
  DriverContext *context;
  WorkArea *work;
  int entry;
  const BYTE *area[4];
  uint32_t room[4];
  LONG stack[kMdEvalStackValues];

  void Settings() {
    const BYTE *settings = context->settings;
    const uint32_t bytes = work->settingsBytes ? work->settingsBytes : kDmSettingsBufferSize;
    room[0] = 0;
    area[0] = settings;
    for (uint32_t a = 1; a <= 3; ++a) {
      const uint32_t base = settings ? Load16(settings + AreaBaseWordOffset(a)) : 0;
      area[a] = settings + base;
      room[a] = settings && base <= bytes ? bytes - base : 0;
    }
  }
};

// A plain item's value, as the item store reads it: 0 when its bytes are
// not wholly inside the buffer.
inline DWORD ReadPlain(const Step &t, const Runner &r) {
  const uint32_t a = AreaOf(t);
  if (uint32_t(t.where) + t.extent > r.room[a]) return 0;
  const BYTE *p = r.area[a] + t.where;
  switch (ReadOf(t)) {
    case kReadU16: return Load16(p);
    case kReadU8: return p[0];
    case kReadU32: return Load32(p);
    case kReadI16: return uint32_t(int32_t(int16_t(Load16(p))));
    case kReadI8: return uint32_t(int32_t(int8_t(p[0])));
    case kReadBit: return (p[t.bit / 8] >> (t.bit % 8)) & 1u;
    default: return 0;
  }
}


DWORD RunSteps(const Step *step, Runner &r) {
  LONG *stack = r.stack;
  int top = 0;
  DWORD last = 0;
  for (;; ++step) {
    switch (step->code) {
      case kItem:
      case kItemEq:
        if (ReadOf(*step) == kReadGeneric) {
          // Nested evaluations (computed items) take the stack above this
          // one's values, as they would under the evaluator.
          r.work->evalTop = SHORT(r.entry + top);
          const bool read = MdEvalItemCellValue(r.context, step->where, &last);
          r.work->evalTop = SHORT(r.entry);
          r.Settings();
          if (!read) return 0;
        } else {
          last = ReadPlain(*step, r);
        }
        stack[top++] = LONG(step->code == kItemEq ? DWORD(last == step->value) : last);
        break;
      case kLast: stack[top++] = LONG(last); break;
      case kLastEq: stack[top++] = LONG(last == step->value); break;
      case kConst: stack[top++] = LONG(step->value); break;
      case kNot: stack[top - 1] = stack[top - 1] == 0; break;
      case kBinary:
        --top;
        stack[top - 1] = LONG(MdEvalOperator(step->bit, DWORD(stack[top - 1]), DWORD(stack[top])));
        break;
      default: return top > 0 ? DWORD(stack[top - 1]) : 0;
    }
  }
}

// The condition whose head is at `at` (0: none).
inline DWORD Run(const MdEvalPlan &plan, uint32_t at, Runner &r) {
  if (at == 0) return 0;
  const Step *first = &plan.steps[at];
  Head head;
  std::memcpy(&head, first, sizeof head);
  // What the plan does not hold, and an evaluation that would run out of
  // stack where it stands, are the evaluator's to answer.
  if (head.code == kCells || uint32_t(r.entry) + head.depth > uint32_t(kMdEvalStackValues))
    return MdEvalExpr(plan.cells[head.cells], r.context);
  if (head.code == kAnyEq16) {
    for (const Step *t = first + 1, *end = t + head.count; t != end; ++t) {
      const uint32_t a = AreaOf(*t);
      const DWORD value = uint32_t(t->where) + t->extent <= r.room[a] ? Load16(r.area[a] + t->where) : 0;
      if (value == t->value) return 1;
    }
    return 0;
  }
  if (head.code == kSteps) return RunSteps(first + 1, r);
  for (const Step *t = first + 1, *end = t + head.count; t != end; ++t)
    if (ReadPlain(*t, r) == t->value) return 1;
  return 0;
}

const void *OptionsOf(const MdImKeyword *keyword) {
  const WORD form = MdTypeForm(keyword->type);
  return (form & 0xFF) == MD_TYPE_PICKONE || form == MD_TYPE_PICKMANY ? MdPtr<const void>(keyword->options) : nullptr;
}

// Without a plan: each condition through the evaluator.
LONG RefreshByCalls(const MdImKeyword *keyword, DriverContext *context, DWORD *cond1, DWORD *cond2, LONG capacity) {
  const void *options = OptionsOf(keyword);
  const LONG places = 1 + MdListCount(options);
  if (places > capacity) return places;
  cond1[0] = MdEvalOptionCond(keyword, 0, context);
  cond2[0] = MdEvalOptionCond2(keyword, 0, context);
  LONG i = 1;
  for (const void *o = options; o; o = MdNextOption(o), ++i) {
    cond1[i] = MdEvalOptionCond(keyword, MdOptionId(o), context);
    cond2[i] = MdEvalOptionCond2(keyword, MdOptionId(o), context);
  }
  return places;
}

// The plan was made from the context's image and rows.
inline bool MadeFor(const MdEvalPlan *plan, const DriverContext *context) {
  return plan && plan->image == context->image && context->items && plan->rows == context->items->rows &&
         plan->rowCount == context->items->count;
}

}  // namespace

MdEvalPlan *MdEvalPlanOf(DriverContext *context) {
  if (!context || !context->image || !context->items || !context->items->rows) return nullptr;
  ContextMemo *memo = ContextMemoOf(context);
  if (!memo) return nullptr;
  MdEvalPlan *&plan = memo->evalPlan;
  if (MadeFor(plan, context)) return plan;
  MdEvalPlanFree(plan);
  plan = evalplan::Build(context);
  return plan;
}

void MdEvalPlanFree(MdEvalPlan *plan) { delete plan; }

LONG MdRefreshKeywordConds(const MdImKeyword *keyword, DriverContext *context, DWORD *cond1, DWORD *cond2,
                           LONG capacity) {
  if (!keyword || !context) return 0;
  if (!cond1 || !cond2) capacity = 0;
  // The plan already made is taken without a call; MdEvalPlanOf makes it.
  ContextMemo *memo = context->work ? context->work->memo : nullptr;
  MdEvalPlan *plan = memo && MadeFor(memo->evalPlan, context) ? memo->evalPlan : MdEvalPlanOf(context);
  const Keyword *k = plan ? Find(*plan, keyword) : nullptr;
  WorkArea *work = context->work;
  // No stack, or one left out of its bounds: the evaluator answers (0).
  // So does a stack too short where it stands for the conditions held in
  // place, which are not checked one by one.
  if (!k || !work->evalStack || work->evalTop < 0 || work->evalTop + k->depth > uint32_t(kMdEvalStackValues))
    return RefreshByCalls(keyword, context, cond1, cond2, capacity);
  if (LONG(k->places) > capacity) return LONG(k->places);
  Runner r;
  r.context = context;
  r.work = work;
  r.entry = work->evalTop;
  r.Settings();
  const uint32_t places = k->places;
  for (uint32_t i = 0; i < places; ++i) cond1[i] = cond2[i] = 0;
  DWORD *cond[2] = {cond1, cond2};
  for (const uint32_t *w = plan->stream.data() + k->first, *end = w + k->words; w != end;) {
    const uint32_t item = *w++;
    const uint32_t slot = item & 0xFFFF;
    DWORD value = 0;
    if ((item >> 16 & 0xFF) == kAnyEq16) {
      const uint32_t count = item >> 24;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t t = w[i], a = t >> 30, where = t >> 16 & 0x3FFF;
        const DWORD read = where + 2 <= r.room[a] ? Load16(r.area[a] + where) : 0;
        if (read == (t & 0xFFFF)) {
          value = 1;
          break;
        }
      }
      w += count;
    } else {
      value = Run(*plan, *w++, r);
    }
    cond[slot & 1][slot >> 1] = value;
  }
  return LONG(places);
}
