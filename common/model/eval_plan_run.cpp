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
// (as an address; area 0 has none) and the buffer's end. A read is made
// only when its bytes lie wholly before the end, so an area that starts
// past the end, or a missing buffer (all at 0), reads 0 throughout.
struct Runner {
  DriverContext *context;
  WorkArea *work;
  int entry;
  uintptr_t area[4];
  uintptr_t end;
  LONG stack[kMdEvalStackValues];

  void Settings() {
    const BYTE *settings = context->settings;
    const uint32_t bytes = work->settingsBytes ? work->settingsBytes : kDmSettingsBufferSize;
    const uintptr_t at = reinterpret_cast<uintptr_t>(settings);
    end = settings ? at + bytes : 0;
    area[0] = UINTPTR_MAX / 2;
    for (uint32_t a = 1; a <= 3; ++a) area[a] = at + (settings ? Load16(settings + AreaBaseWordOffset(a)) : 0);
  }
  const BYTE *Bytes(uint32_t a, uint32_t where, uint32_t extent) const {
    const uintptr_t p = area[a] + where;
    return p + extent <= end ? reinterpret_cast<const BYTE *>(p) : nullptr;
  }
};

// A plain item's value, as the item store reads it: 0 when its bytes are
// not wholly inside the buffer.
inline DWORD ReadPlain(const Step &t, const Runner &r) {
  const BYTE *p = r.Bytes(AreaOf(t), t.where, t.extent);
  if (!p) return 0;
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

// The condition whose head is at `at`.
DWORD Run(const MdEvalPlan &plan, uint32_t at, Runner &r) {
  const Step *first = &plan.steps[at];
  Head head;
  std::memcpy(&head, first, sizeof head);
  // What the plan does not hold, and an evaluation that would run out of
  // stack where it stands, are the evaluator's to answer.
  if (head.code == kCells || uint32_t(r.entry) + head.depth > uint32_t(kMdEvalStackValues))
    return MdEvalExpr(plan.cells[head.cells], r.context);
  if (head.code == kSteps) return RunSteps(first + 1, r);
  for (const Step *t = first + 1, *end = t + head.count; t != end; ++t)
    if (ReadPlain(*t, r) == t->value) return 1;
  return 0;
}

// "item == constant" terms held in place: true at the first that holds.
inline DWORD AnyEq16(const uint32_t *w, uint32_t count, const Runner &r) {
  for (const uint32_t *end = w + count; w != end; ++w) {
    const uint32_t t = *w;
    const uintptr_t p = r.area[t >> 30] + (t >> 16 & 0x3FFF);
    if (p + 2 <= r.end && Load16(reinterpret_cast<const BYTE *>(p)) == (t & 0xFFFF)) return 1;
  }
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
  if (cond1) cond1[0] = MdEvalOptionCond(keyword, 0, context);
  if (cond2) cond2[0] = MdEvalOptionCond2(keyword, 0, context);
  LONG i = 1;
  for (const void *o = options; o; o = MdNextOption(o), ++i) {
    if (cond1) cond1[i] = MdEvalOptionCond(keyword, MdOptionId(o), context);
    if (cond2) cond2[i] = MdEvalOptionCond2(keyword, MdOptionId(o), context);
  }
  return places;
}

// The plan was made from the context's image and rows.
inline bool MadeFor(const MdEvalPlan *plan, const DriverContext *context) {
  return plan && plan->image == context->image && context->items && plan->rows == context->items->rows &&
         plan->rowCount == context->items->count;
}

// The keyword's entry in the context's plan, built when it is not there
// yet, and a stack on which it may run; null when the evaluator must
// answer: no plan, a keyword not of the image, no stack, or one left out of
// its bounds (the evaluator then answers 0), or a stack too short where it
// stands for the conditions held in place, which are not checked one by
// one.
const Keyword *Ready(const MdImKeyword *keyword, DriverContext *context, MdEvalPlan **out) {
  // The plan already made is taken without a call; MdEvalPlanOf makes it.
  ContextMemo *memo = context->work ? context->work->memo : nullptr;
  MdEvalPlan *plan = memo && MadeFor(memo->evalPlan, context) ? memo->evalPlan : MdEvalPlanOf(context);
  const Keyword *k = plan ? FindOrAdd(*plan, context, keyword) : nullptr;
  const WorkArea *work = context->work;
  if (!k || !work->evalStack || work->evalTop < 0 || work->evalTop + k->depth > uint32_t(kMdEvalStackValues))
    return nullptr;
  *out = plan;
  return k;
}

// Writes both conditions of every place of the keyword.
void RunKeyword(const MdEvalPlan &plan, const Keyword &k, Runner &r, DWORD *cond1, DWORD *cond2) {
  for (uint32_t i = 0; i < k.places; ++i) cond1[i] = cond2[i] = 0;
  DWORD *cond[2] = {cond1, cond2};
  for (const uint32_t *w = plan.stream.data() + k.first, *end = w + k.words; w != end;) {
    const uint32_t item = *w++;
    const uint32_t slot = item & 0xFFFF;
    if ((item >> 16 & 0xFF) == kAnyEq16) {
      const uint32_t count = item >> 24;
      cond[slot & 1][slot >> 1] = AnyEq16(w, count, r);
      w += count;
    } else {
      cond[slot & 1][slot >> 1] = Run(plan, *w++, r);
    }
  }
}

// Writes the conditions asked for (null for one not wanted) of the places
// from `first` to `last`, at 0 for `first`.
void RunPlaces(const MdEvalPlan &plan, const Keyword &k, Runner &r, DWORD *cond1, DWORD *cond2, uint32_t first,
               uint32_t last) {
  for (uint32_t i = 0; i <= last - first; ++i) {
    if (cond1) cond1[i] = 0;
    if (cond2) cond2[i] = 0;
  }
  DWORD *cond[2] = {cond1, cond2};
  for (const uint32_t *w = plan.stream.data() + k.first, *end = w + k.words; w != end;) {
    const uint32_t item = *w++;
    const uint32_t slot = item & 0xFFFF;
    const bool inPlace = (item >> 16 & 0xFF) == kAnyEq16;
    const uint32_t words = inPlace ? item >> 24 : 1;
    if (slot >> 1 > last) break;  // items stand in the order of their slots
    DWORD *out = cond[slot & 1];
    if (slot >> 1 >= first && out) out[(slot >> 1) - first] = inPlace ? AnyEq16(w, words, r) : Run(plan, *w, r);
    w += words;
  }
}

Runner *Start(Runner &r, DriverContext *context) {
  r.context = context;
  r.work = context->work;
  r.entry = r.work->evalTop;
  r.Settings();
  return &r;
}

}  // namespace

