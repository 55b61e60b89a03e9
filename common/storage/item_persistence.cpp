// The load and store passes: every item of the context's table visited in
// order, each taken from or put to its home by its area and storage class.
#include "storage/item_persistence.h"

#include <cstring>
#include <optional>

#include "data/item_descriptor.h"
#include "model/feature_switches.h"
#include "model/chapter_table.h"
#include "model/hook_modules.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/spooler_query.h"
#include "settings/sync.h"
#include "settings/work_area.h"
#include "storage/item_persistence_internal.h"
#include "storage/lock_data.h"
#include "storage/persist_snapshot.h"
#include "storage/persist_store_batch.h"
#include "storage/storage_keys.h"
#include "storage/user_info.h"

namespace {

constexpr DWORD kKindsWithoutIni = 0x10000 | 0x1000000 | 0x2000000;

BOOL IniItemsAllowed(DriverContext *context) {
  const WorkArea &w = *context->work;
  return w.openMode != 1 && !(w.kind & kKindsWithoutIni);
}

BOOL IsSourceIni(int source) { return source == 1 || source == 3; }

// Chapter pass: the chapter module claims what it does not keep; what is
// left is handled for this one item under its key name as INI text.
bool ChapterClaims(DriverContext *context, DWORD eventCode, DWORD mode, ItemRuntimeDescriptor *d) {
  HookPassItemEvent record{mode, d, 0};
  HookBroadcastEvent(context, eventCode, &record);
  if (record.claimed == 1) return true;
  d->storageKey = ItemGetKeyName(context, ItemId(*d));
  d->storageClass = kStorageIni;
  return false;
}

// Whether the load pass does anything with the row outside a chapter pass:
// the special items it fills itself, the first lock-information item (the
// others are filled by the capture it starts), the first members of packed
// and custom-media groups (which load the group), the action group's INI
// rows, and every other row with a key in printer data (of the device area:
// the pass takes printer data for no other) or INI text (a row without a
// key is passed over by the loads).
bool LoadPassTakes(const ItemRuntimeDescriptor &d, WORD id) {
  static_assert(ITEM_SPECIAL_LAST + 1 == ITEM_SPECIAL_FUNC_FIRST && ITEM_SPECIAL_FUNC_LAST + 1 == ITEM_LOCK_INFO_FIRST,
                "the three ranges follow one another");
  if (id >= ITEM_SPECIAL_FIRST && id <= ITEM_SPECIAL_FUNC_LAST) return true;
  if (id >= ITEM_LOCK_INFO_FIRST && id <= ITEM_LOCK_INFO_LAST) return id == ITEM_LOCK_INFO_FIRST;
  if (d.storageClass == kStoragePrinterData) {
    if (ItemArea(d) != kItemAreaDevice) return false;
    if (d.storageKey || id == ITEM_CUSTOM_MEDIA_FIRST) return true;
    const PackedGroup *group = PackedLockGroupOf(id);
    return group && id == group->firstId;
  }
  if (d.storageClass != kStorageIni) return false;
  const PackedGroup &action = kPackedGroups[PACKED_ACTION];
  return d.storageKey || (id >= action.firstId && id <= action.lastId);
}

// The rows a pass outside a chapter pass visits, in table order, found once
// per table; null when they do not fit the work area (every row is visited).
const WORD *LoadPassRows(WorkArea *work, const ItemRuntimeTable &table) {
  if (work->loadRowsTable == table.rows) return work->loadRows;
  int count = 0;
  for (int row = ITEM_FIRST_PASS_ITEM - 1; row < table.count; ++row) {
    const ItemRuntimeDescriptor &d = table.rows[row];
    const WORD id = ItemId(d);
    if ((id >= ITEM_STATE_FIRST && id <= ITEM_STATE_LAST) || !LoadPassTakes(d, id)) continue;
    if (count == kLoadPassRowCapacity) return nullptr;
    work->loadRows[count++] = WORD(row);
  }
  work->loadRowCount = WORD(count);
  work->loadRowsTable = table.rows;
  return work->loadRows;
}

bool EqualsBase(DriverContext *context, const ItemRuntimeDescriptor *d) {
  if (ItemTypeIsBit(ItemType(*d))) return ItemReadValue(context, d) == ItemReadBaseValue(context, d);
  const BYTE *current = ItemCurrentAddress(context, d);
  const BYTE *base = ItemBaseAddress(context, d);
  return current && base && std::memcmp(current, base, ItemSize(*d)) == 0;
}

int LoadOne(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *d, int source, LPCWSTR ini) {
  if (IsSourceIni(source)) return ItemLoadFromIni(context, d, ini, nullptr, nullptr) ? 1 : 0;
  return ItemLoadFromPrinterData(printer, context, d, 0, nullptr);
}

// The group's load with the driver INI's path the caller already holds.
int LoadPackedGroupAt(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *first, int source,
                      DWORD packedType, LPCWSTR packedKey, WORD firstId, WORD lastId, LPCWSTR ini) {
  if (!context || !first) return 0;
  DescriptorSwap swap = DescriptorSwapBegin(first);
  DescriptorSetPacked(first, packedKey, packedType);
  int loaded = LoadOne(printer, context, first, source, ini);
  DescriptorSwapEnd(swap);
  if (!loaded) {
    // Older data keeps each member under its own key: take those, then
    // write the packed value so that the next load finds it.
    for (DWORD id = firstId; id <= lastId; ++id) {
      ItemRuntimeDescriptor *member = ItemFindDescriptor(context, WORD(id));
      if (member && member->storageKey) LoadOne(printer, context, member, source, ini);
    }
    DescriptorSetPacked(first, packedKey, packedType);
    ItemStoreToTarget(printer, context, first, ini);
    DescriptorSwapEnd(swap);
  }
  return 1;
}

}  // namespace

