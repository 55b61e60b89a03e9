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
// current settings as the item store reads them: where they start, how
// many bytes may be read (0 without a buffer) and the base words of their
// areas. A read is made only when its bytes lie wholly inside, so an area
// that starts past the end reads 0 throughout.
struct Runner {
  DriverContext *context;
  WorkArea *work;
  const MdEvalPlan *plan;
  int entry;
  bool terms;  // the settings' area bases are those the in-place terms hold
  const BYTE *settings;
  uint32_t bytes;
  uint64_t bases;
  LONG stack[kMdEvalStackValues];

  void Settings() {
    settings = context->settings;
    bytes = !settings ? 0 : work->settingsBytes ? work->settingsBytes : kDmSettingsBufferSize;
    bases = AreaBases(settings);
    terms = bases == plan->bases;
  }
  // The item's bytes at the offset in its area (1-3); null when they are
  // not wholly inside.
  const BYTE *Bytes(uint32_t a, uint32_t where, uint32_t extent) const {
    if (a == 0) return nullptr;
    const uint32_t at = AreaBase(bases, a) + where;
    return at + extent <= bytes ? settings + at : nullptr;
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
// Every term's bytes lie inside the settings when the keyword's reach does.
inline DWORD AnyEq16(const uint32_t *w, uint32_t count, const Runner &r, uint32_t reach) {
  const uint32_t *end = w + count;
  if (reach <= r.bytes) {
    for (; w != end; ++w)
      if (Load16(r.settings + (*w >> 16)) == (*w & 0xFFFF)) return 1;
    return 0;
  }
  for (; w != end; ++w)
    if ((*w >> 16) + 2 <= r.bytes && Load16(r.settings + (*w >> 16)) == (*w & 0xFFFF)) return 1;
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

// The condition at the slot as the evaluator gives it: for in-place terms
// whose settings moved under a nested evaluation.
DWORD EvaluatorAt(const MdImKeyword *keyword, uint32_t slot, DriverContext *context) {
  WORD id = 0;
  uint32_t place = 1;
  for (const void *o = OptionsOf(keyword); o && place <= slot >> 1; o = MdNextOption(o), ++place) id = MdOptionId(o);
  return slot & 1 ? MdEvalOptionCond2(keyword, id, context) : MdEvalOptionCond(keyword, id, context);
}

// The value of the item at w (its first word already read) and the words
// it takes.
inline DWORD RunItem(const Keyword &k, uint32_t item, const uint32_t *w, Runner &r, uint32_t *words) {
  if ((item >> 16 & 0xFF) != kAnyEq16) {
    *words = 1;
    return Run(*r.plan, *w, r);
  }
  *words = item >> 24;
  return r.terms ? AnyEq16(w, *words, r, k.reach) : EvaluatorAt(k.keyword, item & 0xFFFF, r.context);
}

// Each Flat term "||"-ed into its slot: the same answers as the terms of
// each slot in turn, none of whose reads can change another.
void RunFlat(const Keyword &k, const Runner &r, DWORD *cond1, DWORD *cond2, uint32_t first, uint32_t last) {
  DWORD *cond[2] = {cond1, cond2};
  const uint32_t *w = r.plan->stream.data() + k.first, *end = w + k.words;
  if (k.reach <= r.bytes && first == 0 && last + 1 == k.places && cond1 && cond2) {
    for (; w != end; w += 2) {
      const uint32_t term = w[0], slot = w[1];
      cond[slot & 1][slot >> 1] |= DWORD(Load16(r.settings + (term >> 16)) == (term & 0xFFFF));
    }
    return;
  }
  for (; w != end; w += 2) {
    const uint32_t term = w[0], slot = w[1], place = slot >> 1;
    DWORD *out = cond[slot & 1];
    if (!out || place < first || place > last) continue;
    const uint32_t at = term >> 16;
    out[place - first] |= DWORD(at + 2 <= r.bytes && Load16(r.settings + at) == (term & 0xFFFF));
  }
}

// Writes both conditions of every place of the keyword.
void RunKeyword(const Keyword &k, Runner &r, DWORD *cond1, DWORD *cond2) {
  std::memset(cond1, 0, k.places * sizeof(DWORD));
  std::memset(cond2, 0, k.places * sizeof(DWORD));
  if (k.flat) return RunFlat(k, r, cond1, cond2, 0, k.places - 1u);
  DWORD *cond[2] = {cond1, cond2};
  for (const uint32_t *w = r.plan->stream.data() + k.first, *end = w + k.words; w != end;) {
    const uint32_t item = *w++;
    const uint32_t slot = item & 0xFFFF;
    uint32_t words;
    cond[slot & 1][slot >> 1] = RunItem(k, item, w, r, &words);
    w += words;
  }
}

// Writes the conditions asked for (null for one not wanted) of the places
// from `first` to `last`, at 0 for `first`.
void RunPlaces(const Keyword &k, Runner &r, DWORD *cond1, DWORD *cond2, uint32_t first, uint32_t last) {
  for (uint32_t i = 0; i <= last - first; ++i) {
    if (cond1) cond1[i] = 0;
    if (cond2) cond2[i] = 0;
  }
  if (k.flat) return RunFlat(k, r, cond1, cond2, first, last);
  DWORD *cond[2] = {cond1, cond2};
  for (const uint32_t *w = r.plan->stream.data() + k.first, *end = w + k.words; w != end;) {
    const uint32_t item = *w++;
    const uint32_t slot = item & 0xFFFF;
    const uint32_t words = (item >> 16 & 0xFF) == kAnyEq16 ? item >> 24 : 1;
    if (slot >> 1 > last) break;  // items stand in the order of their slots
    DWORD *out = cond[slot & 1];
    uint32_t taken;
    if (slot >> 1 >= first && out) out[(slot >> 1) - first] = RunItem(k, item, w, r, &taken);
    w += words;
  }
}

// The keyword's entry in the context's plan, built when it is not there
// yet, with the runner set on the context's settings; null when the
// evaluator must answer: no plan, a keyword not of the image, no stack, or
// one left out of its bounds (the evaluator then answers 0), or a stack too
// short where it stands for the conditions held in place, which are not
// checked one by one.
//
// A caller that asks one option at a time (build false) takes only what is
// already made: a whole keyword's run costs about as much as asking each
// of its options once, and such callers run in every context's creation.
[[gnu::always_inline]] inline const Keyword *Prepare(const MdImKeyword *keyword, DriverContext *context, Runner &r,
                                                     bool build = true) {
  WorkArea *work = context->work;
  // The plan already made is taken without a call; MdEvalPlanOf makes it,
  // and makes it again for settings whose area bases have moved.
  ContextMemo *memo = work ? work->memo : nullptr;
  MdEvalPlan *plan = memo && MadeFor(memo->evalPlan, context) ? memo->evalPlan : nullptr;
  if (!plan && build) plan = MdEvalPlanOf(context);
  if (!plan) return nullptr;
  r.context = context;
  r.work = work;
  r.plan = plan;
  r.entry = work->evalTop;
  r.Settings();
  if (!r.terms) {
    if (!build) return nullptr;
    r.plan = plan = MdEvalPlanOf(context);
    if (!plan) return nullptr;
    r.Settings();
  }
  const Keyword *k = build ? FindOrAdd(*plan, context, keyword) : Find(*plan, keyword);
  if (!k || !work->evalStack || work->evalTop < 0 || work->evalTop + int(k->depth) > kMdEvalStackValues)
    return nullptr;
  return k;
}

}  // namespace

MdEvalPlan *MdEvalPlanOf(DriverContext *context) {
  if (!context || !context->image || !context->items || !context->items->rows) return nullptr;
  ContextMemo *memo = ContextMemoOf(context);
  if (!memo) return nullptr;
  MdEvalPlan *&plan = memo->evalPlan;
  if (MadeFor(plan, context) && plan->bases == AreaBases(context->settings)) return plan;
  MdEvalPlanFree(plan);
  plan = evalplan::Start(context);
  return plan;
}

void MdEvalPlanFree(MdEvalPlan *plan) { delete plan; }

LONG MdRefreshKeywordConds(const MdImKeyword *keyword, DriverContext *context, DWORD *cond1, DWORD *cond2,
                           LONG capacity) {
  if (!keyword || !context) return 0;
  if (!cond1 && !cond2) capacity = 0;
  Runner r;
  const Keyword *k = Prepare(keyword, context, r);
  if (!k) return RefreshByCalls(keyword, context, cond1, cond2, capacity);
  if (LONG(k->places) > capacity) return LONG(k->places);
  if (cond1 && cond2) {
    RunKeyword(*k, r, cond1, cond2);
  } else if (k->places > 0) {
    RunPlaces(*k, r, cond1, cond2, 0, k->places - 1u);
  }
  return LONG(k->places);
}

void MdOptionConds(const MdImKeyword *keyword, WORD optionId, DriverContext *context, DWORD *cond1, DWORD *cond2) {
  if (!context || (!cond1 && !cond2)) return;
  Runner r;
  const Keyword *k = keyword ? Prepare(keyword, context, r, false) : nullptr;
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
  RunPlaces(*k, r, cond1 ? c1 : nullptr, cond2 ? c2 : nullptr, place, place);
  if (cond1) *cond1 = c1[0];
  if (cond2) *cond2 = c2[0];
}

LONG MdOptionsHidden(const MdImKeyword *keyword, DriverContext *context, DWORD *hidden, LONG capacity) {
  if (!keyword || !context || !OptionsOf(keyword)) return -1;
  Runner r;
  const Keyword *k = Prepare(keyword, context, r);
  if (!k) return -1;
  const LONG options = LONG(k->places) - 1;
  if (options > capacity) return -1;
  if (options == 0) return 0;
  RunPlaces(*k, r, hidden, nullptr, 1, k->places - 1u);
  return options;
}

void MdHiddenOptionsStart(MdHiddenOptions *list, const MdImKeyword *keyword, DriverContext *context) {
  list->known = MdOptionsHidden(keyword, context, list->hidden, kMdListedOptions);
}

DWORD MdHiddenOptionAt(const MdHiddenOptions *list, const MdImKeyword *keyword, LONG place, WORD optionId,
                       DriverContext *context) {
  return place >= 0 && place < list->known ? list->hidden[place] : MdEvalOptionCond(keyword, optionId, context);
}
