// Row 4 of the interface's hook table: the library's chapter hooks, the
// chapter dialog's commands and events, and copies of the chapter table
// taken with each level of the settings history, since the table is not
// part of the settings a cancelled dialog gives back.
#include <cstring>

#include "data/model_tables.h"
#include "model/chapter_table.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"
#include "ui/pages/chapter_module.h"

namespace {

constexpr WORD kCmdAdd = 300, kCmdDelete = 301, kCmdDeleteAll = 302;
constexpr WORD kDeleteButton = 2802;
constexpr int kHistoryLevels = 3;  // as deep as the settings history

// The table as it was at each history push, newest first. A level without
// a copy stands for a push made before the table existed.
struct ChapterSnapshots {
  int levels;
  bool afterCancel;  // a cancelled dialog's end was seen since the last push or pop
  ChapterEntry *copies[kHistoryLevels];
  int entries[kHistoryLevels];
};

ChapterSnapshots *&SnapshotsOf(void *state) { return *static_cast<ChapterSnapshots **>(state); }

void FreeLevel(ChapterSnapshots &s, int level) {
  if (s.copies[level]) GlobalFree(s.copies[level]);
  s.copies[level] = nullptr;
  s.entries[level] = 0;
}

void DropNewest(ChapterSnapshots &s) {
  if (s.levels == 0) return;
  FreeLevel(s, 0);
  for (int i = 1; i < kHistoryLevels; ++i) {
    s.copies[i - 1] = s.copies[i];
    s.entries[i - 1] = s.entries[i];
  }
  s.copies[kHistoryLevels - 1] = nullptr;
  s.entries[kHistoryLevels - 1] = 0;
  --s.levels;
}

void Push(DriverContext *context, void *state) {
  ChapterSnapshots *&s = SnapshotsOf(state);
  if (!s) s = static_cast<ChapterSnapshots *>(GlobalAlloc(GPTR, sizeof(ChapterSnapshots)));
  if (!s) return;
  s->afterCancel = false;
  // The oldest level goes, as the history loses its oldest entry.
  if (s->levels == kHistoryLevels) FreeLevel(*s, kHistoryLevels - 1);
  for (int i = kHistoryLevels - 1; i > 0; --i) {
    s->copies[i] = s->copies[i - 1];
    s->entries[i] = s->entries[i - 1];
  }
  s->copies[0] = nullptr;
  s->entries[0] = 0;
  if (s->levels < kHistoryLevels) ++s->levels;
  if (!context->work->chapterTable) return;
  const int max = ChapterMaxOf(context);
  ChapterEntry *table = ChapterTableGet(context);
  if (!table || max <= 0) return;
  s->copies[0] = static_cast<ChapterEntry *>(GlobalAlloc(GPTR, sizeof(ChapterEntry) * size_t(max)));
  if (!s->copies[0]) return;
  std::memcpy(s->copies[0], table, sizeof(ChapterEntry) * size_t(max));
  s->entries[0] = max;
}

void Restore(DriverContext *context, void *state) {
  ChapterSnapshots *s = SnapshotsOf(state);
  if (!s || s->levels == 0) return;
  s->afterCancel = false;
  int entries = 0;
  ChapterEntry *table = context->work->chapterTable ? ChapterTableGet(context, &entries) : nullptr;
  if (table) {
    const int max = ChapterMaxOf(context) < entries ? ChapterMaxOf(context) : entries;
    const int kept = s->entries[0] < max ? s->entries[0] : max;
    // A push before the table existed gives back an empty table.
    std::memset(table, 0, sizeof(ChapterEntry) * size_t(max));
    if (s->copies[0]) std::memcpy(table, s->copies[0], sizeof(ChapterEntry) * size_t(kept));
  }
  DropNewest(*s);
}

void FreeAll(void *state) {
  ChapterSnapshots *&s = SnapshotsOf(state);
  if (!s) return;
  for (int i = 0; i < kHistoryLevels; ++i) FreeLevel(*s, i);
  GlobalFree(s);
  s = nullptr;
}

// The chapters in use, counted in the table itself.
int TableCount(DriverContext *context) {
  int entries = 0;
  const ChapterEntry *table = context->work->chapterTable ? ChapterTableGet(context, &entries) : nullptr;
  const int max = ChapterMaxOf(context);
  int n = 0;
  while (table && n < max && n < entries && table[n].page != 0) ++n;
  return n;
}

bool IsChapterDialog(const void *record) {
  return record && static_cast<const PageRecord *>(record)->PageId == PAGE_DIALOG_CHAPTER;
}

// DELETE can be used only on a chapter row.
DWORD DeleteButtonState(DriverContext *context, HookControlEnableEvent *event) {
  if (!event || !event->control || event->control->ControlId != kDeleteButton) return 0;
  const ItemControl *listControl =
      event->page ? GroupFindOptionByKey(context, event->page, CONTROL_CHAPTER_LIST) : nullptr;
  HWND list = listControl ? static_cast<HWND>(listControl->Window) : nullptr;
  const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  int entries = 0;
  const ChapterEntry *table = ChapterTableGet(context, &entries);
  const bool chapter = row != LB_ERR && table && row < entries && table[row].page != 0;
  // The state is set both ways: a button of no setting keeps whatever state
  // it was last given.
  event->control->CtlState = WORD((event->control->CtlState & ~0xCu) | (chapter ? 0u : 1u << 2));
  event->handled = 1;
  return 1;
}

}  // namespace

