#include "model/md_index.h"

#include <cstdlib>
#include <cstring>

namespace {

// Runs of eight neighbouring numbers (Judges, rules and keywords are mostly
// numbered in file order) land on neighbouring slots, so walking them in
// order touches a new part of the table only every eight keys; the runs
// themselves are spread by a multiplicative hash, and no more than eight
// keys can share one run however the numbers are chosen.
uint32_t HashNumber(uint64_t key) {
  uint64_t run = (key >> 3) * 0x9E3779B97F4A7C15ull;
  return (uint32_t(run >> 32) & ~7u) | uint32_t(key & 7);
}

// Doubles a table once it is half full (or grows it at once to hold
// `count` keys); the slots are re-placed by `place`.
template <class Index, class Place>
bool Reserve(Index *index, Place place, uint32_t count = 0) {
  if (count < index->count + 1) count = index->count + 1;
  if (index->capacity != 0 && count <= index->capacity / 2) return true;
  uint32_t capacity = index->capacity ? index->capacity * 2 : 64;
  while (capacity != 0 && capacity <= (1u << 30) && count > capacity / 2) capacity *= 2;
  if (capacity == 0 || capacity > (1u << 30)) return false;
  auto *slots = static_cast<typename Index::Slot *>(std::calloc(capacity, sizeof(typename Index::Slot)));
  if (slots == nullptr) return false;
  typename Index::Slot *old = index->slots;
  uint32_t oldCapacity = index->capacity;
  index->slots = slots;
  index->capacity = capacity;
  for (uint32_t i = 0; i < oldCapacity; ++i) place(index, old[i]);
  std::free(old);
  return true;
}

using Key = MdNameKey;

[[gnu::always_inline]] inline Key KeyOf(const char *name, uint32_t length) { return MdNameKeyOf(name, length); }

bool SameName(const MdNameIndex *index, uint32_t at, const Key &key) {
  const MdNameIndex::Slot &slot = index->slots[at];
  if (slot.hash != key.hash || slot.length != key.length) return false;
  if (((slot.head[0] ^ key.head[0]) | (slot.head[1] ^ key.head[1])) != 0) return false;
  return key.length <= MdNameIndex::kHeadBytes ||
         std::memcmp(index->names[at] + MdNameIndex::kHeadBytes, key.name + MdNameIndex::kHeadBytes,
                     key.length - MdNameIndex::kHeadBytes) == 0;
}

uint8_t TagOf(uint32_t hash) { return uint8_t(0x80 | (hash >> 25)); }

// The position of a name's slot, or of the empty slot where it would go.
// Like KeyOf, inlined into each look-up: a look-up is a few dozen
// instructions, and a call's register saves were a fair share of them.
[[gnu::always_inline]] inline uint32_t NameSlot(const MdNameIndex *index, const Key &key) {
  uint32_t mask = index->capacity - 1;
  const uint8_t tag = TagOf(key.hash);
  for (uint32_t at = key.hash & mask;; at = (at + 1) & mask) {
    uint8_t probed = index->tags[at];
    if (probed == 0 || (probed == tag && SameName(index, at, key))) return at;
  }
}

// The empty slot where a name known to be absent goes (re-placing on growth).
uint32_t FreeSlot(const MdNameIndex *index, uint32_t hash) {
  uint32_t mask = index->capacity - 1;
  for (uint32_t at = hash & mask;; at = (at + 1) & mask)
    if (index->tags[at] == 0) return at;
}

// Doubles the name table once it is three quarters full: with a
// tag byte per slot, a longer run of probes costs little, and a smaller
// table keeps more of its slots in the cache. Slots, texts and tags are one
// block; only the tags need zeroing.
bool ReserveName(MdNameIndex *index) {
  if (index->capacity != 0 && index->count + 1 <= index->capacity / 4 * 3) return true;
  uint32_t capacity = index->capacity ? index->capacity * 2 : 64;
  if (capacity == 0 || capacity > (1u << 30)) return false;
  const size_t slotBytes = size_t(capacity) * sizeof(MdNameIndex::Slot);
  const size_t nameBytes = size_t(capacity) * sizeof(const char *);
  // The slots start on a 64-byte boundary inside the block.
  void *raw = std::malloc(slotBytes + nameBytes + capacity + 63);
  if (raw == nullptr) return false;
  auto *block = reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t(63));
  MdNameIndex old = *index;
  index->block = raw;
  index->slots = reinterpret_cast<MdNameIndex::Slot *>(block);
  index->names = reinterpret_cast<const char **>(block + slotBytes);
  index->tags = block + slotBytes + nameBytes;
  index->capacity = capacity;
  std::memset(index->tags, 0, capacity);
  for (uint32_t i = 0; i < old.capacity; ++i) {
    if (old.tags[i] == 0) continue;
    uint32_t at = FreeSlot(index, old.slots[i].hash);
    index->tags[at] = old.tags[i];
    index->slots[at] = old.slots[i];
    index->names[at] = old.names[i];
  }
  std::free(old.block);
  return true;
}

MdNumberIndex::Slot *NumberSlot(const MdNumberIndex *index, uint64_t stored) {
  uint32_t mask = index->capacity - 1;
  for (uint32_t at = HashNumber(stored) & mask;; at = (at + 1) & mask) {
    MdNumberIndex::Slot &slot = index->slots[at];
    if (slot.key == 0 || slot.key == stored) return &slot;
  }
}

