/*
 * Patches a context's item rows and page controls in place, driven by tables of hard-coded ids; a
 * page, control or item that the lookups don't find is skipped. Control goes from a page and
 * control id to the control, and ItemOf goes on through its Symbol to the item, so two controls
 * with one Symbol reach one item. ItemFlagsInit runs the steps in a fixed order, with
 * TypeDataLists last, since it resolves items through symbols that ShareSymbols may have replaced.
 * The resolved lists live in the UI work area and the controls point into it, so it must outlive
 * their use.
 */
#include "ui/framework/item_flags_init.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "data/value_maps.h"
#include "model/feature_switches.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr uint64_t kListGroups = 0x1030000;
// The same bit as kItemLengthMark, which FormatNumber tests to print a value as a length in
// display units; the two must stay equal.
constexpr uint64_t kDisplayLength = 0x80000000;
constexpr uint64_t kRemoteGroup = 0x100000;
constexpr WORD kItemPresetNo = 37;
constexpr WORD kItemPropertyType = 738;
constexpr WORD kItemWmFontName = 965;

// Both ends of a range count, so a single id is written as a pair such as {13, 13}.
bool InRange(WORD id, std::initializer_list<std::pair<WORD, WORD>> ranges) {
  for (auto [lo, hi] : ranges)
    if (id >= lo && id <= hi) return true;
  return false;
}

// Items whose change re-initialises the paper, finishing and tray lists.
bool ListsItem(WORD id) {
  return InRange(id, {{7, 8},       {13, 13},     {46, 46},     {54, 56},     {58, 58},     {78, 78},
                      {91, 91},     {94, 94},     {209, 209},   {511, 511},   {10013, 10014}, {10018, 10018},
                      {10020, 10021}, {10023, 10023}, {10047, 10049}, {10056, 10059}, {10062, 10062},
                      {10066, 10070}, {10143, 10206}, {10290, 10290}});
}

bool DisplayLengthItem(WORD id) { return InRange(id, {{96, 99}, {691, 692}, {701, 706}, {708, 708}}); }

// Assigns each row's mask rather than adding to it, so bits set earlier are lost and an id in no
// list ends with 0. Item 10062 is both a list item and a remote one: 0x1030000 | 0x100000 gives
// 0x1130000.
void InitChangeMasks(DriverContext *context) {
  ItemRuntimeTable *t = context->items;
  for (int i = 0; t && t->rows && i < t->count; ++i) {
    ItemRuntimeDescriptor &d = t->rows[i];
    const WORD id = ItemId(d);
    uint64_t mask = 0;
    if (ListsItem(id)) mask = kListGroups;
    if (DisplayLengthItem(id)) mask |= kDisplayLength;
    if (id == 10062 || id == 10070) mask |= kRemoteGroup;
    d.changeGroups = mask;
  }
}

// An initializer_list only refers to its elements. The rules are built in place inside the static
// kRules, which keeps those arrays alive as long as the table.
struct FlagRule {
  std::initializer_list<WORD> ids;
  DWORD bits;
  bool replace;
};

void InitControlFlags(DriverContext *context, PageRecord *pages, int count) {
  static const FlagRule kRules[] = {
      {{2032, 2041}, 0x100000, true},
      {{2100}, 0x10000, true},
      {{2102}, 0x20000, true},
      {{2895}, 0x1000000, true},
      {{2038, 2080, 2097, 2115, 2715, 2923, 3115}, 0x2000000, false},
      {{2263, 2266, 2269, 2272, 2274, 2276, 2322, 2325, 2328, 2344, 2419, 2421, 2470, 2602, 2649, 2935, 2953, 2956,
        2965, 3031, 3034, 3037},
       0x200000, false},
      {{2341, 2586}, 0x400000, false},
      {{2243, 2423, 2532, 3058, 3059, 3107, 2988, 2996, 2999, 3003, 3006}, 0x800000, false},
  };
  const bool propertyTypeZero = ItemGetValue(context, kItemPropertyType) == 0;
  const bool feature2 = CfgIsFeatureOn(2);
  for (int p = 0; p < count; ++p) {
    PageRecord &page = pages[p];
    for (int i = 0; page.Controls && i < page.ControlCount; ++i) {
      ItemControl &c = page.Controls[i];
      for (const FlagRule &rule : kRules) {
        for (WORD id : rule.ids) {
          if (id != c.ControlId) continue;
          // A replacing rule drops the flags the control came with, so the additions below must
          // follow it: control 2100 of type 47 first becomes 0x10000, then 0x8010000.
          c.CtlFlags = rule.replace ? rule.bits : c.CtlFlags | rule.bits;
        }
      }
      if (c.ControlId == 2667 && page.PageId == 1039) c.CtlFlags |= 0x800000;
      // Depends on the value item 738 has when this runs; a later change of the item does not
      // revisit the flag.
      if (propertyTypeZero && ((page.PageId == 1025 && c.ControlId == 2361) || (page.PageId == 4027 && c.ControlId == 3085)))
        c.CtlFlags |= 0x20000000;
      if (c.Type == 47)
        for (WORD id : {2085, 2087, 2100, 2102, 2895, 2941, 2457})
          if (c.ControlId == id) c.CtlFlags |= 0x8000000;
      if (c.Type >= 42 && c.Type <= 49)
        for (WORD id : {2164, 2036, 2078, 2095, 2921, 3112, 2109, 2713, 2134, 2384})
          if (c.ControlId == id) c.CtlFlags |= 0x4000000;
      if (feature2 && page.PageId == 4031 && c.LockStringId) c.MarkBits |= 0x1;
    }
  }
}

