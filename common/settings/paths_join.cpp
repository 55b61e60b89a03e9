// Joining names onto the standard folders and expanding the folder macros
// of data files, setup files and printer data.
#include <cstring>

#include "plat/files.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "storage/printer_data.h"

using paths::Concat;
using paths::CopyOut;
using paths::Length;
using paths::RestAfter;
using paths::StartsWithNoCase;

namespace {

// Room a work folder must leave for "\_vorn" and a file name of up to 40
// characters inside the path limit.
constexpr UINT kWorkFolderMargin = 47;
// The per-user folder already includes "_vorn", so only a backslash and the 40 characters remain:
// 1 + 40, against 6 + 1 + 40 above.
constexpr UINT kUserFolderMargin = 41;

// Passes the destination through, null included, so that a failing join can empty and return it in
// one step.
LPWSTR Empty(LPWSTR destination, UINT capacity) {
  if (destination && capacity) destination[0] = 0;
  return destination;
}

bool FolderExists(LPCWSTR folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(folder, &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// Whether `path` lies below `folder` (with or without its final backslash).
bool IsBelow(LPCWSTR path, LPCWSTR folder) {
  // With the folder "C:\a\", n becomes 4. "C:\a\b" passes, "C:\ab\c" fails because its character 4
  // is no backslash, and "C:\a\" fails because nothing follows the separator.
  UINT n = Length(folder);
  while (n > 0 && folder[n - 1] == u'\\') --n;
  if (n == 0 || Length(path) <= n + 1) return false;
  return plat::EqualNoCase(WStringView(path, n), WStringView(folder, n)) && path[n] == u'\\';
}

// A folder name made only of dots and blanks ("..", ". .") may climb out of
// its parent once Windows has trimmed it.
bool HasDotFolder(LPCWSTR path) {
  // Looks at one part between backslashes at a time: "a\. .\b" is caught at its second part, while
  // "a\..b" passes. Empty parts from doubled backslashes are skipped.
  for (LPCWSTR p = path; *p;) {
    LPCWSTR end = p;
    bool onlyDots = true;
    while (*end && *end != u'\\') {
      if (*end != u'.' && *end != u' ') onlyDots = false;
      ++end;
    }
    if (end > p && onlyDots) return true;
    p = *end ? end + 1 : end;
  }
  return false;
}

// An absolute drive path without "." or ".." folders that fits the limit.
bool IsPlainDrivePath(LPCWSTR path) {
  // The length limit lets callers compare the path with folders held in buffers of kPathCapacity.
  if (!path || Length(path) >= kPathCapacity) return false;
  // Setting bit 0x20 turns capital letters into small ones ('C' 0x43 becomes 'c' 0x63), so one
  // range test covers both.
  WCHAR drive = path[0] | 0x20;
  if (drive < u'a' || drive > u'z' || path[1] != u':' || path[2] != u'\\') return false;
  // The scan starts behind the drive colon. A '/' would be a separator that HasDotFolder and
  // IsBelow do not split at, and a second ':' would name a stream of a file.
  for (LPCWSTR p = path + 2; *p; ++p)
    if (*p == u'/' || *p == u':') return false;
  return !HasDotFolder(path + 3);
}

}  // namespace

// Returns the destination in any case, so success shows in its first character and not in the
// pointer.
LPWSTR JoinSystemDirPath(LPWSTR destination, UINT capacity, LPCWSTR name) {
  WCHAR system[kPathCapacity] = {};
  GetSystemDirectoryCtx(system, kPathCapacity, nullptr);
  JoinDirPath(destination, capacity, system, name);
  return destination;
}

LPWSTR JoinSettingsDirPath(LPWSTR destination, UINT capacity, LPCWSTR name, DriverContext *context) {
  WCHAR settings[kPathCapacity] = {};
  GetSettingsDirectory(settings, kPathCapacity, context);
  JoinDirPath(destination, capacity, settings, name);
  return destination;
}

// Unlike the other joins, this one reports failure with null and leaves the destination untouched;
// PathExpandDirMacros depends on the null to tell unexpanded text from a path.
LPWSTR JoinDriverDirPath(LPWSTR destination, UINT capacity, LPCWSTR name, HANDLE printer) {
  if (!destination) return nullptr;
  WCHAR directory[kPathCapacity];
  if (!GetDriverDirectoryOf(printer, directory)) return nullptr;
  if (capacity > kPathCapacity) capacity = kPathCapacity;
  // The 1 is the terminator. No separator is added, so the directory has to bring its own final
  // backslash.
  if (Length(directory) + Length(name) + 1 > capacity) return nullptr;
  Concat(destination, capacity, directory, name, nullptr);
  return destination;
}

// Removes one folder from the end of the system directory for each leading "..\", then joins the
// rest.
LPWSTR JoinSystemRelativePath(LPWSTR destination, UINT capacity, LPCWSTR name) {
  if (!name) return Empty(destination, capacity);
  LPCWSTR rest = name;
  int ups = 0;
  while (StartsWithNoCase(rest, u"..\\")) {
    rest += 3;
    ++ups;
  }
  WCHAR system[kPathCapacity];
  UINT cut = GetSystemDirectoryCtx(system, kPathCapacity, nullptr);
  if (!cut) return Empty(destination, capacity);
  // With "C:\WINDOWS\system32" cut starts at 19; one step up leaves 10 ("C:\WINDOWS"), a second
  // leaves 2 ("C:"), and a third finds no backslash and fails.
  for (int i = 0; i < ups; ++i) {
    while (cut > 0 && system[cut - 1] != u'\\') --cut;
    if (cut == 0) return Empty(destination, capacity);  // fewer folders than "..\"
    --cut;                                                // onto the backslash
  }
  system[cut] = 0;
  JoinDirPath(destination, capacity, system, rest);
  return destination;
}

LPWSTR JoinSystemDrivePath(LPWSTR destination, UINT capacity, LPCWSTR name) {
  WCHAR system[kPathCapacity];
  if (!GetSystemDirectoryCtx(system, kPathCapacity, nullptr) || Length(system) < 3)
    return Empty(destination, capacity);
  // The 4 covers "C:\" and the terminator: "_vorn" needs 5 + 4 = 9 characters.
  if (capacity < Length(name) + 4) return Empty(destination, capacity);
  system[3] = 0;  // "C:\"
  Concat(destination, capacity, system, name, nullptr);
  return destination;
}

// Replaces the text in place. Mode 1 on NT 5 or later sends "%windir%", ".\" and bare names to the
// driver directory and "%sysdir%" to the settings directory; otherwise the Windows and system
// directories are used. A path with a drive letter is left as it is.
BOOL PathExpandDirMacros(LPWSTR path, UINT capacity, int mode, DriverContext *context) {
  if (!path) return FALSE;
  if (path[0] && path[1] == u':') return TRUE;
  if (Length(path) >= kPathCapacity) return FALSE;
  // The joins write into path while they read the rest of the name, so that rest has to come from
  // a separate copy.
  auto *source = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathCapacity * sizeof(WCHAR)));
  if (!source) return FALSE;
  CopyOut(source, kPathCapacity, path);
  bool ownFiles = mode == 1 && OsIsNt5OrLater();
  HANDLE printer = context ? context->printer : nullptr;
  LPWSTR joined = path;
  if (StartsWithNoCase(source, u"%windir%")) {
    LPCWSTR rest = RestAfter(source, 8);
    if (ownFiles)
      joined = JoinDriverDirPath(path, capacity, rest, printer);
    else
      JoinWindowsDirPath(path, capacity, rest);
  } else if (StartsWithNoCase(source, u"%sysdir%")) {
    LPCWSTR rest = RestAfter(source, 8);
    joined = ownFiles ? JoinSettingsDirPath(path, capacity, rest, context) : JoinSystemDirPath(path, capacity, rest);
  } else if (StartsWithNoCase(source, u"..\\")) {
    // The text goes in whole because JoinSystemRelativePath counts the "..\" parts itself; the
    // mode plays no part here.
    JoinSystemRelativePath(path, capacity, source);
  } else if (StartsWithNoCase(source, u".\\")) {
    LPCWSTR rest = source + 2;
    joined = ownFiles ? JoinDriverDirPath(path, capacity, rest, printer) : JoinSystemDirPath(path, capacity, rest);
  } else {
    joined = ownFiles ? JoinDriverDirPath(path, capacity, source, printer)
                      : JoinSystemDirPath(path, capacity, source);
  }
  GlobalFree(source);
  // A driver directory that cannot be had leaves the text unexpanded: that
  // is a failure, not a path.
  if (!joined) return FALSE;
  // The other joins signal failure by an empty destination.
  return path[0] ? TRUE : FALSE;
}

