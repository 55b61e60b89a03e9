// The writers of a scenario-install package: the install data of every
// file, the default settings file with the printer-level settings and
// lists, one file per preset and per quality set, and the file list.
#include <cstdio>
#include <cstring>

#include "data/model_constants.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/ini_text.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"
#include "ui/framework/driver_env.h"
#include "ui/setup/scenario_export.h"
#include "ui/setup/scenario_sections.h"

namespace {

constexpr WCHAR kInstallSection[] = u"ScenarioInstallData";
constexpr DWORD kEventPresetsExported = 63;
constexpr DWORD kEventQualityExported = 64;
constexpr DWORD kLastFileNumber = 65534;
constexpr DWORD kTransferStore = RST_WRITE | RST_PRINTER_VARIANT;
// The font lists are references into this process: the file holds 0.
constexpr WORD kFirstFontItem = 10004, kLastFontItem = 10009;
constexpr DWORD kTextChars = 1025;
constexpr DWORD kSaveScenarioFlags = RST_LANGUAGE_SECTION;

// The file name of a package path: "Q", six counter digits, the position,
// ".", three extension characters. Null when the path is not of that form.
LPWSTR PackageName(LPWSTR path) {
  // The result points into the caller's path, so a change to it renames the path in place. In
  // "Q0A1B2C1.rsb" the counter is "0A1B2C" at index 1, the position "1" at index 7 and the
  // extension starts at index 9.
  LPWSTR name = const_cast<LPWSTR>(PathFileNamePart(path));
  if (lstrlenW(name) != 12 || name[0] != u'Q' || name[8] != u'.') return nullptr;
  return name;
}

bool SetPosition(LPWSTR path, WCHAR position, LPCWSTR extension) {
  LPWSTR name = PackageName(path);
  // ScenarioPositionChar gives 0 from index 36 on, so a list of more than 36 entries fails here,
  // with the path still unchanged.
  if (!name || !position) return false;
  name[7] = position;
  for (int i = 0; i < 3; ++i) name[9 + i] = extension[i];
  return true;
}

bool WriteNumber(LPCWSTR section, LPCWSTR key, long long value, LPCWSTR file) {
  WCHAR text[24] = {};
  // The longest 64-bit number takes 20 characters with its sign, so 24 hold it and the terminator.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", value);
  for (int i = 0; digits[i]; ++i) text[i] = WCHAR(digits[i]);
  return IniWriteString(section, key, text, file) != FALSE;
}

void FormatKey(LPWSTR key, const char *format, DWORD number) {
  // The callers' key buffers have the same 40 characters, which is what bounds the copy below.
  char text[40];
  std::snprintf(text, sizeof text, format, unsigned(number));
  int i = 0;
  for (; text[i]; ++i) key[i] = WCHAR(text[i]);
  key[i] = 0;
}

// A negative count from a list is taken as an empty list.
int Count(int value) { return value > 0 ? value : 0; }

// "%sysdir%" followed by the file name of each list entry.
bool WriteFileNames(LPCWSTR rsb, LPWSTR names, LPCWSTR lang, LPCWSTR countKey, const char *fileKey, int count,
                    LPCWSTR extension) {
  WCHAR key[40];
  if (!WriteNumber(lang, countKey, count, rsb)) return false;
  for (DWORD i = 1; i <= DWORD(count) && i <= kLastFileNumber; ++i) {
    // File keys count from 1 but positions from 0: entry 1 gets "0" and entry 11 gets "A".
    // WriteListFile's callers use the same positions, so the names listed here match the files
    // written later.
    if (!SetPosition(names, ScenarioPositionChar(int(i - 1)), extension)) return false;
    WCHAR value[kScenarioPathChars] = u"%sysdir%";
    // "%sysdir%" is 8 characters long, so the file name starts right behind it and overwrites the
    // terminator.
    lstrcpynW(value + 8, PathFileNamePart(names), int(kScenarioPathChars) - 8);
    FormatKey(key, fileKey, i);
    if (!IniWriteString(lang, key, value, rsb)) return false;
  }
  return true;
}

// The settings-file header through the library's own writer.
bool WriteHeader(LPCWSTR rsb, LPCWSTR lang, DriverContext *context) {
  IniSectionBuffer buffer;
  uint32_t offset = 0;
  // The header arrives as text of "key=value" lines in the buffer and is then stored key by key.
  // The offset marks where that text ends.
  bool done = RstWriteHeader(rsb, &buffer, context, lang, &offset, FALSE) == 1;
  const char *line = buffer.data;
  while (done && line && line < buffer.data + offset) {
    const char *end = std::strstr(line, "\r\n");
    const char *equals = std::strchr(line, '=');
    // The search for "=" can run past this line into the next, hence the comparison with the end.
    // A line without one ends the loop but does not count as a failure.
    if (!end || !equals || equals > end) break;
    WCHAR key[64] = {}, value[64] = {};
    // The BYTE cast keeps characters above 127 from being sign-extended when they are widened.
    for (int i = 0; line + i < equals && i < 63; ++i) key[i] = WCHAR(BYTE(line[i]));
    for (int i = 0; equals + 1 + i < end && i < 63; ++i) value[i] = WCHAR(BYTE(equals[1 + i]));
    done = IniWriteString(lang, key, value, rsb) != FALSE;
    line = end + 2;
  }
  IniSectionBufferFree(&buffer);
  return done;
}

bool WritePrinterItems(LPCWSTR rsb, LPCWSTR lang, DriverContext *context) {
  // The first range below includes items 10004 to 10009, so their six values are set aside and
  // zeroed in the context for the length of the transfer.
  ULONG_PTR fonts[kLastFontItem - kFirstFontItem + 1];
  for (WORD id = kFirstFontItem; id <= kLastFontItem; ++id) {
    fonts[id - kFirstFontItem] = ItemGetValue(context, id);
    ItemSetValue(context, id, 0);
  }
  // The result is held instead of returned at once: the font values must go back into the context
  // even when a transfer fails. A failed first range skips the second.
  const bool done = RstTransferItemRange(rsb, kTransferStore, context, lang, 10001, 10434) &&
                    RstTransferItemRange(rsb, kTransferStore, context, lang, 1494, 1584);
  for (WORD id = kFirstFontItem; id <= kLastFontItem; ++id) ItemSetValue(context, id, fonts[id - kFirstFontItem]);
  return done;
}

// FreeSize<n><lang> or Stamp<n><lang> copied whole; an empty or missing one
// fails.
bool CopyListSections(LPCWSTR rsb, LPWSTR buffer, int count, bool stamps, DriverContext *context) {
  LPCWSTR ini = GetDriverIniPath(context);
  for (int n = 0; n < count; ++n) {
    WCHAR section[LIST_KEY_CHARS];
    if (stamps) StampFormatSection(section, n, context);
    else FreeSizeFormatSection(section, n, context);
    if (ScenarioCopySection(ini, section, rsb, section, buffer, kScenarioSectionChars) != SCENARIO_SECTION_COPIED) return false;
  }
  return true;
}

// One preset or quality file: the list entry's settings file's printer
// section as the language section, its name (and comment), the preset's
// condition sections, the install data.
bool WriteListFile(LPCWSTR file, LPWSTR buffer, LPCWSTR listKey, const char *const *nameKeys,
                   const char *const *fileKeys, int nameCount, bool withConditions, DriverContext *context) {
  WCHAR source[kScenarioPathChars] = {};
  if (!SavedListFilePath(context, listKey, nullptr, source, false)) return false;
  LPCWSTR printer = GetIniSectionName(context);
  LPCWSTR lang = GetRsdSectionName(context);
  LPCWSTR ini = GetDriverIniPath(context);
  // The entry's file keeps its settings under the printer's section name. The package file holds
  // them under the language section, which does not depend on the printer's name.
  if (ScenarioCopySection(source, printer, file, lang, buffer, kScenarioSectionChars) != SCENARIO_SECTION_COPIED) return false;
  for (int i = 0; i < nameCount; ++i) {
    // The arrays start zeroed, so the suffix loops need no terminator of their own. The 16 extra
    // characters take the longest suffix, "Comment".
    WCHAR key[LIST_KEY_CHARS + 16] = {};
    lstrcpynW(key, listKey, LIST_KEY_CHARS);
    const int n = lstrlenW(key);
    for (int j = 0; nameKeys[i][j]; ++j) key[n + j] = WCHAR(nameKeys[i][j]);
    WCHAR value[kTextChars] = {}, fileKey[16] = {};
    // The name comes from the printer's list and not from the copied file: for the first quality
    // set, QualityList0Name is read and stored as "qualityname". It is written after the section
    // copy, so the list's name is the one that stands.
    IniGetString(printer, key, u"", value, kTextChars, ini);
    for (int j = 0; fileKeys[i][j]; ++j) fileKey[j] = WCHAR(fileKeys[i][j]);
    if (!IniWriteString(lang, fileKey, value, file)) return false;
  }
  if (withConditions) {
    // Unlike the settings section above, these two may be missing or empty; only a failed copy
    // stops the file.
    for (LPCWSTR section : {u"condition", u"disable"})
      if (ScenarioCopySection(source, section, file, section, buffer, kScenarioSectionChars) == SCENARIO_SECTION_FAILED) return false;
  }
  return ScenarioWriteInstallData(file, context) == 1;
}

}  // namespace

