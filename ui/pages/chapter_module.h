// Covers, slip sheets and chapters in the printer interface: row 4 of the
// hook-module table, the tray lists of the cover dialogs, the chapter
// lists, and the editing of the chapter table from a typed page list.
#pragma once

#include "plat/base.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;
struct DRAWITEMSTRUCT;

// --- Page lists ("1,3,5-9") -------------------------------------------------

constexpr int CHAPTER_PAGE_LIST_ENTRIES = 512;
constexpr int CHAPTER_PAGE_TEXT_CHARS = 16;   // terminator included
constexpr int CHAPTER_PAGE_INPUT_CHARS = 513;  // the typed list, terminator included
constexpr int CHAPTER_PAGE_LAST = 30000;

// The pages found in a typed list, ended by the first 0, each with its text
// ("12" or "12-15"; kept for page ranges only).
struct ChapterPageList {
  DWORD pages[CHAPTER_PAGE_LIST_ENTRIES];
  WCHAR texts[CHAPTER_PAGE_LIST_ENTRIES][CHAPTER_PAGE_TEXT_CHARS];
};

// Messages of the page list and the merge.
constexpr WORD MSG_CHAPTER_BAD_CHARACTER = 12049;
constexpr WORD MSG_CHAPTER_BAD_NUMBER = 10073;
constexpr WORD MSG_CHAPTER_TOO_MANY = 10065;
constexpr WORD MSG_CHAPTER_OVERLAP = 12045;
constexpr WORD MSG_CHAPTER_COVER_PAGE = 12046;
constexpr WORD MSG_CHAPTER_TOO_MANY_TRAYS = 10066;
constexpr WORD MSG_CHAPTER_PRINT_MODES = 10068;

// The parsing steps without their message box: a count, or -1 with the
// message's id in *messageId. max is wdmChapterMax; text is cut in place.
int ChapterRangesPass(int max, bool keepRanges, ChapterPageList *list, LPWSTR text, WORD *messageId);
int ChapterSinglePass(ChapterPageList *list, LPWSTR text, WORD *messageId);
// The whole ADD of a typed page list, without windows: the characters, both
// passes, the sort and the merge into the table. 0 when added or when the
// list is empty, else the id of the message that says why nothing changed.
WORD ChapterAddPageText(DriverContext *context, LPCWSTR typed, int *lastRow = nullptr);

int ChapterPageIsNew(const ChapterPageList *list, DWORD number);
// Ascending; texts move with their pages for page ranges (kind 3); the
// entries from count on are cleared.
void ChapterPageSort(DriverContext *context, ChapterPageList *list, int count);
// Merges the first count pages into the table with the dialog's kind, tray
// and print mode: 0 merged, else the id of the message that refuses it
// (the table, wdmChapterNum and the use-tray items are then as before).
WORD ChapterListMerge(DriverContext *context, const ChapterPageList *list, int count);

// --- Table editing from the chapter dialog -------------------------------------

// The use-tray items recomputed from the chapters in use, without limits.
void ChapterAssignTrays(DriverContext *context);
int ChapterDeleteSelected(DriverContext *context);
int ChapterDeleteAll(DriverContext *context);
// Commands 300 ADD, 301 DELETE, 302 DELETE ALL of the chapter dialog.
void ChapterCommandAdd(DriverContext *context);
void ChapterCommandDelete(DriverContext *context, bool all);

// --- Controls --------------------------------------------------------------------

// A cover dialog's tray list with the device's default tray marked. 1.
LONG_PTR TrayListFillWithDefault(DriverContext *context, PageRecord *page, ItemControl *control, WORD defaultItem,
                                 BYTE bidiBit, WORD markId);
// The chapter dialog's tray list with the default and separator trays marked.
LONG_PTR ChapterTrayListFill(DriverContext *context, PageRecord *page, ItemControl *control);
LONG_PTR CoverDialogControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                             WPARAM wParam, LPARAM lParam);
LONG_PTR ChapterPageControls(DriverContext *context, PageRecord *page, ItemControl *control, UINT message,
                             WPARAM wParam, LPARAM lParam);
// One row of a chapter list: number, page, kind, tray and print mode.
void ChapterListDrawRow(DriverContext *context, PageRecord *page, ItemControl *control, const DRAWITEMSTRUCT *item);
// Left edges of the five cells of a row w pixels wide, and its right edge.
void ChapterListCells(int width, int edges[6]);

// --- The row's hooks ----------------------------------------------------------------

DWORD ChapterModuleQuery(DriverContext *context, WORD code, void *state);
LONG_PTR ChapterModuleMessage(DriverContext *context, void *page, void *control, UINT message, ULONG_PTR wParam,
                              LONG_PTR lParam, void *state);
DWORD ChapterModuleEvent(DriverContext *context, DWORD code, void *record, void *state);
