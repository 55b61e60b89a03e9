// Building a context's evaluation plan: every keyword of the image with its
// places, every condition compiled once into steps, every item cell
// resolved against the context's rows.
#include <algorithm>
#include <cstring>
#include <new>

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

// Compiles conditions into a plan: one keyword's run at a time.
struct Builder {
  DriverContext *context;
  MdEvalPlan &plan;
  std::vector<Step> body;  // the condition being compiled

  // Steps of the cells, as MdEvalExpr takes them, and the stack they need;
  // false when the plan must leave the expression to the evaluator (an
  // item without row, a step that would take a value the expression did
  // not push, no end).
  bool Compile(const void *cells, uint32_t *depth) {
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
          if (!Resolve(context, c.value, &last)) return false;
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

  // The condition of the cells for the slot: "item == constant" terms of
  // two-byte unsigned items joined by "||" in place in the stream, any
  // other by the head of its steps.
  void Condition(Keyword &entry, uint32_t slot, const void *cells) {
    if (!cells) return;
    Head head{kCells, 0, 0, uint32_t(plan.cells.size())};
    body.clear();
    uint32_t depth = 0;
    if (Compile(cells, &depth) && depth <= uint32_t(kMdEvalStackValues)) {
      head.depth = uint16_t(depth);
      head.count = AnyEqTerms(body);
      head.code = head.count ? kAnyEq : kSteps;
    }
    if (head.code == kAnyEq) {
      // The terms stand at 0, 1, 3, 5 ...: each after the first is followed
      // by its "||".
      size_t n = 1;
      for (size_t i = 1; i + 1 < body.size(); i += 2) body[n++] = body[i];
      body.resize(n);
      const bool inPlace = std::all_of(body.begin(), body.end(), [&](const Step &t) {
        return ReadOf(t) == kReadU16 && t.extent == 2 && AreaBase(plan.bases, AreaOf(t)) + t.where <= 0xFFFD;
      });
      if (inPlace) {
        plan.stream.push_back(ItemWord(slot, kAnyEq16, head.count));
        for (const Step &t : body) {
          const uint32_t offset = AreaBase(plan.bases, AreaOf(t)) + t.where;
          plan.stream.push_back(Term16(t.value, uint16_t(offset)));
          entry.reach = uint16_t(std::max(uint32_t(entry.reach), offset + 2));
        }
        entry.depth = uint16_t(std::max<uint32_t>(entry.depth, head.depth));
        return;
      }
    }
    plan.stream.push_back(ItemWord(slot, kSteps, 0));
    plan.stream.push_back(uint32_t(plan.steps.size()));
    plan.cells.push_back(cells);
    Step step;
    std::memcpy(&step, &head, sizeof step);
    plan.steps.push_back(step);
    if (head.code != kCells) plan.steps.insert(plan.steps.end(), body.begin(), body.end());
  }

  // The keyword's items in the stream, by place: the keyword's own
  // conditions, then each option's.
  Keyword Run(const MdImKeyword *k) {
    const auto *record = MdPtr<const MdImExclusive>(k->exclusive);
    const WORD form = MdTypeForm(k->type);
    const void *options =
        (form & 0xFF) == MD_TYPE_PICKONE || form == MD_TYPE_PICKMANY ? MdPtr<const void>(k->options) : nullptr;
    Keyword entry{k, uint32_t(plan.stream.size()), 0, 0, 0, 0, 0};
    auto want = [&](const void *cells1, const void *cells2) {
      if (2 * entry.places + 1 > 0xFFFF) throw std::bad_alloc();  // no keyword of a loadable image comes near
      Condition(entry, 2 * entry.places, cells1);
      Condition(entry, 2 * entry.places + 1, cells2);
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
    Flatten(entry);
    return entry;
  }

  // The keyword's items as Flat terms when they all hold their terms in
  // place.
  void Flatten(Keyword &entry) {
    std::vector<uint32_t> &stream = plan.stream;
    for (uint32_t at = entry.first; at < stream.size(); at += 1 + (stream[at] >> 24))
      if ((stream[at] >> 16 & 0xFF) != kAnyEq16) return;
    std::vector<uint32_t> flat;
    for (uint32_t at = entry.first; at < stream.size(); at += 1 + (stream[at] >> 24)) {
      for (uint32_t i = 1; i <= stream[at] >> 24; ++i) {
        flat.push_back(stream[at + i]);
        flat.push_back(stream[at] & 0xFFFF);
      }
    }
    stream.resize(entry.first);
    stream.insert(stream.end(), flat.begin(), flat.end());
    entry.words = uint32_t(flat.size());
    entry.flat = 1;
  }
};

void Enter(MdEvalPlan &plan, uint32_t index) {
  uint32_t at = Hash(plan.keywords[index].keyword, plan.tableMask);
  while (plan.table[at] != 0) at = (at + 1) & plan.tableMask;
  plan.table[at] = index + 1;
}

// The table has room for one more keyword at half load, grown when not.
void Grow(MdEvalPlan &plan) {
  if (2 * (plan.keywords.size() + 1) <= plan.table.size()) return;
  const size_t size = std::max<size_t>(64, 2 * plan.table.size());
  plan.table.assign(size, 0);
  plan.tableMask = uint32_t(size - 1);
  for (uint32_t i = 0; i < plan.keywords.size(); ++i) Enter(plan, i);
}

// A keyword of the image: its record lies in the image's block, which does
// not change while it is the context's; a keyword of an image whose size
// is not known is looked for in its list.
bool OfImage(const ModelImage *image, const MdImKeyword *keyword) {
  const auto at = reinterpret_cast<uintptr_t>(keyword), base = reinterpret_cast<uintptr_t>(image);
  if (image->length >= sizeof(MdImKeyword) && at >= base && at - base <= image->length - sizeof(MdImKeyword))
    return true;
  for (auto *k = MdPtr<const MdImKeyword>(image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
    if (k == keyword) return true;
  return false;
}

}  // namespace

MdEvalPlan *Start(DriverContext *context) {
  auto *plan = new (std::nothrow) MdEvalPlan;
  if (!plan) return nullptr;
  plan->image = context->image;
  plan->rows = context->items->rows;
  plan->rowCount = context->items->count;
  plan->bases = AreaBases(context->settings);
  try {
    plan->steps.push_back(Step{});
  } catch (const std::bad_alloc &) {
    delete plan;
    return nullptr;
  }
  return plan;
}

const Keyword *Add(MdEvalPlan &plan, DriverContext *context, const MdImKeyword *keyword) {
  if (!OfImage(context->image, keyword)) return nullptr;
  const size_t stream = plan.stream.size(), steps = plan.steps.size(), cells = plan.cells.size();
  try {
    Builder b{context, plan, {}};
    const Keyword entry = b.Run(keyword);
    Grow(plan);
    plan.keywords.push_back(entry);
  } catch (const std::bad_alloc &) {
    plan.stream.resize(stream);
    plan.steps.resize(steps);
    plan.cells.resize(cells);
    return nullptr;
  }
  const uint32_t index = uint32_t(plan.keywords.size() - 1);
  Enter(plan, index);
  plan.cursor = index + 1;
  return &plan.keywords[index];
}

}  // namespace evalplan
