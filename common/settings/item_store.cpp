// Finding an item's descriptor and typed reads and writes of its value in
// the current settings, the base copy and the locked-default copy.
#include "settings/item_store.h"

#include <atomic>
#include <cstring>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"
#include "settings/item_store_internal.h"
#include "settings/work_area.h"

namespace {

// Fold position of the id lookup: ids above 10000 continue the table after
// the last row of the low run. Computed once from the first table searched.
std::atomic<int> g_foldPosition{-1};

// Counts the rows of the first unbroken run of ids, which is also the 1-based position of its last
// row. With ids 1, 2, 3, 10001 the break is found at index 3, so the fold is 3 and id 10001 maps
// to position 1 + 3 = 4. The figure is kept for the whole process and may come from another table
// than the one now searched, so a caller must check the row it leads to.
int FoldPosition(const ItemRuntimeTable &table) {
  int fold = g_foldPosition.load(std::memory_order_relaxed);
  // Relaxed order is enough: the number stands alone and publishes no other data. Two threads may
  // both compute it, and a differing result costs only a slower lookup, since FindDescriptor
  // verifies the id.
  if (fold >= 0) return fold;
  fold = table.count;
  for (int i = 1; i < table.count; ++i) {
    if (uint16_t(table.rows[i].id) != uint16_t(uint16_t(table.rows[i - 1].id) + 1)) {
      fold = i;
      break;
    }
  }
  g_foldPosition.store(fold, std::memory_order_relaxed);
  return fold;
}

// Bytes an item's value touches from its address: its size, at least the
// width its type reads.
uint32_t ItemExtent(const ItemRuntimeDescriptor &d) {
  // The larger of the two widths counts: a 32-bit type with a recorded size of 2 still touches 4
  // bytes, and bit index 9 lies in the second byte, so it gives 9 / 8 + 1 = 2.
  uint32_t size = ItemSize(d);
  uint32_t type = ItemType(d);
  uint32_t natural = 0;
  if (ItemTypeIsBit(type)) {
    natural = ItemTypeBitIndex(type) / 8 + 1;
  } else if (type == kItemTypeI8 || type == kItemTypeU8) {
    natural = 1;
  } else if (type == kItemTypeI16 || type == kItemTypeU16) {
    natural = 2;
  } else if (type == kItemTypeI32 || type == kItemTypeU32) {
    natural = 4;
  }
  return size > natural ? size : natural;
}

// Assembled byte by byte, low byte first, because an item may start at an odd address.
uint16_t Load16(const BYTE *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Load32(const BYTE *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Numbers come back as 32-bit patterns. For the remaining types the result is p itself, so it
// points into the buffer and is valid only as long as that buffer is.
ULONG_PTR ReadAt(BYTE *p, const ItemRuntimeDescriptor &d) {
  if (!p) return 0;
  uint32_t type = ItemType(d);
  if (ItemTypeIsBit(type)) {
    uint32_t k = ItemTypeBitIndex(type);
    return (p[k / 8] >> (k % 8)) & 1u;
  }
  switch (type) {
    // Sign-extended to 32 bits, then zero-extended: the byte 0xFE reads as 0xFFFFFFFE, also where
    // ULONG_PTR has 64 bits. Code comparing such a value with a negative number must cut it to 32
    // bits first.
    case kItemTypeI8: return uint32_t(int32_t(int8_t(p[0])));
    case kItemTypeI16: return uint32_t(int32_t(int16_t(Load16(p))));
    case kItemTypeI32:
    case kItemTypeU32: return Load32(p);
    case kItemTypeU8: return p[0];
    case kItemTypeU16: return Load16(p);
    default: return reinterpret_cast<ULONG_PTR>(p);
  }
}

// The counterpart of ReadAt, but without its null test: callers must have checked p. Numbers are
// cut to the item's width, so 0x1FF written to an 8-bit item stores 0xFF.
void WriteAt(BYTE *p, const ItemRuntimeDescriptor &d, ULONG_PTR value) {
  uint32_t type = ItemType(d);
  if (ItemTypeIsBit(type)) {
    uint32_t k = ItemTypeBitIndex(type);
    // Bit index 10 selects byte 1 and mask 0x04; the neighbouring bits belong to other items and
    // are kept.
    BYTE bit = BYTE(1u << (k % 8));
    if (value) {
      p[k / 8] |= bit;
    } else {
      p[k / 8] &= BYTE(~bit);
    }
    return;
  }
  switch (type) {
    case kItemTypeI8:
    case kItemTypeU8: p[0] = BYTE(value); return;
    case kItemTypeI16:
    case kItemTypeU16:
      p[0] = BYTE(value);
      p[1] = BYTE(value >> 8);
      return;
    case kItemTypeI32:
    case kItemTypeU32:
      for (int i = 0; i < 4; ++i) p[i] = BYTE(value >> (8 * i));
      return;
    default:
      // Text and blocks: the value is the address of size bytes, or 0 to clear.
      if (value) {
        // The source may be an address that ReadAt returned from the same buffer, so the ranges
        // can overlap. It must supply the item's full size in bytes, even for a shorter text.
        std::memmove(p, reinterpret_cast<const void *>(value), ItemSize(d));
      } else {
        std::memset(p, 0, ItemSize(d));
      }
  }
}

// The bodies of the look-ups below, inline so that a read by item id takes
// one call.
inline DWORD SettingsBytes(const DriverContext *context) {
  return context && context->work && context->work->settingsBytes ? context->work->settingsBytes
                                                                   : kDmSettingsBufferSize;
}

inline BYTE *AddressIn(BYTE *buffer, DWORD bufferBytes, const ItemRuntimeDescriptor *descriptor) {
  if (!buffer || !descriptor) return nullptr;
  uint32_t area = ItemArea(*descriptor);
  if (area < 1 || area > 3) return nullptr;
  // The base word is taken from the buffer passed in, so each copy is addressed by its own layout
  // words. It is read before bufferBytes is looked at: the buffer must at least hold those words.
  uint64_t start = Load16(buffer + AreaBaseWordOffset(area)) + descriptor->offset;
  // Ending exactly at the end of the buffer is allowed: start 100 with extent 4 needs bufferBytes
  // of 104 or more.
  if (start + ItemExtent(*descriptor) > bufferBytes) return nullptr;
  return buffer + start;
}

// Tries three ways, cheapest first: the position computed from the id, the distance from the first
// row's id, then a binary search. Each one compares the row's id before answering, so a wrong
// guess only leads to the next try.
inline ItemRuntimeDescriptor *FindDescriptor(DriverContext *context, WORD itemId) {
  if (!context || !context->items || !context->items->rows || context->items->count <= 0) return nullptr;
  const ItemRuntimeTable &table = *context->items;
  int count = table.count;
  // With a fold of 900, id 10003 becomes position 903, which is rows[902]; a low id is its own
  // position.
  int position = itemId > 10000 ? itemId - 10000 + FoldPosition(table) : itemId;
  // Only id 0 gives position 0, which would index the row before the table.
  if (position == 0) return nullptr;
  // The folded position is only a guess: a row that holds another id (the
  // gap between the two runs) must not answer for this one.
  if (position <= count && uint16_t(table.rows[position - 1].id) == itemId) return &table.rows[position - 1];
  // A table whose ids run on without gaps from its first row answers at once.
  int offset = int(itemId) - int(uint16_t(table.rows[0].id));
  if (offset >= 0 && offset < count && uint16_t(table.rows[offset].id) == itemId) return &table.rows[offset];
  int low = 0;
  int high = count - 1;
  // Needs the rows in ascending order of their ids taken as unsigned 16-bit numbers; an unsorted
  // table would lose items here.
  while (low <= high) {
    int middle = (low + high) / 2;
    uint16_t id = uint16_t(table.rows[middle].id);
    if (id == itemId) return &table.rows[middle];
    if (id < itemId) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

}  // namespace

DWORD ContextSettingsBytes(const DriverContext *context) { return SettingsBytes(context); }

uint32_t ItemValueExtent(const ItemRuntimeDescriptor &descriptor) { return ItemExtent(descriptor); }

BYTE *ItemAddressIn(BYTE *buffer, DWORD bufferBytes, const ItemRuntimeDescriptor *descriptor) {
  return AddressIn(buffer, bufferBytes, descriptor);
}

ItemRuntimeDescriptor *ItemFindDescriptor(DriverContext *context, WORD itemId) {
  return FindDescriptor(context, itemId);
}

BYTE *ItemCurrentAddress(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  return context ? ItemAddressIn(context->settings, ContextSettingsBytes(context), descriptor) : nullptr;
}

BYTE *ItemBaseAddress(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  if (!context || !context->work) return nullptr;
  return ItemAddressIn(context->work->baseCopy, ContextSettingsBytes(context), descriptor);
}

BYTE *ItemLockedAddress(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  if (!context || !context->work) return nullptr;
  return ItemAddressIn(context->work->lockedCopy, ContextSettingsBytes(context), descriptor);
}

// A missing descriptor, a missing buffer and an item outside the buffer all read 0, just like a
// stored 0. Where the difference matters, ask for the address instead.
ULONG_PTR ItemReadValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  return descriptor ? ReadAt(ItemCurrentAddress(context, descriptor), *descriptor) : 0;
}

ULONG_PTR ItemReadBaseValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  return descriptor ? ReadAt(ItemBaseAddress(context, descriptor), *descriptor) : 0;
}

ULONG_PTR ItemReadLockedValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  return descriptor ? ReadAt(ItemLockedAddress(context, descriptor), *descriptor) : 0;
}

ULONG_PTR ItemGetValue(DriverContext *context, WORD itemId, ItemRuntimeDescriptor **descriptor) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  if (descriptor) *descriptor = d;
  return ItemReadValue(context, d);
}

