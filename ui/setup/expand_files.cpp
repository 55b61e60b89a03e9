// The file-expansion commands of the shipped defaults ("Expand File"): each
// a program of the driver directory, started with the system or the driver
// directory as its working folder and waited for before the next starts.
#include <cstdio>

#include "plat/files.h"
#include "plat/process.h"
#include "plat/sync.h"
#include "plat/window.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "ui/framework/driver_env.h"
#include "ui/setup/model_registration.h"

namespace {

constexpr WCHAR kSection[] = u"Expand File";
constexpr DWORD kNameChars = 260;

void RunCommand(LPCWSTR command, LPCWSTR folder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  WCHAR noArguments[1] = {};
  if (!CreateProcessW(command, noArguments, nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &started))
    return;  // skipped without a message; the next one runs
  // The rest of the install waits for it, however long it takes.
  WaitForSingleObject(started.hProcess, INFINITE);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

// Commands <prefix>1 .. <prefix><count>, run in `folder`.
void RunList(const char *prefix, UINT count, LPCWSTR folder, DriverContext *context) {
  LPCWSTR ini = GetCommonIniPath(context);
  for (UINT n = 1; n <= count; ++n) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%u", prefix, n);
    WCHAR wideKey[32] = {};
    for (int i = 0; key[i]; ++i) wideKey[i] = WCHAR(key[i]);
    WCHAR name[kNameChars] = {};
    if (!IniGetString(kSection, wideKey, u"", name, kNameChars, ini) || !name[0]) continue;
    // Only a program of the driver directory itself runs.
    if (!HelpFileNameIsBaseName(name)) continue;
    WCHAR command[kPathCapacity] = {};
    LPCWSTR driver = GetDriverDirectory(context);
    const int d = lstrlenW(driver), m = lstrlenW(name);
    if (d == 0 || d + m >= int(kPathCapacity)) continue;
    lstrcpynW(command, driver, d + 1);
    lstrcpynW(command + d, name, m + 1);
    RunCommand(command, folder);
  }
}

}  // namespace

void InstExpandFiles(DriverContext *context) {
  if (!context) return;
  LPCWSTR ini = GetCommonIniPath(context);
  const UINT system = IniGetInt(kSection, u"SystemDirfiles", 0, ini);
  const UINT driver = IniGetInt(kSection, u"DriverDirfiles", 0, ini);
  if (system == 0 && driver == 0) return;
  WCHAR systemDir[kPathCapacity] = {}, driverDir[kPathCapacity] = {};
  GetSystemDirectoryCtx(systemDir, kPathCapacity, context);
  lstrcpynW(driverDir, GetDriverDirectory(context), int(kPathCapacity));
  RunList("SystemDir", system, systemDir, context);
  RunList("DriverDir", driver, driverDir, context);
}
