// Seeding and repair of the free sizes and stamps of the settings INI from
// the shipped defaults INI.
#include "ui/setup/list_seeding.h"

#include "data/model_constants.h"
#include "model/hook_modules.h"
#include "plat/files.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/settings_history.h"
#include "storage/saved_lists.h"
#include "ui/setup/default_paths.h"
#include "ui/setup/ini_section_edit.h"
#include "ui/setup/user_lists.h"

// Fills the user's settings INI with free sizes and stamps from the shipped defaults INI and mends
// lists whose entries lack keys. The copying functions move text from file to file, and
// InstCarryOverLists copies only for a new file or another major version. InstSeedUserLists goes
// through the open context instead: it loads shipped sections into the context's items and saves
// them to the user's slots, between a history push and pop. The two item tables below drive both
// the copying and the checking.
const WORD kFreeSizeItems[kFreeSizeItemCount] = {935, 936, 937, 938, 939};
// Item 117 has to stay ahead of 949 to 952: StampIncomplete walks this table once and needs the
// kind before it can tell which of those keys apply.
const WORD kStampItems[kStampItemCount] = {117, 955, 956, 957, 958, 959, 960, 961, 962, 963, 964, 118, 965, 966,
                                           967, 968, 969, 970, 971, 972, 949, 950, 951, 952, 953, 1110, 1127};

