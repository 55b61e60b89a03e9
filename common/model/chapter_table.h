// The chapter and cover module (row 4 of the hook table): the context's
// chapter table, its per-chapter keys in a settings INI, the merge of new
// chapter pages under the tray rules, and the hooks that keep the chapter
// trays in line with the device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/base.h"

struct DriverContext;
struct PageRecord;

// One chapter; a page of 0 ends the table.
struct ChapterEntry {
  int16_t page;           // first page of the chapter
  int16_t tray;           // stored value of wdmChapterTray
  uint8_t kind;           // CHAPTER_KIND_*
  uint8_t print;          // CHAPTER_PRINT_*
  char16_t rangeText[16]; // kind 3: "first-last", else empty
};
static_assert(sizeof(ChapterEntry) == 38);
static_assert(offsetof(ChapterEntry, tray) == 2);
static_assert(offsetof(ChapterEntry, kind) == 4);
static_assert(offsetof(ChapterEntry, print) == 5);
static_assert(offsetof(ChapterEntry, rangeText) == 6);

constexpr uint8_t CHAPTER_KIND_COPY = 0;
constexpr uint8_t CHAPTER_KIND_BREAK = 1;
constexpr uint8_t CHAPTER_KIND_RANGE = 3;
constexpr uint8_t CHAPTER_PRINT_OFF = 0;
constexpr uint8_t CHAPTER_PRINT_ON = 1;
constexpr uint8_t CHAPTER_PRINT_DUPLEX = 2;
constexpr int CHAPTER_RANGE_CHARS = 16;

// Items of the module.
constexpr WORD ITEM_CHAPTER_MAX = 1014;       // wdmChapterMax
constexpr WORD ITEM_CHAPTER_TRAY_MAX = 1015;  // wdmChapterTrayMax
constexpr WORD ITEM_CHAPTER_NUM = 1016;       // wdmChapterNum
constexpr WORD ITEM_CHAPTER_TRAY_NUM = 1020;  // wdmChapterTrayNum
constexpr WORD ITEM_CHAPTER_PAGE = 1021;      // wdmChapterPage
constexpr WORD ITEM_CHAPTER_KIND = 1022;      // wdmChapterKind
constexpr WORD ITEM_CHAPTER_TRAY = 1023;      // wdmChapterTray
constexpr WORD ITEM_CHAPTER_PRINT = 1024;     // wdmChapterPrint
constexpr WORD ITEM_DESIGN_USE_TRAY1 = 1030;  // wdmDesignUseTray1 .. 8 = 1030 .. 1037
constexpr WORD ITEM_DESIGN_TRAY_NUM = 1038;   // wdmDesignTrayNum
constexpr WORD ITEM_CHAPTER_DEF_TRAY1 = 10278;  // qdmChapterDefTray1 .. 3
constexpr WORD ITEM_FUNC_SELECT_CHAPTER = 69;   // qdmFuncSelectChapter
// Use-tray items hold one distinct tray each; there are eight of each kind.
constexpr int CHAPTER_USE_TRAYS = 8;
// Use-tray item of the n-th distinct chapter tray (1-8), 0 outside.
WORD ChapterUseTrayItem(int n);

// The chapter dialog and its chapter list control.
constexpr WORD PAGE_DIALOG_CHAPTER = 1044;
constexpr WORD CONTROL_CHAPTER_LIST = 2800;

// Fields of the per-chapter keys.
enum ChapterField : int {
  CHAPTER_FIELD_PAGE = 1,
  CHAPTER_FIELD_TRAY = 2,
  CHAPTER_FIELD_KIND = 3,
  CHAPTER_FIELD_PRINT = 4,
  CHAPTER_FIELD_RANGE = 5,
};

// --- Table access -----------------------------------------------------------

// Entry n, or null when n is not below wdmChapterNum (nor below
// wdmChapterMax) or the table cannot be had.
ChapterEntry *ChapterEntryAt(DriverContext *context, int n);
// The whole table, wdmChapterMax + 1 entries at least, grown when the limit
// has grown since it was made; null when it cannot be allocated.
ChapterEntry *ChapterTableGet(DriverContext *context, int *entries = nullptr);
// Values of the module's limits and counts (16-bit).
int ChapterMaxOf(DriverContext *context);
int ChapterNumOf(DriverContext *context);

