// The job-merge and preview keys of a printer's section of the settings INI.
#include "ui/setup/default_paths.h"

#include "model/feature_switches.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "storage/item_persistence.h"
#include "storage/printer_data.h"
#include "storage/saved_lists.h"
#include "ui/framework/driver_env.h"
#include "ui/setup/ini_section_edit.h"
#include "ui/setup/setup_services.h"

// Drives the copying of job-merge and preview keys from the common INI's language section into the
// printer's own section. SettingsWriteDefaultPaths walks these rows and treats each by its kind:
// kind 1 is written only in the DefaultRst mode, kinds 0 and 2 only in the install and refresh
// modes. SettingsWriteUserDefaultPaths bypasses the table and writes two folder paths directly. A
// new row needs kDefaultPathKeyCount raised with it, since a count larger than the list would
// leave rows with a null key.
const DefaultPathKey kDefaultPathKeys[kDefaultPathKeyCount] = {
    {u"MergeKey", 0, false},
    {u"MergeSubKey", 0, false},
    {u"MergeFilePath", 0, false},
    {u"MergeFileName", 0, false},
    {u"DrvDefJobMergeFileName", 0, false},
    {u"DrvDefJobMergeFileExt", 0, false},
    {u"DrvDefJobMergePath", 0, true},
    {u"APIJobMergeFileName", 0, false},
    {u"APIJobMergePath", 0, false},
    {u"APIUseFlag", 0, false},
    {u"DriverJobMergeFileName", 0, false},
    {u"DriverJobMergePath", 0, false},
    {u"SAVEPrnMethod", 0, false},
    {u"SAVEACT_FILEMERGEPRINT", 0, false},
    {u"APIAPLName", 0, false},
    {u"APIAPLInfo", 0, false},
    {u"DefaultRst", 1, false},
    {u"PresetRefresh", 2, false},
    {u"DrvDefPreviewPath", 0, true},
};

namespace {

bool Empty(LPCWSTR text) { return !text || !text[0]; }

// key + suffix into a buffer of 64 characters.
void KeyWithSuffix(LPWSTR out, const DefaultPathKey &row) {
  // The limit of 60 keeps at most 59 characters, so two suffix characters and the terminator still
  // fit into 64.
  lstrcpynW(out, row.key, 60);
  if (!row.osSuffix) return;
  int n = lstrlenW(out);
  // The count of 3 is two characters and the terminator: "DrvDefPreviewPath" becomes
  // "DrvDefPreviewPath2k" or "DrvDefPreviewPathnt".
  lstrcpynW(out + n, OsIsNt5OrLater() ? u"2k" : u"nt", 3);
}

// Folder, a backslash and a name into 260 characters; false when it does
// not fit.
bool JoinBounded(LPWSTR out, LPCWSTR folder, LPCWSTR name) {
  const int a = lstrlenW(folder), b = lstrlenW(name);
  // The terminator needs a place as well. With 260 characters, a folder of 255 plus the backslash
  // and "QMP" makes 259 and fits; a folder of 256 is refused.
  if (a + 1 + b >= int(kPathCapacity)) return false;
  // The count a + 1 includes a terminator, which the backslash then overwrites.
  lstrcpynW(out, folder, a + 1);
  out[a] = u'\\';
  lstrcpynW(out + a + 1, name, b + 1);
  return true;
}

}  // namespace

