/*
 * Gives a driver context its own copy of the hook module rows, each with its own state block, and
 * offers commands and events to them in table order until one returns non-zero. HookModulesInit
 * has to come first, because the broadcasts walk the rows it stores; HookModulesTerm announces the
 * end and releases them. Rows, row count and chapter table live in the context's work area, and
 * without one no module is called.
 */
#include "settings/hook_dispatch.h"

#include <cstring>

#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/saved_slots.h"
#include "settings/settings_variants.h"
#include "settings/work_area.h"

namespace {

WorkArea *Work(DriverContext *context) { return context ? context->work : nullptr; }

}  // namespace

int HookModulesInit(DriverContext *context) {
  WorkArea *w = Work(context);
  if (w == nullptr) return 0;
  w->chapterTable = nullptr;
  w->chaptersLoaded = 0;
  SavedSlots(context, nullptr, SAVED_SLOTS_RESET);

  LONG count = 0;
  const HookModule *table = HookGetModuleTable(&count);
  // Only the pointer is replaced, not the count, so a variant's table must have at least as many
  // rows as the default one.
  if (const HookModule *own = SettingsVariantsGet().hookModules) table = own;
  if (table == nullptr || count <= 0) return 1;
  auto *rows = static_cast<HookModule *>(GlobalAlloc(GPTR, sizeof(HookModule) * count));
  if (rows == nullptr) return 1;
  std::memcpy(rows, table, sizeof(HookModule) * count);
  // The copied state pointer is overwritten for each row. It stays null when the module wants no
  // state or the allocation fails, and the handlers then receive that null.
  for (LONG i = 0; i < count; ++i)
    rows[i].state = rows[i].stateSize > 0 ? GlobalAlloc(GPTR, rows[i].stateSize) : nullptr;
  w->hookModules = rows;
  w->hookModuleCount = static_cast<DWORD>(count);
  // The rows must already be stored in the work area, since the broadcast reads them from there.
  HookBroadcastEvent(context, HOOK_EVT_INIT, nullptr);
  return 1;
}

void HookModulesTerm(DriverContext *context) {
  WorkArea *w = Work(context);
  if (w == nullptr) return;
  if (w->chapterTable) {
    GlobalFree(w->chapterTable);
    w->chapterTable = nullptr;
  }
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  if (w->hookModules == nullptr) return;
  // Sent while the states still exist, because the handlers receive them.
  HookBroadcastEvent(context, HOOK_EVT_TERM, nullptr);
  for (DWORD i = 0; i < w->hookModuleCount; ++i)
    if (w->hookModules[i].state) GlobalFree(w->hookModules[i].state);
  GlobalFree(w->hookModules);
  w->hookModules = nullptr;
  w->hookModuleCount = 0;
}

void HookBroadcastCommand(DriverContext *context, WORD code) {
  WorkArea *w = Work(context);
  if (w == nullptr || w->hookModules == nullptr) return;
  for (DWORD i = 0; i < w->hookModuleCount; ++i) {
    HookModule &row = w->hookModules[i];
    if (row.command && row.command(context, code, row.state) != 0) return;
  }
}

void HookBroadcastEvent(DriverContext *context, DWORD code, void *record) {
  WorkArea *w = Work(context);
  if (w == nullptr || w->hookModules == nullptr) return;
  for (DWORD i = 0; i < w->hookModuleCount; ++i) {
    HookModule &row = w->hookModules[i];
    if (row.event && row.event(context, code, record, row.state) != 0) return;
  }
}

DWORD HookQueryFlag(DriverContext *context) {
  // The preset 1 is also the answer when no module changes the word or none is loaded.
  HookWordEvent record{1};
  HookBroadcastEvent(context, HOOK_EVT_CHAPTERS_NEEDED, &record);
  return record.word;
}

BOOL DriverHasFlag(DriverContext *context, DWORD mask) {
  WorkArea *w = Work(context);
  return (w && (w->modelFlags & mask) != 0) ? TRUE : FALSE;
}