DWORD ChapterModuleQuery(DriverContext *context, WORD code, void *state) {
  switch (code) {
    case kCmdAdd: ChapterCommandAdd(context); return 1;
    case kCmdDelete: ChapterCommandDelete(context, false); return 1;
    case kCmdDeleteAll: ChapterCommandDelete(context, true); return 1;
    default: return ChapterCmdHook(context, code, state);
  }
}

LONG_PTR ChapterModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                              LONG_PTR lParam, void *) {
  auto *p = static_cast<PageRecord *>(page);
  auto *c = static_cast<ItemControl *>(control);
  if (!context || !p) return 0;
  switch (p->PageId) {
    case 1030:
    case 1031:
    case 1043:
    case 4014: return CoverDialogControls(context, p, c, message, WPARAM(wParam), LPARAM(lParam));
    case 1042:
    case PAGE_DIALOG_CHAPTER: return ChapterPageControls(context, p, c, message, WPARAM(wParam), LPARAM(lParam));
    default: return 0;
  }
}

DWORD ChapterModuleEvent(DriverContext *context, DWORD code, void *record, void *state) {
  if (!state) return 0;
  switch (code) {
    case HOOK_EVT_INIT: SnapshotsOf(state) = nullptr; return 0;
    case HOOK_EVT_TERM: FreeAll(state); return 0;
    case HOOK_EVT_CONTROL_ENABLE:
      return context ? DeleteButtonState(context, static_cast<HookControlEnableEvent *>(record)) : 0;
    case HOOK_EVT_HISTORY_PUSH:
      if (context && context->work) Push(context, state);
      return 0;
    case HOOK_EVT_HISTORY_RESTORED:
      if (context && context->work) Restore(context, state);
      return 0;
    case HOOK_EVT_SUBDIALOG_OK:
      // The dialog's history level was dropped without an event of its own.
      if (ChapterSnapshots *s = SnapshotsOf(state); s && !s->afterCancel) DropNewest(*s);
      if (context && IsChapterDialog(record)) ChapterAssignTrays(context);
      return 0;
    case HOOK_EVT_SUBDIALOG_CANCEL:
      // A module may report a cancelled nested sheet as kept (event 35)
      // while this end is broadcast; that is no level of its own.
      if (ChapterSnapshots *s = SnapshotsOf(state)) s->afterCancel = true;
      // The table came back with the history; its count comes back with it.
      if (context && context->work && IsChapterDialog(record))
        ItemSetValue(context, ITEM_CHAPTER_NUM, DWORD(TableCount(context)));
      return 0;
    default:
      if (code >= 4 && code <= 24) return ChapterEventHook(context, code, record, state);
      return 0;
  }
}
