// The rendering library's hook-module table: the library's rows, with the
// event hooks of user paper sizes (row 3) and print type and limits (row 9)
// answering nothing for the events only a property sheet or a device query
// raises. The chapter row keeps the library hook, whose default-tray reset
// does nothing here.
#include "free_size_variants.h"
#include "model/hook_modules.h"

namespace {

// A keyword change applied on a property page.
constexpr DWORD kEventPageKeywordApplied = 47;

DWORD ChapterEvent(DriverContext *context, DWORD code, void *record, void *state) {
  if (code == HOOK_EVT_TRAY_ANSWER_BEGIN) {
    GrChapterResetDefTrays(context);
    return 1;
  }
  return ChapterEventHook(context, code, record, state);
}

HookModule BuildRow(LONG row, const HookModule &library) {
  HookModule copy = library;
  if (row == HOOK_ROW_CUSTOM_SIZE) copy.event = GrCustomSizeEventHook;
  if (row == HOOK_ROW_CHAPTER) copy.event = ChapterEvent;
  if (row == HOOK_ROW_LIMIT) copy.event = GrLimitEventHook;
  return copy;
}

}  // namespace

DWORD GrCustomSizeEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  if (code == kEventPageKeywordApplied) return 0;
  return CustomSizeEventHook(context, code, record, state);
}

DWORD GrLimitEventHook(DriverContext *context, DWORD code, void *record, void *state) {
  if (code == HOOK_EVT_DEVICE_REFRESH || code == HOOK_EVT_OPTION_ANSWER) return 0;
  return LimitEventHook(context, code, record, state);
}

const HookModule *GrHookModuleTable() {
  static const struct Table {
    HookModule rows[HOOK_MODULE_COUNT];
    Table() { HookModuleTableAdjusted(rows, BuildRow); }
  } table;
  return table.rows;
}
