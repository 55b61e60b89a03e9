// The chapter module's hooks: the insert media types kept equal, the store
// and load passes of the chapter items, the chapter default trays from the
// device's tray answer, tray revalidation and loading the chapters once.
#include "data/item_descriptor.h"
#include "model/chapter_kept.h"
#include "model/chapter_table.h"
#include "model/hook_modules.h"
#include "settings/bidi_tray_map.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"

namespace {

// The chapter module leaves these items to the store and load passes of
// mode 2 and skips these in settings-file section transfers.
constexpr WORD kChapterPassFirst = 1016, kChapterPassLast = 1029;
constexpr WORD kChapterSectionFirst = 1030, kChapterSectionLast = 1038;

// Insert media types, in the order of commands 303-307.
constexpr WORD kInsertMediaItems[] = {404, 405, 406, 407, 409};
constexpr DWORD kDeviceTrayForDefaults = 3;  // the device's first tray

// Both ends belong to the range, and a null descriptor is in no range.
bool InRange(const ItemRuntimeDescriptor *d, WORD first, WORD last) {
  return d && ItemId(*d) >= first && ItemId(*d) <= last;
}

void MediaTypeCopyToInserts(DriverContext *context, WORD source) {
  const ULONG_PTR value = ItemGetValue(context, source);
  for (WORD item : kInsertMediaItems) {
    // The source is skipped, since it already holds the value.
    if (item != source) ItemSetValue(context, item, value);
  }
}

// After the rules moved a chapter's tray, the use-tray item that held the
// old tray names the new one.
void ReplaceUseTray(DriverContext *context, int oldTray, int newTray) {
  // Both sides are compared as signed 16-bit numbers, because trays are stored as words: a tray of
  // -1 is kept as 0xFFFF and still matches. Only the first item that names the old tray changes.
  for (int n = 1; n <= CHAPTER_USE_TRAYS; ++n) {
    const WORD item = ChapterUseTrayItem(n);
    if (SHORT(ItemGetValue(context, item)) == SHORT(oldTray)) {
      ItemSetValue(context, item, DWORD(WORD(newTray)));
      return;
    }
  }
}

// Only the chapter items pass (events 4 and 5); the pass ends with event
// 18, which loads the table.
int LoadChapters(DriverContext *context) {
  const int result = ItemsLoadAll(context->printer, context, kItemAreaWork, ITEMS_PASS_CHAPTER);
  // Reading the limits after the pass makes the ini's values the ones that stay in the two limit
  // items.
  ChapterLoadLimits(context);
  return result;
}

void SectionTransferEnd(DriverContext *context, const HookSectionEndEvent &event) {
  const ItemRuntimeDescriptor *num = ItemFindDescriptor(context, ITEM_CHAPTER_NUM);
  if (num == nullptr) return;
  // The chapter count's descriptor stands for the whole table when deciding whether it belongs to
  // a preset.
  const bool preset = (num->flags & kClassPresetMask) != 0;
  const DWORD flags = event.transferFlags;
  // Bit 1 loads, bit 2 saves, and bit 4 limits the transfer to presets. A value of 5 loads only if
  // the count is a preset item, and 3 does nothing because the plain cases must match exactly.
  // With 7 and a preset, the load branch wins.
  if (flags == 1 || ((flags & 5) == 5 && preset)) {
    ChapterTableLoad(context, event.path);
  } else if (flags == 2 || ((flags & 6) == 6 && preset)) {
    ChapterTableSave(context, event.path);
  }
}

}  // namespace

// Kind 0 asks whether any of the three tray bits is set, and kinds 1 to 3 ask for one each. Flags
// of 0x40 answer 1 for kinds 0 and 2 and 0 for kinds 1 and 3.
WORD ChapterDefTrayBit(DWORD flags, DWORD kind) {
  switch (kind) {
    case 0: return (flags & 0xE0) ? 1 : 0;
    case 1: return (flags & 0x20) ? 1 : 0;
    case 2: return (flags & 0x40) ? 1 : 0;
    case 3: return (flags & 0x80) ? 1 : 0;
    default: return 0;
  }
}

