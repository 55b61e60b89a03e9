// The set core: one setting of a handle changed by id, under the version,
// environment and rule gates, with the dependent settings re-resolved and
// everything put back when the value did not hold.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "exclude/api_cap_dispatch.h"
#include "exclude/api_handles.h"
#include "exclude/api_merge.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/chapter_table.h"
#include "model/condition_evaluator.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/api_state.h"
#include "data/settings_sizes.h"
#include "exclude/api_release.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/item_persistence.h"

namespace {

constexpr LONG kFailed = -1;
constexpr WORD kItemMargin = 67;
constexpr WORD kItemPresetNo = 37;
constexpr WORD kItemUseUserMacro = 176;
constexpr WORD kItemUserPrintMacro = 179;
constexpr WORD kItemSortType = 119;
constexpr WORD kItemLockNupKind = 10421;
constexpr WORD kItemLockDuplex = 10423;

bool AmongIds(DWORD id, std::initializer_list<DWORD> ids) {
  for (DWORD one : ids)
    if (one == id) return true;
  return false;
}

bool QualityGated(DWORD id) {
  return AmongIds(id, {34, 35, 38, 39, 40, 41, 42, 43, 46, 49, 257, 265, 266, 267, 268, 269});
}

bool CondHolds(const MdImKeyword *node, DriverContext *context, int which) {
  return (which == 1 ? MdEvalOptionCond(node, 0, context) : MdEvalOptionCond2(node, 0, context)) == 1;
}

// The rule check of step 12: 1 when the rules let the change through.
bool RulesAllow(DriverContext *context, const ApiSettingRow *row, const void *structure) {
  if (!row->availItem) return true;
  const MdImKeyword *node = ApiFindConstraintNode(WORD(row->availItem), context);
  if (!node) return true;
  const bool first = CondHolds(node, context, 1), second = CondHolds(node, context, 2);
  if (!first && !second) return true;
  const DWORD id = row->id;
  if (id == 19 && second) {
    if (ApiLoadU32(structure, 28) == 0) return false;
    const MdImKeyword *sort = ApiFindConstraintNode(kItemSortType, context);
    return !sort || (!CondHolds(sort, context, 1) && !CondHolds(sort, context, 2));
  }
  if (id == 28 && second) return true;
  if (id >= 265 && id <= 269) return true;
  if (id == 15 && ItemGetValue(context, kItemLockDuplex)) return true;
  if (id == 14 && ItemGetValue(context, kItemLockNupKind)) return true;
  return false;
}

// The environment gates of steps 8-12: 0 to go on, else the error code.
DWORD Gate(DriverContext *context, const ApiSettingRow *row, const void *structure) {
  const DWORD id = row->id;
  if (AmongIds(id, {5, 35, 39, 42, 43, 46, 48, 51, 79}) && !ApiItemOffered(context, WORD(row->availItem)))
    return VORN_API_NOT_SUPPORTED;
  if (((id >= 29 && id <= 33) || (id >= 76 && id <= 78)) && ApiOnTerminalServer(context))
    return VORN_API_TERMINAL_SERVER;
  if (QualityGated(id)) {
    const LONG answer = ApiAskCapability(context, 270, nullptr);
    const bool macro = ItemGetValue(context, kItemUseUserMacro) && ItemGetValue(context, kItemUserPrintMacro) == 160;
    if (answer != -1 && answer != 0 && !macro) return VORN_API_QUALITY;
  }
  if ((id == 70 || id == 71) && ApiGetLevel() < 15) return VORN_API_NOT_SUPPORTED;
  if (!RulesAllow(context, row, structure)) return VORN_API_RULE;
  return 0;
}

// The copies a refused set puts back: the whole settings buffer (the rules
// the apply step runs reach area 2 as well) and the chapter table.
struct RollBack {
  BYTE *settings = nullptr;
  BYTE *chapters = nullptr;
  DWORD chapterBytes = 0;
};

bool TakeCopies(DriverContext *context, RollBack *copies) {
  copies->settings = ApiSaveSettings(context);
  if (!copies->settings) return false;
  int entries = 0;
  const ChapterEntry *table = ChapterTableGet(context, &entries);
  if (!table) return true;
  const int max = ChapterMaxOf(context) + 1;
  copies->chapterBytes = DWORD((entries < max ? entries : max)) * sizeof(ChapterEntry);
  copies->chapters = static_cast<BYTE *>(GlobalAlloc(GPTR, copies->chapterBytes));
  if (!copies->chapters) return false;
  std::memcpy(copies->chapters, table, copies->chapterBytes);
  return true;
}

void PutBack(DriverContext *context, RollBack *copies, bool restore, bool store) {
  if (copies->settings) {
    ApiRestoreSettings(context, copies->settings, restore);
    if (restore && store) ItemsStoreWorkSettings(context);
  }
  if (copies->chapters) {
    int entries = 0;
    ChapterEntry *table = restore ? ChapterTableGet(context, &entries) : nullptr;
    if (table)
      std::memcpy(table, copies->chapters, std::min<size_t>(copies->chapterBytes, size_t(entries) * sizeof(ChapterEntry)));
    if (restore && store) ItemsStoreWorkSettings(context);
    ApiFreeZeroed(copies->chapters);
  }
  copies->settings = copies->chapters = nullptr;
}

// Values that a set stores beside the settings buffer (the print method and
// the job action word) go back to their stores with the restored values.
void RestoreStoredValues(DriverContext *context, DWORD id) {
  LPCWSTR ini = GetDriverIniPath(context);
  if (ItemRuntimeDescriptor *method = ItemFindDescriptor(context, 209)) ItemStoreToTarget(context->printer, context, method, ini);
  if (id == 10) {
    for (WORD item : {WORD(607), WORD(973)})
      if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item)) ItemStoreToTarget(context->printer, context, d, ini);
  }
  if (id >= 29 && id <= 33) {
    const ApiSettingRow *row = ApiSettingRowFor(id);
    ApiStoreAsAction(context, ItemFindDescriptor(context, WORD(row->items[0])), ini);
  }
}

}  // namespace

