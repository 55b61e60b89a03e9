/*
 * Runs one list operation per call on the colour profiles or the chapter table, chosen by an
 * operation number that also fixes the type of the untyped record. The dispatcher casts the record
 * and either calls a helper here or passes the work straight to the profile and chapter modules.
 * Answers go back inside the record, while the return value says only whether the operation ran.
 */
#include "model/api_lists.h"

#include <cstdio>

#include "data/item_descriptor.h"
#include "model/chapter_table.h"
#include "model/cmm_profiles.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

// The profile name of entry n, loaded into the profile items first.
DWORD ProfileName(DriverContext *context, ApiProfileNameRecord *r) {
  CmmLoadEntryByItemId(context, int(r->index));
  const ItemRuntimeDescriptor *name = ItemFindByControlId(context, CMM_CONTROL_PROFILE_NAME);
  // By this point the entry is already loaded into the profile items, so even a call that returns
  // 0 for a null buffer has changed them.
  if (!name || !r->buffer) return 0;
  ItemGetString(context, name, r->buffer, API_PROFILE_NAME_CHARS);
  return 1;
}

// A chapter at the first page; a last page other than 0 or the first page
// makes the range text of a page-range chapter.
void ChapterAdd(DriverContext *context, ApiChapterAddRecord *r) {
  // A chapter's page is a positive 16-bit number; anything else would
  // corrupt the ordering of the table.
  if (r->firstPage == 0 || r->firstPage > 0x7FFF) {
    // The refusal is reported only in the record; the dispatcher still returns 1.
    r->result = 1;
    return;
  }
  char text[32];
  const int first = int(r->firstPage), last = int(r->lastPage);
  // First 5 with last 0 or 5 gives "5"; first 5 with last 9 gives "5-9".
  if (last == 0 || last == first) {
    std::snprintf(text, sizeof text, "%d", first);
  } else {
    std::snprintf(text, sizeof text, "%d-%d", first, last);
  }
  WCHAR range[CHAPTER_RANGE_CHARS] = {};
  // A plain cast widens the text correctly because it holds only digits and hyphens. The loop
  // leaves the last element untouched, so the zero fill terminates the string.
  for (int i = 0; i + 1 < CHAPTER_RANGE_CHARS && text[i]; ++i) range[i] = WCHAR(text[i]);
  const SHORT pages[2] = {SHORT(first), 0};
  LPCWSTR texts[1] = {range};
  r->result = DWORD(ChapterBuildList(context, nullptr, pages, 1, texts));
}

void ChapterDelete(DriverContext *context, ApiChapterDeleteRecord *r) {
  ApiState *state = context->work ? context->work->apiState : nullptr;
  // ChapterDeleteAt receives only the context, so the index travels through the shared API state
  // and must be stored before the call.
  if (state) state->ChapterDeleteIndex = r->index;
  r->result = DWORD(ChapterDeleteAt(context));
}

// Entry n as the driver INI holds it.
void ChapterRead(DriverContext *context, ApiChapterReadRecord *r) {
  const int n = int(r->index);
  r->page = DWORD(ChapterKeyReadInt(context, n, CHAPTER_FIELD_PAGE, nullptr));
  r->kind = DWORD(ChapterKeyReadInt(context, n, CHAPTER_FIELD_KIND, nullptr));
  r->tray = DWORD(ChapterKeyReadInt(context, n, CHAPTER_FIELD_TRAY, nullptr));
  r->print = DWORD(ChapterKeyReadInt(context, n, CHAPTER_FIELD_PRINT, nullptr));
  r->rangeEnd = 0;
  // The range text is read only for this kind, so the kind has to be fetched first; other kinds
  // report 0.
  if (r->kind == CHAPTER_KIND_RANGE) {
    WCHAR text[CHAPTER_RANGE_CHARS] = {};
    ChapterKeyReadString(context, n, CHAPTER_FIELD_RANGE, text, nullptr);
    // An empty range text counts as a single page, so the chapter's own page is its end.
    r->rangeEnd = text[0] ? DWORD(ChapterRangeLastPage(text)) : r->page;
  }
}

}  // namespace

// The record must be the type that belongs to the operation, since nothing in it identifies its
// type. A return of 1 can accompany a refused add or delete, so callers must also read the
// record's result.
DWORD ApiListOperation(DriverContext *context, DWORD operation, void *record) {
  if (!context || !record) return 0;
  switch (operation) {
    case API_LIST_PROFILE_COUNT:
      static_cast<ApiProfileCountRecord *>(record)->count = DWORD(CmmGetCount(context));
      return 1;
    case API_LIST_PROFILE_NAME:
      return ProfileName(context, static_cast<ApiProfileNameRecord *>(record));
    case API_LIST_CHAPTER_ADD:
      ChapterAdd(context, static_cast<ApiChapterAddRecord *>(record));
      return 1;
    case API_LIST_CHAPTER_DELETE:
      ChapterDelete(context, static_cast<ApiChapterDeleteRecord *>(record));
      return 1;
    case API_LIST_CHAPTER_CLEAR:
      static_cast<ApiChapterClearRecord *>(record)->result = DWORD(ChapterClearAll(context));
      return 1;
    case API_LIST_CHAPTER_READ:
      ChapterRead(context, static_cast<ApiChapterReadRecord *>(record));
      return 1;
    case API_LIST_CHAPTER_COMPARE: {
      auto *r = static_cast<ApiChapterCompareRecord *>(record);
      r->result = DWORD(ChapterTablesDiffer(context, r->a, r->b));
      return 1;
    }
    default:
      return 0;
  }
}
