// Paper handling through the application interface: load sharing between
// trays (setting 61), rotation and shift of index paper (setting 62), and
// the description of one paper source with its tray settings and
// custom-size limits (setting 63, get only).
#include <cstring>

#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/condition_evaluator.h"
#include "model/custom_size.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"
#include "settings/os_query.h"

namespace {

// Translates three paper-handling requests into settings items and back. Load sharing goes through
// a table that pairs the caller's values with item values, and index paper packs two switches into
// one number from 0 to 2. The source description takes a source number from the structure and
// fills in the settings of its tray slot and up to two sets of size limits.
constexpr WORD kItemLoadShare = 227, kItemMediaType = 54;
constexpr WORD kItemIndexRotation = 197, kItemIndexShift = 195;
constexpr DWORD kIndexPaper = 272;
constexpr DWORD kSourcesCapability = 2;
constexpr LONG kSourceSize = 56;
// Bases of four item blocks, indexed by tray slot: slot 28 has its paper in item 10203 and its
// lock in 10267. The blocks lie 32 items apart, so a slot index of 32 would run into the next
// block.
constexpr WORD kTrayPaper = 10175, kTrayOrient = 10143, kTrayMedia = 10207, kTrayLock = 10239;
constexpr LONG kManualFeed = 4;
constexpr int kManualSecondSlot = 28;
constexpr WORD kSourceKeyword = 13, kManualSecondOption = 8;
constexpr WORD kPlatformBoth = 3, kPortraitLimits = 1;

// Four lengths of a limit row into the structure, in tenths of a millimetre.
void PutLimits(void *structure, DWORD offset, const CustomSizeLimitRow &row) {
  // The order is the structure's layout: longest, shortest, widest, narrowest, four bytes each.
  // The set at offset 40 ends at byte 56, exactly kSourceSize.
  const DWORD lengths[4] = {row.mmMaxLength, row.mmMinLength, row.mmMaxWidth, row.mmMinWidth};
  for (DWORD k = 0; k < 4; ++k) ApiStoreU32(structure, offset + 4 * k, DWORD(ApiInternalToTenths(LONG(lengths[k]))));
}

}  // namespace

LONG ApiSetLoadShare(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  ApiLoadShareRow rows[kApiLoadShareRows];
  const int count = ApiGetLoadShareTable(context, rows);
  const LONG wanted = LONG(ApiLoadU32(structure, 4));
  const ApiLoadShareRow *pick = nullptr;
  // The first usable row with the wanted value wins; without one the request is refused and
  // nothing is written.
  for (int i = 0; i < count && !pick; ++i)
    if (rows[i].usable && rows[i].apiValue == wanted) pick = &rows[i];
  if (!pick) return 0;
  const ULONG_PTR kept = ItemGetValue(context, kItemLoadShare);
  ItemSetValue(context, kItemLoadShare, pick->loadShare);
  // The paper check judges the settings in force, so the value is written first and taken back
  // when the answer is nonzero.
  if (ApiRefreshPaperCheck(context)) {
    ItemSetValue(context, kItemLoadShare, kept);
    ApiStoreError(context, VORN_API_RANGE);
    return 0;
  }
  return 1;
}

LONG ApiVerifyLoadShare(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  ApiLoadShareRow rows[kApiLoadShareRows];
  const int count = ApiGetLoadShareTable(context, rows);
  const LONG wanted = LONG(ApiLoadU32(structure, 4));
  // Only a usable row for the wanted value can make this fail.
  for (int i = 0; i < count; ++i)
    if (rows[i].usable && rows[i].apiValue == wanted && DWORD(ItemGetValue(context, kItemLoadShare)) != rows[i].loadShare)
      return -1;
  return 1;
}

LONG ApiGetLoadShare(DriverContext *context, DWORD, void *structure, DWORD) {
  if (!structure) return 32;
  ApiLoadShareRow rows[kApiLoadShareRows];
  const int count = ApiGetLoadShareTable(context, rows);
  // If no usable row matches the current item, the field at offset 4 keeps what the caller had in
  // it.
  const DWORD current = DWORD(ItemGetValue(context, kItemLoadShare));
  for (int i = 0; i < count; ++i)
    if (rows[i].usable && rows[i].loadShare == current) ApiStoreU32(structure, 4, DWORD(rows[i].apiValue));
  return 32;
}