int ScenarioWriteInstallData(LPCWSTR path, DriverContext *context) {
  if (!path || !context) return 0;
  // The keys are written in turn, and the first failure skips the rest. The chosen file, the .rsb,
  // each preset and quality file and the file list all get this section.
  const bool done = IniWriteString(kInstallSection, u"DriverType", u"VORN", path) &&
                    IniWriteString(kInstallSection, u"RstFileOSVersion", u"1", path) &&
                    IniWriteString(kInstallSection, u"DriverVersion", ModelConstantText(context, kMcDriverVersionText),
                                   path) &&
                    IniWriteString(kInstallSection, u"DrvInst", GetDriverNameCached(context), path);
  return done ? 1 : 0;
}

int ScenarioWriteDefaultRst(LPWSTR rsbPath, LPWSTR buffer, LPCWSTR target, DriverContext *context) {
  if (!rsbPath || !buffer || !target || !context || !PackageName(rsbPath)) return 0;
  LPCWSTR lang = GetRsdSectionName(context);
  WCHAR names[kScenarioPathChars];
  // The names are stepped through in a copy, so rsbPath keeps naming the .rsb that is being
  // written.
  lstrcpynW(names, rsbPath, int(kScenarioPathChars));
  const int presets = Count(PresetGetCount(context)), qualities = Count(QualityGetCount(context));
  if (!WriteFileNames(rsbPath, names, lang, u"NumDeficonfiles", "Deficonfiles%u", presets, u"rsd")) return 0;
  // Quality sets take the next counter value: with "00001Z" the first preset is Q00001Z0.rsd and
  // the first quality set Q0000200.rsq. ScenarioWriteQualityFiles and ScenarioWriteFileList must
  // make the same step, or the listed names would not match the files.
  ScenarioNameIncrement(PackageName(names) + 1);
  if (!WriteFileNames(rsbPath, names, lang, u"NumDefqualityfiles", "Defqualityfiles%u", qualities, u"rsq"))
    return 0;
  if (!WriteHeader(rsbPath, lang, context) || !WritePrinterItems(rsbPath, lang, context)) return 0;
  // Free sizes are a fixed number of slots, so every slot needs a filled section in the driver's
  // ini. Stamps below go by their stored count, and none at all is accepted.
  if (!WriteNumber(lang, u"FreeSizeCount", FREE_SIZE_SLOTS, rsbPath) ||
      !CopyListSections(rsbPath, buffer, FREE_SIZE_SLOTS, false, context))
    return 0;
  const int stamps = Count(StampGetCount(context));
  if (!WriteNumber(lang, u"StampCount", stamps, rsbPath) || !CopyListSections(rsbPath, buffer, stamps, true, context))
    return 0;
  if (ScenarioWriteInstallData(rsbPath, context) != 1) return 0;
  return IniWriteString(kInstallSection, u"DefaultRstName", target, rsbPath) ? 1 : 0;
}

