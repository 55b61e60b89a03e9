// After a set handler wrote its items: the rules that depend on them run,
// the devmode is re-derived and re-merged, and the availability matrix of
// the settings before the change is taken for the next call.
#include <cstring>
#include <initializer_list>

#include "exclude/api_handles.h"
#include "exclude/api_merge.h"
#include "exclude/api_release.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/chapter_table.h"
#include "model/condition_evaluator.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/api_state.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/item_persistence.h"

namespace {

constexpr WORD kItemUiModeChange = 36;
constexpr WORD kItemUiStart = 1009;
constexpr WORD kItemCtrlWorkPrompt = 1039;
constexpr WORD kItemPrnMethod = 209;
constexpr WORD kItemFreeShortOver = 85;
constexpr WORD kItemUseUserMacro = 176;

// A row applies when the method is equal and at least one bit of flags is set: {1, 0x82, 207} runs
// for 0x2 as well as for 0x80.
struct MethodRule {
  DWORD method;
  DWORD flags;
  WORD item;
};
// Setting 10: the job texts whose rules run, by print method and field flag.
constexpr MethodRule kMethodRules[] = {
    {0, 0x1, 202},    {1, 0x1, 202},    {1, 0x82, 207},   {2, 0x1, 202},    {3, 0x1, 202},   {3, 0x104, 208},
    {3, 0x8, 204},    {3, 0x10, 206},   {5, 0x20, 205},   {7, 0x40, 973},   {8, 0x1, 202},   {8, 0x200, 206},
    {9, 0x1, 202},    {9, 0x400, 206},  {9, 0x800, 208},  {9, 0x4000, 607}, {10, 0x1, 202}, {10, 0x1000, 206},
    {10, 0x2000, 208}, {10, 0x4000, 607},
};

// Runs the further rules of one setting id, in the listed order. Ids without a case run nothing
// here; their availItem has already been handled by ApiApplySetting.
void RunRuleLists(DriverContext *context, DWORD id, const void *structure) {
  switch (id) {
    case 3:
      // The item is 1 only while the rules of item 54 run, so it must go back to 0 before any
      // other rule is evaluated.
      ItemSetValue(context, kItemUiStart, 1);
      ApiRunItemRules(context, 54);
      ItemSetValue(context, kItemUiStart, 0);
      break;
    case 10: {
      // Several rows can match one call. Method 3 with flags 0x9 runs item 202 (bit 0x1) and then
      // 204 (bit 0x8), but neither 208 nor 206.
      const DWORD method = ApiLoadU32(structure, 4), flags = ApiLoadU32(structure, 8);
      for (const MethodRule &rule : kMethodRules)
        if (rule.method == method && (rule.flags & flags)) ApiRunItemRules(context, rule.item);
      break;
    }
    case 11: {
      ApiRunItemRules(context, kItemScaleType);
      // Read after the scale type's own rules, so that a type they change is the one that counts.
      // Type 3 runs 90 and then 89, type 1 runs only 89, and other types run neither.
      const ULONG_PTR type = ItemGetValue(context, kItemScaleType);
      if (type == 3) ApiRunItemRules(context, 90);
      if (type == 1 || type == 3) ApiRunItemRules(context, 89);
      break;
    }
    case 14:
      ApiRunItemRules(context, 91);
      ApiRunItemRules(context, 92);
      break;
    case 15: ApiRunItemRules(context, 94); break;
    case 19: ApiRunItemRules(context, 119); break;
    case 20: ApiRunItemRules(context, 121); break;
    case 21: ApiRunItemRules(context, 120); break;
    case 35:
      for (WORD item : {WORD(145), WORD(146), WORD(147)}) ApiRunItemRules(context, item);
      break;
    case 51: ApiRunItemRules(context, 511); break;
    case 79:
      for (WORD item : {WORD(544), WORD(545), WORD(693), WORD(694), WORD(695), WORD(696)})
        ApiRunItemRules(context, item);
      break;
    case 262:
      ItemSetValue(context, kItemCtrlWorkPrompt, 1);
      for (WORD item : {WORD(176), WORD(177), WORD(178), WORD(179)}) ApiRunItemRules(context, item);
      ItemSetValue(context, kItemCtrlWorkPrompt, 0);
      break;
    default: break;
  }
}

// The caller owns the copy and frees it with GlobalFree. Null means that there is no table or no
// memory.
BYTE *CopyChapters(DriverContext *context) {
  int entries = 0;
  const ChapterEntry *table = ChapterTableGet(context, &entries);
  if (!table || entries <= 0) return nullptr;
  auto *copy = static_cast<BYTE *>(GlobalAlloc(GPTR, size_t(entries) * sizeof(ChapterEntry)));
  if (copy) std::memcpy(copy, table, size_t(entries) * sizeof(ChapterEntry));
  return copy;
}

// The devmode's paper fields after the refresh: a custom size keeps its
// dimensions. A size beyond the 16-bit fields lives in the items alone.
void KeepCustomPaper(DriverContext *context, DWORD id, const void *structure, SHORT width, SHORT length) {
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  const bool beyond = ItemGetValue(context, kItemFreeShortOver) != 0;
  // Setting 7 brings new custom dimensions in its structure, so these are applied instead of the
  // ones saved before the refresh.
  if (id == 7 && ApiLoadU32(structure, 4) == 256 && !beyond) {
    ApiApplyCustomPaper(context, static_cast<const BYTE *>(structure));
    return;
  }
  if (dm->dmPaperSize != 256) return;
  dm->dmPaperWidth = width;
  dm->dmPaperLength = length;
  // 0x2 is DM_PAPERSIZE, 0xC is DM_PAPERLENGTH with DM_PAPERWIDTH. Exactly one of the two groups
  // is left set: dimensions that fit are announced by length and width, larger ones by the paper
  // size alone.
  dm->dmFields = beyond ? (dm->dmFields & ~0xCu) | 0x2 : (dm->dmFields | 0xC) & ~0x2u;
}

}  // namespace