ULONG_PTR ItemGetBaseValue(DriverContext *context, WORD itemId) {
  return ItemReadBaseValue(context, ItemFindDescriptor(context, itemId));
}

ULONG_PTR ItemGetLockedValue(DriverContext *context, WORD itemId) {
  return ItemReadLockedValue(context, ItemFindDescriptor(context, itemId));
}

// Stores the value first, then marks the descriptor, the table and the work area, then does the
// follow-on write, and raises the change groups last.
DWORD ItemWriteValue(DriverContext *context, ItemRuntimeDescriptor *descriptor, ULONG_PTR value) {
  // A null descriptor also gives a null address, so this one test covers the dereferences below.
  BYTE *p = ItemCurrentAddress(context, descriptor);
  if (!p) return 0;
  WriteAt(p, *descriptor, value);
  // Replaces the earlier class-change mark and sets bit 0; the other flag bits stay.
  descriptor->flags = (descriptor->flags & ~uint64_t(kClassChangeMarkMask)) | 1u;
  if (context->items) context->items->marksClean = 0;
  if (context->work) context->work->dirty = 1;
  // A proportional scale keeps the vertical factor with the horizontal one.
  if (ItemId(*descriptor) == kItemScaleH && DWORD(ItemGetValue(context, kItemScaleType)) == 1) {
    ItemSetValue(context, kItemScaleV, value);
  }
  // The mask keeps bits 16 to 20 and bit 24: change groups 0x00030001 raise 0x00030000.
  DWORD groups = DWORD(descriptor->changeGroups) & kItemChangeGroupMask;
  return groups ? ChangeMaskSet(context, groups) : 0;
}

