// Context creation's load: every stored item, then the per-printer bidi INI
// copy moved into printer data once this user may write it.
#include "data/item_descriptor.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"
#include "settings/sync.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/item_persistence.h"
#include "storage/item_persistence_internal.h"
#include "storage/storage_keys.h"

namespace {

// Stores the device-configuration items into printer data, forced; 0 when
// any write failed.
int StoreBidiDeviceItems(HANDLE printer, DriverContext *context) {
  if (!SettingsLock(context)) return 0;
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
  // The load every new context makes keeps no copy: recording what it read
  // would cost each creation more than a later pass could win.
  ItemsLoadGroupWith(printer, -1, context, false);
  if (!context->settings || !context->items || DmGetServerClientMode(context) == 1 || !BidiIniFlagOn(context)) {
    return;
  }
  // The import takes only what a device answer writes.
  BidiIniImport(context);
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