// Runs after the items are written, and the order matters: rules, refresh, paper fields, merge,
// event, changed map. The structure must be the one of the row's setting, because its fields are
// read by id.
void ApiApplySetting(DriverContext *context, const ApiSettingRow *row, void *structure, BYTE *map) {
  if (!context || !context->work || !context->work->baseCopy || !row) return;
  // The item is switched off for the whole run and set back to 1 at the end, but only if it was 1
  // on entry. A return added in between would leave it off.
  const bool uiMode = ItemGetValue(context, kItemUiModeChange) == 1;
  if (uiMode) ItemSetValue(context, kItemUiModeChange, 0);
  // Taken before the first rule runs, so the map is filled with the chapter table as it stood
  // earlier.
  BYTE *chapters = CopyChapters(context);
  if (row->availItem) ApiRunItemRules(context, WORD(row->availItem));
  RunRuleLists(context, row->id, structure);
  if (ItemRuntimeDescriptor *method = ItemFindDescriptor(context, kItemPrnMethod))
    ItemStoreToTarget(context->printer, context, method, GetDriverIniPath(context));
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  // Saved here because the refresh derives the devmode again; KeepCustomPaper puts them back for
  // paper size 256.
  const SHORT width = dm->dmPaperWidth, length = dm->dmPaperLength;
  DmRefreshAll(context->settings, context, 3);
  KeepCustomPaper(context, row->id, structure, width, length);
  if (ApiGetLevel() < 6 && row->id == 35) ItemSetValue(context, kItemUseUserMacro, 1);
  ApiMergeKeepFinishing(context, nullptr);
  CtxFireEvent11(context);
  if (map) ApiFillChangedMap(context, row, structure, map, chapters);
  if (uiMode) ItemSetValue(context, kItemUiModeChange, 1);
  if (chapters) GlobalFree(chapters);
}

// Clears the matrix and fills it for the low and the high block of setting ids. The answer is the
// number of supported settings covered, or 0 when the context has no matrix.
LONG ApiBuildDisabledMatrix(DriverContext *context) {
  ApiState *state = ApiStateOfContext(context);
  if (!context || !context->work || !state || !state->Availability) return 0;
  const LONG level = ApiGetLevel();
  const LONG high = ApiSettingIdRange(level, 1);
  std::memset(state->Availability, 0, size_t(kApiMaxSettingId) * API_AVAILABILITY_SLOTS * sizeof(ApiAvailabilitySlot));
  LONG rows = 0;
  auto cover = [&](DWORD id) {
    const ApiSettingRow *row = ApiSettingRowFor(id);
    if (!row || !row->supported) return;
    ++rows;
    for (int j = 0; j < kApiSettingItems && row->items[j]; ++j) {
      // A missing node leaves its slot at 0 and the later items keep their places: the slot index
      // follows the item's position in the row, not the number of nodes found.
      const MdImKeyword *node = ApiFindConstraintNode(WORD(row->items[j]), context);
      if (!node) continue;
      ApiAvailabilitySlot &slot = state->Availability[(id - 1) * API_AVAILABILITY_SLOTS + DWORD(j)];
      // Only a result of exactly 1 marks the slot; any other result leaves it 0.
      slot.disabled = MdEvalOptionCond(node, 0, context) == 1 ? 1 : 0;
      slot.flagged = MdEvalOptionCond2(node, 0, context) == 1 ? 1 : 0;
    }
  };
  for (LONG id = 1; id <= ApiSettingIdRange(level, 0); ++id) cover(DWORD(id));
  // The upper bound also stops at kApiMaxSettingId, because the matrix has rows only up to that
  // id.
  for (LONG id = kApiHighBlockStart; id <= high && id <= LONG(kApiMaxSettingId); ++id) cover(DWORD(id));
  return rows;
}