LONG ApiMapBytes() { return ApiGetLevel() < 6 ? 32 : 64; }

void ApiRefreshBase(DriverContext *context) {
  if (!context || !context->work || !context->work->baseCopy) return;
  ContextFreeBaseFonts(context);
  ContextLoadBase(context);
  ApiBuildDisabledMatrix(context);
}

LONG ApiSetStatusCore(DrvApiHandle handle, DWORD id, void *structure, BYTE *map, DWORD versionMode) {
  DriverContext *context = ApiContextOf(handle);
  const ApiSettingRow *row = ApiFindSetting(id);
  auto refuse = [&](DWORD code) {
    if (code) ApiSetLastError(handle, code);
    if (map) std::memset(map, 0, size_t(ApiMapBytes()));
    return kFailed;
  };
  if (!context || !context->settings) return refuse(0);
  if (!row) return refuse(VORN_API_GENERAL);
  if (!row->supported) return refuse(VORN_API_NOT_SUPPORTED);
  if (!structure) return refuse(VORN_API_NULL_ARGUMENT);
  if (!row->set) return refuse(VORN_API_GENERAL);

  HANDLE outer = context->printer, outer2 = context->printer2;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW full{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!ApiOpenPrinter(context, &printer, &full) && !ApiOpenPrinter(context, &printer, nullptr))
    return refuse(VORN_API_GENERAL);

  LONG result = kFailed;
  const int newer = ApiSetVersionCompare(id, structure, row->version, versionMode);
  RollBack copies;
  bool applied = false;
  if (newer == 2) {
    // A newer structure under version mode 2: nothing changes, no code.
    ApiClosePrinter(context, printer);
    context->printer = outer;
    context->printer2 = outer2;
    if (map) std::memset(map, 0, size_t(ApiMapBytes()));
    return LONG(row->version);
  }
  if (!TakeCopies(context, &copies)) {
    // Without its copies a set could not be undone: it is not started.
    ApiSetLastError(handle, VORN_API_GENERAL);
  } else {
    const bool margins = ApiMarginResetNeeded(context, id, structure) != 0;
    ItemsLoadGroup(printer, 1, context);
    ApiRefreshBase(context);
    if (const DWORD code = Gate(context, row, structure)) {
      ApiSetLastError(handle, code);
    } else {
      ApiState *state = ApiStateOf(handle);
      const DWORD saved = state ? state->LastError : VORN_API_OK;
      ApiSetLastError(handle, VORN_API_RULE);
      if (row->set(context, id, structure, map, versionMode) == 1) {
        applied = true;
        ApiSetLastError(handle, saved);
        ApiApplySetting(context, row, structure, map);
        if (map && ApiAskCapability(context, 34, nullptr) == 0) map[(18 - 1) / 8] &= BYTE(~(0x80u >> ((18 - 1) % 8)));
        if (row->verify && row->verify(context, id, structure, map, versionMode) != 1) {
          ApiSetLastError(handle, VORN_API_RULE);
        } else {
          if (margins && ItemGetValue(context, kItemMargin) == 0) ApiResetMargins(context);
          result = newer == 1 ? LONG(row->version) : 0;
          // The queries of the apply and verify steps leave no code behind.
          ApiSetLastError(handle, saved);
          // No preset matches the settings any more (the stored -1).
          if (id != 50 && id != 56) ItemSetValue(context, kItemPresetNo, 255);
        }
      }
    }
  }
  if (result == kFailed) {
    if (map) std::memset(map, 0, size_t(ApiMapBytes()));
    // What a set stored beside the buffer is stored again only when a set
    // handler got as far as storing: a refusal before it leaves the stores
    // untouched.
    PutBack(context, &copies, true, applied);
    if (applied) RestoreStoredValues(context, id);
  } else {
    PutBack(context, &copies, false, false);
  }
  ApiClosePrinter(context, printer);
  context->printer = outer;
  context->printer2 = outer2;
  return result;
}