// On a failed extension test the path has already been expanded, so the buffer is changed although
// the result is FALSE.
BOOL PathExpandFileName(LPWSTR path, UINT capacity, DriverContext *context) {
  if (!PathExpandDirMacros(path, capacity, 1, context)) return FALSE;
  return PathHasShortExtension(path);
}

// Text that starts with neither macro gives FALSE and stays unchanged, where PathExpandDirMacros
// would treat it as a file name.
BOOL PathExpandSystemVars(LPWSTR path, UINT capacity, DriverContext *) {
  if (!path) return FALSE;
  if (path[0] && path[1] == u':') return TRUE;
  if (Length(path) >= kPathCapacity) return FALSE;
  WCHAR source[kPathCapacity];
  CopyOut(source, kPathCapacity, path);
  if (StartsWithNoCase(source, u"%SYSTEMDRIVE%")) {
    JoinSystemDrivePath(path, capacity, RestAfter(source, 13));
  } else if (StartsWithNoCase(source, u"%SYSTEMROOT%")) {
    JoinWindowsDirPath(path, capacity, RestAfter(source, 12));
  } else {
    return FALSE;
  }
  return path[0] ? TRUE : FALSE;
}

// Returns 1 with the folder filled in, 0 when the value is missing or unusable, and -1 when the
// value asks for the per-user folder and that cannot be found.
int PrnDataGetWorkDir(HANDLE printer, LPCWSTR valueName, LPWSTR destination, UINT capacity) {
  WCHAR value[kPathCapacity + 1] = {};
  if (!PrnDataGet(printer, value, kPathCapacity * sizeof(WCHAR), valueName) || !value[0]) return 0;
  // Printer data need not be terminated; the element beyond the requested size is reserved for the
  // end mark.
  value[kPathCapacity] = 0;
  WCHAR result[kPathCapacity] = {};
  if (StartsWithNoCase(value, u"%USERPROFILE%")) {
    // The per-user work directory already ends in "_vorn"; what follows the
    // macro is not used.
    UINT n = GetUserWorkDirectory(result, kPathCapacity);
    if (n == 0) return -1;
    // A 60-character folder counts as 101 here, so that file names added later still fit.
    if (n + kUserFolderMargin >= kPathCapacity) return 0;
  } else {
    if (StartsWithNoCase(value, u"%SYSTEMROOT%")) {
      WCHAR windows[kPathCapacity];
      UINT n = GetWindowsDirectoryW(windows, kPathCapacity);
      if (n == 0 || n >= kPathCapacity) return 0;
      // The text from position 12 keeps its own backslash: "%SYSTEMROOT%\spool" gives "C:\WINDOWS"
      // plus "\spool".
      if (n + Length(value + 12) >= kPathCapacity) return 0;
      Concat(result, kPathCapacity, windows, value + 12, nullptr);
    } else {
      CopyOut(result, kPathCapacity, value);
    }
    if (Length(result) + kWorkFolderMargin >= kPathCapacity) return 0;
    // The configured folder itself has to exist; whether "_vorn" exists below it is not checked.
    if (!FolderExists(result)) return 0;
    UINT n = Length(result);
    // result is source and destination at once, which works because Concat builds the text in a
    // copy first.
    Concat(result, kPathCapacity, result, n && result[n - 1] == u'\\' ? nullptr : u"\\", u"_vorn");
  }
  // A result that does not fit the caller's buffer is not a usable folder.
  if (!destination || Length(result) >= capacity) return 0;
  CopyOut(destination, capacity, result);
  return 1;
}