LONG ApiSetIndexPaper(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  const DWORD value = ApiLoadU32(structure, 4);
  if (value > 2) return 0;
  // Required for value 0 as well: on other media even switching both off is refused.
  if (DWORD(ItemGetValue(context, kItemMediaType)) != kIndexPaper) {
    ApiStoreError(context, VORN_API_RANGE);
    return 0;
  }
  // 0 gives neither, 1 gives rotation alone, 2 gives rotation and shift. Shift without rotation
  // cannot be asked for.
  const DWORD rotation = value != 0 ? 1 : 0, shift = value == 2 ? 1 : 0;
  if (!ApiAllowed(context, kItemIndexRotation, rotation) || !ApiAllowed(context, kItemIndexShift, shift)) return 0;
  ItemSetValue(context, kItemIndexRotation, rotation);
  ItemSetValue(context, kItemIndexShift, shift);
  return 1;
}

LONG ApiVerifyIndexPaper(DriverContext *context, DWORD, void *structure, BYTE *, DWORD) {
  return ApiVerifyThreeState(context, ApiLoadU32(structure, 4), kItemIndexRotation, kItemIndexShift);
}

LONG ApiGetIndexPaper(DriverContext *context, DWORD, void *structure, DWORD) {
  if (structure) ApiStoreU32(structure, 4, ApiThreeState(context, kItemIndexRotation, kItemIndexShift));
  return 32;
}

// Reads two switches as one number. With the first off the answer is 0, whatever the second says.
DWORD ApiThreeState(DriverContext *context, WORD first, WORD second) {
  if (!ItemGetValue(context, first)) return 0;
  return ItemGetValue(context, second) ? 2 : 1;
}

// Stricter than ApiThreeState: with only the second switch on, that one reads 0, but value 0 fails
// here. Values above 2 are not compared and answer 1.
LONG ApiVerifyThreeState(DriverContext *context, DWORD value, WORD first, WORD second) {
  const bool a = ItemGetValue(context, first) != 0, b = ItemGetValue(context, second) != 0;
  switch (value) {
    case 0: return !a && !b ? 1 : -1;
    case 1: return a && !b ? 1 : -1;
    case 2: return a && b ? 1 : -1;
    default: return 1;
  }
}

LONG ApiGetSource(DriverContext *context, DWORD, void *structure, DWORD version) {
  if (!structure) return kSourceSize;
  ApiStoreU32(structure, 0, version);
  const LONG source = LONG(ApiLoadU32(structure, 4));
  // Only 1 means listed, so a capability list that cannot be read refuses the source too.
  if (ApiCapabilityListHas(context, kSourcesCapability, source) != 1) {
    ApiStoreError(context, VORN_API_RULE);
    return -1;
  }
  // Keeps the version and the source number in the first 8 bytes. The other 48 are cleared, so
  // settings or limits not found below read as 0.
  std::memset(static_cast<BYTE *>(structure) + 8, 0, size_t(kSourceSize) - 8);
  int slots = 0;
  const LONG *sources = ApiTraySourceTable(&slots);
  // There is no break: when several slots carry the source, the last one that counts overwrites
  // the earlier ones.
  for (int i = 0; i < slots; ++i) {
    if (sources[i] != source) continue;
    // The second manual slot counts only where the printer offers it.
    if (source == kManualFeed && i == kManualSecondSlot &&
        MdEvalKeywordOptionCond(kSourceKeyword, kManualSecondOption, context) != 0)
      continue;
    ApiStoreU32(structure, 8, DWORD(ItemGetValue(context, WORD(kTrayPaper + i))));
    ApiStoreU32(structure, 12, DWORD(ItemGetValue(context, WORD(kTrayOrient + i))));
    ApiStoreU32(structure, 16, DWORD(ItemGetValue(context, WORD(kTrayMedia + i))));
    ApiStoreU32(structure, 20, DWORD(ItemGetValue(context, WORD(kTrayLock + i))));
  }
  // A table of the model's own takes precedence; the general one is only the fallback.
  const CustomSizeLimitRow *rows = CustomSizeFindModelTable(context);
  if (!rows) rows = CfgGetCustomSizeLimitTable();
  const WORD platform = OsIsWin9x() ? 1 : 2;
  bool first = false, second = false;
  // A row with source 0 ends the table. For each of the two orientation groups the first matching
  // row is used, and the walk stops once both are filled.
  for (const CustomSizeLimitRow *row = rows; row && row->source != 0 && !(first && second); ++row) {
    if (LONG(row->source) != source || (row->platform != kPlatformBoth && row->platform != platform)) continue;
    if (row->orientation == kPortraitLimits && !first) {
      PutLimits(structure, 24, *row);
      first = true;
    } else if (row->orientation != kPortraitLimits && !second) {
      PutLimits(structure, 40, *row);
      second = true;
    }
  }
  return kSourceSize;
}
