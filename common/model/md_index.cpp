#include "model/md_index.h"

#include <cstdlib>
#include <cstring>

namespace {

// FNV-1a over the text, measuring it on the way.
uint32_t HashName(const char *name, uint32_t *length) {
  uint32_t h = 2166136261u;
  const char *p = name;
  for (; *p; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
  *length = uint32_t(p - name);
  return h ? h : 1;
}

uint32_t HashNumber(uint64_t key) {
  key *= 0x9E3779B97F4A7C15ull;
  return uint32_t(key >> 32);
}

// Doubles a table once it is half full; the slots are re-placed by `place`.
template <class Index, class Place>
bool Reserve(Index *index, Place place) {
  if (index->capacity != 0 && index->count + 1 <= index->capacity / 2) return true;
  uint32_t capacity = index->capacity ? index->capacity * 2 : 64;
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

// A name measured, hashed and its head taken, once per call.
struct Key {
  const char *name;
  uint32_t length;
  uint32_t hash;
  uint64_t head[MdNameIndex::kHeadBytes / 8];
};

Key KeyOf(const char *name) {
  Key key{name, 0, 0, {}};
  key.hash = HashName(name, &key.length);
  std::memcpy(key.head, name, key.length < MdNameIndex::kHeadBytes ? key.length : MdNameIndex::kHeadBytes);
  return key;
}

bool SameName(const MdNameIndex::Slot &slot, const Key &key) {
  if (slot.length != key.length || slot.hash != key.hash) return false;
  for (uint32_t i = 0; i < MdNameIndex::kHeadBytes / 8; ++i)
    if (slot.head[i] != key.head[i]) return false;
  return key.length <= MdNameIndex::kHeadBytes ||
         std::memcmp(slot.name + MdNameIndex::kHeadBytes, key.name + MdNameIndex::kHeadBytes,
                     key.length - MdNameIndex::kHeadBytes) == 0;
}

uint8_t TagOf(uint32_t hash) { return uint8_t(0x80 | (hash >> 25)); }

// The position of a name's slot, or of the empty slot where it would go.
uint32_t NameSlot(const MdNameIndex *index, const Key &key) {
  uint32_t mask = index->capacity - 1;
  const uint8_t tag = TagOf(key.hash);
  for (uint32_t at = key.hash & mask;; at = (at + 1) & mask) {
    uint8_t probed = index->tags[at];
    if (probed == 0 || (probed == tag && SameName(index->slots[at], key))) return at;
  }
}

// The empty slot where a name known to be absent goes (re-placing on growth).
uint32_t FreeSlot(const MdNameIndex *index, uint32_t hash) {
  uint32_t mask = index->capacity - 1;
  for (uint32_t at = hash & mask;; at = (at + 1) & mask)
    if (index->tags[at] == 0) return at;
}

// Doubles the name table once it is half full, slots and tags together.
bool ReserveName(MdNameIndex *index) {
  if (index->capacity != 0 && index->count + 1 <= index->capacity / 2) return true;
  uint32_t capacity = index->capacity ? index->capacity * 2 : 64;
  if (capacity == 0 || capacity > (1u << 30)) return false;
  auto *slots = static_cast<MdNameIndex::Slot *>(std::malloc(size_t(capacity) * sizeof(MdNameIndex::Slot)));
  auto *tags = static_cast<uint8_t *>(std::calloc(capacity, 1));
  if (slots == nullptr || tags == nullptr) {
    std::free(slots);
    std::free(tags);
    return false;
  }
  MdNameIndex old = *index;
  index->slots = slots;
  index->tags = tags;
  index->capacity = capacity;
  for (uint32_t i = 0; i < old.capacity; ++i) {
    if (old.tags[i] == 0) continue;
    uint32_t at = FreeSlot(index, old.slots[i].hash);
    index->tags[at] = old.tags[i];
    index->slots[at] = old.slots[i];
  }
  std::free(old.slots);
  std::free(old.tags);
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

bool MdNameIndexAdd(MdNameIndex *index, const char *name, uint64_t value) {
  if (name == nullptr || !ReserveName(index)) return false;
  const Key key = KeyOf(name);
  uint32_t at = NameSlot(index, key);
  if (index->tags[at] == 0) {
    MdNameIndex::Slot &slot = index->slots[at];
    slot = {name, key.length, key.hash, value, {}};
    std::memcpy(slot.head, key.head, sizeof key.head);
    index->tags[at] = TagOf(key.hash);
    ++index->count;
  }
  return true;
}

bool MdNameIndexFind(const MdNameIndex *index, const char *name, uint64_t *value) {
  if (name == nullptr || index->count == 0) return false;
  uint32_t at = NameSlot(index, KeyOf(name));
  if (index->tags[at] == 0) return false;
  if (value) *value = index->slots[at].value;
  return true;
}

void MdNameIndexFree(MdNameIndex *index) {
  std::free(index->slots);
  std::free(index->tags);
  *index = {};
}

bool MdNumberIndexAdd(MdNumberIndex *index, uint64_t key, uint64_t value) {
  return PutNumber(index, key, value, false);
}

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
