// The changed-setting map of a set: which other settings this call changed
// as a consequence, compared item by item with the base copy taken before
// it, and the set setting itself when the driver replaced the request.
#include <cstring>
#include <initializer_list>

#include "data/item_descriptor.h"
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_handles.h"
#include "exclude/api_merge.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/api_lists.h"
#include "model/chapter_table.h"
#include "model/condition_evaluator.h"
#include "plat/spooler.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "settings/item_services.h"
#include "settings/item_store.h"

namespace {

// One case of a replaced request: the value in force after the set and the value the application
// asked for.
struct Pair {
  DWORD now;
  DWORD requested;
};
// Only listed pairs count as a replacement. A request for 163 that ended as 161 is in the list and
// marks the row; a request for 3 that ended as 2 is not and leaves it unmarked.
constexpr Pair kNupReplaced[] = {{1, 3}, {3, 1}, {3, 2}, {129, 130}, {130, 129}, {161, 163}, {163, 161}, {163, 162}};
constexpr Pair kDuplexReplaced[] = {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}};

template <size_t N>
bool Among(const Pair (&pairs)[N], DWORD now, DWORD requested) {
  for (const Pair &p : pairs)
    if (p.now == now && p.requested == requested) return true;
  return false;
}

bool Changed(DriverContext *context, WORD item) {
  return ItemGetValue(context, item) != ItemGetBaseValue(context, item);
}

// Whether an item's value differs from the base copy; texts and blocks by
// their bytes (their values are addresses). *text tells a text item.
bool ItemChanged(DriverContext *context, WORD item, bool *text) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, item);
  *text = false;
  if (!d) return false;
  const uint32_t type = ItemType(*d);
  // Bit and integer items hold their value directly, so comparing values is enough.
  if (ItemTypeIsBit(type) || (type >= kItemTypeI8 && type <= kItemTypeU32)) return Changed(context, item);
  *text = type == 7 || type == 10 || type == 11 || (type >= 13 && type <= 15);
  const BYTE *now = ItemCurrentAddress(context, d), *before = ItemBaseAddress(context, d);
  // Without both copies there is nothing to compare, and the item counts as unchanged.
  if (!now || !before) return false;
  return std::memcmp(now, before, ItemSize(*d)) != 0;
}

// Evaluates one of the two conditions on the item's constraint node: the first for which == 1, the
// second otherwise. An item without a node holds neither.
bool NodeHolds(DriverContext *context, WORD item, int which) {
  const MdImKeyword *node = ApiFindConstraintNode(item, context);
  if (!node) return false;
  return (which == 1 ? MdEvalOptionCond(node, 0, context) : MdEvalOptionCond2(node, 0, context)) == 1;
}

// The row of the setting being set: marked only when the driver replaced
// the requested value.
bool SetRowReplaced(DriverContext *context, DWORD id, const void *structure) {
  // The requested value is the DWORD at byte offset 4 of the structure; case 19 reads another one
  // at offset 12.
  const DWORD requested = ApiLoadU32(structure, 4);
  switch (id) {
    case 14: return Among(kNupReplaced, DWORD(ItemGetValue(context, 92)), requested);
    case 15: return Among(kDuplexReplaced, DWORD(ItemGetValue(context, 94)), requested);
    case 19:
      return ApiCapabilityOn(context, 76) && ItemGetValue(context, 388) &&
             DWORD(ItemGetValue(context, 411)) != ApiLoadU32(structure, 12);
    case 67: return DWORD(ItemGetValue(context, 69)) != requested;
    case 28:
      return ApiGetLevel() >= 14 && Changed(context, 602) && (Changed(context, 679) || Changed(context, 680));
    default: return false;
  }
}

bool QualityRow(DWORD id) {
  for (DWORD one : {39u, 40u, 41u, 42u, 43u, 46u, 267u, 269u})
    if (one == id) return true;
  return false;
}

