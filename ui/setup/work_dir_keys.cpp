// Takes the directory keys of an install INI over. Every key is deleted
// once read, keeping the INI's time, so that a wrong value does not come
// back at the next initialisation.
#include "ui/setup/work_dir_keys.h"

#include <cstring>

#include "plat/files.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/printer_data.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/ui_environment.h"
#include "ui/setup/setup_files.h"

namespace {

// Moves directory settings out of an install INI into the driver's registry key or the queue's
// printer data. The two entry points for work directories differ only in the INI they name and
// meet in InstWorkDirKeys; spool directories have their own function. Values are read into one
// heap buffer that is reused from key to key, and the keys are deleted whether or not their value
// was taken. Only a failed allocation leaves the INI as it was.
constexpr UINT kPathChars = 260;
// The default for reads, which tells a missing key from one that is present but empty. Windows
// allows no asterisk in a file name, so it cannot be a real folder.
constexpr WCHAR kAbsent[] = u"*";
constexpr UINT kVornMargin = 46;   // room kept behind the folder for "_vorn" and the files in it
constexpr UINT kSpoolMargin = 21;  // room kept behind a spool folder

bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix) {
  const size_t n = size_t(lstrlenW(prefix));
  // The length is tested first so that the view of n characters stays inside the text.
  return size_t(lstrlenW(text)) >= n && plat::EqualNoCase(WStringView(text, n), WStringView(prefix, n));
}

// Replaces a leading "%SYSTEMDRIVE%" (and, where allowed, "%SYSTEMROOT%")
// in place; false when the result would not fit.
bool Expand(LPWSTR value, bool systemRoot) {
  WCHAR windows[kPathChars] = {};
  const UINT w = GetWindowsDirectoryW(windows, kPathChars);
  // A result of kPathChars or more is the size needed, not a path that was written.
  if (w == 0 || w >= kPathChars) return false;
  // prefix is how many characters of the variable go, keep how many of the Windows path take their
  // place. With C:\Windows, "%SYSTEMDRIVE%\spool" drops 13, keeps the 2 of "C:" and becomes
  // C:\spool.
  size_t prefix = 0, keep = 0;
  if (StartsWithNoCase(value, u"%SYSTEMDRIVE%")) {
    prefix = 13;
    keep = 2;
  } else if (systemRoot && StartsWithNoCase(value, u"%SYSTEMROOT%")) {
    prefix = 12;
    keep = w;
  } else {
    return true;
  }
  const size_t rest = size_t(lstrlenW(value + prefix));
  if (keep + rest >= kPathChars) return false;
  // The rest moves first, with its terminator. The ranges can overlap, and a Windows path longer
  // than the 12 characters of "%SYSTEMROOT%" would otherwise overwrite the start of the rest.
  std::memmove(value + keep, value + prefix, (rest + 1) * sizeof(WCHAR));
  std::memcpy(value, windows, keep * sizeof(WCHAR));
  return true;
}

// Asked of the folder itself, so that a value typed with its final
// backslash counts too.
bool FolderExists(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Registry sizes are in bytes and include the terminator: "ab" gives 6.
DWORD TextBytes(LPCWSTR text) { return DWORD(lstrlenW(text) + 1) * sizeof(WCHAR); }

void DeleteKey(LPCWSTR section, LPCWSTR key, LPCWSTR iniPath) { IniWriteKeepTime(section, key, nullptr, iniPath); }

// A missing key changes nothing, an empty one stores an empty driver value, and an existing folder
// is stored with "_vorn" added. A value that fails a check leaves the stored setting alone. The
// buffer must hold kPathChars characters.
void TakeVornDirectory(LPWSTR value, LPCWSTR section, LPCWSTR iniPath) {
  IniGetString(section, u"VORNDirectory", kAbsent, value, kPathChars, iniPath);
  if (lstrcmpW(value, kAbsent) == 0) return;
  if (value[0] == 0) {
    EnvWriteDriverKey(u"_VORNDirectory", u"", sizeof(WCHAR));
    return;
  }
  if (!Expand(value, true) || !FolderExists(value)) return;
  size_t n = size_t(lstrlenW(value));
  // n is at least 1 here, because an empty value has already returned.
  if (value[n - 1] != u'\\') {
    if (n + 1 >= kPathChars) return;
    value[n++] = u'\\';
    value[n] = 0;
  }
  // n includes the backslash: 213 passes with 259, 214 is refused.
  if (n + kVornMargin >= kPathChars) return;
  std::memcpy(value + n, u"_vorn", sizeof u"_vorn");
  EnvWriteDriverKey(u"_VORNDirectory", value, TextBytes(value));
}

}  // namespace

int InstWorkDirKeys(HANDLE printer, LPCWSTR section, LPCWSTR iniPath) {
  auto *value = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathChars * sizeof(WCHAR)));
  if (!value) return 0;
  TakeVornDirectory(value, section, iniPath);
  DeleteKey(section, u"VORNDirectory", iniPath);
  // The client value is stored as written, without expansion or a folder check, and only for a
  // local queue. The key is deleted for other queues too.
  if (PrnIsLocalQueue(printer)) {
    IniGetString(section, u"VORNDirectoryClient", kAbsent, value, kPathChars, iniPath);
    if (value[0] && lstrcmpW(value, kAbsent) != 0)
      PrnDataSetTyped(printer, value, TextBytes(value), REG_SZ, u"_VORNDirectoryClient");
  }
  DeleteKey(section, u"VORNDirectoryClient", iniPath);
  GlobalFree(value);
  return 1;
}

int InstWorkDirKeysFromCommonIni(HANDLE printer, LPCWSTR printerName, DriverContext *context) {
  return InstWorkDirKeys(printer, printerName, GetCommonIniPath(context));
}

int InstWorkDirKeysFromBatchIni(HANDLE printer, LPCWSTR printerName) {
  WCHAR path[kPathChars] = {};
  JoinSystemDirPath(path, kPathChars, u"VORN.ini");
  return InstWorkDirKeys(printer, printerName, path);
}

int InstSpoolDirectory(LPCWSTR iniPath, LPCWSTR section, DriverContext *context) {
  auto *value = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathChars * sizeof(WCHAR)));
  if (!value) return 0;
  WCHAR all[32] = {};
  IniGetString(section, u"SpoolDirectory", kAbsent, value, kPathChars, iniPath);
  IniGetString(section, u"SpoolDirectoryAll", u"OFF", all, 32, iniPath);
  // Only the exact text "ON" counts; the comparison is case-sensitive.
  const bool machineWide = lstrcmpW(all, u"ON") == 0;
  if (value[0] && lstrcmpW(value, kAbsent) != 0) {
    // "%SYSTEMROOT%" is not replaced for spool folders. A path of 238 characters still fits the
    // margin (259); 239 does not.
    if (Expand(value, false) && FolderExists(value) && size_t(lstrlenW(value)) + kSpoolMargin < kPathChars) {
      if (machineWide)
        EnvWriteDriverKey(u"SpoolDirectory", value, TextBytes(value));
      else if (context)
        PrnDataSetTyped(context->printer, value, TextBytes(value), REG_SZ, u"SpoolDirectory");
    }
  } else if (value[0] == 0 && machineWide) {
    // An empty value clears the driver-wide setting only together with "ON"; without it the
    // queue's own setting is left as it is.
    EnvWriteDriverKey(u"SpoolDirectory", u"", sizeof(WCHAR));
  }
  DeleteKey(section, u"SpoolDirectory", iniPath);
  DeleteKey(section, u"SpoolDirectoryAll", iniPath);
  GlobalFree(value);
  return 1;
}
