// Operations on the preset list in the printer's section of the settings
// INI: names looked up and compared, rows swapped, renamed and deleted.
// The scratch texts live on the stack, so a look-up never fails for want of
// memory and never answers "no such name" when it could not look.
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/saved_slots.h"
#include "storage/saved_lists.h"
#include "ui/framework/export_services.h"
#include "ui/pages/feature_services.h"
#include "ui/pages/preset_module.h"

namespace {

// Works straight on the numbered preset keys in the INI file and holds no list in memory between
// calls. The row functions call SectionOf first; without a section name and file path they read
// and write nothing. Keys are then formatted from row and kind, and a change ends by freeing the
// saved slots. PresetDeleteRow closes no gap, so a caller first swaps the row down to the last
// place.
constexpr DWORD kNameChars = 260;    // names are compared in this many characters
constexpr DWORD kValueChars = 1025;  // a swapped value: 1024 characters and the terminator

struct Section {
  WCHAR name[260];
  WCHAR ini[260];
};

bool SectionOf(DriverContext *context, Section &s) {
  if (!context) return false;
  LPCWSTR name = GetIniSectionName(context);
  LPCWSTR ini = GetDriverIniPath(context);
  if (!name || !ini) return false;
  lstrcpynW(s.name, name, 260);
  lstrcpynW(s.ini, ini, 260);
  return true;
}

// Entries the list may hold, from its "Count".
int StoredCount(DriverContext *context) {
  // PresetFindDuplicate has an array of kPresetListMax names, so a stored Count of 40 must be used
  // as 16; a negative one means an empty list.
  const int count = PresetGetCount(context);
  return count < 0 ? 0 : count > kPresetListMax ? kPresetListMax : count;
}

void ReadName(DriverContext *context, const Section &s, int n, WCHAR (&name)[kNameChars]) {
  WCHAR key[LIST_KEY_CHARS];
  IniGetString(s.name, PresetFormatKey(key, n, PRESET_KEY_NAME), u"", name, kNameChars, s.ini);
}

}  // namespace

// A match other than preferred is remembered while the scan goes on. With the names A, B, B,
// preferred 2 gives 2, while preferred 0 gives 1, the first match.
int PresetFindByName(DriverContext *context, LPCWSTR name, int preferred) {
  Section s;
  if (!name || !SectionOf(context, s)) return -1;
  // Only as much of the name as a stored one is compared in.
  WCHAR wanted[kNameChars];
  lstrcpynW(wanted, name, kNameChars);
  const int count = StoredCount(context);
  int first = -1;
  for (int n = 0; n < count; ++n) {
    WCHAR stored[kNameChars];
    ReadName(context, s, n, stored);
    if (lstrcmpW(stored, wanted) != 0) continue;
    if (n == preferred) return n;
    if (first < 0) first = n;
  }
  return first;
}

// The outer index decides which pair wins: for A, B, B, A the answer is 3, from rows 0 and 3,
// though 1 and 2 lie closer. Two empty names count as equal.
int PresetFindDuplicate(DriverContext *context, HWND, int) {
  Section s;
  if (!SectionOf(context, s)) return -1;
  const int count = StoredCount(context);
  WCHAR names[kPresetListMax][kNameChars];
  for (int n = 0; n < count; ++n) ReadName(context, s, n, names[n]);
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (lstrcmpW(names[i], names[j]) == 0) return j;
  return -1;
}

// The message is posted, not sent, so the caller finishes its own work before the page shows the
// warning.
int PresetCheckDuplicate(DriverContext *context, HWND page, int index) {
  const int j = PresetFindDuplicate(context, page, index);
  if (j >= 0 && page) PostMessageW(page, kMsgPresetDuplicate, WPARAM(j), 0);
  return j;
}

void SettingsSwapKeys(DriverContext *context, LPCWSTR section, LPCWSTR keyA, LPCWSTR keyB) {
  if (!context || !section || !keyA || !keyB) return;
  WCHAR ini[260];
  lstrcpynW(ini, GetDriverIniPath(context), 260);
  WCHAR a[kValueChars], b[kValueChars];
  // Both values are read before either is written; otherwise one of them would be lost. A missing
  // key reads as empty and reaches the other key as empty text.
  IniGetString(section, keyA, u"", a, kValueChars, ini);
  IniGetString(section, keyB, u"", b, kValueChars, ini);
  IniWriteString(section, keyA, b, ini);
  IniWriteString(section, keyB, a, ini);
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
}

void PresetListSwapRows(DriverContext *context, const ItemControl *, int rowA, int rowB) {
  Section s;
  if (rowA == rowB || !SectionOf(context, s)) return;
  for (int kind : {PRESET_KEY_PATH, PRESET_KEY_NAME, PRESET_KEY_COMMENT}) {
    WCHAR a[LIST_KEY_CHARS], b[LIST_KEY_CHARS];
    SettingsSwapKeys(context, s.name, PresetFormatKey(a, rowA, kind), PresetFormatKey(b, rowB, kind));
  }
}

void PresetSetNameComment(DriverContext *context, const ItemControl *, int row, LPCWSTR name, LPCWSTR comment) {
  Section s;
  if (!SectionOf(context, s)) return;
  WCHAR key[LIST_KEY_CHARS];
  IniWriteString(s.name, PresetFormatKey(key, row, PRESET_KEY_NAME), name ? name : u"", s.ini);
  IniWriteString(s.name, PresetFormatKey(key, row, PRESET_KEY_COMMENT), comment ? comment : u"", s.ini);
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
}

// Later rows do not move up, so row must be the last one. With Count 3, deleting row 2 leaves rows
// 0 and 1; deleting row 0 would cut row 2 out of the list instead.
void PresetDeleteRow(DriverContext *context, const ItemControl *, int row) {
  Section s;
  if (!SectionOf(context, s)) return;
  WCHAR key[LIST_KEY_CHARS];
  for (int kind : {PRESET_KEY_PATH, PRESET_KEY_NAME, PRESET_KEY_COMMENT})
    IniWriteString(s.name, PresetFormatKey(key, row, kind), u"", s.ini);
  const int count = PresetGetCount(context);
  if (count > 0) IniWriteInt(s.ini, s.name, count - 1, kPresetCountKey);
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
}

// buffer must have room for 1025 characters. It is emptied before the other checks, so a row of -1
// or a bad field leaves an empty text.
void PresetReadField(DriverContext *context, const ItemControl *, int entry, int field, LPWSTR buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  Section s;
  if (entry < 0 || field < PRESET_KEY_PATH || field > PRESET_KEY_COMMENT || !SectionOf(context, s)) return;
  WCHAR key[LIST_KEY_CHARS];
  IniGetString(s.name, PresetFormatKey(key, entry, field), u"", buffer, kValueChars, s.ini);
}