void PlaceNumber(MdNumberIndex *index, const MdNumberIndex::Slot &slot) {
  if (slot.key != 0) *NumberSlot(index, slot.key) = slot;
}

bool PutNumber(MdNumberIndex *index, uint64_t key, uint64_t value, bool replace) {
  if (key == UINT64_MAX || !Reserve(index, PlaceNumber)) return false;
  MdNumberIndex::Slot *slot = NumberSlot(index, key + 1);
  if (slot->key == 0) {
    *slot = {key + 1, value};
    ++index->count;
  } else if (replace) {
    slot->value = value;
  }
  return true;
}

}  // namespace

namespace {

// The slot of a name, made (with `value`) when the name is new; null when
// the table cannot grow.
MdNameIndex::Slot *PutName(MdNameIndex *index, const char *name, uint64_t value, bool *added) {
  *added = false;
  if (name == nullptr || !ReserveName(index)) return nullptr;
  const Key key = KeyOf(name, uint32_t(std::strlen(name)));
  uint32_t at = NameSlot(index, key);
  if (index->tags[at] == 0) {
    index->slots[at] = {{key.head[0], key.head[1]}, key.hash, key.length, value};
    index->names[at] = name;
    index->tags[at] = TagOf(key.hash);
    ++index->count;
    *added = true;
  }
  return &index->slots[at];
}

// A word's value: the control's symbol and item id in bits 0-31, the option
// value in bits 32-47, and the kinds present from bit 48.
constexpr int kWordKindShift = 48;

uint64_t WordValue(int kind, uint16_t first, uint16_t second) {
  uint64_t fields = kind == MD_WORD_CONTROL ? first | uint64_t(second) << 16 : uint64_t(first) << 32;
  return fields | uint64_t(kind) << kWordKindShift;
}

}  // namespace

bool MdNameIndexAdd(MdNameIndex *index, const char *name, uint64_t value) {
  bool added = false;
  return PutName(index, name, value, &added) != nullptr;
}

bool MdWordIndexAdd(MdNameIndex *index, const char *name, int kind, uint16_t first, uint16_t second) {
  if (kind != MD_WORD_CONTROL && kind != MD_WORD_VALUE) return false;
  const uint64_t value = WordValue(kind, first, second);
  bool added = false;
  MdNameIndex::Slot *slot = PutName(index, name, value, &added);
  if (slot == nullptr) return false;
  // A name already there as the other kind takes this one beside it.
  if (!added && (slot->value >> kWordKindShift & uint64_t(kind)) == 0) slot->value |= value;
  return true;
}

MdNameKey MdNameKeyOf(const char *name) { return KeyOf(name, name ? uint32_t(std::strlen(name)) : 0); }

int MdWordIndexFind(const MdNameIndex *index, const char *name, int kinds, uint16_t *first, uint16_t *second) {
  return name ? MdWordIndexFind(index, KeyOf(name, uint32_t(std::strlen(name))), kinds, first, second) : 0;
}

int MdWordIndexFind(const MdNameIndex *index, const MdNameKey &key, int kinds, uint16_t *first, uint16_t *second) {
  uint64_t value = 0;
  if (!MdNameIndexFind(index, key, &value)) return 0;
  const uint64_t present = value >> kWordKindShift & uint64_t(kinds);
  if (present & MD_WORD_CONTROL) {
    if (first) *first = uint16_t(value);
    if (second) *second = uint16_t(value >> 16);
    return MD_WORD_CONTROL;
  }
  if (present & MD_WORD_VALUE) {
    if (first) *first = uint16_t(value >> 32);
    return MD_WORD_VALUE;
  }
  return 0;
}

bool MdNameIndexFind(const MdNameIndex *index, const char *name, uint64_t *value) {
  return name != nullptr && MdNameIndexFind(index, KeyOf(name, uint32_t(std::strlen(name))), value);
}

bool MdNameIndexFind(const MdNameIndex *index, const MdNameKey &key, uint64_t *value) {
  if (key.name == nullptr || index->count == 0) return false;
  uint32_t at = NameSlot(index, key);
  if (index->tags[at] == 0) return false;
  if (value) *value = index->slots[at].value;
  return true;
}

void MdNameIndexFree(MdNameIndex *index) {
  std::free(index->block);
  *index = {};
}

bool MdNumberIndexAdd(MdNumberIndex *index, uint64_t key, uint64_t value) {
  return PutNumber(index, key, value, false);
}

bool MdNumberIndexReserve(MdNumberIndex *index, uint32_t count) { return Reserve(index, PlaceNumber, count); }

bool MdNumberIndexSet(MdNumberIndex *index, uint64_t key, uint64_t value) {
  return PutNumber(index, key, value, true);
}

bool MdNumberIndexFind(const MdNumberIndex *index, uint64_t key, uint64_t *value) {
  if (index->count == 0 || key == UINT64_MAX) return false;
  const MdNumberIndex::Slot *slot = NumberSlot(index, key + 1);
  if (slot->key == 0) return false;
  if (value) *value = slot->value;
  return true;
}

void MdNumberIndexFree(MdNumberIndex *index) {
  std::free(index->slots);
  *index = {};
}
