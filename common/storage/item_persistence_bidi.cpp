// Context creation's load: every stored item, then the per-printer bidi INI
// copy moved into printer data once this user may write it.
#include <cstring>

#include "data/item_descriptor.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "settings/sync.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/item_persistence.h"
#include "storage/storage_keys.h"

namespace {

// Puts an item's value (or bit) back from a copy of the settings buffer.
void RestoreItem(DriverContext *context, const ItemRuntimeDescriptor *d, const BYTE *saved) {
  BYTE *current = ItemCurrentAddress(context, d);
  if (!current) return;
  const BYTE *from = saved + (current - context->settings);
  const DWORD type = ItemType(*d);
  if (ItemTypeIsBit(type)) {
    const DWORD bit = ItemTypeBitIndex(type);
    const BYTE mask = BYTE(1u << (bit % 8));
    BYTE &to = current[bit / 8];
    to = BYTE((to & ~mask) | (from[bit / 8] & mask));
  } else {
    std::memcpy(current, from, ItemSize(*d));
  }
}

// Stores the device-configuration items into printer data, forced; 0 when
// any write failed.
int StoreBidiDeviceItems(HANDLE printer, DriverContext *context) {
  SettingsLock(context);
  int result = 1;
  ItemRuntimeTable &table = *context->items;
  for (int row = 0; row < table.count; ++row) {
    ItemRuntimeDescriptor *d = &table.rows[row];
    if (ItemArea(*d) != kItemAreaDevice || d->storageClass != kStoragePrinterData) continue;
    if (!ItemIsBidiDeviceItem(ItemId(*d))) continue;
    if (!ItemStoreToPrinterData(printer, context, d)) result = 0;
  }
  SettingsUnlock(context);
  return result;
}

void LoadWithBidiCopy(HANDLE printer, DriverContext *context, bool migrate) {
  ItemsLoadGroup(printer, -1, context);
  if (!context->settings || !context->items || DmGetServerClientMode(context) == 1 || !BidiIniFlagOn(context)) {
    return;
  }
  // The copy lies in a folder every user may write, so only what a device
  // answer writes is taken from it: locks, user codes, authentication and
  // logging keep the values the printer data gave.
  const DWORD bytes = context->work->settingsBytes;
  auto *saved = static_cast<BYTE *>(ZeroAlloc(bytes));
  if (!saved) return;
  std::memcpy(saved, context->settings, bytes);
  BidiIniImport(context);
  ItemRuntimeTable &table = *context->items;
  for (int row = 0; row < table.count; ++row) {
    const ItemRuntimeDescriptor *d = &table.rows[row];
    if (ItemArea(*d) != kItemAreaDevice || !ItemIsBidiDeviceItem(ItemId(*d))) RestoreItem(context, d, saved);
  }
  GlobalFree(saved);
  // The copy goes only once printer data holds everything it carried.
  if (migrate && BidiDataWritable(context) && StoreBidiDeviceItems(printer, context)) BidiIniDeleteSection(context);
}

}  // namespace

int ItemsLoadWithBidiIni(DriverContext *context) { return ItemsLoadWithBidiIniWith(context, true); }

int ItemsLoadWithBidiIniWith(DriverContext *context, bool migrate) {
  if (!context) return 1;
  HANDLE printer = context->printer;
  // What a new context loads is where it starts from, not a change.
  const DWORD dirty = context->work ? context->work->dirty : 0;
  LoadWithBidiCopy(printer, context, migrate);
  if (context->work) context->work->dirty = dirty;
  return 1;
}
