// Building a context's evaluation plan: every keyword of the image with its
// places, every condition compiled once into steps, every item cell
// resolved against the context's rows.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "model/condition_evaluator.h"
#include "model/eval_plan.h"
#include "model/eval_plan_internal.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/item_store_internal.h"

namespace evalplan {
namespace {

// Longer than any expression the compiler writes: cells past this without
// an end are left to the evaluator.
constexpr uint32_t kMaxCells = 1u << 16;

struct Cell {
  uint16_t kind;
  uint16_t value;
};

Cell CellAt(const void *cells, uint32_t i) {
  Cell c;
  std::memcpy(&c, static_cast<const uint8_t *>(cells) + 4 * size_t(i), sizeof c);
  return c;
}

bool IsStringType(uint32_t type) { return (type >= 7 && type <= 15) && type != 9 && type != 12; }

constexpr uint8_t kNoRead = 0xF;  // a step that takes the item read last, before any was read

Step Generic(WORD id) {
  Step t{};
  t.read = kReadGeneric;
  t.where = id;
  return t;
}

// How the evaluator reads the item (see MdEvalItemCellValue), as an item
// step. False when the item has no row, which ends the expression.
bool Resolve(DriverContext *context, WORD id, Step *t) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
  if (!d) return false;
  *t = Generic(id);
  if ((id >= kItemFirstComputed && id <= kItemLastComputed) || (id >= 1301 && id <= 1492)) return true;
  const uint32_t type = ItemType(*d);
  if (IsStringType(type) || (d->extension && d->extension->valueMap) || ItemIsPaperSourceItem(id)) return true;
  const uint32_t area = ItemArea(*d);
  if (area < 1 || area > 3) {
    t->read = kReadZero;
    return true;
  }
  uint8_t read = kReadGeneric;
  if (ItemTypeIsBit(type)) {
    read = kReadBit;
    t->bit = uint8_t(ItemTypeBitIndex(type));
  } else if (type == kItemTypeI8) {
    read = kReadI8;
  } else if (type == kItemTypeU8) {
    read = kReadU8;
  } else if (type == kItemTypeI16) {
    read = kReadI16;
  } else if (type == kItemTypeU16) {
    read = kReadU16;
  } else if (type == kItemTypeI32 || type == kItemTypeU32) {
    read = kReadU32;
  }
  // Blocks (read as their address), and offsets or sizes a step cannot
  // hold, are the evaluator's to read.
  const uint32_t extent = ItemValueExtent(*d);
  if (read == kReadGeneric || d->offset > 0xFFFF || extent > 0xFF) return true;
  t->read = uint8_t(read | area << 4);
  t->extent = uint8_t(extent);
  t->where = uint16_t(d->offset);
  return true;
}

bool IsPlainTerm(const Step &s) {
  return (s.code == kItemEq || s.code == kLastEq) && ReadOf(s) != kReadGeneric && ReadOf(s) != kNoRead;
}

// "item == constant" terms joined by "||": count of terms, 0 when the
// steps are anything else.
uint8_t AnyEqTerms(const std::vector<Step> &body) {
  if (body.size() < 2 || body.size() / 2 > 0xFF || !IsPlainTerm(body[0])) return 0;
  size_t i = 1;
  for (; i + 1 < body.size(); i += 2) {
    if (!IsPlainTerm(body[i]) || body[i + 1].code != kBinary || body[i + 1].bit != 4) return 0;
  }
  return i == body.size() - 1 && body[i].code == kEnd ? uint8_t(body.size() / 2) : 0;
}

struct Builder {
  DriverContext *context;
  MdEvalPlan &plan;
  std::unordered_map<const void *, uint32_t> conditionOf;
  std::vector<Step> body;  // the condition being compiled

  // Reads resolved so far by item id; an id without row keeps code 1.
  std::unordered_map<WORD, Step> termOf;