namespace {

constexpr WORD kItemWmKind = 117;
constexpr WORD kItemWmChar = 949, kItemWmImage = 950, kItemWmCharName = 951, kItemWmImageName = 952;
constexpr int kFreeSizeDefaultSlots = 10;
// InstCarryOverLists copies these after the lists, so the RstVersion it compares on its next run
// is replaced only once the lists are in place.
constexpr LPCWSTR kModelKeys[] = {u"RstVersion", u"bIsBIDISupportForVORNModel", u"bIsBIDISupportForVORNFont",
                                  u"bIsBIDISupportForVORN"};

bool Empty(LPCWSTR text) { return !text || !text[0]; }

// One key from the shipped file to the settings INI; an empty value is
// written empty.
void CopyKey(LPCWSTR section, LPCWSTR key, LPCWSTR from, LPCWSTR to) {
  if (Empty(key)) return;
  WCHAR value[kPathCapacity];
  IniGetString(section, key, u"", value, kPathCapacity, from);
  IniWriteString(section, key, value, to);
}

// The count of a list in the language section and the keys of each entry.
void CopyList(DriverContext *context, LPCWSTR lang, LPCWSTR countKey, int limit,
              LPWSTR (*format)(LPWSTR, int, DriverContext *), const WORD *items, int itemCount, LPCWSTR from,
              LPCWSTR to) {
  // The count comes from a file, so it is bounded before it decides how many sections are visited;
  // the bounded number is also the one written.
  const int count = UserListBound(int(IniGetInt(lang, countKey, 0, from)), limit);
  IniWriteInt(to, lang, count, countKey);
  WCHAR section[LIST_KEY_CHARS], value[kPathCapacity];
  for (int n = 0; n < count; ++n) {
    format(section, n, context);
    // All keys of one entry go into one edit and are written together at the end of the pass.
    SectionEdit edit(section, to);
    IniGetString(section, u"RstVersion", u"", value, kPathCapacity, from);
    // Unlike the item keys below, RstVersion is left out when the shipped section has none.
    if (value[0]) edit.Set(u"RstVersion", value);
    for (int k = 0; k < itemCount; ++k) {
      LPCWSTR key = ItemGetKeyName(context, items[k]);
      if (Empty(key)) continue;
      IniGetString(section, key, u"", value, kPathCapacity, from);
      edit.Set(key, value);  // an empty value is written empty
    }
    edit.Write();
  }
}

LPWSTR StampSection(LPWSTR buffer, int n, DriverContext *context) { return StampFormatSection(buffer, n, context); }
LPWSTR FreeSizeSection(LPWSTR buffer, int n, DriverContext *context) {
  return FreeSizeFormatSection(buffer, n, context);
}

// Integer division drops the last two digits: 412 and 498 both give 4 and match, while 412 and 500
// give 4 and 5 and do not.
bool SameMajor(int a, int b) { return a / 100 == b / 100; }

bool KeyEmpty(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
  // An item without a key name cannot be missing from the file, so it does not mark an entry as
  // incomplete.
  if (Empty(key)) return false;
  // Eight characters are enough because only the first is looked at. With an empty default, a
  // missing key and an empty one give the same answer.
  WCHAR value[8];
  IniGetString(section, key, u"", value, 8, file);
  return !value[0];
}

// A stamp section lacks a key its kind needs.
bool StampIncomplete(DriverContext *context, int n, LPCWSTR ini) {
  WCHAR section[LIST_KEY_CHARS];
  StampFormatSection(section, n, context);
  int kind = 0;
  for (WORD item : kStampItems) {
    LPCWSTR key = ItemGetKeyName(context, item);
    if (Empty(key)) continue;
    if (item == kItemWmKind) kind = int(IniGetInt(section, key, 0, ini));
    const bool textKey = item == kItemWmChar || item == kItemWmCharName;
    const bool imageKey = item == kItemWmImage || item == kItemWmImageName;
    // Text keys count only for kind 1 and image keys only for kind 2. A stamp of kind 2 may lack
    // 949 and 951 but not 950 or 952; for other kinds all four are passed over.
    if (textKey && kind != 1) continue;
    if (imageKey && kind != 2) continue;
    if (KeyEmpty(section, key, ini)) return true;
  }
  return false;
}

bool FreeSizesIncomplete(DriverContext *context, LPCWSTR ini) {
  WCHAR section[LIST_KEY_CHARS];
  for (int n = 0; n < FreeSizeSlotCount(context); ++n) {
    FreeSizeFormatSection(section, n, context);
    // The name (935) may be empty.
    for (int k = 1; k < kFreeSizeItemCount; ++k)
      if (KeyEmpty(section, ItemGetKeyName(context, kFreeSizeItems[k]), ini)) return true;
  }
  return false;
}

// Keeps a file's last-write time across a change made through the
// profile functions, which replace the file.
void WriteKeepingTime(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  FILETIME written{};
  bool known = false;
  // The handle shares nothing, so it has to be closed before the profile write can open the file.
  // OPEN_ALWAYS creates an absent file, and the time of that creation is then the one restored.
  HANDLE h = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    known = GetFileTime(h, nullptr, nullptr, &written) != 0;
    CloseHandle(h);
  }
  IniWriteString(section, key, value, file);
  // When the time could not be read, the value is still written and the file simply keeps its new
  // time.
  if (!known) return;
  h = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  SetFileTime(h, nullptr, nullptr, &written);
  CloseHandle(h);
}

}  // namespace

int InstCarryOverLists(LPCWSTR settingsIni, LPCWSTR shippedIni, DriverContext *context) {
  if (!context || Empty(settingsIni) || Empty(shippedIni)) return 0;
  WCHAR lang[LIST_KEY_CHARS];
  lstrcpynW(lang, SettingsLangSection(context), LIST_KEY_CHARS);
  if (Empty(lang) || Empty(GetPrinterNameCached(context))) return 0;

  const int model = context->constants ? int(context->constants->slot[kMcSettingsVersion].value) : 0;
  const INT stored = INT(IniGetInt(lang, u"RstVersion", -1, settingsIni));
  // The -1 of a missing key needs its own test: -1 / 100 is 0, so SameMajor would match it with a
  // model version from 0 to 99, including the 0 used without model constants.
  const bool copy = !FileExists(settingsIni) || stored == -1 || !SameMajor(stored, model);
  // The last field tells the modules which case they are in: 0 when the lists are copied, 1 when
  // the existing ones are kept.
  HookListsCarryOverEvent event{shippedIni, settingsIni, copy ? 0u : 1u};
  if (!copy) {
    HookBroadcastEvent(context, HOOK_EVT_LISTS_CARRY_OVER, &event);
    return 1;
  }
  CopyList(context, lang, u"FreeSizeCount", kFreeSizeListLimit, FreeSizeSection, kFreeSizeItems, kFreeSizeItemCount, shippedIni,
           settingsIni);
  CopyList(context, lang, u"StampCount", kStampListLimit, StampSection, kStampItems, kStampItemCount, shippedIni, settingsIni);
  // Sent after the lists are written, so a module that reads the settings INI finds the new
  // entries there.
  HookBroadcastEvent(context, HOOK_EVT_LISTS_CARRY_OVER, &event);
  for (LPCWSTR key : kModelKeys) CopyKey(lang, key, shippedIni, settingsIni);
  return 1;
}