int ScenarioWritePresetFiles(LPWSTR rsbPath, LPWSTR buffer, DriverContext *context) {
  if (!rsbPath || !buffer || !context) return 0;
  static const char *const kNameKeys[] = {"Name", "Comment"};
  static const char *const kFileKeys[] = {"setname", "setcomment"};
  const int count = Count(PresetGetCount(context));
  for (int k = 0; k < count; ++k) {
    // Renames the caller's path in place, so after the loop it names the last preset file, still
    // in the export folder. With no presets it stays as it was.
    if (!SetPosition(rsbPath, ScenarioPositionChar(k), u"rsd")) return 0;
    WCHAR key[LIST_KEY_CHARS];
    PresetFormatKey(key, k, PRESET_KEY_PATH);
    if (!WriteListFile(rsbPath, buffer, key, kNameKeys, kFileKeys, 2, true, context)) return 0;
  }
  return 1;
}

int ScenarioWriteQualityFiles(LPWSTR rsbPath, LPWSTR buffer, DriverContext *context) {
  if (!rsbPath || !buffer || !context || !PackageName(rsbPath)) return 0;
  static const char *const kNameKeys[] = {"Name"};
  static const char *const kFileKeys[] = {"qualityname"};
  // Points into rsbPath, so stepping the counter changes the names of all files written in the
  // loop.
  LPWSTR counter = PackageName(rsbPath) + 1;
  ScenarioNameIncrement(counter);
  int result = 1;
  const int count = Count(QualityGetCount(context));
  for (int k = 0; k < count && result; ++k) {
    WCHAR key[LIST_KEY_CHARS];
    QualityFormatKey(key, k);
    // A failure sets the result and lets the loop end, because the counter must still be stepped
    // back below.
    if (!SetPosition(rsbPath, ScenarioPositionChar(k), u"rsq") ||
        !WriteListFile(rsbPath, buffer, key, kNameKeys, kFileKeys, 1, false, context))
      result = 0;
  }
  // Undoes the step above. ScenarioWriteFileList starts from this path and raises the counter
  // itself, so a value left raised would shift every name it lists.
  ScenarioNameDecrement(counter);
  return result;
}