  bool TermOf(WORD id, Step *t) {
    auto [at, fresh] = termOf.try_emplace(id);
    if (fresh && !Resolve(context, id, &at->second)) at->second.code = 1;
    *t = at->second;
    return at->second.code == 0;
  }

  // Steps of the cells, as MdEvalExpr takes them, and the stack they need;
  // false when the plan must leave the expression to the evaluator (an
  // item without row, a step that would take a value the expression did
  // not push, no end).
  bool Compile(const void *cells, std::vector<Step> &body, uint32_t *depth) {
    uint32_t height = 0, peak = 0;
    WORD lastId = 0;
    Step last{};
    last.read = kNoRead;
    auto push = [&](Step step, uint32_t room) {
      body.push_back(step);
      if (height + room > peak) peak = height + room;
      ++height;
    };
    for (uint32_t i = 0; i < kMaxCells; ++i) {
      const Cell c = CellAt(cells, i);
      if (c.kind == 1) {
        // The evaluator reads an item only when it is not the one it read
        // last (none at first, whose id counts as 0).
        const bool same = c.value == lastId;
        if (!same) {
          if (!TermOf(c.value, &last)) return false;
          lastId = c.value;
        }
        Step step = last;
        // The cells after it are read as the evaluator reads them: the
        // operator only after a constant.
        const Cell k = CellAt(cells, i + 1);
        const Cell op = k.kind == 2 ? CellAt(cells, i + 2) : Cell{};
        if (k.kind == 2 && op.kind == 3 && op.value == 1) {
          step.code = same ? kLastEq : kItemEq;
          step.value = k.value;
          push(step, 2);
          i += 2;
          continue;
        }
        step.code = same ? kLast : kItem;
        push(step, 1);
      } else if (c.kind == 2) {
        Step step{};
        step.code = kConst;
        step.value = c.value;
        push(step, 1);
      } else if (c.kind == 3) {
        if (c.value == 10) {
          body.push_back(Step{kEnd, 0, 0, 0, 0, 0});
          *depth = peak;
          return true;
        }
        if (c.value < 1 || c.value > 9) continue;
        const uint32_t takes = c.value == 5 ? 1 : 2;
        if (height < takes) return false;
        body.push_back(c.value == 5 ? Step{kNot, 0, 0, 0, 0, 0} : Step{kBinary, 0, uint8_t(c.value), 0, 0, 0});
        height -= takes - 1;
      }
    }
    return false;
  }

  // The head of the condition of the cells; 0 for none.
  uint32_t Condition(const void *cells) {
    if (!cells) return 0;
    auto [at, fresh] = conditionOf.try_emplace(cells, uint32_t(plan.steps.size()));
    if (!fresh) return at->second;
    Head head{kCells, 0, 0, uint32_t(plan.cells.size())};
    plan.cells.push_back(cells);
    body.clear();
    uint32_t depth = 0;
    if (Compile(cells, body, &depth) && depth <= uint32_t(kMdEvalStackValues)) {
      head.depth = uint16_t(depth);
      head.count = AnyEqTerms(body);
      head.code = head.count ? kAnyEq : kSteps;
      if (head.count && std::all_of(body.begin(), body.end(), [](const Step &t) {
            return !(t.code == kItemEq || t.code == kLastEq) || ReadOf(t) == kReadU16;
          }))
        head.code = kAnyEq16;
    }
    Step step;
    std::memcpy(&step, &head, sizeof step);
    plan.steps.push_back(step);
    if (head.code == kAnyEq || head.code == kAnyEq16) {
      // The terms stand at 0, 1, 3, 5 ...: each after the first is followed
      // by its "||".
      plan.steps.push_back(body[0]);
      for (size_t i = 1; i + 1 < body.size(); i += 2) plan.steps.push_back(body[i]);
    } else if (head.code == kSteps) {
      plan.steps.insert(plan.steps.end(), body.begin(), body.end());
    }
    return at->second;
  }

