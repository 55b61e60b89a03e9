/*
 * Saves and rolls back settings, sets and rechecks paper sizes, and answers small questions about
 * the current items for the setting handlers. The state they work on lives in the context's
 * settings block. A saved copy must go to its matching restore call even when nothing is rolled
 * back, because that call frees it. ApiApplyCustomPaper leaves flags in dmFields that
 * ApiRefreshPaperCheck reads to choose how the paper size is worked out.
 */
#include <cstring>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "data/settings_views.h"
#include "exclude/api_release.h"
#include "exclude/api_shared.h"
#include "model/api_lists.h"
#include "model/computed_items.h"
#include "model/condition_evaluator.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/paper_setters.h"
#include "settings/state_flags.h"
#include "storage/item_persistence.h"

namespace {

constexpr WORD kItemAdjustMode = 128;
constexpr WORD kItemAdjustObject = 129;
constexpr DWORD kPaperComputed = 883;

BYTE *CopyOf(const BYTE *source, DWORD bytes) {
  if (!source || !bytes) return nullptr;
  auto *copy = static_cast<BYTE *>(GlobalAlloc(GPTR, bytes));
  if (copy) std::memcpy(copy, source, bytes);
  return copy;
}

// The restore flag decides only whether the bytes go back; the copy is freed either way. A null
// copy, as after a failed allocation, leaves the target as it is.
void PutBack(BYTE *target, BYTE *copy, DWORD bytes, BOOL restore) {
  if (!copy) return;
  if (restore && target) std::memcpy(target, copy, bytes);
  ApiFreeZeroed(copy);
}

// Reads the low byte first and keeps the sign: the bytes 0x34 0x08 give 0x0834, which is 2100.
int16_t Load16(const BYTE *p) { return int16_t(p[0] | p[1] << 8); }

}  // namespace

BYTE *ApiSaveDevmodeCopy(DriverContext *context) {
  return context ? CopyOf(context->settings, DmTotalSize()) : nullptr;
}

void ApiRestoreDevmodeCopy(DriverContext *context, BYTE *copy, BOOL restore) {
  PutBack(context ? context->settings : nullptr, copy, DmTotalSize(), restore);
}

BYTE *ApiSaveWorkSettings(DriverContext *context) {
  return context && context->settings ? CopyOf(DmGetSection3(context), DmSection3Size()) : nullptr;
}

void ApiRestoreWorkSettings(DriverContext *context, BYTE *copy, BOOL restore) {
  PutBack(context && context->settings ? DmGetSection3(context) : nullptr, copy, DmSection3Size(), restore);
}

int ApiMarginResetNeeded(DriverContext *context, DWORD settingId, const void *structure) {
  return (settingId == 14 || settingId == 15) && ItemGetValue(context, dmi::FuncSelectMargin) != 0 ? 1 : 0;
}

// Expects the paper number at byte 4, the width at 8 and the length at 12. Only the low 16 bits of
// the width and length are used, as the DEVMODE fields are that wide.
void ApiApplyCustomPaper(DriverContext *context, const BYTE *structure) {
  if (!context || !context->settings || !structure) return;
  DWORD paper = 0;
  std::memcpy(&paper, structure + 4, sizeof paper);
  ItemSetValue(context, dmi::PaperSize, paper);
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  dm->dmPaperWidth = Load16(structure + 8);
  dm->dmPaperLength = Load16(structure + 12);
  // Sets the length (4) and width (8) flags and clears the paper-size flag (2), so the
  // measurements count instead of the paper number: 0x3 becomes 0xD.
  dm->dmFields = (dm->dmFields | 0xC) & ~0x2u;
}