int ScenarioWriteFileList(LPWSTR rsbPath, LPCWSTR target, DriverContext *context) {
  WCHAR list[kScenarioPathChars], entry[kScenarioPathChars];
  if (!rsbPath || !context || !PackageName(rsbPath) || !ScenarioListPath(list, target)) return 0;
  lstrcpynW(entry, rsbPath, int(kScenarioPathChars));
  // By now the path may name a preset or quality file, so position "1" and "rsb" are put back to
  // get the default settings file's name, as ScenarioBackupPath formed it.
  if (!SetPosition(entry, u'1', u"rsb") || !IniWriteString(kInstallSection, u"TAVENVORNDriverFileList", u"1", list) ||
      !IniWriteString(kInstallSection, u"DefaultRst", entry, list))
    return 0;
  const int presets = Count(PresetGetCount(context)), qualities = Count(QualityGetCount(context));
  // Runs on through both passes: with 2 presets and 1 quality set, OtherFiles1 and OtherFiles2
  // name the presets and OtherFiles3 the quality set.
  DWORD number = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Done once, before the quality names, to match the counter that ScenarioWriteQualityFiles
    // used.
    if (pass == 1) ScenarioNameIncrement(PackageName(entry) + 1);
    const int count = pass == 0 ? presets : qualities;
    for (int k = 0; k < count; ++k) {
      if (!SetPosition(entry, ScenarioPositionChar(k), pass == 0 ? u"rsd" : u"rsq")) return 0;
      WCHAR key[40];
      FormatKey(key, "OtherFiles%u", ++number);
      if (!IniWriteString(kInstallSection, key, entry, list)) return 0;
    }
  }
  if (ScenarioWriteInstallData(list, context) != 1) return 0;
  // Replaced only after the whole list is written; until then rsbPath still points into the export
  // folder.
  lstrcpynW(rsbPath, list, int(kScenarioPathChars));
  return 1;
}