// --- Per-chapter keys in the printer section of a settings INI --------------

// "wdmChapterPage%d" ... "wdmChapterPageRange%d" of entry index n (the key
// carries n + 1) into a buffer of capacity characters; empty for an
// unknown field.
LPWSTR ChapterKeyName(DriverContext *context, LPWSTR buffer, DWORD capacity, int n, int field);
// file null: the driver INI.
INT ChapterKeyReadInt(DriverContext *context, int n, int field, LPCWSTR file);
// At most 16 characters, terminator included; "" when absent.
DWORD ChapterKeyReadString(DriverContext *context, int n, int field, LPWSTR destination, LPCWSTR file);
BOOL ChapterKeyWriteInt(DriverContext *context, int n, int field, INT value, LPCWSTR file);
BOOL ChapterKeyWriteString(DriverContext *context, int n, int field, LPCWSTR value, LPCWSTR file);

// Reads entries below wdmChapterNum and empties the rest up to the limit;
// nothing when wdmChapterNum is 0. Returns wdmChapterNum.
int ChapterTableLoad(DriverContext *context, LPCWSTR file);
// Writes the entries in use; an empty entry sets wdmChapterNum.
void ChapterTableSave(DriverContext *context, LPCWSTR file);
// Reads "ChapterMax" and "ChapterTrayMax" of the driver INI into the items.
void ChapterLoadLimits(DriverContext *context);

// --- Editing ----------------------------------------------------------------

// Merges a zero-terminated ascending list of pages, as chapters of the kind,
// tray and print setting of the new-chapter items, into the table. Range
// texts (one per page, or none) give the last page of kind-3 chapters.
// 0 accepted, 1 refused (the table is as before).
int ChapterBuildList(DriverContext *context, const PageRecord *page, const SHORT *pages, int count,
                     const LPCWSTR *rangeTexts);
// Deletes the entry that the context's application state names; 1 without
// the chapter dialog's list control or without that state, else 0.
int ChapterDeleteAt(DriverContext *context);
// Empties the table; 0.
int ChapterClearAll(DriverContext *context);
// 1 when a table is missing or an entry in use differs in page, tray, kind
// or print setting (range texts are not compared); else 0.
int ChapterTablesDiffer(DriverContext *context, const ChapterEntry *a, const ChapterEntry *b);

// The last page of a page-range text: the number after its '-', or the
// whole text when it has none.
int ChapterRangeLastPage(LPCWSTR text);

// Tray bit number of a chapter tray value, for counting distinct trays.
int ChapterTraySource(DriverContext *context, int trayValue);
int ChapterTrayMapLookup(WORD optionId);

// A row of the tray map: tray number, tray option id, display string id.
struct TrayMapEntry {
  DWORD tray;
  WORD optionId;
  WORD stringId;
};
// The row of the option id; the ending row (all zero) when none has it.
const TrayMapEntry *TrayMapRow(WORD optionId);

// --- Device trays -------------------------------------------------------------

// 1 when the tray flags carry the bit of the chapter default-tray kind
// (1: 0x20, 2: 0x40, 3: 0x80, 0: any of them), else 0.
WORD ChapterDefTrayBit(DWORD flags, DWORD kind);
// Stores the tray as the first chapter default tray its flags name and
// marks that tray kind in the caller's mask.
void ChapterSetDefTray(DriverContext *context, DWORD flags, DWORD tray, BYTE *mask);
void ChapterResetDefTrays(DriverContext *context);

// --- Loading on demand ----------------------------------------------------------

void ChapterRevalidateTrays(DriverContext *context);
// The items a chapter pass leaves unclaimed (1016-1029).
bool ChapterPassItem(WORD id);
// True when the context's hook modules claim every other item of a chapter
// pass and do nothing else with it: the pass then need not ask about them.
bool ChapterPassOthersClaimed(const DriverContext *context);
int ChapterLoadOnce(DriverContext *context);
void ChapterRefreshIfSelected(DriverContext *context);
