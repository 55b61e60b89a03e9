// A terminal-server user's own copy of the printer's settings: made from
// the machine-wide copy, and refreshed when the machine-wide copy moved on.
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/default_section.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_rules.h"
#include "settings/item_services.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/sync.h"
#include "storage/saved_lists.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/setup/default_paths.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/setup_files.h"
#include "ui/setup/upgrade_check.h"
#include "ui/setup/work_dir.h"

namespace {

// Builds a terminal-server user's copy of a printer's settings and brings an existing copy up to
// date. Creation copies the whole machine-wide INI first and then, under the settings lock, points
// its preset and quality entries at per-user copies of their files. Refresh opens a context for
// the printer, lets a version compare choose between a full initialisation and a lighter settings
// refresh, and stamps the copy only once that work has succeeded. The two halves hand nothing to
// each other in memory; what they have in common is the pair of INIs.
constexpr WORD kOpenRefresh = 0x300;
constexpr DWORD kDefaultSettingsFiles = 0x1000;
constexpr int kSyncReplace = 2;
constexpr DWORD kCommonListsRefresh = 1;
constexpr DWORD kInitUserCopy = 6;
constexpr DWORD kStampPerUser = 1;

// Ends the path at its last backslash: C:\a\b.ini becomes C:\a. Text without a backslash stays as
// it was and gives false.
bool CutAtLastBackslash(LPWSTR path) {
  LPWSTR cut = nullptr;
  for (LPWSTR p = path; *p; ++p)
    if (*p == u'\\') cut = p;
  if (!cut) return false;
  *cut = 0;
  return true;
}

bool AppendPart(LPWSTR path, LPCWSTR part) {
  const size_t have = size_t(lstrlenW(path)), add = size_t(lstrlenW(part));
  // Counts the separator and leaves a place for the terminator. Were the capacity 260, a path of
  // 250 characters could take a part of 8 (259 in all) but not one of 9. A refused part leaves the
  // path untouched.
  if (have + 1 + add >= kPathCapacity) return false;
  path[have] = u'\\';
  lstrcpynW(path + have + 1, part, int(add + 1));
  return true;
}

// Older systems keep every user's folder under the system directory, which
// users cannot write: each folder of the chain gets the work directory's
// owner and access rights.
bool CreateOlderOsChain() {
  WCHAR path[kPathCapacity] = {}, profile[kPathCapacity] = {};
  if (!GetSystemDirectoryCtx(path, kPathCapacity, nullptr) || !GetUserProfileDir(profile, kPathCapacity)) return false;
  // The parts go on one after the other, so each parent folder exists before its child is created.
  // The last part is the final folder name of the user's profile path.
  const LPCWSTR parts[] = {u"taven", u"_vorn", PathFileNamePart(profile)};
  for (LPCWSTR part : parts) {
    // A failure stops the chain but leaves the folders already made in place.
    if (!part[0] || !AppendPart(path, part) || !CreateDirectoryIfMissing(path)) return false;
    SetAdministratorsOwner(path, WORKDIR_SECURITY_SELF);
    SetEveryoneFullAccess(path, WORKDIR_SECURITY_SELF);
  }
  return true;
}

bool CreateUserFolder(LPCWSTR userIni) {
  if (!OsIsNt5OrLater()) return CreateOlderOsChain();
  WCHAR folder[kPathCapacity];
  // Works on a copy because the caller still needs the full INI path after the cut.
  lstrcpynW(folder, userIni, int(kPathCapacity));
  return CutAtLastBackslash(folder) && CreateDirectoryIfMissing(folder);
}

// A listed settings file is copied only from where the set-up keeps such
// files: the INI may name any path.
bool IsSettingsFile(HANDLE printer, LPCWSTR path) {
  if (PathIsInSettingsFolders(path, nullptr)) return true;
  WCHAR driverDir[kPathCapacity];
  return GetDriverDirectoryOf(printer, driverDir) && PathIsInFolder(path, driverDir);
}

// Every entry of one list of the machine-wide section: its file copied into
// the per-user folder, and the per-user INI pointed at the copy.
void CopyList(HANDLE printer, LPCWSTR section, LPCWSTR countKey, bool presets, LPCWSTR machineIni,
              LPCWSTR userIni) {
  // A missing count reads as 0 and a negative one fails the loop test, so both copy nothing.
  const int count = int(IniGetInt(section, countKey, 0, machineIni));
  for (int i = 0; i < count; ++i) {
    WCHAR key[LIST_KEY_CHARS], source[kPathCapacity] = {}, target[kPathCapacity] = {};
    if (presets) {
      PresetFormatKey(key, i, PRESET_KEY_PATH);
    } else {
      QualityFormatKey(key, i);
    }
    IniGetString(section, key, u"", source, kPathCapacity, machineIni);
    // A skipped entry is not written, so the per-user INI keeps what the whole-file copy put
    // there.
    if (!source[0] || !IsSettingsFile(printer, source)) continue;
    JoinWorkFolderPath(target, kPathCapacity, PathFileNamePart(source));
    if (!target[0]) continue;
    IniWriteString(section, key, target, userIni);
    SyncFile(target, source, kSyncReplace);
  }
}

// Both are below zero so that the caller's single test for a negative result catches them before
// it looks at the version answers.
constexpr int kCompareAbsent = -1;
constexpr int kCompareFailed = -2;

// The settings version compare of state 2.
int CompareCopies(HANDLE printer, DriverContext *context) {
  WCHAR userIni[kPathCapacity] = {}, machineIni[kPathCapacity] = {};
  if (GetDriverIniPathForPrinter(userIni, 1, printer) != 1 || GetDriverIniPathForPrinter(machineIni, 0, printer) != 1)
    return kCompareFailed;
  // Both versions are read within one hold of the lock, so they belong to the same moment.
  if (!SettingsLock(nullptr)) return kCompareFailed;
  LPCWSTR language = GetLanguageCodeCached(context);
  const DWORD user = InstReadRstVersion(language, userIni), machine = InstReadRstVersion(language, machineIni);
  SettingsUnlock(nullptr);
  if (user == INST_RST_ABSENT || machine == INST_RST_ABSENT) return kCompareAbsent;
  return DmVersionCompare(user, machine);
}

}  // namespace