int ScenarioExport(LPCWSTR target, LPWSTR rsbPath, DriverContext *context) {
  if (!target || !rsbPath || !context || !PackageName(rsbPath)) return 0;
  // One zeroed buffer serves all section copies. Nothing below returns before the GlobalFree at
  // the end, so each failure travels through "done" instead.
  auto *buffer = static_cast<LPWSTR>(GlobalAlloc(GPTR, kScenarioSectionChars * sizeof(WCHAR)));
  if (!buffer) return 0;
  WCHAR rsb[kScenarioPathChars];
  lstrcpynW(rsb, rsbPath, int(kScenarioPathChars));
  const bool locks = AnyLockActive(context) != FALSE;
  // The order matters, since the writers share rsbPath: the default settings file must be written
  // while the path still names the .rsb, before the preset and quality writers rename it. A
  // failure skips all later steps.
  bool done = ScenarioWriteInstallData(target, context) == 1 &&
              ScenarioWriteDefaultRst(rsbPath, buffer, target, context) == 1 &&
              ScenarioWritePresetFiles(rsbPath, buffer, context) == 1;
  if (done && locks) HookBroadcastEvent(context, kEventPresetsExported, rsbPath);
  done = done && ScenarioWriteQualityFiles(rsbPath, buffer, context) == 1;
  if (done && locks) HookBroadcastEvent(context, kEventQualityExported, rsbPath);
  done = done && ScenarioWriteFileList(rsbPath, target, context) == 1;
  // After a failure the caller removes the folder the path names: it must
  // name the export folder, never the chosen file's.
  if (!done) lstrcpynW(rsbPath, rsb, int(kScenarioPathChars));
  GlobalFree(buffer);
  return done ? 1 : 0;
}

int ScenarioSaveBackup(HANDLE printer, LPCWSTR target, LPWSTR rsbPath, DriverContext *context) {
  if (!rsbPath) return 0;
  // Emptied first, because the test after a failed ScenarioBackupPath reads it: text there means
  // that the path was built and folders may exist.
  rsbPath[0] = 0;
  if (!ScenarioBackupPath(target, rsbPath, context)) {
    // Nothing is kept of a package whose folders could not all be made.
    if (rsbPath[0]) DeleteFolderOfFile(rsbPath);
    return 0;
  }
  // The settings go into the .rsb first; ScenarioExport then adds the lists, header and install
  // data to that same file.
  RstSaveSettingsFile(printer, rsbPath, kSaveScenarioFlags, context);
  WCHAR rsb[kScenarioPathChars];
  lstrcpynW(rsb, rsbPath, int(kScenarioPathChars));
  const int written = ScenarioExport(target, rsbPath, context);
  // ScenarioExport has put the .rsb path back after its failure, so this removes the export folder
  // and not the folder of the chosen file.
  if (!written) DeleteFolderOfFile(rsbPath);
  // After success rsbPath holds the .lst path, so the .rsb path is restored for the caller.
  lstrcpynW(rsbPath, rsb, int(kScenarioPathChars));
  return written;
}
