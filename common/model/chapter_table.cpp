// The chapter table: its memory in the work area, the per-chapter keys of a
// settings INI, load and save, delete, clear and compare.
#include "model/chapter_table.h"

#include <cstdio>
#include <cstring>

#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/api_state.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/work_area.h"

namespace {

constexpr const char *kKeyFormats[] = {"wdmChapterPage%d", "wdmChapterTray%d", "wdmChapterKind%d",
                                       "wdmChapterPrint%d", "wdmChapterPageRange%d"};
constexpr DWORD kKeyChars = 40;

LPCWSTR IniFile(DriverContext *context, LPCWSTR file) { return file ? file : GetDriverIniPath(context); }

int EntriesOf(const void *table) { return table ? int(GlobalSize(const_cast<void *>(table)) / sizeof(ChapterEntry)) : 0; }

}  // namespace

WORD ChapterUseTrayItem(int n) {
  if (n >= 1 && n <= 3) return WORD(1016 + n);  // wdmChapterUseTray1-3: 1017-1019
  if (n >= 4 && n <= 8) return WORD(1021 + n);  // wdmChapterUseTray4-8: 1025-1029
  return 0;
}

int ChapterMaxOf(DriverContext *context) { return int(ItemGetValue(context, ITEM_CHAPTER_MAX) & 0xFFFF); }
int ChapterNumOf(DriverContext *context) { return int(ItemGetValue(context, ITEM_CHAPTER_NUM) & 0xFFFF); }

ChapterEntry *ChapterTableGet(DriverContext *context, int *entries) {
  if (entries) *entries = 0;
  if (context == nullptr || context->work == nullptr) return nullptr;
  WorkArea &w = *context->work;
  const int needed = ChapterMaxOf(context) + 1;
  int have = EntriesOf(w.chapterTable);
  if (have < needed) {
    // The limit may be read from the INI after the first access: grow the
    // table and keep what it holds.
    auto *grown = static_cast<ChapterEntry *>(GlobalAlloc(GPTR, sizeof(ChapterEntry) * size_t(needed)));
    if (grown == nullptr) return nullptr;
    if (w.chapterTable) {
      std::memcpy(grown, w.chapterTable, sizeof(ChapterEntry) * size_t(have));
      GlobalFree(w.chapterTable);
    }
    w.chapterTable = grown;
    have = needed;
  }
  if (entries) *entries = have;
  return static_cast<ChapterEntry *>(w.chapterTable);
}

ChapterEntry *ChapterEntryAt(DriverContext *context, int n) {
  ChapterEntry *table = ChapterTableGet(context);
  // Entries at and beyond the limit are the table's end, whatever the
  // count says.
  if (table == nullptr || n < 0 || n >= ChapterNumOf(context) || n >= ChapterMaxOf(context)) return nullptr;
  return &table[n];
}

LPWSTR ChapterKeyName(DriverContext *context, LPWSTR buffer, DWORD capacity, int n, int field) {
  if (buffer == nullptr || capacity == 0) return buffer;
  buffer[0] = 0;
  if (field < CHAPTER_FIELD_PAGE || field > CHAPTER_FIELD_RANGE) return buffer;
  char text[kKeyChars];
  std::snprintf(text, sizeof text, kKeyFormats[field - 1], n + 1);
  DWORD i = 0;
  for (; text[i] && i + 1 < capacity; ++i) buffer[i] = WCHAR(text[i]);
  buffer[i] = 0;
  return buffer;
}

INT ChapterKeyReadInt(DriverContext *context, int n, int field, LPCWSTR file) {
  WCHAR key[kKeyChars];
  return INT(IniGetInt(GetIniSectionName(context), ChapterKeyName(context, key, kKeyChars, n, field), 0,
                       IniFile(context, file)));
}

DWORD ChapterKeyReadString(DriverContext *context, int n, int field, LPWSTR destination, LPCWSTR file) {
  WCHAR key[kKeyChars];
  return IniGetString(GetIniSectionName(context), ChapterKeyName(context, key, kKeyChars, n, field), u"",
                      destination, CHAPTER_RANGE_CHARS, IniFile(context, file));
}

BOOL ChapterKeyWriteString(DriverContext *context, int n, int field, LPCWSTR value, LPCWSTR file) {
  WCHAR key[kKeyChars];
  return IniWriteString(GetIniSectionName(context), ChapterKeyName(context, key, kKeyChars, n, field),
                        value ? value : u"", IniFile(context, file));
}