int ApiRefreshPaperCheck(DriverContext *context) {
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  DmSyncResolutionFromItems(context->settings, context);
  // Both flags must be set; with only one of them the size comes from the paper number.
  if ((dm->dmFields & 0xC) == 0xC) {
    DmSetPaperDotSizes(context->settings, context);
  } else {
    DmApplyPaperSize(DWORD(dm->dmPaperSize), dmi::PaperSize, context, context->settings);
  }
  DmApplyOutPaperSize(DWORD(ItemGetValue(context, dmi::OutPaperSize)), dmi::OutPaperSize, context, context->settings);
  return CondEvaluate(context, kPaperComputed) ? 1 : 0;
}

// In mode 1 the value is stored first, so that the message lookup judges the new state. A match
// with stringId then puts the old value back; without a match the new value stays. Other modes
// test the item as it stands and write nothing.
int ApiPaperLockTest(DriverContext *context, WORD itemId, WORD stringId, ULONG_PTR value, int mode) {
  const ULONG_PTR kept = ItemGetValue(context, itemId);
  if (mode == 1) ItemSetValue(context, itemId, value);
  const WORD message = MdKeywordConditionalValue(MdFindKeywordPaper(itemId, context), context);
  const MessageRow *row = message ? MessageFindById(context, message) : nullptr;
  const int answer = row && row->symbol == stringId ? 1 : 0;
  if (mode == 1 && answer == 1) ItemSetValue(context, itemId, kept);
  return answer;
}

int ApiStoreAsAction(DriverContext *context, ItemRuntimeDescriptor *descriptor, LPCWSTR target) {
  if (!descriptor) return 0;
  // Stored under the key "qdmAction" as a 16-bit value, area and size kept.
  const char16_t *key = descriptor->storageKey;
  const uint64_t layout = descriptor->layout;
  descriptor->storageKey = u"qdmAction";
  // Replaces the six bits from 24 to 29 with 5 and leaves the others alone.
  descriptor->layout = (layout & ~(uint64_t(0x3F) << 24)) | (uint64_t(5) << 24);
  const int result = ItemStoreToTarget(context->printer, context, descriptor, target);
  // The descriptor outlives this call, so its own key and layout must come back whatever the store
  // answered.
  descriptor->storageKey = key;
  descriptor->layout = layout;
  return result;
}

int ApiCustomQualityInUse(DriverContext *context) {
  return ItemGetValue(context, dmi::UseUserMacro) != 0 && ItemGetValue(context, dmi::UserPrintMacro) == 160 ? 1 : 0;
}

// An item without a row, or an object above 2, is answered with the item itself. Item 138 with
// object 1 gives 991.
WORD ApiQualityCompanionFor(DriverContext *context, WORD itemId, DWORD object) {
  int count = 0;
  const QualityCompanionRow *rows = QualityCompanionTable(&count);
  for (int i = 0; i < count; ++i) {
    if (rows[i].item != itemId) continue;
    if (object == 0) return rows[i].text;
    if (object == 1) return rows[i].lineArt;
    if (object == 2) return rows[i].image;
    return itemId;
  }
  return itemId;
}

WORD ApiQualityCompanion(DriverContext *context, WORD itemId) {
  if (ItemGetValue(context, kItemAdjustMode) != 1) return itemId;
  return ApiQualityCompanionFor(context, itemId, DWORD(ItemGetValue(context, kItemAdjustObject)));
}

int ApiOnTerminalServer(DriverContext *context) { return !OsIsWin9x() && DmIsTerminalServer(context) ? 1 : 0; }

int ApiOnTerminalServerNoAdmin(DriverContext *context) {
  return ApiOnTerminalServer(context) && !DmIsAdmin(context) ? 1 : 0;
}

// A result of 0 can mean an empty list or a failed list call.
DWORD ApiProfileCount(DriverContext *context) {
  ApiProfileCountRecord record{};
  return ApiListOperation(context, API_LIST_PROFILE_COUNT, &record) ? record.count : 0;
}

int ApiProfileName(DriverContext *context, DWORD n, LPWSTR buffer) {
  ApiProfileNameRecord record{n, buffer};
  return ApiListOperation(context, API_LIST_PROFILE_NAME, &record) ? 1 : 0;
}