int ItemsLoadPackedGroup(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *first, int source,
                         DWORD packedType, LPCWSTR packedKey, WORD firstId, WORD lastId) {
  if (!context || !first) return 0;
  WCHAR ini[260];
  PersistDriverIniPath(context, ini);
  return LoadPackedGroupAt(printer, context, first, source, packedType, packedKey, firstId, lastId, ini);
}

int ItemsStorePackedGroup(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *first, DWORD packedType,
                          LPCWSTR packedKey) {
  if (!context || !first) return 0;
  DescriptorSwap swap = DescriptorSwapBegin(first);
  DescriptorSetPacked(first, packedKey, packedType);
  int result = ItemStoreToTarget(printer, context, first, nullptr);
  DescriptorSwapEnd(swap);
  return result;
}

int ItemsLoadAll(HANDLE printer, DriverContext *context, int area, DWORD mode) {
  return ItemsLoadAllEx(printer, context, area, mode, nullptr);
}

int ItemsLoadAllEx(HANDLE printer, DriverContext *context, int area, DWORD mode, MgmtApiTable *remote) {
  if (!context || !context->items || !context->settings || !context->work) return 1;
  if (!SettingsLock(context)) return 0;
  // What the pass reads is kept for the context's next pass.
  PersistSnapshotScope snapshot(printer, PersistCountersOf(context), &context->work->persistKept);
  WCHAR ini[260];
  PersistSnapshotDriverIniPath(printer, context, ini);
  const PersistSnapshotFixedPath fixedIni(printer, ini);
  const BOOL iniAllowed = IniItemsAllowed(context);
  const BOOL packLocks = CfgIsFeatureOn(2);
  const BOOL customMedia = CustomMediaFeatureOn(context);
  bool actionMet = false;
  bool specialEnabled = false;

  ItemRuntimeTable &table = *context->items;
  const bool chapter = mode == ITEMS_PASS_CHAPTER;
  // Asking the modules about items they are known to claim changes nothing.
  const bool chapterItemsOnly = chapter && ChapterPassOthersClaimed(context);
  const WORD *rows = chapter ? nullptr : LoadPassRows(context->work, table);
  const int first = ITEM_FIRST_PASS_ITEM - 1;
  const int visits = rows ? context->work->loadRowCount : table.count - first;
  for (int visit = 0; visit < visits; ++visit) {
    const int row = rows ? rows[visit] : first + visit;
    // The rows visited lie apart in a large table: the next ones are
    // fetched while this one is loaded.
    if (rows && visit + 4 < visits) {
      const ItemRuntimeDescriptor *ahead = &table.rows[rows[visit + 4]];
      __builtin_prefetch(ahead);
      __builtin_prefetch(reinterpret_cast<const char *>(ahead + 1) - 1);
    }
    ItemRuntimeDescriptor *d = &table.rows[row];
    const WORD id = ItemId(*d);
    if (id >= ITEM_STATE_FIRST && id <= ITEM_STATE_LAST) continue;
    if (chapterItemsOnly && !ChapterPassItem(id)) continue;
    // Most rows are kept nowhere; only a chapter pass gives them a home.
    if (!rows && !chapter && !LoadPassTakes(*d, id)) continue;
    DescriptorSwap swap = DescriptorSwapBegin(d);
    if (chapter && ChapterClaims(context, HOOK_EVT_LOAD_ITEM, mode, d)) continue;
    const DWORD itemArea = ItemArea(*d);
    if (area == ITEMS_ALL_AREAS || DWORD(area) == itemArea) {
      if (id >= ITEM_SPECIAL_FIRST && id <= ITEM_SPECIAL_LAST) {
        if (BuildFeatureEnabled(id - ITEM_SPECIAL_FIRST)) specialEnabled = true;
      } else if (id >= ITEM_SPECIAL_FUNC_FIRST && id <= ITEM_SPECIAL_FUNC_LAST) {
        ItemWriteValue(context, d, BuildFeatureEnabled(id - ITEM_SPECIAL_FUNC_FIRST) ? 1 : 0);
      } else if (id >= ITEM_LOCK_INFO_FIRST && id <= ITEM_LOCK_INFO_LAST) {
        if (id == ITEM_LOCK_INFO_FIRST) HookBroadcastCommand(context, HOOK_CMD_LOCK_CAPTURE);
      } else if (itemArea == kItemAreaDevice) {
        const PackedGroup *group = packLocks ? PackedLockGroupOf(id) : nullptr;
        if (d->storageClass == kStoragePrinterData) {
          if (group) {
            if (id == group->firstId) {
              LoadPackedGroupAt(printer, context, d, group->source, group->packedType, group->packedKey,
                                group->firstId, group->lastId, ini);
            }
          } else if (customMedia && ItemIsCustomMedia(id)) {
            if (id == ITEM_CUSTOM_MEDIA_FIRST) CustomMediaLoad(printer, context);
          } else {
            ItemLoadFromPrinterData(printer, context, d, mode, remote);
          }
        } else if (d->storageClass == kStorageIni && iniAllowed) {
          ItemLoadFromIni(context, d, ini, nullptr, nullptr);
        }
      } else if (d->storageClass == kStorageIni && iniAllowed) {
        const PackedGroup &action = kPackedGroups[PACKED_ACTION];
        if (id >= action.firstId && id <= action.lastId) {
          actionMet = true;
        } else {
          ItemLoadFromIni(context, d, ini, nullptr, nullptr);
        }
      }
    }
    // A chapter pass names the item by its key for this one item only, so
    // that no later pass finds it moved into the INI.
    DescriptorSwapEnd(swap);
  }

  if (actionMet) {
    const PackedGroup &action = kPackedGroups[PACKED_ACTION];
    LoadPackedGroupAt(printer, context, ItemFindDescriptor(context, action.firstId), action.source,
                      action.packedType, action.packedKey, action.firstId, action.lastId, ini);
  }
  HookPassEndEvent end{DWORD(area), mode};
  HookBroadcastEvent(context, HOOK_EVT_LOAD_PASS_END, &end);
  if (packLocks && ItemGetValue(context, ITEM_LOCK_DEFAULT_FLAG)) LockDefaultDataLoad(printer, context);
  if (specialEnabled) UserInfoLoad(context);
  SettingsUnlock(context);
  return 1;
}

