// The relocator's record of which bytes of a model image belong to a record
// already checked, and of what kind each record is. Every record the writer
// lays out starts on an even offset (every stored size is even), so the
// block is kept in two-byte units: one bit per unit says "claimed", one bit
// says "a record starts here". The bit maps are a sixteenth of the block, so
// clearing them costs little next to the block itself, and a record's claim
// is a mask or two over 64-bit words rather than a byte per byte.
//
// Kinds are kept a byte per eight-byte cell, meaningful only where a start
// bit of the cell is set: records the writer lays out are at least eight
// bytes long, so a cell rarely holds two starts, and a byte per unit would
// make the kinds half as large as the block itself, written all over it as
// the walk goes. A cell that does hold two or more starts is marked
// shared, and the kinds of its starts are kept a byte per unit instead (that
// table is allocated whole but written only for shared cells).
#pragma once

#include <cstdint>
#include <cstdlib>

struct MdClaimMap {
  uint64_t *claimed;   // one bit per unit
  uint64_t *starts;    // one bit per unit; a subset of `claimed`
  uint8_t *cellKinds;  // a cell's kind, or kMdClaimShared; read only where a start bit of the cell is set
  uint8_t *kinds;      // a unit's kind, read only where its cell is shared
  uint64_t units;
};

enum class MdClaim { kNew, kSeen, kBad };

// The cell mark of several starts; no record kind has this value.
constexpr uint8_t kMdClaimShared = 0xFF;

// False when memory ran out. The kinds are left as they come: no kind is
// read before it is written.
inline bool MdClaimMapInit(MdClaimMap *map, uint64_t size) {
  map->units = (size + 1) / 2;
  // One spare word past the last unit, so that a run ending there can be
  // tested without a bound of its own.
  uint64_t words = map->units / 64 + 2;
  map->claimed = static_cast<uint64_t *>(std::calloc(2 * words, sizeof(uint64_t)));
  map->starts = map->claimed ? map->claimed + words : nullptr;
  map->cellKinds = static_cast<uint8_t *>(std::malloc(map->units / 4 + 1));
  map->kinds = static_cast<uint8_t *>(std::malloc(map->units ? map->units : 1));
  return map->claimed != nullptr && map->cellKinds != nullptr && map->kinds != nullptr;
}

inline void MdClaimMapFree(MdClaimMap *map) {
  std::free(map->claimed);
  std::free(map->cellKinds);
  std::free(map->kinds);
  *map = {};
}

inline bool MdClaimBit(const uint64_t *bits, uint64_t unit) { return (bits[unit >> 6] >> (unit & 63)) & 1; }

// The mask of bits [first, first + count) of one word, count in 1..64 and
// first + count at most 64 (2 << 63 wraps to 0, so 64 bits need no branch).
inline uint64_t MdClaimMask(uint64_t first, uint64_t count) { return ((uint64_t(2) << (count - 1)) - 1) << first; }

// Whether every bit of units [first, first + count) is clear.
inline bool MdClaimRunClear(const uint64_t *bits, uint64_t first, uint64_t count) {
  uint64_t word = first >> 6, bit = first & 63;
  while (count > 0) {
    uint64_t take = 64 - bit < count ? 64 - bit : count;
    if ((bits[word] & MdClaimMask(bit, take)) != 0) return false;
    count -= take;
    ++word;
    bit = 0;
  }
  return true;
}

// Whether every bit of units [first, first + count) is set.
inline bool MdClaimRunSet(const uint64_t *bits, uint64_t first, uint64_t count) {
  uint64_t word = first >> 6, bit = first & 63;
  while (count > 0) {
    uint64_t take = 64 - bit < count ? 64 - bit : count;
    uint64_t mask = MdClaimMask(bit, take);
    if ((bits[word] & mask) != mask) return false;
    count -= take;
    ++word;
    bit = 0;
  }
  return true;
}

inline void MdClaimRunMark(uint64_t *bits, uint64_t first, uint64_t count) {
  uint64_t word = first >> 6, bit = first & 63;
  while (count > 0) {
    uint64_t take = 64 - bit < count ? 64 - bit : count;
    bits[word] |= MdClaimMask(bit, take);
    count -= take;
    ++word;
    bit = 0;
  }
}

// Whether the record that starts at the unit (its start bit set) is of the
// kind, which is never kMdClaimShared.
inline bool MdClaimKindIs(const uint8_t *cellKinds, const uint8_t *kinds, uint64_t unit, uint8_t kind) {
  const uint8_t cell = cellKinds[unit >> 2];
  return cell == kind || (cell == kMdClaimShared && kinds[unit] == kind);
}

// Whether a record of the kind starts at the offset.
inline bool MdClaimIsStart(const MdClaimMap *map, uint64_t offset, uint8_t kind) {
  uint64_t unit = offset >> 1;
  return (offset & 1) == 0 && unit < map->units && MdClaimBit(map->starts, unit) &&
         MdClaimKindIs(map->cellKinds, map->kinds, unit, kind);
}

// Notes the kind of a new start at the unit in a cell that holds other
// starts (`others`, the cell's four start bits without the unit's).
inline void MdClaimShareCell(MdClaimMap *map, uint64_t unit, uint8_t kind, uint64_t others) {
  uint8_t &cell = map->cellKinds[unit >> 2];
  if (cell != kMdClaimShared) {
    for (uint64_t i = 0; i < 4; ++i)
      if ((others >> i) & 1) map->kinds[(unit & ~uint64_t(3)) + i] = cell;
    cell = kMdClaimShared;
  }
  map->kinds[unit] = kind;
}

// Claims `length` bytes at an even offset for a record of the kind: kNew
// when none of them was claimed, kSeen when a record of the same kind and
// the same extent was claimed there before, kBad for any other overlap.
// The caller has checked that the bytes lie inside the block; the kind is
// never kMdClaimShared.
inline MdClaim MdClaimTake(MdClaimMap *map, uint64_t offset, uint64_t length, uint8_t kind) {
  if ((offset & 1) != 0 || length == 0 || kind == kMdClaimShared) return MdClaim::kBad;
  const uint64_t unit = offset >> 1, count = (length + 1) >> 1;
  const uint64_t word = unit >> 6, bit = unit & 63;
  const uint64_t startBits = map->starts[word];
  if ((startBits >> bit) & 1) {
    if (!MdClaimKindIs(map->cellKinds, map->kinds, unit, kind) || !MdClaimRunSet(map->claimed, unit, count) ||
        (count > 1 && !MdClaimRunClear(map->starts, unit + 1, count - 1)))
      return MdClaim::kBad;
    // The record there ends where this one does.
    const uint64_t after = unit + count;
    if (after < map->units && MdClaimBit(map->claimed, after) && !MdClaimBit(map->starts, after)) return MdClaim::kBad;
    return MdClaim::kSeen;
  }
  // Most records lie within one word of the map.
  if (bit + count <= 64) {
    const uint64_t mask = MdClaimMask(bit, count);
    if ((map->claimed[word] & mask) != 0) return MdClaim::kBad;
    map->claimed[word] |= mask;
  } else {
    if (!MdClaimRunClear(map->claimed, unit, count)) return MdClaim::kBad;
    MdClaimRunMark(map->claimed, unit, count);
  }
  map->starts[word] = startBits | uint64_t(1) << bit;
  // The other starts of the unit's cell: four bits of the same word.
  const uint64_t others = (startBits >> (bit & 60)) & 0xF;
  if (others == 0) [[likely]]
    map->cellKinds[unit >> 2] = kind;
  else
    MdClaimShareCell(map, unit, kind, others);
  return MdClaim::kNew;
}