// The default settings files and the common lists are handled for every result. Only result 1 also
// rewrites the user lists and, with lock information on and a lock default active, rebuilds the
// lock defaults.
void InstRefreshSettingsOf(HANDLE printer, DriverContext *context, int result) {
  InstApplyDefaultSettingsFiles(context, kDefaultSettingsFiles);
  if (result == 1) ReloadUserLists(printer, context);
  InstCopyCommonLists(printer, nullptr, kCommonListsRefresh, context);
  if (result == 1 && ItemLockInfoOn(context) && LockDefaultActive(context)) LockDefaultsRebuild(context);
}

int InstCreateUserCopy(HANDLE printer) {
  WCHAR userIni[kPathCapacity] = {}, machineIni[kPathCapacity] = {}, section[kPathCapacity] = {};
  if (GetDriverIniPathForPrinter(userIni, 1, printer) != 1 || GetDriverIniPathForPrinter(machineIni, 0, printer) != 1)
    return 0;
  // The printer's name is the section the lists are read from, so an empty name ends the work
  // before anything is created.
  if (!PrnCopyPrinterName(printer, section, kPathCapacity) || !section[0]) return 0;
  if (!CreateUserFolder(userIni)) return 0;
  // Has to come before the list copies: replacing the whole INI afterwards would overwrite the
  // per-user paths they write.
  SyncFile(userIni, machineIni, kSyncReplace);
  if (!SettingsLock(nullptr)) return 0;
  CopyList(printer, section, kPresetCountKey, true, machineIni, userIni);
  CopyList(printer, section, u"QualityCount", false, machineIni, userIni);
  const int written = SettingsWriteUserDefaultPaths(printer);
  SettingsUnlock(nullptr);
  return written;
}

int InstRefreshUserCopy(HANDLE printer, WORD state) {
  DriverContext *context = UiContextOpen(printer, printer, nullptr, kOpenRefresh, UI_KIND_SHEET);
  if (!context) return 0;
  // 2 stands for a full initialisation. A state other than USER_COPY_OLDER keeps it; for
  // USER_COPY_OLDER the version compare decides.
  int result = 2;
  if (state == USER_COPY_OLDER) {
    result = CompareCopies(printer, context);
    if (result < 0) {
      ContextRelease(context);
      // A version missing on either side counts as success with nothing refreshed or stamped;
      // paths or a lock that could not be had count as failure.
      return result == kCompareAbsent ? 1 : 0;
    }
  }
  JobCtlInitPrinter(context);
  PrintNotifyQuery(context, PRINT_NOTIFY_CAPABILITY_ONLY);
  int answer = 1;
  if (result == 2) {
    answer = InstInitPrinter(printer, nullptr, kInitUserCopy) == 1 ? 1 : 0;
  } else {
    InstRefreshSettingsOf(printer, context, result);
  }
  // The stamp follows the work, so a failed initialisation leaves the copy unstamped by this call.
  // The work directory is reset only after the stamp was written.
  if (answer) {
    SettingsWriteUserDefaultPaths(printer);
    answer = InstStampTime(printer, kStampPerUser, 1) == 1 ? 1 : 0;
    if (answer) WorkDirReset(context);
  }
  ContextRelease(context);
  return answer;
}
