// What a context keeps between calls that would otherwise rebuild the same
// answer from the same inputs: the entries of the option lists (device
// code and name of each option) and the text of a user paper size. Every
// kept answer carries what it was made from and is used only while that is
// unchanged; the settings themselves are read again at every call.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct WorkArea;

// Names are kept up to this many characters, terminator included; a longer
// name is read again for a caller whose entries are wider.
constexpr DWORD kMemoNameChars = 64;
// Options of one list kept by their place in the list.
constexpr int kMemoOptions = 128;

constexpr WORD MEMO_CODE_KNOWN = 0x1;  // code and usable hold the record's answer
constexpr WORD MEMO_USABLE = 0x2;      // the option has a usable option-value record
constexpr WORD MEMO_NAME_KNOWN = 0x4;  // name holds the library's text of the option id

struct OptionMemoEntry {
  WORD optionId;  // the option at this place when the entry was made
  WORD flags;
  DWORD code;     // the option-value record's value
  WORD nameChars;
  WCHAR name[kMemoNameChars];
};

// One list: the options of a keyword. The device codes depend only on the
// item and option (the option-value tables do not change); the names only
// on the resource library, which is named by its handle and the context's
// count of library loads and frees (a freed handle may come back for
// another library).
struct OptionListMemo {
  const void *keyword;
  WORD itemId;
  HMODULE library;
  DWORD libraryLoads;
  OptionMemoEntry entries[kMemoOptions];
};

// The display name a user paper size's capture writes (string 752 or 753
// completed with the size in the display unit), with every input it is
// made from.
struct SizeTextMemo {
  DWORD stringId;  // 0: nothing kept
  HMODULE library;
  DWORD libraryLoads;
  LONG width;
  LONG length;
  BOOL millimetre;
  BOOL decimalComma;
  char displayName[64];
};

// Tenths of a millimetre of a free-size slot's two lengths (a pure
// conversion, kept by its input).
struct TenthMmMemo {
  BOOL known;
  LONG in[2];
  LONG out[2];
};

// Controls found by id on any page of the context's table, with the table
// they were found in (header, rows, page count). A table's rows are never
// edited in place: the context's own copy comes as new rows
// (ContextPagesOwn), and control ids are the model's and never change.
constexpr int kMemoControlFinds = 16;
struct ControlFindMemo {
  const void *table;
  const void *rows;
  int pageCount;
  int finds;  // entries filled
  int next;   // the entry a new id takes once all are filled
  WORD ids[kMemoControlFinds];
  const void *found[kMemoControlFinds];  // null: on no page
};

struct ContextMemo {
  // The compiled conditions of the option-list refresh (model/eval_plan.h),
  // which checks at each use that it was made from the context's image and
  // rows; freed with the memo.
  struct MdEvalPlan *evalPlan;
  OptionListMemo lists[2];
  DWORD nextList;  // the list slot a new keyword takes
  SizeTextMemo sizeTexts[2];
  TenthMmMemo tenthMm[12];
  ControlFindMemo controlFinds;
};

// The context's memo, made zero-filled at first use; null without a work
// area or memory (the caller then works without it).
ContextMemo *ContextMemoOf(DriverContext *context);
// Frees the memo of a work area and the load pass's kept copy (at its end).
void ContextMemoFree(WorkArea *work);
// The list slot of a keyword's options (taken over when it held another).
OptionListMemo *ContextMemoList(ContextMemo *memo, const void *keyword, WORD itemId);
// The entry at a place of the list, emptied when it was made for another
// option; null past the places kept.
inline OptionMemoEntry *ContextMemoEntry(OptionListMemo *list, int place, WORD optionId) {
  if (!list || place < 0 || place >= kMemoOptions) return nullptr;
  OptionMemoEntry &entry = list->entries[place];
  if (entry.optionId != optionId || entry.flags == 0) {
    entry.optionId = optionId;
    entry.flags = 0;
  }
  return &entry;
}
// Keys the list's names to this library: names read from another one (or
// before the context's library was last loaded or freed) are forgotten.
void ContextMemoNamesFrom(DriverContext *context, OptionListMemo *list, HMODULE library);