void ChapterSetDefTray(DriverContext *context, DWORD flags, DWORD tray, BYTE *mask) {
  WORD item = 0;
  BYTE bit = 0;
  // One call sets one item, and the lowest bit wins: flags of 0x60 write only the first default
  // tray and add 0x04 to the mask.
  if (flags & 0x20) {
    item = ITEM_CHAPTER_DEF_TRAY1, bit = 0x04;
  } else if (flags & 0x40) {
    item = ITEM_CHAPTER_DEF_TRAY1 + 1, bit = 0x08;
  } else if (flags & 0x80) {
    item = ITEM_CHAPTER_DEF_TRAY1 + 2, bit = 0x10;
  } else {
    return;
  }
  ItemSetValue(context, item, tray);
  // The bit is added to what the mask already holds, so one mask can gather the trays set over
  // several calls.
  if (mask) *mask |= bit;
}

// Runs when a tray answer begins, so a default tray that no later ChapterSetDefTray call sets
// keeps this common value.
void ChapterResetDefTrays(DriverContext *context) {
  const DWORD tray = BidiMapTrayCode(kDeviceTrayForDefaults);
  for (WORD k = 0; k < 3; ++k) ItemSetValue(context, WORD(ITEM_CHAPTER_DEF_TRAY1 + k), tray);
}

void ChapterRevalidateTrays(DriverContext *context) {
  // The tray and print items serve as scratch space below: each entry's value is put in, the rules
  // run on it and the outcome is read back. The user's own values are kept here and put back at
  // the end, so the loops may break but must not return.
  const ULONG_PTR keptTray = ItemGetValue(context, ITEM_CHAPTER_TRAY);
  const ULONG_PTR keptPrint = ItemGetValue(context, ITEM_CHAPTER_PRINT);
  // The smaller of limit and count is used, so a stored count above the limit does not lead the
  // loops past it.
  const int count = ChapterMaxOf(context) < ChapterNumOf(context) ? ChapterMaxOf(context) : ChapterNumOf(context);
  for (int i = 0; i < count; ++i) {
    ChapterEntry *e = ChapterEntryAt(context, i);
    if (e == nullptr) break;
    ItemSetValue(context, ITEM_CHAPTER_TRAY, DWORD(WORD(e->tray)));
    ItemRunRules(context, ITEM_CHAPTER_TRAY);
    const int tray = SHORT(ItemGetValue(context, ITEM_CHAPTER_TRAY));
    if (tray != e->tray) {
      // The old tray is saved before the entry changes, because ReplaceUseTray searches for it.
      const int old = e->tray;
      e->tray = int16_t(tray);
      ReplaceUseTray(context, old, tray);
    }
  }
  for (int i = 0; i < count; ++i) {
    ChapterEntry *e = ChapterEntryAt(context, i);
    if (e == nullptr) break;
    ItemSetValue(context, ITEM_CHAPTER_PRINT, e->print);
    ItemRunRules(context, ITEM_CHAPTER_PRINT);
    e->print = uint8_t(ItemGetValue(context, ITEM_CHAPTER_PRINT));
  }
  ItemSetValue(context, ITEM_CHAPTER_TRAY, keptTray);
  ItemSetValue(context, ITEM_CHAPTER_PRINT, keptPrint);
}

void ChapterLoadLimits(DriverContext *context) {
  if (context == nullptr) return;
  LPCWSTR section = GetIniSectionName(context);
  LPCWSTR ini = GetDriverIniPath(context);
  // A key the ini lacks counts as 0.
  ItemSetValue(context, ITEM_CHAPTER_MAX, IniGetInt(section, u"ChapterMax", 0, ini));
  ItemSetValue(context, ITEM_CHAPTER_TRAY_MAX, IniGetInt(section, u"ChapterTrayMax", 0, ini));
}

// Uses the same bounds as the pass events in ChapterEventHook, so both agree on which items this
// module leaves unclaimed.
bool ChapterPassItem(WORD id) { return id >= kChapterPassFirst && id <= kChapterPassLast; }

bool ChapterPassOthersClaimed(const DriverContext *context) {
  const WorkArea *w = context ? context->work : nullptr;
  // The count must exceed the chapter row, or the indexing below would leave the table.
  if (w == nullptr || w->hookModules == nullptr || w->hookModuleCount <= HOOK_ROW_CHAPTER) return false;
  // The modules asked before this one, as the library's table has them,
  // leave the per-item pass events alone; any other hook may answer them.
  constexpr HookEventFn kLeavePassEvents[] = {HookEventNone, CmmEventHook, CustomSizeEventHook};
  for (DWORD row = 0; row < HOOK_ROW_CHAPTER; ++row) {
    const HookEventFn event = w->hookModules[row].event;
    // A row without an event function cannot answer, so it counts as quiet.
    bool quiet = event == nullptr;
    for (HookEventFn known : kLeavePassEvents) quiet = quiet || event == known;
    if (!quiet) return false;
  }
  // With the earlier rows quiet, the answer is known without asking only if the chapter row really
  // holds this module's hook.
  return w->hookModules[HOOK_ROW_CHAPTER].event == ChapterEventHook;
}