int ItemsStoreAll(HANDLE printer, DriverContext *context, int area, DWORD flags) {
  if (!context || !context->items || !context->settings || !context->work) return 1;
  if (!SettingsLock(context)) return 0;
  const DWORD filter = flags & ~ITEMS_STORE_FORCE;
  const bool forced = (flags & ITEMS_STORE_FORCE) != 0;
  const bool chapter = filter == ITEMS_STORE_CHAPTER;
  const bool chapterItemsOnly = chapter && ChapterPassOthersClaimed(context);
  const BOOL packLocks = CfgIsFeatureOn(2);
  const BOOL customMedia = CustomMediaFeatureOn(context);
  const WorkArea &w = *context->work;
  const bool skipUnchanged = area == kItemAreaDevice && w.openMode == 0 && w.baseCopy && !forced;
  const bool serverLogOff = PrnIsOnServer(context) && !ItemGetValue(context, ITEM_SERVER_LOG_CODE);
  const PackedGroup &action = kPackedGroups[PACKED_ACTION];
  bool actionMet = false;
  int result = 1;
  // The keys the pass sets wait for one write of their section, made before
  // custom media and the pass-end hooks (the chapter module's per-item
  // question only claims items; it reads nothing the pass writes).
  std::optional<PersistStoreBatch> batch(std::in_place, PersistCountersOf(context));

  ItemRuntimeTable &table = *context->items;
  for (int row = 0; row < table.count; ++row) {
    ItemRuntimeDescriptor *d = &table.rows[row];
    const WORD id = ItemId(*d);
    if (!chapter && (filter & ITEMS_STORE_PRINTER_LEVEL)) {
      if (!ItemIsPrinterLevel(id) && !ItemIsCustomMedia(id)) continue;
      if (customMedia && ItemIsCustomMedia(id) && d->storageClass != kStorageIni) continue;
    }
    if (!chapter && (filter & ITEMS_STORE_CUSTOM_FUNC) && (id < ITEM_CUSTOM_FUNC_FIRST || id > ITEM_CUSTOM_FUNC_LAST)) {
      continue;
    }
    if (chapterItemsOnly && !ChapterPassItem(id)) continue;
    DescriptorSwap swap = DescriptorSwapBegin(d);
    if (chapter && ChapterClaims(context, HOOK_EVT_STORE_ITEM, filter, d)) continue;
    const PackedGroup *group = packLocks ? PackedLockGroupOf(id) : nullptr;
    if (ItemArea(*d) != DWORD(area) || ItemIsFontListItem(id)) {
      // another area, or a font list (the font routines move those)
    } else if (group) {
      if (id == group->firstId && !ItemsStorePackedGroup(printer, context, d, group->packedType, group->packedKey)) {
        result = 0;
      }
    } else if (serverLogOff && (id == ITEM_LOG_CODE_USE || id == ITEM_LOG_CODE)) {
      // the print server keeps the user codes
    } else if (skipUnchanged && EqualsBase(context, d)) {
      // unchanged since the load
    } else if (id >= action.firstId && id <= action.lastId) {
      actionMet = true;
    } else if (!ItemStoreToTarget(printer, context, d, nullptr)) {
      result = 0;
    }
    DescriptorSwapEnd(swap);
  }

  if (actionMet && !ItemsStorePackedGroup(printer, context, ItemFindDescriptor(context, action.firstId),
                                          action.packedType, action.packedKey)) {
    result = 0;
  }
  if (batch && !batch->Flush()) result = 0;
  batch.reset();  // what follows (and the chapter pass below) writes at once
  if ((filter & ITEMS_STORE_PRINTER_LEVEL) && !chapter && customMedia && !CustomMediaStore(printer, context)) {
    result = 0;
  }
  HookPassEndEvent end{DWORD(area), flags};
  HookBroadcastEvent(context, HOOK_EVT_STORE_PASS_END, &end);
  SettingsUnlock(context);

  if (area == kItemAreaWork && filter == 0 && !ItemsStoreAll(printer, context, kItemAreaWork, ITEMS_STORE_CHAPTER)) {
    result = 0;
  }
  return result;
}