// Accepts the folder itself as well as what lies below it. The test works on text alone and does
// not touch the disk.
BOOL PathIsInFolder(LPCWSTR path, LPCWSTR folder) {
  if (!folder || !IsPlainDrivePath(path)) return FALSE;
  if (IsBelow(path, folder)) return TRUE;
  // The folder itself, with or without its final backslash.
  UINT n = Length(folder);
  while (n > 0 && folder[n - 1] == u'\\') --n;
  // Trailing backslashes are left out on both sides, so "C:\a\" and "C:\a" both count 4 characters
  // and match.
  UINT m = Length(path);
  while (m > 0 && path[m - 1] == u'\\') --m;
  return n > 0 && m == n && plat::EqualNoCase(WStringView(path, n), WStringView(folder, n)) ? TRUE : FALSE;
}

// True only for a path below the settings, the user work or the driver directory; these folders
// themselves do not count.
BOOL PathIsInSettingsFolders(LPCWSTR path, DriverContext *context) {
  if (!IsPlainDrivePath(path)) return FALSE;
  WCHAR folder[kPathCapacity];
  // The one buffer serves all three lookups, so each comparison runs only after its own lookup has
  // succeeded.
  if (GetSettingsDirectory(folder, kPathCapacity, context) && IsBelow(path, folder)) return TRUE;
  if (GetUserWorkDirectoryCtx(folder, kPathCapacity, context) && IsBelow(path, folder)) return TRUE;
  if (context && GetDriverDirectoryOf(context->printer, folder) && IsBelow(path, folder)) return TRUE;
  return FALSE;
}