int ChapterLoadOnce(DriverContext *context) {
  if (context == nullptr || context->work == nullptr) return 0;
  if (context->work->chaptersLoaded) return 1;
  const int result = ChapterLoadKept(context, LoadChapters);
  // This event also reaches ChapterEventHook where it is registered, which revalidates the trays,
  // so it must follow the load.
  HookBroadcastEvent(context, HOOK_EVT_SETTINGS_APPLIED, nullptr);
  // Set whatever the load answered: a failed load is not tried again, and later calls answer 1.
  context->work->chaptersLoaded = 1;
  return result;
}

void ChapterRefreshIfSelected(DriverContext *context) {
  if (ItemGetValue(context, ITEM_FUNC_SELECT_CHAPTER)) HookQueryFlag(context);
}

DWORD ChapterCmdHook(DriverContext *context, WORD code, void *state) {
  (void)state;
  // The range check keeps the table index valid. Command 305 gives index 2, so item 406 is copied
  // to 404, 405, 407 and 409.
  if (code < HOOK_CMD_COPY_COVER_MEDIA || code > HOOK_CMD_COPY_REVERSE_COVER_MEDIA) return 0;
  MediaTypeCopyToInserts(context, kInsertMediaItems[code - HOOK_CMD_COPY_COVER_MEDIA]);
  return 1;
}

DWORD ChapterEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  (void)state;
  switch (code) {
    case HOOK_EVT_STORE_ITEM:
    case HOOK_EVT_LOAD_ITEM: {
      auto *event = static_cast<HookPassItemEvent *>(record);
      // Chapter items are left alone and the rest are claimed, including an item without a
      // descriptor, which InRange puts outside the range.
      if (event == nullptr || InRange(event->item, kChapterPassFirst, kChapterPassLast)) return 0;
      event->claimed = 1;
      return 1;
    }
    case HOOK_EVT_SECTION_ITEM: {
      auto *event = static_cast<HookSectionItemEvent *>(record);
      if (event == nullptr || !InRange(event->item, kChapterSectionFirst, kChapterSectionLast)) return 0;
      event->skip = 1;
      return 1;
    }
    case HOOK_EVT_TRAY_DEFAULT_TEST: {
      auto *event = static_cast<HookTrayTestEvent *>(record);
      if (event) event->result = ChapterDefTrayBit(event->trayFlags, event->kind);
      return 1;
    }
    case HOOK_EVT_TRAY_DEFAULT_STORE: {
      auto *event = static_cast<HookTrayStoreEvent *>(record);
      if (event) ChapterSetDefTray(context, event->trayFlags, event->tray, event->mask);
      return 1;
    }
    case HOOK_EVT_TRAY_ANSWER_BEGIN:
      ChapterResetDefTrays(context);
      return 1;
    case HOOK_EVT_SETTINGS_APPLIED:
      ChapterRevalidateTrays(context);
      return 1;
    case HOOK_EVT_CHAPTERS_NEEDED: {
      const int loaded = ChapterLoadOnce(context);
      // The record is optional; without it the load still runs and only its result is dropped.
      if (record) static_cast<HookWordEvent *>(record)->word = DWORD(loaded);
      return 1;
    }
    case HOOK_EVT_PUBLIC_APPLIED:
      ChapterRefreshIfSelected(context);
      return 1;
    case HOOK_EVT_LOAD_PASS_END:
    case HOOK_EVT_STORE_PASS_END: {
      auto *event = static_cast<HookPassEndEvent *>(record);
      // Other areas and pass modes must not touch the table. LoadChapters runs just such a pass,
      // and its end brings the table in here.
      if (event && event->area == kItemAreaWork && event->passMode == ITEMS_PASS_CHAPTER) {
        if (code == HOOK_EVT_LOAD_PASS_END) {
          ChapterTableLoad(context, nullptr);
        } else {
          ChapterTableSave(context, nullptr);
        }
      }
      return 0;
    }
    case HOOK_EVT_SECTION_END:
      if (record) SectionTransferEnd(context, *static_cast<HookSectionEndEvent *>(record));
      // Like the pass ends, this answers 0 even after the table was loaded or saved.
      return 0;
    default:
      return 0;
  }
}
