// Open-addressing look-up tables of the compiler and the image code: names
// (texts the caller keeps alive) and numbers to a 64-bit value. Each keeps
// the first value added under a key, which is what a walk from the head of
// a list in file order would have found. Zero-filled tables are empty and
// ready; a table that cannot grow keeps what it has and says so.
#pragma once

#include <cstdint>
#include <cstring>

struct MdNameIndex {
  // A name's first bytes are kept in the slot, zero-padded: a look-up of a
  // name that fits compares them in place, without reaching for the text.
  static constexpr uint32_t kHeadBytes = 16;
  // Two slots to a cache line, never one across two: a found name costs
  // one line of the table.
  struct alignas(32) Slot {
    uint64_t head[kHeadBytes / 8];
    uint32_t hash;
    uint32_t length;
    uint64_t value;
  };
  // One block: `slots` (from the first 64-byte boundary), then `names` (the
  // texts, beside the slots: read only for a name longer than the head),
  // then `tags`.
  void *block;
  Slot *slots;
  const char **names;
  // One byte per slot: 0 for an empty slot, else the top seven bits of the
  // slot's hash with the high bit set. A look-up probes this small array
  // and reaches for a slot only when the byte matches, so a name that is
  // not there (most of the names tried) touches no slot at all, and the
  // bytes of even a large model's table stay in the cache.
  uint8_t *tags;
  uint32_t capacity;  // a power of two, or 0
  uint32_t count;
};

// A name measured and hashed once, for any number of look-ups. `name`
// holds `length` bytes (the bytes past the head are compared through it).
struct MdNameKey {
  const char *name;
  uint32_t length;
  uint32_t hash;
  uint64_t head[MdNameIndex::kHeadBytes / 8];
};
MdNameKey MdNameKeyOf(const char *name);

namespace md_index_hash {
inline constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;

inline uint64_t MixWord(uint64_t h, uint64_t word) {
  h = (h ^ word) * kMix;
  return h ^ (h >> 29);
}

// Bytes [0, n) of a text as a zero-padded word, n at most 8, read with a
// few fixed-size loads (which may overlap) instead of a copy of any length.
inline uint64_t Word(const char *p, uint32_t n) {
  if (n >= 4) {
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return low | uint64_t(high) << (8 * (n - 4));
  }
  if (n == 0) return 0;
  return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << (8 * (n / 2)) |
         uint64_t(uint8_t(p[n - 1])) << (8 * (n - 1));
}
}  // namespace md_index_hash

// The name is hashed eight bytes at a step (the head's words, then the rest
// of a long name), its length mixed in so that zero padding cannot make two
// names alike. The high half of the last product is the best mixed. Inline,
// so that a key made in a caller's loop stays in its registers.
[[gnu::always_inline]] inline MdNameKey MdNameKeyOf(const char *name, uint32_t length) {
  MdNameKey key{name, length, 0, {}};
  const uint32_t first = key.length < 8 ? key.length : 8;
  const uint32_t second = key.length < 16 ? key.length - first : 8;
  key.head[0] = md_index_hash::Word(name, first);
  key.head[1] = md_index_hash::Word(name + 8, second);
  uint64_t h = md_index_hash::MixWord(md_index_hash::MixWord(key.length, key.head[0]), key.head[1]);
  for (uint32_t at = MdNameIndex::kHeadBytes; at < key.length; at += 8)
    h = md_index_hash::MixWord(h, md_index_hash::Word(name + at, key.length - at < 8 ? key.length - at : 8));
  key.hash = uint32_t((h * md_index_hash::kMix) >> 32);
  return key;
}

// False when memory ran out; a name already present keeps its value.
bool MdNameIndexAdd(MdNameIndex *index, const char *name, uint64_t value);
bool MdNameIndexFind(const MdNameIndex *index, const char *name, uint64_t *value);
bool MdNameIndexFind(const MdNameIndex *index, const MdNameKey &key, uint64_t *value);
// Starts fetching what a look-up of the key reads first, so that the cache
// misses of several look-ups made soon after overlap. A hint only.
inline void MdNameIndexPrefetch(const MdNameIndex *index, const MdNameKey &key) {
  if (index->capacity == 0) return;
  const uint32_t at = key.hash & (index->capacity - 1);
  __builtin_prefetch(index->tags + at);
  __builtin_prefetch(index->slots + at);
}
void MdNameIndexFree(MdNameIndex *index);

// Names that may be controls, option values or both, in one name index, so
// that one look-up answers a condition's word whichever it is. The kinds are
// bits; each kind keeps the first answer added for it.
enum : int { MD_WORD_CONTROL = 1, MD_WORD_VALUE = 2 };
// A control's symbol and item id, or an option value (in `first`).
bool MdWordIndexAdd(MdNameIndex *index, const char *name, int kind, uint16_t first, uint16_t second = 0);
// The kind found among `kinds` (a control before an option value), with its
// answer; 0 when the name is none of them.
int MdWordIndexFind(const MdNameIndex *index, const char *name, int kinds, uint16_t *first, uint16_t *second);
int MdWordIndexFind(const MdNameIndex *index, const MdNameKey &key, int kinds, uint16_t *first, uint16_t *second);

struct MdNumberIndex {
  struct Slot {
    uint64_t key;  // key + 1; 0: empty
    uint64_t value;
  };
  Slot *slots;
  uint32_t capacity;
  uint32_t count;
};

bool MdNumberIndexAdd(MdNumberIndex *index, uint64_t key, uint64_t value);
// Room for `count` keys without growing again; false when memory ran out.
bool MdNumberIndexReserve(MdNumberIndex *index, uint32_t count);
// Adds or replaces the value of a key.
bool MdNumberIndexSet(MdNumberIndex *index, uint64_t key, uint64_t value);
bool MdNumberIndexFind(const MdNumberIndex *index, uint64_t key, uint64_t *value);
void MdNumberIndexFree(MdNumberIndex *index);