int ItemsStoreAreas3And1(HANDLE printer, DriverContext *context) {
  int work = ItemsStoreAll(printer, context, kItemAreaWork, 0);
  int devmode = ItemsStoreAll(printer, context, kItemAreaDevmode, 0);
  return work && devmode ? 1 : 0;
}

int ItemsLoadGroup(HANDLE printer, int group, DriverContext *context) {
  return ItemsLoadGroupWith(printer, group, context, true);
}

int ItemsLoadGroupWith(HANDLE printer, int group, DriverContext *context, bool keep) {
  // The areas and the font lists answered from one copy, with `keep` kept
  // for the context's next pass as ItemsLoadAll keeps its own.
  PersistSnapshotScope snapshot(printer, PersistCountersOf(context),
                                keep && context && context->work ? &context->work->persistKept : nullptr);
  switch (group) {
    case -1:
      ItemsLoadAll(printer, context, ITEMS_ALL_AREAS, ITEMS_LOAD_ORDINARY);
      FontsLoadAll(printer, context);
      break;
    case 1:
      ItemsLoadAll(printer, context, kItemAreaWork, ITEMS_LOAD_ORDINARY);
      ItemsLoadAll(printer, context, kItemAreaDevmode, ITEMS_LOAD_ORDINARY);
      break;
    case 2:
      ItemsLoadAll(printer, context, kItemAreaDevice, ITEMS_LOAD_ORDINARY);
      FontsLoadAll(printer, context);
      break;
    default:
      break;
  }
  return 1;
}
