// Relocation of a model image: every stored offset becomes an address. The
// block may come from the cache file, which is outside input, so every
// reference is checked before it is followed: it must lie inside the block,
// after the header, on a record of the kind expected there; texts must end
// inside the block, arrays fit, expressions be well formed, and no two
// records may overlap, so that no field is relocated twice and no chain can
// loop. Shared targets (a rule chain, an expression, a text) are recognised
// as the same record and relocated once. A cache is only a cache: where the
// writer's own layout makes a cheaper check possible (expressions first,
// rule chains and option lists back to back), a block laid out otherwise is
// refused and the data file compiled again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/md_compile.h"
#include "model/image_claims.h"
#include "model/md_cond.h"
#include "model/model_image.h"

namespace {

enum Tag : uint8_t {
  T_FREE = 0,
  T_KEYWORD = 1,
  T_PAIR,
  T_OPTION,
  T_PAGE_OPTION,
  T_SLOT_OPTION,
  T_FONT_OPTION,
  T_PAGE_VALUE,
  T_BOOLEAN,
  T_NUMERIC,
  T_STRING,
  T_TEXT,
  T_WIDE,
  T_U16S,
  T_REFS,
  T_ITEM,
  T_ACTION,
  T_TRANSACT,
  T_ALERT,
  T_ALERTACTION,
  T_EXCLUSIVE,
  T_BLOCK,
  T_ENTRY,
  T_FONT,
  T_CONTINUED = 0xFF,
};

// Command blocks nest through ElseIf chains; deeper nesting is refused.
constexpr int kMaxNesting = 1000;

using Claim = MdClaim;
using Unaligned64 [[gnu::aligned(1)]] = uint64_t;

// A field read by its offset in the block: records are packed, so a field
// may lie on any boundary.
template <typename T>
T FieldAt(const uint8_t *base, uint64_t at) {
  T v;
  std::memcpy(&v, base + at, sizeof v);
  return v;
}
// Stored as a 64-bit value rather than as bytes: a byte store may alias
// every field of the relocator, which would then be read again after each.
void SetFieldAt(uint8_t *base, uint64_t at, uint64_t v) { *reinterpret_cast<Unaligned64 *>(base + at) = v; }

// The option look-up of an item chain (see MdImExclusiveOptionHint): its
// entries lie back to back, so only their ids decide. Kept while the chain
// is walked: the ids are read beside the rest of each entry.
struct OptionHintWalk {
  uint32_t count = 0;
  uint16_t first = 0, last = 0;
  bool rising = true;

  void Add(uint16_t id) {
    if (count != 0 && id <= last) rising = false;
    if (count == 0) first = id;
    last = id;
    if (++count > 0xFFFF) rising = false;
  }
  MdImOptionHint Hint() const {
    return rising && count != 0 ? MdImOptionHint{uint16_t(count), first, last} : MdImOptionHint{};
  }
};

// The option look-up of a relocated record whose chain was not walked for
// it (none, or one an earlier record named); every record gets one, so
// padding a cache file brought in is never read as a look-up.
MdImOptionHint OptionHintOf(const MdImExclusive *record) {
  OptionHintWalk walk;
  for (auto *e = MdPtr<const MdImItemEntry>(record->items); e != nullptr && walk.rising;
       e = MdPtr<const MdImItemEntry>(e->next))
    walk.Add(e->optionId);
  return walk.Hint();
}

struct Relocator {
  uint8_t *base;
  uint64_t size;
  MdClaimMap claims;
  bool ok = true;
  // The first options of the plain option lists, which aliases may share;
  // sorted when an alias first asks.
  std::vector<uint64_t> plainHeads{};
  bool plainSorted = false;
  // The checked expressions: a bit per 4-byte unit where one starts, the
  // end of their run, the last one named; and the first claimed byte.
  uint64_t *exprStarts = nullptr;
  uint64_t exprEnd = kMdHeaderSize;
  uint64_t lastExpr = 0;
  uint64_t lowestClaim = UINT64_MAX;
  // The look-up of the item chain the last Chain<T_ITEM> walked, if it did.
  bool itemsWalked = false;
  MdImOptionHint itemsHint{};
  // The keywords whose items have no slot in the header, in list order.
  std::vector<MdImUnslotted> unslotted{};