  // The keyword's items in the stream: a condition of 16-bit terms in
  // place, any other by its head.
  void AddKeyword(const MdImKeyword *k) {
    const auto *record = MdPtr<const MdImExclusive>(k->exclusive);
    const WORD form = MdTypeForm(k->type);
    const void *options =
        (form & 0xFF) == MD_TYPE_PICKONE || form == MD_TYPE_PICKMANY ? MdPtr<const void>(k->options) : nullptr;
    Keyword entry{k, uint32_t(plan.stream.size()), 0, 0, 0};
    auto want = [&](const void *cells1, const void *cells2) {
      if (2 * entry.places + 1 > 0xFFFF) throw std::bad_alloc();  // no keyword of a loadable image comes near
      for (uint32_t which = 0; which < 2; ++which) {
        const uint32_t head = Condition(which ? cells2 : cells1);
        if (head) Add(entry, 2 * entry.places + which, head);
      }
      ++entry.places;
    };
    const void *own1 = record ? MdPtr<const void>(record->judge1) : nullptr;
    const void *own2 = record ? MdPtr<const void>(record->judge2) : nullptr;
    want(own1, own2);
    for (const void *o = options; o; o = MdNextOption(o)) {
      const WORD id = MdOptionId(o);
      // Option 0 asks for the keyword's own conditions.
      const MdImItemEntry *e = record && id != 0 ? MdImExclusiveFindOption(record, id) : nullptr;
      if (id == 0) {
        want(own1, own2);
      } else {
        want(e ? MdPtr<const void>(e->judges[0]) : nullptr, e ? MdPtr<const void>(e->judges[1]) : nullptr);
      }
    }
    entry.words = uint32_t(plan.stream.size()) - entry.first;
    plan.keywords.push_back(entry);
  }

  void Add(Keyword &entry, uint32_t slot, uint32_t at) {
    Head head;
    std::memcpy(&head, &plan.steps[at], sizeof head);
    const Step *terms = &plan.steps[at + 1];
    const bool inPlace = head.code == kAnyEq16 && std::all_of(terms, terms + head.count, [](const Step &t) {
                           return t.extent == 2 && t.where <= 0x3FFF;
                         });
    if (!inPlace) {
      plan.stream.push_back(ItemWord(slot, kSteps, 0));
      plan.stream.push_back(at);
      return;
    }
    plan.stream.push_back(ItemWord(slot, kAnyEq16, head.count));
    for (uint32_t i = 0; i < head.count; ++i) plan.stream.push_back(Term16(terms[i].value, terms[i].where, AreaOf(terms[i])));
    entry.depth = std::max<uint32_t>(entry.depth, head.depth);
  }

  void Index() {
    uint32_t size = 16;
    while (size < 2 * plan.keywords.size()) size *= 2;
    plan.table.assign(size, 0);
    plan.tableMask = size - 1;
    for (uint32_t i = 0; i < plan.keywords.size(); ++i) {
      uint32_t at = Hash(plan.keywords[i].keyword, plan.tableMask);
      while (plan.table[at] != 0) {
        // A keyword met twice keeps its first entry.
        if (plan.keywords[plan.table[at] - 1].keyword == plan.keywords[i].keyword) break;
        at = (at + 1) & plan.tableMask;
      }
      if (plan.table[at] == 0) plan.table[at] = i + 1;
    }
  }
};

}  // namespace

MdEvalPlan *Build(DriverContext *context) {
  auto *plan = new (std::nothrow) MdEvalPlan;
  if (!plan) return nullptr;
  try {
    plan->image = context->image;
    plan->rows = context->items->rows;
    plan->rowCount = context->items->count;
    plan->steps.push_back(Step{});
    Builder b{context, *plan, {}};
    for (auto *k = MdPtr<const MdImKeyword>(context->image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
      b.AddKeyword(k);
    b.Index();
  } catch (const std::bad_alloc &) {
    delete plan;
    return nullptr;
  }
  return plan;
}

}  // namespace evalplan