BOOL ChapterKeyWriteInt(DriverContext *context, int n, int field, INT value, LPCWSTR file) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  WCHAR text[16] = {};
  for (int i = 0; digits[i] && i < 15; ++i) text[i] = WCHAR(digits[i]);
  return ChapterKeyWriteString(context, n, field, text, file);
}

int ChapterTableLoad(DriverContext *context, LPCWSTR file) {
  const int num = ChapterNumOf(context);
  if (num == 0) return 0;
  const int max = ChapterMaxOf(context);
  ChapterEntry *table = ChapterTableGet(context);
  if (table == nullptr) return num;
  for (int i = 0; i < max; ++i) {
    ChapterEntry &e = table[i];
    std::memset(&e, 0, sizeof e);
    if (i >= num) continue;
    e.page = int16_t(ChapterKeyReadInt(context, i, CHAPTER_FIELD_PAGE, file));
    e.kind = uint8_t(ChapterKeyReadInt(context, i, CHAPTER_FIELD_KIND, file));
    e.tray = int16_t(ChapterKeyReadInt(context, i, CHAPTER_FIELD_TRAY, file));
    e.print = uint8_t(ChapterKeyReadInt(context, i, CHAPTER_FIELD_PRINT, file));
    ChapterKeyReadString(context, i, CHAPTER_FIELD_RANGE, e.rangeText, file);
  }
  return num;
}

void ChapterTableSave(DriverContext *context, LPCWSTR file) {
  const int max = ChapterMaxOf(context);
  for (int i = 0; i < max; ++i) {
    const ChapterEntry *e = ChapterEntryAt(context, i);
    if (e == nullptr) break;
    ChapterKeyWriteInt(context, i, CHAPTER_FIELD_PAGE, e->page, file);
    ChapterKeyWriteInt(context, i, CHAPTER_FIELD_KIND, e->kind, file);
    ChapterKeyWriteInt(context, i, CHAPTER_FIELD_TRAY, e->tray, file);
    ChapterKeyWriteInt(context, i, CHAPTER_FIELD_PRINT, e->print, file);
    WCHAR range[CHAPTER_RANGE_CHARS];
    lstrcpynW(range, e->rangeText, CHAPTER_RANGE_CHARS);  // always terminated
    ChapterKeyWriteString(context, i, CHAPTER_FIELD_RANGE, range, file);
    if (e->page == 0) {
      ItemSetValue(context, ITEM_CHAPTER_NUM, DWORD(i));
      break;
    }
  }
}

int ChapterDeleteAt(DriverContext *context) {
  if (context == nullptr || context->work == nullptr) return 1;
  const PageRecord *dialog = GroupFind(context, PAGE_DIALOG_CHAPTER);
  if (dialog == nullptr || GroupFindOptionByKey(context, dialog, CONTROL_CHAPTER_LIST) == nullptr) return 1;
  const ApiState *api = context->work->apiState;
  if (api == nullptr) return 1;
  return ChapterRemoveEntry(context, int(api->ChapterDeleteIndex)) < 0 ? 1 : 0;
}

int ChapterRemoveEntry(DriverContext *context, int index) {
  if (context == nullptr || context->work == nullptr) return -1;
  ChapterEntry *table = ChapterTableGet(context);
  if (table == nullptr) return -1;
  const int max = ChapterMaxOf(context);
  if (index >= 0 && index < max) {
    std::memmove(&table[index], &table[index + 1], sizeof(ChapterEntry) * size_t(max - 1 - index));
    std::memset(&table[max - 1], 0, sizeof(ChapterEntry));
  }
  for (int i = 0; i < max; ++i) {
    if (table[i].page == 0) {
      context->work->prevChapterNum = DWORD(ChapterNumOf(context));
      ItemSetValue(context, ITEM_CHAPTER_NUM, DWORD(i));
      return i;
    }
  }
  return max;
}

int ChapterClearAll(DriverContext *context) {
  if (context == nullptr || context->work == nullptr) return 0;
  ChapterEntry *table = ChapterTableGet(context);
  if (table) std::memset(table, 0, sizeof(ChapterEntry) * size_t(ChapterMaxOf(context)));
  context->work->prevChapterNum = DWORD(ChapterNumOf(context));
  ItemSetValue(context, ITEM_CHAPTER_NUM, 0);
  return 0;
}

int ChapterTablesDiffer(DriverContext *context, const ChapterEntry *a, const ChapterEntry *b) {
  if (a == nullptr || b == nullptr) return 1;
  const int num = ChapterNumOf(context);
  for (int i = 0; i < num; ++i) {
    if (a[i].page != b[i].page || a[i].tray != b[i].tray || a[i].kind != b[i].kind || a[i].print != b[i].print) {
      return 1;
    }
  }
  return 0;
}