int InstCopyRstVersion(LPCWSTR settingsIni, LPCWSTR shippedIni, DriverContext *context) {
  if (!context || Empty(settingsIni) || Empty(shippedIni)) return 0;
  WCHAR lang[LIST_KEY_CHARS];
  lstrcpynW(lang, SettingsLangSection(context), LIST_KEY_CHARS);
  if (Empty(lang)) return 0;
  CopyKey(lang, u"RstVersion", shippedIni, settingsIni);
  return 1;
}

int InstCopyPrinterInformation(LPCWSTR, LPCWSTR settingsIni, LPCWSTR shippedIni) {
  if (Empty(settingsIni) || Empty(shippedIni)) return 0;
  CopyKey(u"PrinterInformation", u"TAVENINFO", shippedIni, settingsIni);
  return 1;
}

int InstApplyDefaultRstFreeSizes(LPCWSTR settingsIni, LPCWSTR shippedIni, DriverContext *context) {
  if (!context || Empty(settingsIni) || !PathIsAbsolute(shippedIni)) return 0;
  WCHAR lang[LIST_KEY_CHARS], rst[kPathCapacity];
  lstrcpynW(lang, SettingsLangSection(context), LIST_KEY_CHARS);
  if (Empty(lang)) return 0;
  IniGetString(lang, u"DefaultRst", u"", rst, kPathCapacity, shippedIni);
  if (!rst[0]) return 0;
  // The profile functions look for a bare file name in the Windows directory, so the name is made
  // a full path before any value is read from it.
  SettingsMakeFullPath(rst, context);

  // The shipped defaults say how many slots to visit, while the values themselves come from the
  // file that DefaultRst names.
  const int count = UserListBound(int(IniGetInt(lang, u"FreeSizeCount", 0, shippedIni)), kFreeSizeListLimit);
  WCHAR section[LIST_KEY_CHARS], value[kPathCapacity];
  for (int n = 0; n < count; ++n) {
    FreeSizeFormatSection(section, n, context);
    SectionEdit edit(section, settingsIni);
    bool changed = false;
    for (WORD item : kFreeSizeItems) {
      LPCWSTR key = ItemGetKeyName(context, item);
      if (Empty(key)) continue;
      IniGetString(section, key, u"", value, kPathCapacity, rst);
      // A value the default file lacks is skipped, so the user's key stays as it is; a section
      // without a single value is not written.
      if (!value[0]) continue;
      edit.Set(key, value);
      changed = true;
    }
    if (changed) edit.Write();
  }
  // Set even when no section was changed: the mark says that the step has run, not that it found
  // values.
  WriteKeepingTime(shippedIni, u"BatchInstallDone", u"BatchInstallDone", u"1");
  return 1;
}

namespace {

// A number of the language section of the shipped defaults.
int ShippedLangInt(DriverContext *context, LPCWSTR key) {
  WCHAR lang[LIST_KEY_CHARS];
  lstrcpynW(lang, SettingsLangSection(context), LIST_KEY_CHARS);
  return int(IniGetInt(lang, key, 0, GetCommonIniPath(context)));
}

int LoadShippedSection(DriverContext *context, LPCWSTR section, DWORD flags) {
  WCHAR shipped[kPathCapacity];
  lstrcpynW(shipped, GetCommonIniPath(context), kPathCapacity);
  return LoadFileSection(context, shipped, section, flags);
}

}  // namespace