int SettingsWriteDefaultPaths(DriverContext *context, int mode, LPCWSTR text) {
  if (!context) return 0;
  WCHAR ini[kPathCapacity], section[kPathCapacity];
  lstrcpynW(ini, GetDriverIniPath(context), kPathCapacity);
  lstrcpynW(section, GetIniSectionName(context), kPathCapacity);
  if (Empty(ini) || Empty(section)) return 0;

  if (mode == DEFAULT_PATHS_RST) {
    // This mode needs only the text, so it finishes before the language section and the common INI
    // are looked up.
    if (!text) return 0;
    for (const DefaultPathKey &row : kDefaultPathKeys)
      if (row.kind == 1) IniWriteString(section, row.key, text, ini);
    return 1;
  }
  if (mode != DEFAULT_PATHS_INSTALL && mode != DEFAULT_PATHS_REFRESH) return 0;
  WCHAR lang[LIST_KEY_CHARS], source[kPathCapacity];
  lstrcpynW(lang, SettingsLangSection(context), LIST_KEY_CHARS);
  lstrcpynW(source, GetCommonIniPath(context), kPathCapacity);
  if (Empty(lang) || Empty(source)) return 0;

  WCHAR key[64], value[kPathCapacity];
  // The printer's keys are written together: one rewrite of the INI.
  SectionEdit edit(section, ini);
  for (const DefaultPathKey &row : kDefaultPathKeys) {
    if (row.kind == 0) {
      KeyWithSuffix(key, row);
      // The value is read under the suffixed key but stored under the plain one, so readers of the
      // printer's section need not know the system. A key missing from the common INI reads as
      // empty, and an install writes that empty value too.
      IniGetString(lang, key, u"", value, kPathCapacity, source);
      // A refresh fills only what the model leaves empty: keys with a
      // shipped value keep the user's.
      if (mode == DEFAULT_PATHS_INSTALL || !value[0]) edit.Set(row.key, value);
    } else if (row.kind == 2) {
      DWORD flag = 0;
      // A refresh sets the flag to 1 whatever is stored. An install follows printer data, where a
      // missing value or 0 gives "0".
      const bool on = mode == DEFAULT_PATHS_REFRESH ||
                      (PrnDataGet(context->printer, &flag, sizeof flag, u"PresetRefresh") && flag != 0);
      edit.Set(row.key, on ? u"1" : u"0");
    }
  }
  edit.Write();
  ItemsStoreAreas3And1(context->printer, context);
  return 1;
}

int SettingsWriteUserDefaultPaths(HANDLE printer) {
  WCHAR ini[kPathCapacity] = {}, name[kPathCapacity] = {}, folder[kPathCapacity] = {};
  if (GetDriverIniPathForPrinter(ini, 1, printer) != 1 || !ini[0]) return 0;
  if (!PrnCopyPrinterName(printer, name, kPathCapacity) || !name[0]) return 0;
  const UINT n = GetUserWorkDirectory(folder, kPathCapacity);
  if (n == 0 || n >= kPathCapacity) return 0;
  WCHAR merge[kPathCapacity], preview[kPathCapacity];
  // Both paths are built before either is written, so one that does not fit leaves the INI
  // unchanged.
  if (!JoinBounded(merge, folder, u"QMP") || !JoinBounded(preview, folder, u"PREVIEW")) return 0;
  IniWriteString(name, u"DrvDefJobMergePath", merge, ini);
  IniWriteString(name, u"DrvDefPreviewPath", preview, ini);
  return 1;
}

LPWSTR SettingsMakeFullPath(LPWSTR path260, DriverContext *context) {
  // An empty path is caught before its second character is looked at. A path such as "C:\x" comes
  // back unchanged.
  if (!path260 || !context || path260[0] == 0 || path260[1] == u':') return path260;
  WCHAR full[kPathCapacity] = {};
  // The join goes to a separate buffer because path260 is its input; if it fails, the caller's
  // path stays as it was.
  if (JoinDriverDirPath(full, kPathCapacity, path260, context->printer) && full[0])
    lstrcpynW(path260, full, kPathCapacity);
  return path260;
}

BOOL PathExpandDirMacrosPlain(LPWSTR path, UINT capacity, DriverContext *context) {
  return PathExpandDirMacros(path, capacity, 0, context);
}

int ReloadDefaultPaths(DriverContext *context) {
  return SettingsWriteDefaultPaths(context, DEFAULT_PATHS_REFRESH, nullptr);
}

int ServerSyncAtInstall(DWORD feature, DriverContext *context) {
  if (feature != 7 || !BuildFeatureEnabled(7)) return 0;
  return MgmtSyncAtInstall(context);
}
