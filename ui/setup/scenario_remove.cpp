// Removal of a scenario-install package when its settings file is deleted
// from the dialog. The .lst beside the file is outside input (anyone may
// put one there), so the folder it names is emptied only when it is an
// export folder of this printer's work directory.
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/paths.h"
#include "ui/setup/scenario_export.h"
#include "ui/setup/setup_files.h"

namespace {

constexpr WCHAR kInstallSection[] = u"ScenarioInstallData";
constexpr int kTimeDigits = 14;

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool IsCounterChar(WCHAR c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// "Q", six counter characters, "1.rsb".
bool IsRsbName(LPCWSTR name) {
  if (lstrlenW(name) != 12 || (name[0] != u'Q' && name[0] != u'q') || name[7] != u'1') return false;
  for (int i = 1; i <= kScenarioCounterChars; ++i)
    if (!IsCounterChar(name[i])) return false;
  return lstrcmpiW(name + 8, u".rsb") == 0;
}

}  // namespace

bool ScenarioIsExportedRsb(LPCWSTR path, DriverContext *context) {
  if (!path || !context) return false;
  WCHAR folder[kScenarioPathChars] = {};
  UINT n = GetWorkDirectory(folder, kScenarioPathChars, context);
  while (n > 0 && folder[n - 1] == u'\\') folder[--n] = 0;
  if (n == 0 || n + 5 >= kScenarioPathChars) return false;
  lstrcpynW(folder + n, u"\\vorn", 6);
  n += 5;
  // A plain drive path below that folder, without "." or ".." parts.
  if (!PathIsInFolder(path, folder) || lstrlenW(path) <= int(n) || path[n] != u'\\') return false;
  LPCWSTR rest = path + n + 1;
  for (int i = 0; i < kTimeDigits; ++i)
    if (!IsDigit(rest[i])) return false;
  LPCWSTR name = PathFileNamePart(rest);
  // Exactly one folder between "vorn" and the file.
  for (LPCWSTR c = rest; c + 1 < name; ++c)
    if (*c == u'\\') return false;
  return name > rest + kTimeDigits && IsRsbName(name);
}

int DeleteFolderOfFile(LPCWSTR path) {
  if (!path) return 0;
  int slash = -1;
  for (int i = 0; path[i]; ++i)
    if (path[i] == u'\\') slash = i;
  if (slash <= 0 || slash + 4 > int(kScenarioPathChars)) return 0;
  WCHAR pattern[kScenarioPathChars] = {};
  lstrcpynW(pattern, path, slash + 2);
  lstrcpynW(pattern + slash + 1, u"*.*", 4);
  if (!DeleteFilesMatching(pattern)) return 0;
  pattern[slash] = 0;
  return RemoveDirectoryW(pattern) ? 1 : 0;
}

int ScenarioRemoveExport(LPCWSTR path, DriverContext *context) {
  auto *list = static_cast<LPWSTR>(GlobalAlloc(GPTR, 2 * kScenarioPathChars * sizeof(WCHAR)));
  if (!list) return 0;
  LPWSTR rsb = list + kScenarioPathChars;
  // Only a list the export wrote goes: a user's own file of that name stays.
  if (ScenarioListPath(list, path) && FileExists(list) &&
      IniGetInt(kInstallSection, u"TAVENVORNDriverFileList", 0, list) == 1) {
    IniGetString(kInstallSection, u"DefaultRst", u"", rsb, kScenarioPathChars, list);
    if (ScenarioIsExportedRsb(rsb, context)) DeleteFolderOfFile(rsb);
    FileDelete(list);
  }
  GlobalFree(list);
  return 1;
}