MdEvalPlan *MdEvalPlanOf(DriverContext *context) {
  if (!context || !context->image || !context->items || !context->items->rows) return nullptr;
  ContextMemo *memo = ContextMemoOf(context);
  if (!memo) return nullptr;
  MdEvalPlan *&plan = memo->evalPlan;
  if (MadeFor(plan, context)) return plan;
  MdEvalPlanFree(plan);
  plan = evalplan::Start(context);
  return plan;
}

void MdEvalPlanFree(MdEvalPlan *plan) { delete plan; }

LONG MdRefreshKeywordConds(const MdImKeyword *keyword, DriverContext *context, DWORD *cond1, DWORD *cond2,
                           LONG capacity) {
  if (!keyword || !context) return 0;
  if (!cond1 && !cond2) capacity = 0;
  MdEvalPlan *plan = nullptr;
  const Keyword *k = Ready(keyword, context, &plan);
  if (!k) return RefreshByCalls(keyword, context, cond1, cond2, capacity);
  if (LONG(k->places) > capacity) return LONG(k->places);
  Runner r;
  Start(r, context);
  if (cond1 && cond2) {
    RunKeyword(*plan, *k, r, cond1, cond2);
  } else if (k->places > 0) {
    RunPlaces(*plan, *k, r, cond1, cond2, 0, k->places - 1);
  }
  return LONG(k->places);
}

void MdOptionConds(const MdImKeyword *keyword, WORD optionId, DriverContext *context, DWORD *cond1, DWORD *cond2) {
  if (!context || (!cond1 && !cond2)) return;
  MdEvalPlan *plan = nullptr;
  const Keyword *k = keyword ? Ready(keyword, context, &plan) : nullptr;
  // The option's place: the first of its id in the list, whose conditions
  // are those of its id's entry. An id not in the list is the evaluator's.
  uint32_t place = 0;
  if (k && optionId != 0) {
    place = 1;
    const void *o = OptionsOf(keyword);
    for (; o && MdOptionId(o) != optionId; o = MdNextOption(o)) ++place;
    if (!o) k = nullptr;
  }
  if (!k) {
    if (cond1) *cond1 = MdEvalOptionCond(keyword, optionId, context);
    if (cond2) *cond2 = MdEvalOptionCond2(keyword, optionId, context);
    return;
  }
  DWORD c1[1], c2[1];
  Runner r;
  Start(r, context);
  RunPlaces(*plan, *k, r, cond1 ? c1 : nullptr, cond2 ? c2 : nullptr, place, place);
  if (cond1) *cond1 = c1[0];
  if (cond2) *cond2 = c2[0];
}

LONG MdOptionsHidden(const MdImKeyword *keyword, DriverContext *context, DWORD *hidden, LONG capacity) {
  if (!keyword || !context || !OptionsOf(keyword)) return -1;
  MdEvalPlan *plan = nullptr;
  const Keyword *k = Ready(keyword, context, &plan);
  if (!k) return -1;
  const LONG options = LONG(k->places) - 1;
  if (options > capacity) return -1;
  if (options == 0) return 0;
  Runner r;
  Start(r, context);
  RunPlaces(*plan, *k, r, hidden, nullptr, 1, k->places - 1);
  return options;
}