// Gives the first control with the id on that page, or null when the page, its controls or the id
// is missing. ItemOf accepts that null, so the calls can be nested unchecked.
ItemControl *Control(DriverContext *context, WORD pageId, WORD controlId) {
  PageRecord *page = GroupFind(context, pageId);
  for (int i = 0; page && page->Controls && i < page->ControlCount; ++i)
    if (page->Controls[i].ControlId == controlId) return &page->Controls[i];
  return nullptr;
}

ItemRuntimeDescriptor *ItemOf(DriverContext *context, const ItemControl *control) {
  return control ? ItemFindByControlId(context, WORD(control->Symbol)) : nullptr;
}

// Copies the source control's Symbol to the targets, which from then on resolve to the source's
// item. Without the source, the targets keep their own symbols.
void ShareSymbol(DriverContext *context, WORD sourcePage, WORD sourceId,
                 std::initializer_list<std::pair<WORD, WORD>> targets) {
  ItemControl *source = Control(context, sourcePage, sourceId);
  if (!source) return;
  for (auto [page, id] : targets)
    if (ItemControl *t = Control(context, page, id)) t->Symbol = source->Symbol;
}

// Makes `to` use the place where `from` is stored; `from` is unchanged. With layoutToo false, `to`
// keeps its own layout and takes only the offset.
void ShareStorage(const ItemRuntimeDescriptor *from, ItemRuntimeDescriptor *to, bool layoutToo) {
  if (!from || !to) return;
  if (layoutToo) to->layout = from->layout;
  to->offset = from->offset;
}

void ShareSymbols(DriverContext *context) {
  ShareSymbol(context, 1002, 2036, {{1003, 2078}, {1004, 2095}, {4016, 2921}, {4030, 3112}, {1005, 2109}, {1042, 2713}});
  ShareSymbol(context, 1007, 2145, {{1001, 2408}, {1032, 2452}});
  ShareSymbol(context, 1007, 2146, {{1032, 2453}});
  ShareSymbol(context, 1021, 2281, {{1033, 2455}});
  ShareSymbol(context, 4004, 2289, {{4004, 2385}});
  ShareSymbol(context, 4004, 2290, {{4004, 2384}});
  // Ids 2385 and 2384 occur here and on page 4004 with different sources, so the page id must be
  // part of each pair.
  ShareSymbol(context, 1009, 2380, {{1009, 2385}});
  ShareSymbol(context, 1009, 2382, {{1009, 2384}});
}

void ShareItems(DriverContext *context) {
  // Sets the two-bit field in bits 2-3 to 1 and keeps the other flags: 0x1B becomes 0x13, then
  // 0x17.
  for (WORD id : {2145, 2146})
    if (ItemRuntimeDescriptor *d = ItemOf(context, Control(context, 1007, id)))
      d->flags = (d->flags & ~uint64_t(0xC)) | 0x4;
  const ItemRuntimeDescriptor *presetName = ItemOf(context, Control(context, 1007, 2145));
  for (auto [page, id] : {std::pair<WORD, WORD>{1002, 2388}, {1003, 2389}, {1004, 2390}, {4016, 2924}, {4030, 3113},
                          {1005, 2391}, {1042, 2733}})
    ShareStorage(presetName, ItemOf(context, Control(context, page, id)), false);
  // The arrays are paired by index, so their order matters: 2224 gives its layout and offset to
  // 2394.
  const WORD mm[] = {2220, 2221, 2224, 2225}, inch[] = {2392, 2393, 2394, 2395};
  for (int i = 0; i < 4; ++i)
    ShareStorage(ItemOf(context, Control(context, 1017, mm[i])), ItemOf(context, Control(context, 1017, inch[i])), true);
  // Pairs run from source to target, and a source may serve several: 1194 and 1195 both take the
  // storage of 343.
  static const std::pair<WORD, WORD> kAliases[] = {{92, 974},  {94, 975},   {120, 976}, {121, 977},  {511, 1126},
                                                   {522, 1139}, {343, 1194}, {343, 1195}, {347, 1196}, {347, 1197},
                                                   {939, 1198}, {939, 1199}};
  for (auto [from, to] : kAliases)
    ShareStorage(ItemFindDescriptor(context, from), ItemFindDescriptor(context, to), true);
}