  bool Fail() { return ok = false; }

  // The keyword list and the option lists are walked back through the
  // block, a page at a time faster than the processor's own prefetch ramps
  // up on each page: the bytes the walk will reach soon are asked for
  // ahead. A hint only: an address outside the block is never read.
  static void Ahead(const uint8_t *base, uint64_t offset) {
    __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(base) + offset));
  }

  uint64_t Get(uint64_t at) const { return FieldAt<uint64_t>(base, at); }
  int32_t Get32(uint64_t at) const { return FieldAt<int32_t>(base, at); }
  uint16_t Get16(uint64_t at) const { return FieldAt<uint16_t>(base, at); }
  void Set(uint64_t at, uint64_t v) { SetFieldAt(base, at, v); }
  // The address of an offset already checked (never 0: "none" is left as it
  // is).
  uint64_t Address(uint64_t offset) const { return offset + reinterpret_cast<uintptr_t>(base); }

  Claim Take(uint64_t offset, uint64_t length, Tag tag) {
    if (offset < kMdHeaderSize || offset >= size || length == 0 || length > size - offset) return Claim::kBad;
    if (offset < lowestClaim) lowestClaim = offset;
    return MdClaimTake(&claims, offset, length, tag);
  }

  // A record that only this reference may reach.
  bool TakeOwn(uint64_t offset, uint64_t length, Tag tag) {
    if (Take(offset, length, tag) != Claim::kNew) return Fail();
    return true;
  }

  // The record start a plain reference may name without owning it.
  bool IsStart(uint64_t offset, Tag tag) const {
    return offset >= kMdHeaderSize && offset < size && MdClaimIsStart(&claims, offset, tag);
  }

  // The offset of the tagged reference at `at`, or 0; fails on a bad form.
  uint64_t TaggedOffset(uint64_t at) {
    uint64_t value = Get(at);
    if (value == 0) return 0;
    // A tag bit over a zero offset is damage, not "none": left in place it
    // would survive relocation as a small address.
    if ((value >> 32) != 0 || (value & 1) == 0 || (value >> 4) == 0) {
      Fail();
      return 0;
    }
    return (value & 0xFFFFFFFFu) >> 4;
  }

  // ---- texts and arrays ----

  // Whether the text is one `room` bytes take when stored: its
  // terminator in the last eight of them, and no zero byte before. Read a
  // word at a time: the texts are short and many.
  static bool HasZeroByte(uint64_t word) { return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0; }

  static bool FillsRoom(const uint8_t *text, uint64_t room) {
    if (room == 0 || room % 8 != 0) return false;
    uint64_t word;
    for (uint64_t at = 0; at + 8 < room; at += 8) {
      std::memcpy(&word, text + at, 8);
      if (HasZeroByte(word)) return false;
    }
    std::memcpy(&word, text + room - 8, 8);
    return HasZeroByte(word);
  }

  // The length of the text at `offset` (inside the block), or UINT64_MAX
  // when the block ends first.
  uint64_t TextLength(uint64_t offset) const {
    uint64_t at = offset;
    for (uint64_t word; at + 8 <= size; at += 8) {
      std::memcpy(&word, base + at, 8);
      // The lowest flagged byte is the first zero byte (a borrow only ever
      // flags bytes above a zero one).
      const uint64_t zeros = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
      if (zeros != 0) return at + uint64_t(__builtin_ctzll(zeros) >> 3) - offset;
    }
    for (; at < size; ++at)
      if (base[at] == 0) return at - offset;
    return UINT64_MAX;
  }

  // Inlined at each use: texts are many and short, and the call's saves
  // cost about what their check does.
  [[gnu::always_inline]] void Text(uint64_t at) {
    uint64_t offset = Get(at);
    if (offset == 0 || !ok) return;
    if (offset < kMdHeaderSize || offset >= size) {
      Fail();
      return;
    }
    const uint64_t length = TextLength(offset);
    if (length == UINT64_MAX || Take(offset, length + 1, T_TEXT) == Claim::kBad) {
      Fail();
      return;
    }
    Set(at, Address(offset));
  }

  void Wide(uint64_t at) {
    uint64_t offset = Get(at);
    if (offset == 0 || !ok) return;
    // The writer aligns every text; readers load the units as char16_t.
    if (offset % alignof(char16_t) != 0) {
      Fail();
      return;
    }
    uint64_t n = 0;
    for (;; n += 2) {
      if (offset < kMdHeaderSize || offset >= size || n + 2 > size - offset) {
        Fail();
        return;
      }
      if (base[offset + n] == 0 && base[offset + n + 1] == 0) break;
    }
    if (Take(offset, n + 2, T_WIDE) == Claim::kBad) {
      Fail();
      return;
    }
    Set(at, Address(offset));
  }

  // An array of `count` plain references to texts.
  void TextArray(uint64_t at, int32_t count) {
    if (!ok) return;
    uint64_t offset = Get(at);
    if (count <= 0 || offset == 0) {
      if (count != 0 || offset != 0) Fail();
      return;
    }
    if (!TakeOwn(offset, 8 * uint64_t(count), T_REFS)) return;
    for (int32_t i = 0; i < count && ok; ++i) Text(offset + 8 * uint64_t(i));
    Set(at, Address(offset));
  }

  // ---- rules ----

  // Expressions are the one record kind the writer puts first: every
  // Judge's cells, back to back from the end of the header. They are
  // checked once, in that order, before anything is relocated, and a
  // reference must name the start of one of them. Nothing is ever written
  // into them, so they need no claims of their own: once the walk is done,
  // the last one named must end before the first claimed record starts.
  bool CheckExpressions() {
    exprStarts = static_cast<uint64_t *>(std::calloc(size / 4 / 64 + 1, sizeof(uint64_t)));
    if (exprStarts == nullptr) return false;
    exprEnd = kMdHeaderSize + MdExprCheckRun(base + kMdHeaderSize, size - kMdHeaderSize, exprStarts, kMdHeaderSize / 4);
    return true;
  }

  // Where the checked expression that starts at `offset` ends: at the next
  // start, or at the end of the run.
  uint64_t ExprEnd(uint64_t offset) const {
    for (uint64_t unit = offset / 4 + 1; unit * 4 < exprEnd; ++unit)
      if (MdClaimBit(exprStarts, unit)) return unit * 4;
    return exprEnd;
  }

  // What the rule walks read of the relocator, kept in locals: each
  // relocated field is a 64-bit store, which the compiler must assume may
  // change any 64-bit member, so a member read beside the stores would be
  // read again after every one of them.
  struct Refs {
    uint8_t *base;
    uint64_t size;
    const uint64_t *exprStarts;
    uint64_t exprEnd;
    uint64_t lastExpr;  // the last expression named by this walk
    const uint64_t *starts;
    const uint8_t *cellKinds;
    const uint8_t *kinds;
    uint64_t units;

    uint64_t Get(uint64_t at) const { return FieldAt<uint64_t>(base, at); }
    uint16_t Get16(uint64_t at) const { return FieldAt<uint16_t>(base, at); }
    void Set(uint64_t at, uint64_t v) const { SetFieldAt(base, at, v); }
    // The expression reference at `at` checked and relocated; false when
    // it is not the tagged form of a checked expression's start.
    bool Expr(uint64_t at) {
      const uint64_t value = Get(at);
      if (value == 0) return true;
      // The high half clear, the tag bit set and the offset a multiple of
      // four, in one test.
      const uint64_t offset = (value & 0xFFFFFFFFu) >> 4;
      if ((value & 0xFFFFFFFF00000031u) != 1 || offset - kMdHeaderSize >= exprEnd - kMdHeaderSize ||
          !MdClaimBit(exprStarts, offset / 4))
        return false;
      lastExpr = offset > lastExpr ? offset : lastExpr;
      Set(at, offset + reinterpret_cast<uintptr_t>(base));
      return true;
    }
    // Whether a record of the kind starts at the offset.
    // Whether the tagged reference names a record of the kind: the high
    // half clear, the tag bit set and the offset even in one test, the
    // offset inside the block after the header in another.
    bool NamesStart(uint64_t value, Tag tag) const {
      const uint64_t offset = (value & 0xFFFFFFFFu) >> 4, unit = offset >> 1;
      return (value & 0xFFFFFFFF00000011u) == 1 && offset - kMdHeaderSize < size - kMdHeaderSize &&
             MdClaimBit(starts, unit) && MdClaimKindIs(cellKinds, kinds, unit, tag);
    }
  };

  Refs Snapshot() const {
    return {base, size, exprStarts, exprEnd, 0, claims.starts, claims.cellKinds, claims.kinds, claims.units};
  }

  void Expr(uint64_t at) {
    Refs r = Snapshot();
    if (!r.Expr(at)) Fail();
    if (r.lastExpr > lastExpr) lastExpr = r.lastExpr;
  }

  // Whether every expression named lies before every claimed record.
  bool ExpressionsApart() const { return lastExpr == 0 || ExprEnd(lastExpr) <= lowestClaim; }

  // A chain of rule entries. The writer lays a chain's entries back to back,
  // each link naming the entry right after it, and a chain laid out any
  // other way is refused: the links then only ever lead forward, so no
  // chain can loop, and the whole chain is one run of the block, claimed at
  // once. The chain may be shared with other references (its first entry
  // is the run's start); nothing may point into it elsewhere. Each kind has
  // a chain walk of its own, so that the entry's size and fields are known
  // where they are read.
  template <Tag tag>
  void Chain(uint64_t at) {
    uint64_t offset = TaggedOffset(at);
    if (offset == 0 || !ok) return;
    if (IsStart(offset, tag)) {
      Set(at, Address(offset));
      return;
    }
    constexpr uint64_t n = EntrySize<tag>();
    if (offset < kMdHeaderSize || offset >= size) {
      Fail();
      return;
    }
    // One pass: each entry's fields, then its link, which must be none or
    // the tagged form of the entry right after it (the tag's spare bits
    // aside). The run is claimed once its end is known; a record that
    // overlaps it, claimed on the way, makes that claim fail, and every
    // read before it is bounded by the block.
    Refs r = Snapshot();
    uint64_t entry = offset;
    bool fine = true;
    [[maybe_unused]] OptionHintWalk hint;
    for (;; entry += n) {
      if (n > r.size - entry) {
        fine = false;
        break;
      }
      if constexpr (tag == T_ITEM) hint.Add(r.Get16(entry + offsetof(MdImItemEntry, optionId)));
      fine = EntryFields<tag>(entry, r);
      const uint64_t link = r.Get(entry);
      if (!fine || link == 0) break;
      if ((link & ~uint64_t(0xE)) != (((entry + n) << 4) | 1)) {
        fine = false;
        break;
      }
      r.Set(entry, entry + n + reinterpret_cast<uintptr_t>(r.base));
    }
    if (r.lastExpr > lastExpr) lastExpr = r.lastExpr;
    if (!fine || !ok) {
      Fail();
      return;
    }
    if (!TakeOwn(offset, entry + n - offset, tag)) return;
    Set(at, Address(offset));
    if constexpr (tag == T_ITEM) {
      itemsWalked = true;
      itemsHint = hint.Hint();
    }
  }

  template <Tag tag>
  static constexpr uint64_t EntrySize() {
    if constexpr (tag == T_ITEM) return sizeof(MdImItemEntry);
    else if constexpr (tag == T_ACTION) return sizeof(MdImActionEntry);
    else if constexpr (tag == T_TRANSACT) return sizeof(MdImTransactEntry);
    else if constexpr (tag == T_ALERT) return sizeof(MdImAlertEntry);
    else return sizeof(MdImAlertActionEntry);
  }

  // A chain reference inside an entry: a chain already claimed is only
  // relocated here, any other goes the whole way (see Chain).
  template <Tag tag>
  bool Nested(uint64_t at, Refs &r) {
    const uint64_t value = r.Get(at);
    if (value == 0) return true;
    if (r.NamesStart(value, tag)) {
      r.Set(at, ((value & 0xFFFFFFFFu) >> 4) + reinterpret_cast<uintptr_t>(r.base));
      return true;
    }
    Chain<tag>(at);
    return ok;
  }

  // An entry's own fields; false when one of them is refused.
  template <Tag tag>
  bool EntryFields(uint64_t at, Refs &r) {
    if constexpr (tag == T_ITEM) {
      constexpr uint64_t j = offsetof(MdImItemEntry, judges);
      return r.Expr(at + j) & r.Expr(at + j + 8) & r.Expr(at + j + 16);
    } else if constexpr (tag == T_TRANSACT) {
      return r.Expr(at + offsetof(MdImTransactEntry, judge)) &&
             Nested<T_ACTION>(at + offsetof(MdImTransactEntry, actions), r);
    } else if constexpr (tag == T_ALERT) {
      return r.Expr(at + offsetof(MdImAlertEntry, judge)) &&
             Nested<T_ALERTACTION>(at + offsetof(MdImAlertEntry, alertActions), r);
    } else if constexpr (tag == T_ALERTACTION) {
      return Nested<T_TRANSACT>(at + offsetof(MdImAlertActionEntry, transacts), r);
    } else {
      return true;
    }
  }

  void Exclusives(uint64_t at) {
    uint64_t offset = Get(at);
    if (offset == 0) return;
    if (!TakeOwn(offset, sizeof(MdImExclusive), T_EXCLUSIVE)) return;
    Set(at, Address(offset));
    for (;;) {
      Expr(offset + offsetof(MdImExclusive, judge1));
      Expr(offset + offsetof(MdImExclusive, judge2));
      Expr(offset + offsetof(MdImExclusive, judge3));
      itemsWalked = false;
      Chain<T_ITEM>(offset + offsetof(MdImExclusive, items));
      Chain<T_ALERT>(offset + offsetof(MdImExclusive, alerts));
      Chain<T_TRANSACT>(offset + offsetof(MdImExclusive, transact1));
      Chain<T_TRANSACT>(offset + offsetof(MdImExclusive, transact2));
      if (ok) {
        auto *record = reinterpret_cast<MdImExclusive *>(base + offset);
        const MdImOptionHint hint = itemsWalked ? itemsHint : OptionHintOf(record);
        std::memcpy(record->zero, &hint, sizeof hint);
      }
      uint64_t next = Get(offset);
      if (!ok || next == 0) return;
      // The records lie back to back.
      if (next != offset + sizeof(MdImExclusive)) {
        Fail();
        return;
      }
      if (!TakeOwn(next, sizeof(MdImExclusive), T_EXCLUSIVE)) return;
      Set(offset, Address(next));
      offset = next;
    }
  }

  // ---- keywords ----

  static Tag OptionTag(uint16_t type) {
    switch (MdTypeForm(type)) {
      case MD_TYPE_PICKONE:
      case MD_TYPE_PICKMANY: return T_OPTION;
      case MD_TYPE_PICKPAGE: return T_PAGE_OPTION;
      case MD_TYPE_PICKSLOT: return T_SLOT_OPTION;
      case MD_TYPE_FONTTBL: return T_FONT_OPTION;
      case MD_TYPE_BOOLEAN: return T_BOOLEAN;
      case MD_TYPE_NUMERIC: return T_NUMERIC;
      case MD_TYPE_STRING: return T_STRING;
      default: return T_FREE;
    }
  }

  static uint64_t OptionSize(Tag tag) {
    switch (tag) {
      case T_OPTION: return sizeof(MdImOption);
      case T_PAGE_OPTION: return sizeof(MdImPageOption);
      case T_SLOT_OPTION: return sizeof(MdImSlotOption);
      case T_FONT_OPTION: return sizeof(MdImFontOption);
      case T_BOOLEAN: return sizeof(MdImBoolean);
      case T_NUMERIC: return sizeof(MdImNumeric);
      case T_STRING: return sizeof(MdImString);
      default: return 0;
    }
  }

  void OptionRecord(uint64_t at, Tag tag) {
    switch (tag) {
      case T_BOOLEAN:
        Text(at + offsetof(MdImBoolean, trueCommand));
        Text(at + offsetof(MdImBoolean, falseCommand));
        return;
      case T_NUMERIC:
      case T_STRING: return;
      default: break;
    }
    Text(at + offsetof(MdImOption, command));
    if (tag == T_PAGE_OPTION) {
      uint64_t link = at + offsetof(MdImPageOption, pageValues);
      while (ok && Get(link) != 0) {
        uint64_t value = Get(link);
        if (!TakeOwn(value, sizeof(MdImPageValue), T_PAGE_VALUE)) return;
        Set(link, Address(value));
        link = value + offsetof(MdImPageValue, next);
      }
    } else if (tag == T_SLOT_OPTION) {
      int32_t count = Get32(at + offsetof(MdImSlotOption, count));
      uint64_t papers = Get(at + offsetof(MdImSlotOption, papers));
      if (count < 0 || (count == 0) != (papers == 0)) {
        Fail();
        return;
      }
      if (count > 0) {
        if (Take(papers, 2 * uint64_t(count), T_U16S) == Claim::kBad) {
          Fail();
          return;
        }
        Set(at + offsetof(MdImSlotOption, papers), Address(papers));
      }
    } else if (tag == T_FONT_OPTION) {
      int32_t count = Get32(at + offsetof(MdImFontOption, count));
      TextArray(at + offsetof(MdImFontOption, firstNames), count);
      TextArray(at + offsetof(MdImFontOption, secondNames), count);
    }
  }

  // Pick-one and pick-many options as the writer lays them out: from the
  // last option to the first, each option's command text right before its
  // record and the next option's record right before that text. Options
  // laid out any other way are refused; so the links only ever lead back,
  // no list can loop, and the whole list with its texts is one run of the
  // block, claimed at once. Its first option is kept for the aliases.
  void PlainOptions(uint64_t at, uint64_t head) {
    constexpr uint64_t n = sizeof(MdImOption);
    // One pass, each option relocated once its fields are checked; the run
    // is claimed at its end (see Chain).
    const Refs r = Snapshot();
    const uintptr_t address = reinterpret_cast<uintptr_t>(r.base);
    uint64_t low = head;
    for (uint64_t option = head;;) {
      if (option < kMdHeaderSize || option >= r.size || n > r.size - option) {
        Fail();
        return;
      }
      Ahead(r.base, option - 1024);
      const uint64_t text = r.Get(option + offsetof(MdImOption, command));
      if (text != 0) {
        // The text ends inside the room before the record, and that room is
        // the text's stored size.
        if (text >= option || !FillsRoom(r.base + text, option - text)) {
          Fail();
          return;
        }
        r.Set(option + offsetof(MdImOption, command), text + address);
      }
      low = text != 0 ? text : option;
      const uint64_t next = r.Get(option + offsetof(MdImOption, next));
      if (next == 0) break;
      if (next > low || low - next != n) {
        Fail();
        return;
      }
      r.Set(option + offsetof(MdImOption, next), next + address);
      option = next;
    }
    if (!TakeOwn(low, head + n - low, T_OPTION)) return;
    plainHeads.push_back(head);
    Set(at, Address(head));
  }

  // The option data of a base keyword: a list of options or one record.
  void OptionData(uint64_t at, uint16_t type) {
    uint64_t offset = Get(at);
    if (offset == 0) return;
    Tag tag = OptionTag(type);
    if (tag == T_FREE) {
      Fail();
      return;
    }
    if (tag == T_OPTION) {
      PlainOptions(at, offset);
      return;
    }
    if (!TakeOwn(offset, OptionSize(tag), tag)) return;
    Set(at, Address(offset));
    for (;;) {
      OptionRecord(offset, tag);
      if (!ok || tag == T_BOOLEAN || tag == T_NUMERIC || tag == T_STRING) return;
      uint64_t next = Get(offset + offsetof(MdImOption, next));
      if (next == 0) return;
      if (!TakeOwn(next, OptionSize(tag), tag)) return;
      Set(offset + offsetof(MdImOption, next), Address(next));
      offset = next;
    }
  }

  void Keywords() {
    std::vector<uint64_t> aliases;
    uint64_t link = offsetof(ModelImage, keywords);
    while (ok && Get(link) != 0) {
      uint64_t k = Get(link);
      if (!TakeOwn(k, sizeof(MdImKeyword), T_KEYWORD)) return;
      Ahead(base, k - 1024);
      const uint16_t itemId = Get16(k + offsetof(MdImKeyword, itemId));
      if (MdSlotIndex(itemId) < 0) unslotted.push_back({reinterpret_cast<const MdImKeyword *>(base + k), itemId});
      Set(link, Address(k));
      uint64_t pair = Get(k + offsetof(MdImKeyword, pair));
      if (pair != 0) {
        if (!TakeOwn(pair, sizeof(MdImPair), T_PAIR)) return;
        Text(pair + offsetof(MdImPair, first));
        Text(pair + offsetof(MdImPair, second));
        Set(k + offsetof(MdImKeyword, pair), Address(pair));
      }
      uint64_t exclusive = Get(k + offsetof(MdImKeyword, exclusive));
      if (exclusive != 0) {
        if (!IsStart(exclusive, T_EXCLUSIVE)) {
          Fail();
          return;
        }
        Set(k + offsetof(MdImKeyword, exclusive), Address(exclusive));
      }
      if (Get16(k + offsetof(MdImKeyword, sharedFrom)) == 0)
        OptionData(k + offsetof(MdImKeyword, options), Get16(k + offsetof(MdImKeyword, type)));
      else
        aliases.push_back(k);
      link = k + offsetof(MdImKeyword, next);
    }
    // Aliases share the option data of a base keyword of the same form;
    // kept aside above, so that the list is not walked a second time.
    for (uint64_t k : aliases) {
      uint64_t options = Get(k + offsetof(MdImKeyword, options));
      if (!ok || options == 0) continue;
      Tag tag = OptionTag(Get16(k + offsetof(MdImKeyword, type)));
      if (tag == T_OPTION && !plainSorted) {
        std::sort(plainHeads.begin(), plainHeads.end());
        plainSorted = true;
      }
      bool base = tag == T_OPTION ? std::binary_search(plainHeads.begin(), plainHeads.end(), options)
                                  : tag != T_FREE && IsStart(options, tag);
      if (!base) {
        Fail();
        return;
      }
      Set(k + offsetof(MdImKeyword, options), Address(options));
    }
  }

  void Slots() {
    for (int i = 0; i < kMdSlotsLow + kMdSlotsDev + kMdSlotsHigh && ok; ++i) {
      uint64_t at = offsetof(ModelImage, slots) + 8 * uint64_t(i);
      uint64_t keyword = Get(at);
      if (keyword == 0) continue;
      if (!IsStart(keyword, T_KEYWORD)) {
        Fail();
        return;
      }
      Set(at, Address(keyword));
    }
  }

  // ---- command trees and fonts ----

  void Block(uint64_t at, int depth) {
    uint64_t offset = Get(at);
    if (offset == 0 || !ok) return;
    if (depth > kMaxNesting) {
      Fail();
      return;
    }
    if (!TakeOwn(offset, sizeof(MdImCommandBlock), T_BLOCK)) return;
    Set(at, Address(offset));
    Expr(offset + offsetof(MdImCommandBlock, condition));
    Entries(offset + offsetof(MdImCommandBlock, thenList), depth);
    Entries(offset + offsetof(MdImCommandBlock, elseList), depth);
  }

  void Entries(uint64_t link, int depth) {
    while (ok && Get(link) != 0) {
      uint64_t offset = Get(link);
      // The kind decides the size; read it before claiming the record.
      if (offset < kMdHeaderSize || offset >= size || 16 > size - offset) {
        Fail();
        return;
      }
      uint64_t kind = Get(offset + offsetof(MdImCommandEntry, kind));
      if (kind > 4 || !TakeOwn(offset, MdCommandEntrySize(kind), T_ENTRY)) {
        Fail();
        return;
      }
      Set(link, Address(offset));
      if (kind == 2) {
        uint64_t lengthAt = offset + offsetof(MdImCommandEntry, string.length);
        uint64_t textAt = offset + offsetof(MdImCommandEntry, string.text);
        uint64_t text = Get(textAt);
        if (text == 0) {
          if (Get(lengthAt) != 0) Fail();
        } else {
          Text(textAt);
          // The stored length is what the job writer sends: it must be the
          // text's own length with its terminator.
          if (ok && Get(lengthAt) != std::strlen(reinterpret_cast<const char *>(base + text)) + 1) Fail();
        }
      } else if (kind == 3) {
        Block(offset + offsetof(MdImCommandEntry, nested), depth + 1);
      }
      link = offset + offsetof(MdImCommandEntry, next);
    }
  }

  void Fonts(uint64_t at, uint32_t count) {
    if (!ok) return;
    uint64_t offset = Get(at);
    if (count == 0 || offset == 0) {
      if (count != 0 || offset != 0) Fail();
      return;
    }
    if (!TakeOwn(offset, 8 * uint64_t(count), T_REFS)) return;
    for (uint32_t i = 0; i < count && ok; ++i) {
      uint64_t slot = offset + 8 * uint64_t(i);
      uint64_t entry = Get(slot);
      if (!TakeOwn(entry, sizeof(MdImFontEntry), T_FONT)) return;
      Text(entry + offsetof(MdImFontEntry, name));
      Set(slot, Address(entry));
    }
    Set(at, Address(offset));
  }
};

}  // namespace

