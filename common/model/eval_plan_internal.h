// The evaluation plan's records, shared by its builder and its runner.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/settings_layout.h"
#include "plat/base.h"

struct ItemRuntimeDescriptor;
struct MdImKeyword;
struct ModelImage;

namespace evalplan {

// How an item cell's value is read. Plain kinds read the current settings
// at the area's base word plus the offset, as the item store does; Generic
// asks the evaluator's own item read (computed, hook and text items, value
// maps, paper sources); Zero is an item whose bytes can never be inside the
// buffer.
enum Read : uint8_t { kReadI8, kReadU8, kReadI16, kReadU16, kReadU32, kReadBit, kReadZero, kReadGeneric };

// One step of a compiled condition, 8 bytes, with the item read it makes
// held in place so that a refresh walks the steps in order.
//
// A condition starts with a head: kCells (left to the evaluator), kAnyEq
// (count terms of "item == constant" joined by "||", all plain: true at
// the first that holds, none read being able to change another; kAnyEq16
// when every term reads an unsigned 16-bit item) or kSteps
// (the steps follow, to kEnd). The head holds the index of the
// condition's cells and the stack the evaluator would need.
//
// Item steps read the item (kItem) or compare it with value at once
// (kItemEq, "item == constant"); kLast and kLastEq take the item read last
// again, as the evaluator does for an item met twice in a row.
enum Code : uint8_t { kCells, kAnyEq, kAnyEq16, kSteps, kItem, kItemEq, kLast, kLastEq, kConst, kNot, kBinary, kEnd };

struct Step {
  uint8_t code;
  uint8_t read;    // a Read in the low four bits, the area (1-3) above
  uint8_t bit;     // kReadBit: the bit; kBinary: the operator 1-9
  uint8_t extent;  // bytes the read touches
  uint16_t value;  // the constant
  uint16_t where;  // plain reads: the item's offset in its area; kReadGeneric: the item id
};
static_assert(sizeof(Step) == 8);

struct Head {
  uint8_t code;
  uint8_t count;   // kAnyEq: its terms
  uint16_t depth;  // stack the evaluator would need
  uint32_t cells;  // index of the condition's cells
};
static_assert(sizeof(Head) == sizeof(Step));

inline uint8_t ReadOf(const Step &s) { return uint8_t(s.read & 0xF); }
inline uint32_t AreaOf(const Step &s) { return uint32_t(s.read >> 4); }

// A keyword's conditions as the refresh reads them: a stream of words, one
// item per condition that is there (places without one answer 0). An
// item's first word is its slot (the place times 2, plus 1 for condition
// 2; place 0 is the keyword, i its i-th option) in the low 16 bits, a code
// and a count above. kAnyEq16 items hold their terms in place, a word
// each (Term16); any other item is followed by the head of its condition
// in the steps.
inline uint32_t ItemWord(uint32_t slot, uint8_t code, uint8_t count) {
  return slot | uint32_t(code) << 16 | uint32_t(count) << 24;
}
// An "item == constant" term of a 16-bit item of two bytes: the constant
// and the item's offset from the start of the settings, through its area's
// base word as the plan was made for.
inline uint32_t Term16(uint16_t value, uint16_t offset) { return value | uint32_t(offset) << 16; }

// A keyword whose items all hold their terms in place keeps its terms
// only, each as two words: the term and the slot it counts for. They are
// read in one pass without a branch on what they read, each "||"-ed into
// its slot.
struct Flat {
  uint32_t term;
  uint32_t slot;
};

struct Keyword {
  const MdImKeyword *keyword;
  uint32_t first;   // in the stream
  uint32_t words;
  uint16_t places;  // 1 + options
  uint16_t depth;   // stack the evaluator would need for its kAnyEq16 items
  uint16_t reach;   // bytes of the settings its kAnyEq16 items read
  uint16_t flat;    // every item is kAnyEq16: the stream holds Flat terms
};
static_assert(sizeof(Keyword) == 24);

// The base words of areas 1-3 of the settings (0 for none), one in each
// 16 bits: the three words stand together, and are read as one.
static_assert(kArea2BaseWordOffset == kArea1BaseWordOffset + 2 && kArea3BaseWordOffset == kArea1BaseWordOffset + 4);
inline uint64_t AreaBases(const BYTE *settings) {
  if (!settings) return 0;
  const BYTE *p = settings + kArea1BaseWordOffset;
  uint32_t low;
  uint16_t high;
  std::memcpy(&low, p, 4);
  std::memcpy(&high, p + 4, 2);
  if constexpr (std::endian::native == std::endian::little) return low | uint64_t(high) << 32;
  return uint64_t(p[0] | p[1] << 8) | uint64_t(p[2] | p[3] << 8) << 16 | uint64_t(p[4] | p[5] << 8) << 32;
}
inline uint32_t AreaBase(uint64_t bases, uint32_t area) { return uint32_t(bases >> (16 * (area - 1))) & 0xFFFF; }

}  // namespace evalplan

// A plan is made empty and filled one keyword at a time, the first time
// the keyword is asked for, so that a context that asks about a few
// keywords pays for those only.
struct MdEvalPlan {
  // What the plan was made from.
  const ModelImage *image = nullptr;
  const ItemRuntimeDescriptor *rows = nullptr;
  int rowCount = 0;
  uint64_t bases = 0;  // AreaBases of the settings, which the in-place terms hold

  std::vector<evalplan::Keyword> keywords;  // in the order they were first asked for
  std::vector<uint32_t> table;  // keyword index + 1 by hashed keyword address, 0 empty
  uint32_t tableMask = 0;
  uint32_t cursor = 0;  // the keyword after the one found last: a walk in order needs no hash
  std::vector<uint32_t> stream;       // the keywords' items
  std::vector<evalplan::Step> steps;  // heads and steps of conditions; [0] unused
  std::vector<const void *> cells;    // each condition's cells
};

namespace evalplan {

inline uint32_t Hash(const void *keyword, uint32_t mask) {
  uint64_t a = reinterpret_cast<uintptr_t>(keyword);
  return uint32_t((a * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

// The keyword's entry when it has been built; null otherwise.
inline const Keyword *Find(MdEvalPlan &plan, const MdImKeyword *keyword) {
  if (plan.cursor < plan.keywords.size() && plan.keywords[plan.cursor].keyword == keyword)
    return &plan.keywords[plan.cursor++];
  if (plan.table.empty()) return nullptr;
  for (uint32_t i = Hash(keyword, plan.tableMask);; i = (i + 1) & plan.tableMask) {
    uint32_t k = plan.table[i];
    if (k == 0) return nullptr;
    if (plan.keywords[k - 1].keyword == keyword) {
      plan.cursor = k;
      return &plan.keywords[k - 1];
    }
  }
}

// An empty plan for the context's image and rows; null without memory.
MdEvalPlan *Start(DriverContext *context);
// Builds the run of a keyword of the context's image and enters it in the
// plan; null when the keyword is not one of the image's or without memory
// (the plan is then left as it was).
const Keyword *Add(MdEvalPlan &plan, DriverContext *context, const MdImKeyword *keyword);

// The keyword's entry, built on first use.
inline const Keyword *FindOrAdd(MdEvalPlan &plan, DriverContext *context, const MdImKeyword *keyword) {
  const Keyword *k = Find(plan, keyword);
  return k ? k : Add(plan, context, keyword);
}

}  // namespace evalplan