// Without item 37 nothing is done, not even for the item of control 2139. Items without an
// extension have no place for the map and are passed over.
void PresetNumberLists(DriverContext *context) {
  ItemRuntimeDescriptor *preset = ItemFindDescriptor(context, kItemPresetNo);
  if (!preset) return;
  for (ItemRuntimeDescriptor *d : {preset, ItemOf(context, Control(context, 1007, 2139))})
    if (d && d->extension) d->extension->valueMap = kValueMap_qdmPresetNo;
}

// The related-item lists, resolved into the context's own copies.
void TypeDataLists(DriverContext *context, UiWorkArea &ui, PageRecord *pages, int count) {
  ItemControl *sample = Control(context, 1038, 2249);
  if (sample && sample->TypeData && sample->TypeData[0] == 1) {
    // Copies the full size of the work area's array, so a list of kind 1 must be at least that
    // long.
    std::memcpy(ui.kind1List, sample->TypeData, sizeof ui.kind1List);
    static const WORD kDefaults[6] = {138, 139, 140, 141, 142, 143};
    // Words 3 to 8 become item ids. A zero word takes its default, so an empty word 5 gives
    // kDefaults[2], 140; any other word is a key that leads to a control and then its item, or to
    // 0 when there is none.
    for (int w = 3; w <= 8; ++w) {
      WORD item = kDefaults[w - 3];
      if (ui.kind1List[w]) {
        const ItemControl *bound = GroupFindOptionByKey(context, nullptr, ui.kind1List[w]);
        const ItemRuntimeDescriptor *d = ItemOf(context, bound);
        item = d ? ItemId(*d) : 0;
      }
      ui.kind1List[w] = item;
    }
    // The list now holds item ids instead of keys. A second run would look these ids up as keys,
    // which is why the set-up may run only once per context.
    sample->TypeData = ui.kind1List;
  }
  ItemControl *preview = Control(context, 1002, 2039);
  if (!preview || !preview->TypeData || preview->TypeData[0] != 8) return;
  std::memcpy(ui.kind8List, preview->TypeData, sizeof ui.kind8List);
  // Here the words are symbols and go straight to the item lookup, unlike the keys of the kind 1
  // list. Zero words stay 0, and unresolved ones become 0.
  for (int w = 1; w <= 14; ++w) {
    if (!ui.kind8List[w]) continue;
    const ItemRuntimeDescriptor *d = ItemFindByControlId(context, ui.kind8List[w]);
    ui.kind8List[w] = d ? ItemId(*d) : 0;
  }
  // Must follow the loop, which would otherwise take this item id for a symbol and look it up.
  ui.kind8List[2] = kItemWmFontName;
  if (ItemControl *c = Control(context, 1001, 2001)) c->TypeData = ui.kind8List;
  if (ItemControl *c = Control(context, 1007, 2139)) c->TypeData = ui.kind8List;
  // Gives every control 2039, on whichever page, the one resolved list, including the control it
  // was copied from.
  for (int p = 0; p < count; ++p)
    for (int i = 0; pages[p].Controls && i < pages[p].ControlCount; ++i)
      if (pages[p].Controls[i].ControlId == 2039) pages[p].Controls[i].TypeData = ui.kind8List;
}

}  // namespace

void ItemFlagsInit(DriverContext *context) {
  UiWorkArea *ui = UiWork(context);
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  // Checked before the first step, so a context without work area or pages is left entirely
  // unchanged.
  if (!ui || !pages) return;
  InitChangeMasks(context);
  InitControlFlags(context, pages, count);
  PresetNumberLists(context);
  ShareSymbols(context);
  ShareItems(context);
  TypeDataLists(context, *ui, pages, count);
}
