/*
 * Keeps the bytes of preset and stamp items in memory, one block per preset key, and writes them
 * back on request. Save and restore both derive the current layout from the context's item table
 * first: save replaces a block that no longer fits it, restore refuses one. The work area's slot
 * array owns the blocks and a non-null entry counts as a live allocation, so the array has to be
 * reset before its first other use.
 */
#include "settings/saved_slots.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/item_descriptor.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

// The items a slot holds: preset-group or stamp-group items of the
// context's own table, read at each save or restore.
bool IsSlotItem(const ItemRuntimeDescriptor &d) {
  return (d.flags & kClassPresetMask) != 0 || (d.flags & kClassStampMask) != 0;
}

// ids and rows run in parallel, and values are packed without padding: items of 2, 4 and 1 bytes
// give bytes = 7. The rows point into the context's table, so a layout serves one call only.
struct SlotLayout {
  std::vector<WORD> ids;
  std::vector<ItemRuntimeDescriptor *> rows;
  DWORD bytes = 0;
};

SlotLayout CurrentLayout(DriverContext *context) {
  SlotLayout layout;
  ItemRuntimeTable *table = context->items;
  if (table == nullptr) return layout;
  for (int i = 0; i < table->count; ++i) {
    ItemRuntimeDescriptor &d = table->rows[i];
    if (!IsSlotItem(d)) continue;
    layout.ids.push_back(ItemId(d));
    layout.rows.push_back(&d);
    layout.bytes += ItemSize(d);
  }
  return layout;
}

WORD *SlotIds(SavedSlot *slot) { return reinterpret_cast<WORD *>(slot + 1); }
// Needs itemCount to be set already. With three ids the values start 8 + 6 = 14 bytes into the
// block, so they may be unaligned.
BYTE *SlotBytes(SavedSlot *slot) { return reinterpret_cast<BYTE *>(SlotIds(slot) + slot->itemCount); }

bool SameLayout(SavedSlot *slot, const SlotLayout &layout) {
  // The counts come first so that the id comparison stays inside the block. The same ids in
  // another order do not match, since values are found by position.
  return slot->itemCount == layout.ids.size() && slot->byteCount == layout.bytes &&
         std::memcmp(SlotIds(slot), layout.ids.data(), layout.ids.size() * sizeof(WORD)) == 0;
}

SavedSlot *AllocateSlot(const SlotLayout &layout) {
  SIZE_T size = sizeof(SavedSlot) + layout.ids.size() * sizeof(WORD) + layout.bytes;
  auto *slot = static_cast<SavedSlot *>(GlobalAlloc(GPTR, size));
  if (slot == nullptr) return nullptr;
  slot->itemCount = static_cast<DWORD>(layout.ids.size());
  slot->byteCount = layout.bytes;
  std::memcpy(SlotIds(slot), layout.ids.data(), layout.ids.size() * sizeof(WORD));
  return slot;
}

// Gives -1 for a null key and for names outside the sixteen, such as "PresetList16".
int SlotOfKey(LPCWSTR key) {
  if (key == nullptr) return -1;
  for (int i = 0; i < SAVED_SLOT_COUNT; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "PresetList%d", i);
    if (WStringView(key) == plat::W(name)) return i;
  }
  return -1;
}

DWORD ReadLittle(const BYTE *p, DWORD size) {
  DWORD v = 0;
  for (DWORD i = 0; i < size && i < 4; ++i) v |= DWORD(p[i]) << (8 * i);
  return v;
}

// A bit item takes only its own bit back; the other bits of its word stay.
void RestoreBit(BYTE *stored, const BYTE *saved, DWORD size, DWORD bit) {
  if (bit / 8 >= size) return;
  // Bit 10 of a two-byte item sits in byte 1 under mask 0x04: saved 0x0400 turns a stored byte 1
  // of 0x81 into 0x85.
  bool on = (ReadLittle(saved, size) >> bit) & 1u;
  BYTE mask = static_cast<BYTE>(1u << (bit % 8));
  stored[bit / 8] = on ? static_cast<BYTE>(stored[bit / 8] | mask) : static_cast<BYTE>(stored[bit / 8] & ~mask);
}

}  // namespace

DWORD SavedSlots(DriverContext *context, LPCWSTR key, DWORD operation) {
  if (context == nullptr || context->work == nullptr) return 0;
  SavedSlot **slots = context->work->savedSlots;
  switch (operation) {
    case SAVED_SLOTS_RESET:
      for (int i = 0; i < SAVED_SLOT_COUNT; ++i) slots[i] = nullptr;
      return 0;
    case SAVED_SLOTS_FREE:
      for (int i = 0; i < SAVED_SLOT_COUNT; ++i) {
        if (slots[i]) GlobalFree(slots[i]);
        slots[i] = nullptr;
      }
      return 0;
    case SAVED_SLOTS_RESTORE:
    case SAVED_SLOTS_SAVE:
      break;
    default:
      return 0;
  }
  int index = SlotOfKey(key);
  if (index < 0) return 0;
  SlotLayout layout = CurrentLayout(context);

  if (operation == SAVED_SLOTS_SAVE) {
    // The group may have grown since the last save (a stamp transfer adds
    // items): a block of another layout is replaced, never overrun.
    if (slots[index] && !SameLayout(slots[index], layout)) {
      GlobalFree(slots[index]);
      slots[index] = nullptr;
    }
    if (slots[index] == nullptr) slots[index] = AllocateSlot(layout);
    if (slots[index] == nullptr) return 0;
    BYTE *out = SlotBytes(slots[index]);
    for (ItemRuntimeDescriptor *d : layout.rows) {
      DWORD size = ItemSize(*d);
      if (const BYTE *at = ItemCurrentAddress(context, d)) std::memcpy(out, at, size);
      // Advances even for an item without an address, or every later value would land at the wrong
      // position for a restore.
      out += size;
    }
    return 0;
  }

  SavedSlot *slot = slots[index];
  if (slot == nullptr || !SameLayout(slot, layout)) return 0;  // the caller reads the file instead
  const BYTE *in = SlotBytes(slot);
  for (ItemRuntimeDescriptor *d : layout.rows) {
    DWORD size = ItemSize(*d), type = ItemType(*d);
    if (BYTE *at = ItemCurrentAddress(context, d)) {
      if (ItemTypeIsBit(type)) RestoreBit(at, in, size, ItemTypeBitIndex(type));
      else std::memcpy(at, in, size);
    }
    in += size;
  }
  return 1;
}