DWORD ItemSetValue(DriverContext *context, WORD itemId, ULONG_PTR value) {
  return ItemWriteValue(context, ItemFindDescriptor(context, itemId), value);
}

ULONG_PTR ItemReadAt(BYTE *p, const ItemRuntimeDescriptor *descriptor) {
  return descriptor ? ReadAt(p, *descriptor) : 0;
}

void ItemWriteUnmarked(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value) {
  BYTE *p = descriptor ? ItemCurrentAddress(context, descriptor) : nullptr;
  if (p) WriteAt(p, *descriptor, value);
}

void ItemWriteBaseValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value) {
  BYTE *p = ItemBaseAddress(context, descriptor);
  if (p) WriteAt(p, *descriptor, value);
}

void ItemSetBaseValue(DriverContext *context, WORD itemId, ULONG_PTR value) {
  ItemWriteBaseValue(context, ItemFindDescriptor(context, itemId), value);
}

LPCWSTR ItemGetKeyName(DriverContext *context, WORD itemId) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  return d && d->extension ? d->extension->keyName : nullptr;
}

// An unknown unit item reads 0, so a context without it counts as millimetre.
BOOL IsDisplayUnitMillimetre(DriverContext *context) {
  return ItemGetValue(context, kItemDspUnit) == 0 ? TRUE : FALSE;
}

