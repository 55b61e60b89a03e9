// The user's colour-matching profiles (module 2 of the setting-hook table):
// a display name and a profile file path per entry, kept in the language
// section of the per-printer driver INI, the selections of the four
// colour-matching items that refer to them, and the events of the quality
// and density dialogs that the module answers.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PageRecord;

// A colour-matching item at CMM_ENTRY_VALUE_BASE + n selects entry n.
constexpr LONG CMM_ENTRY_VALUE_BASE = 200;
// Characters of an entry text (terminator included).
constexpr DWORD CMM_TEXT_CHARS = 260;
// "ColorMatching%d%s" with the language code fits in this.
constexpr DWORD CMM_SECTION_CHARS = 64;
// The add-profile dialog's name and path edits; the items whose main
// control they are hold an entry's texts.
constexpr WORD CMM_CONTROL_PROFILE_NAME = 2823;
constexpr WORD CMM_CONTROL_PROFILE_PATH = 2825;

// Counters of the language section ("CmmCount" 0, "CmmMax" 16 and
// "CmmDefault" 4 when absent).
int CmmGetCount(DriverContext *context);
int CmmGetMax(DriverContext *context);
int CmmGetDefault(DriverContext *context);
void CmmSetCount(DriverContext *context, int n);
// "ColorMatching%d%s" with the language code, into CMM_SECTION_CHARS.
LPWSTR CmmFormatSection(DriverContext *context, LPWSTR buffer, int n);

// Entries. Loading reads entry n into the profile name and path items (an n
// at or beyond the count reads entry 0; a negative n empties both); storing
// writes those items into entry n when it exists. The plain forms use the
// items bound to the profile dialog's controls, the ByItemId form finds the
// items whose main control is that control. A missing control or item makes
// its half do nothing.
void CmmLoadEntry(DriverContext *context, int n);
void CmmLoadEntryByItemId(DriverContext *context, int n);
void CmmStoreEntry(DriverContext *context, int n);
// Moves every later entry down by one and lowers the count; the last
// section stays in the file beyond the new count.
void CmmDeleteEntry(DriverContext *context, int n);

// value - 200 when that is an existing entry, else -1.
int CmmIndexFromValue(DriverContext *context, LONG value);
int CmmIndexOfItem(DriverContext *context, WORD itemId);
// The entry chosen in the quality dialog's selection; -1 without the control.
int CmmSelectedIndex(DriverContext *context);
// Tells the selection control about a new selection; nothing to do here.
void CmmNotifySelect(DriverContext *context, int index);

// The colour-matching value in force, recorded until cleared, so that a
// cancelled nested sheet can put it back.
void CmmSaveSnapshot(DriverContext *context);
void CmmRestoreSnapshot(DriverContext *context, const PageRecord *page);
void CmmClearSnapshot(DriverContext *context, const PageRecord *page);
// Selections of entries that no longer exist take the value the quality
// set in use would give them.
void CmmRevalidateSelections(DriverContext *context);

// The module's judge items (1333-1348); 0 for those without a meaning.
DWORD CmmJudgeItemValue(DriverContext *context, WORD itemId);