int FreeSizeDefaultCount(DriverContext *context) {
  const int count = ShippedLangInt(context, u"FreeSizeCount");
  return count == kFreeSizeDefaultSlots ? count : 0;
}

void FreeSizeSetCount(DriverContext *context, int n) {
  IniWriteInt(GetDriverIniPath(context), SettingsLangSection(context), n, u"FreeSizeCount");
}

int FreeSizeLoadDefault(DriverContext *context, LPCWSTR section) {
  if (!context) return 0;
  for (int k = 0; k < 3; ++k) ItemSetValue(context, kFreeSizeItems[k], 0);
  return LoadShippedSection(context, section, LIST_CLASS_FREE_SIZE);
}

int FreeSizeLoadDefaultAt(DriverContext *context, int n) {
  WCHAR section[LIST_KEY_CHARS];
  return FreeSizeLoadDefault(context, FreeSizeFormatSection(section, n, context));
}

// The number is passed on as read; InstSeedUserLists bounds it before looping on it.
int StampDefaultCount(DriverContext *context) { return ShippedLangInt(context, u"StampCount"); }

int StampLoadDefault(DriverContext *context, LPCWSTR section) {
  return context ? LoadShippedSection(context, section, LIST_CLASS_STAMP) : 0;
}

int StampLoadDefaultAt(DriverContext *context, int n) {
  WCHAR section[LIST_KEY_CHARS];
  return StampLoadDefault(context, StampFormatSection(section, n, context));
}

int InstSeedUserLists(DriverContext *context) {
  if (!context) return 0;
  WCHAR ini[kPathCapacity], shipped[kPathCapacity], lang[LIST_KEY_CHARS];
  lstrcpynW(ini, GetDriverIniPath(context), kPathCapacity);
  lstrcpynW(shipped, GetCommonIniPath(context), kPathCapacity);
  lstrcpynW(lang, SettingsLangSection(context), LIST_KEY_CHARS);
  if (Empty(ini) || Empty(shipped) || Empty(lang) || Empty(GetPrinterNameCached(context))) return 0;

  if (FreeSizesIncomplete(context, ini)) {
    const int m = FreeSizeDefaultCount(context);
    HistoryPush(context);
    FreeSizeSetCount(context, m);
    for (int n = 0; n < m; ++n) {
      FreeSizeLoadDefaultAt(context, n);
      FreeSizeSave(context, n);
    }
    HistoryPop(context, TRUE);
  }

  int c = UserListBound(StampGetCount(context), kStampListLimit);
  const int d = UserListBound(StampDefaultCount(context), kStampListLimit);
  // An empty list needs repair as well. Otherwise the first incomplete slot ends the search, and
  // the repair then rewrites all slots, not just that one.
  bool repair = c <= 0;
  for (int n = 0; !repair && n < c; ++n) repair = StampIncomplete(context, n, ini);
  if (repair) {
    // The loads below overwrite the context's items; the pop after the loop brings back the pushed
    // ones.
    HistoryPush(context);
    // The list can only grow here: with 3 stamps held and 5 shipped the count becomes 5, while 7
    // held stay 7.
    if (c < d) {
      StampSetCount(context, d);
      c = d;
    }
    for (int n = 0; n < c; ++n) {
      // The shipped values go in first and the user's section over them, so only the gaps keep a
      // shipped value; the reverse order would lose the user's stamps. With 7 held and 5 shipped,
      // slots 5 and 6 fill their gaps from shipped section 0.
      StampLoadDefaultAt(context, n < d ? n : 0);
      StampLoad(context, n);
      StampSave(context, n);
    }
    HistoryPop(context, TRUE);
  }
  return 1;
}