namespace {

// Every item read asks this, so the ids are kept as a bit map of all 16-bit
// ids, made once.
struct PaperSourceItems {
  // 1024 words of 64 bits, 8 KB in all. With a bit for every possible WORD, Has needs no range
  // check.
  uint64_t bits[65536 / 64] = {};
  constexpr PaperSourceItems() {
    const WORD single[] = {13,   123,  125,  127,  342,  346,  408,  938,  943,  1023, 1151,
                           1155, 1159, 1163, 1167, 1171, 1175, 1179, 1183, 1187, 10288};
    for (WORD id : single) Set(id);
    for (WORD id = 1017; id <= 1019; ++id) Set(id);
    for (WORD id = 1025; id <= 1029; ++id) Set(id);
    for (WORD id = 10276; id <= 10280; ++id) Set(id);
  }
  // Id 125 lands in word 1, bit 61.
  constexpr void Set(WORD id) { bits[id / 64] |= uint64_t(1) << (id % 64); }
  constexpr bool Has(WORD id) const { return (bits[id / 64] >> (id % 64)) & 1; }
};

// Being constexpr, the map is filled in at compile time and is ready before other static objects
// are constructed.
constexpr PaperSourceItems kPaperSourceItems;

}  // namespace

BOOL ItemIsPaperSourceItem(WORD itemId) { return kPaperSourceItems.Has(itemId) ? TRUE : FALSE; }

// A null descriptor skips the shortcut; ItemOptionIdFromValue then hands the 0 back unchanged.
ULONG_PTR ItemReadOptionId(DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  ULONG_PTR value = ItemReadValue(context, descriptor);
  // Most items have no value map and are no paper source: their value is
  // their option id.
  if (descriptor && !(descriptor->extension && descriptor->extension->valueMap) &&
      !kPaperSourceItems.Has(ItemId(*descriptor)))
    return value;
  return ItemOptionIdFromValue(context, descriptor, value);
}

ULONG_PTR ItemGetOptionId(DriverContext *context, WORD itemId, ItemRuntimeDescriptor **descriptor) {
  ItemRuntimeDescriptor *d = FindDescriptor(context, itemId);
  if (descriptor) *descriptor = d;
  if (!d) return 0;
  // The context needs no test here: FindDescriptor finds nothing for a null one.
  ULONG_PTR value = ReadAt(AddressIn(context->settings, SettingsBytes(context), d), *d);
  // As ItemReadOptionId.
  if (!(d->extension && d->extension->valueMap) && !kPaperSourceItems.Has(ItemId(*d))) return value;
  return ItemOptionIdFromValue(context, d, value);
}