// 1 mark, 0 not changed (go on), -1 leave the row unmarked.
int Examine(DriverContext *context, const ApiState *state, DWORD id, int slot, WORD item, WORD switchItem,
            const ApiFunctionSwitchRow *switchRow) {
  // The order of the tests matters: cases for single ids come first and may answer before the
  // general comparison and the constraint conditions are reached.
  if ((item == 388 || item == 411) && ApiGetLevel() < 10) return 0;
  if (id == 7 && (item == 9 || item == 10)) {
    const auto *dm = reinterpret_cast<const DEVMODEW *>(context->settings);
    // 0xC is the pair of dmFields bits for paper length and width. Both bits and both sizes must
    // be set before a changed size counts.
    const bool custom = dm->dmPaperLength && dm->dmPaperWidth && (dm->dmFields & 0xC) == 0xC;
    return custom && Changed(context, item) ? 1 : 0;
  }
  // For types 0 to 2 item 90 is passed over. For type 2 item 89 is judged by its change alone, and
  // for higher types both take the general path.
  if (id == 11) {
    const ULONG_PTR type = ItemGetValue(context, 87);
    if (type <= 2 && item == 90) return 0;
    if (type == 2 && item == 89) return Changed(context, item) ? 1 : 0;
  }
  if (id == 34) {
    const int form = ApiResolutionForm(context);
    // Only the item belonging to the resolution form in use may mark the row: form 1 passes over
    // item 38, form 0 passes over item 152, and a negative form passes over all.
    if (form < 0 || (form == 1 && item == 38) || (form == 0 && item == 152)) return 0;
  }
  // Item 67 acts as a gate here. It never marks the row itself, but while it is unchanged the
  // other items end the row unmarked.
  if (id == 18) {
    if (item == 67) return 0;
    if (!Changed(context, 67)) return -1;
  }
  if (id == 265 || id == 268) return Changed(context, item) ? 1 : 0;
  bool text = false;
  if (!ItemChanged(context, item, &text)) return 0;
  // These texts mark the row as soon as they differ, without regard to the conditions below.
  if (text && (item == 202 || item == 207 || item == 208 || item == 204 || item == 206 || item == 205 || item == 973))
    return 1;
  if (switchItem && switchItem != item && switchRow) {
    if ((switchRow->extra & 1) && (NodeHolds(context, switchItem, 1) || NodeHolds(context, switchItem, 2))) return 0;
    if ((switchRow->extra & 2) && !ItemGetValue(context, switchItem) && (item == 124 || item == 122)) return 0;
  }
  // A change to an item whose first condition holds is not reported. The second condition
  // suppresses it only when the availability table flags the slot as well.
  if (NodeHolds(context, item, 1)) return 0;
  if (NodeHolds(context, item, 2) && state && state->Availability &&
      state->Availability[(id - 1) * API_AVAILABILITY_SLOTS + DWORD(slot)].flagged)
    return 0;
  return 1;
}

// Walks the row's items up to the first 0 or the row's end; the first answer other than 0 decides.
// The row must exist, which the caller checks beforehand.
bool RowChanged(DriverContext *context, const ApiState *state, DWORD id) {
  const ApiSettingRow *row = ApiSettingRowFor(id);
  const ApiFunctionSwitchRow *switchRow = nullptr;
  const WORD switchItem = WORD(ApiFunctionSwitchFind(id, &switchRow));
  for (int j = 0; j < kApiSettingItems && row->items[j]; ++j) {
    const WORD item = WORD(row->items[j]);
    WORD examined[4] = {item, 0, 0, 0};
    if (QualityRow(id)) {
      // A quality item is examined along with its companions for objects 0 to 2. A companion of 0
      // means there is none and is skipped.
      for (DWORD object = 0; object < 3; ++object) examined[object + 1] = ApiQualityCompanionFor(context, item, object);
    }
    for (WORD one : examined) {
      if (!one) continue;
      const int answer = Examine(context, state, id, j, one, switchItem, switchRow);
      if (answer) return answer > 0;
    }
  }
  return false;
}

}  // namespace

void ApiFillChangedMap(DriverContext *context, const ApiSettingRow *set, const void *structure, BYTE *map,
                       const BYTE *chapters) {
  // The map must have room for ApiMapBytes() bytes, since all of them are cleared before any mark
  // is made.
  std::memset(map, 0, size_t(ApiMapBytes()));
  const ApiState *state = ApiStateOfContext(context);
  const LONG level = ApiGetLevel();
  const LONG mapIds = ApiMapBytes() * 8;
  auto mark = [&](DWORD id) {
    // Ids beyond the map are dropped instead of being written past its end. A map of 40 bytes
    // would take ids up to 320.
    if (LONG(id) <= mapIds) ApiMaskSet(map, id);
  };
  auto visit = [&](DWORD id) {
    const ApiSettingRow *row = ApiSettingRowFor(id);
    if (!row || !row->supported || !ApiIsSupported(1, id)) return;
    // The setting being set is expected to differ from the base copy, so only a replaced request
    // marks it.
    if (id == set->id) {
      if (SetRowReplaced(context, id, structure)) mark(id);
      // A change of item 387 is reported under one other setting: 64 if item 66 is available, else
      // 65 if item 70 is.
      if (id == 66 && Changed(context, 387)) {
        if (ItemAvailable(context, 66, 0, 3)) {
          mark(64);
        } else if (ItemAvailable(context, 70, 0, 3)) {
          mark(65);
        }
      }
      return;
    }
    if (RowChanged(context, state, id)) mark(id);
  };
  // Setting ids lie in two separate blocks, each with its own upper end for the level in force.
  for (LONG id = 1; id <= ApiSettingIdRange(level, 0); ++id) visit(DWORD(id));
  for (LONG id = kApiHighBlockStart; id <= ApiSettingIdRange(level, 1); ++id) visit(DWORD(id));
  // The chapter table is compared whatever the setting.
  int entries = 0;
  const ChapterEntry *now = ChapterTableGet(context, &entries);
  ApiChapterCompareRecord compare{reinterpret_cast<const ChapterEntry *>(chapters), now, 0};
  // Without a base copy of the chapters no comparison is made and they count as equal.
  const bool differ = chapters && ApiListOperation(context, API_LIST_CHAPTER_COMPARE, &compare) && compare.result;
  if (differ) mark(67);
  if (differ || set->id == 67) ItemsStoreWorkSettings(context);
}