bool MdImageRelocate(ModelImage *image, uint64_t size) {
  if (image == nullptr || size <= kMdHeaderSize || size >= kMdImageLimit || image->length != size) return false;
  bool terminated = false;
  for (char16_t c : image->fileVersion) terminated |= c == 0;
  if (!terminated) return false;
  Relocator r{reinterpret_cast<uint8_t *>(image), size, {}};
  if (!MdClaimMapInit(&r.claims, size) || !r.CheckExpressions()) {
    MdClaimMapFree(&r.claims);
    std::free(r.exprStarts);
    return false;
  }
  // Rules first, so that keywords can be checked against their records;
  // the header's own exclusive field is turned into an address last.
  uint64_t exclusives = image->exclusives;
  r.Exclusives(offsetof(ModelImage, exclusives));
  if (r.ok) r.Keywords();
  if (r.ok) r.Slots();
  if (r.ok) r.Wide(offsetof(ModelImage, uiResDllName));
  if (r.ok) r.Wide(offsetof(ModelImage, excDepDllName));
  for (int g = 0; g < 5 && r.ok; ++g) r.Block(offsetof(ModelImage, groups) + 8 * uint64_t(g), 0);
  if (r.ok) r.Fonts(offsetof(ModelImage, deviceFonts), image->deviceFontCount);
  if (r.ok) r.Fonts(offsetof(ModelImage, fontCartridges), image->fontCartridgeCount);
  (void)exclusives;
  if (r.ok && !r.ExpressionsApart()) r.Fail();
  MdClaimMapFree(&r.claims);
  std::free(r.exprStarts);
  if (!r.ok) return false;
  MdImageItemIndexBuild(image, r.unslotted.data(), r.unslotted.size());
  return r.ok;
}
