// Open-addressing look-up tables of the compiler and the image code: names
// (texts the caller keeps alive) and numbers to a 64-bit value. Each keeps
// the first value added under a key, which is what a walk from the head of
// a list in file order would have found. Zero-filled tables are empty and
// ready; a table that cannot grow keeps what it has and says so.
#pragma once

#include <cstdint>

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

// False when memory ran out; a name already present keeps its value.
bool MdNameIndexAdd(MdNameIndex *index, const char *name, uint64_t value);
bool MdNameIndexFind(const MdNameIndex *index, const char *name, uint64_t *value);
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
