// The context cache. Slots are only touched under their table's critical
// section; contexts are destroyed with no lock held.
#include "settings/context_cache.h"

#include "settings/settings_variants.h"

#include <string_view>

#include "plat/machine.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "plat/spooler.h"
#include "settings/item_store.h"
#include "settings/sync.h"
#include "settings/work_area.h"

namespace {

struct CacheSlot {
  DriverContext *context;
  DWORD stamp;  // tick count at release
};

// Index 0 is table 1, index 1 table 2; table n is guarded by section n.
CacheSlot g_tables[2][2];

int TableForKind(DWORD kind) { return kind == CONTEXT_KIND_TABLE1 ? 1 : 2; }

// Age in unsigned 32-bit arithmetic, so that the tick count's wrap after
// 49.7 days does not make an old entry look new.
DWORD AgeOf(const CacheSlot &slot, DWORD now) { return now - slot.stamp; }

bool Suits(const DriverContext *context, HANDLE printer, WORD creationMode, DWORD kind, DWORD match,
           std::u16string_view name) {
  const WorkArea *w = context->work;
  if (!w) return false;
  if (!(creationMode & CONTEXT_REUSE_ANY_HANDLE) && context->printer != printer) return false;
  if ((creationMode & CONTEXT_OPEN_MODE_MASK) != 0 && !(creationMode & CONTEXT_REUSE_ANY_OPEN_MODE)) return false;
  if (w->kind != kind) return false;
  if (std::u16string_view(w->printerName) != name) return false;
  if (kind == CONTEXT_KIND_SHEET && match == 2 && w->sheetMode != 2) return false;
  return true;
}

}  // namespace

void ContextCacheInit() {
  for (auto &table : g_tables) {
    for (CacheSlot &slot : table) slot = CacheSlot{};
  }
}

int ContextCachePurge(BOOL all) {
  DriverContext *doomed[4] = {};
  int taken = 0;
  for (int t = 1; t <= 2; ++t) {
    SyncEnter(t);
    DWORD now = GetTickCount();
    for (CacheSlot &slot : g_tables[t - 1]) {
      if (slot.context && (all || AgeOf(slot, now) > kContextCacheMaxAge)) {
        doomed[taken++] = slot.context;
        slot = CacheSlot{};
      }
    }
    SyncLeave(t);
  }
  for (int i = 0; i < taken; ++i) SettingsVariantsGet().contextClose(doomed[i], CONTEXT_DISPOSE_NOW);
  return taken;
}

DriverContext *ContextCacheFind(HANDLE printer, WORD creationMode, DWORD kind, DWORD match,
                                const PRINTER_INFO_2W *info) {
  ContextCachePurge(FALSE);
  LPWSTR fetched = nullptr;
  LPCWSTR name = info ? info->pPrinterName : nullptr;
  if (!name) name = fetched = PrnGetPrinterNameAlloc(printer);
  if (!name) return nullptr;  // a printer without a readable name never matches
  int t = TableForKind(kind);
  DriverContext *found = nullptr;
  SyncEnter(t);
  for (CacheSlot &slot : g_tables[t - 1]) {
    if (slot.context && Suits(slot.context, printer, creationMode, kind, match, name)) {
      found = slot.context;
      slot = CacheSlot{};
      break;
    }
  }
  SyncLeave(t);
  if (fetched) GlobalFree(fetched);
  return found;
}

bool ContextCacheStore(DriverContext *context, WORD disposal) {
  if (!context) return false;
  int t = disposal == CONTEXT_DISPOSE_CACHE1 ? 1 : disposal == CONTEXT_DISPOSE_CACHE2 ? 2 : 0;
  if (t == 0) return false;
  // A context bound to a job binder is never handed out again.
  ItemRuntimeDescriptor *binder = ItemFindDescriptor(context, kItemJobBinder);
  if (const BYTE *p = ItemCurrentAddress(context, binder)) {
    if (p[0] & 1) return false;
  }
  // Passwords do not wait in the cache for the next user of the context.
  ContextClearSecrets(context);
  DriverContext *evicted = nullptr;
  SyncEnter(t);
  DWORD now = GetTickCount();
  CacheSlot *table = g_tables[t - 1];
  CacheSlot *target = nullptr;
  for (int i = 0; i < 2 && !target; ++i) {
    if (!table[i].context) target = &table[i];
  }
  if (!target) {
    // Both taken: the older one goes (the first on equal age).
    target = AgeOf(table[1], now) > AgeOf(table[0], now) ? &table[1] : &table[0];
    evicted = target->context;
  }
  target->context = context;
  target->stamp = now;
  SyncLeave(t);
  if (evicted) SettingsVariantsGet().contextClose(evicted, CONTEXT_DISPOSE_NOW);
  return true;
}
