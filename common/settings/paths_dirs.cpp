// The folders of the settings library: system, work and settings
// directories and the per-user work directory of a terminal server.
#include <cstring>

#include "plat/files.h"
#include "plat/security.h"
#include "plat/shell_folders.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"
#include "storage/registry_access.h"

using paths::Concat;
using paths::CopyOut;

namespace {

constexpr DWORD kTokenQuery = 0x0008;

// The work directory once it is known whether the printer is a server
// queue: the printer's client override, the registry override as stored,
// or <system drive>\_vorn.
UINT WorkDirectoryOf(LPWSTR buffer, UINT capacity, HANDLE printer, bool onServer) {
  // The extra element and the zero fill keep the text terminated whatever length the two lookups
  // below deliver.
  WCHAR dir[kPathCapacity + 1] = {};
  // The comparison with 1 matters: PrnDataGetWorkDir returns -1 when the per-user folder cannot be
  // had and leaves dir empty, so a plain truth test would accept an empty path.
  if (onServer && PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", dir, kPathCapacity) == 1)
    return CopyOut(buffer, capacity, dir);
  std::memset(dir, 0, sizeof dir);
  if (RegGetDriverValue(u"_VORNDirectory", dir, kPathCapacity * sizeof(WCHAR)) && dir[0]) {
    // A stored value that fills the whole buffer is cut to kPathCapacity - 1 characters.
    dir[kPathCapacity - 1] = 0;
    return CopyOut(buffer, capacity, dir);
  }
  // JoinSystemDrivePath hands back dir itself, emptied on failure, so its first character tells
  // success. With Windows on C: the result is "C:\_vorn".
  if (!JoinSystemDrivePath(dir, kPathCapacity, u"_vorn")[0]) return 0;
  return CopyOut(buffer, capacity, dir);
}

// Returns the length of the joined path, or 0 when it exceeds the path limit or the caller's
// buffer.
UINT AppendVorn(LPWSTR buffer, UINT capacity, LPCWSTR folder) {
  WCHAR joined[kPathCapacity];
  if (!Concat(joined, kPathCapacity, folder, u"\\_vorn", nullptr)) return 0;
  return CopyOut(buffer, capacity, joined);
}

}  // namespace

UINT GetSystemDirectoryCtx(LPWSTR buffer, UINT capacity, DriverContext *) {
  UINT n = GetSystemDirectoryW(buffer, capacity);
  // GetSystemDirectoryW answers a buffer that is too small with the size it needs, so a result not
  // below capacity is a failure, turned here into an empty buffer and 0.
  if (n >= capacity) {
    if (buffer && capacity) buffer[0] = 0;
    return 0;
  }
  return n;
}

// Without a context the printer counts as local, and the lookup starts at the registry value.
UINT GetWorkDirectory(LPWSTR buffer, UINT capacity, DriverContext *context) {
  bool onServer = context && PrnIsOnServer(context);
  return WorkDirectoryOf(buffer, capacity, context ? context->printer : nullptr, onServer);
}

UINT GetWorkDirectoryFor(LPWSTR buffer, UINT capacity, HANDLE printer) {
  return WorkDirectoryOf(buffer, capacity, printer, printer && PrnIsOnServerFor(printer));
}

// The caller already knows whether the printer is a connection, so the server question is not
// asked again.
UINT GetWorkDirectoryOf(LPWSTR buffer, UINT capacity, HANDLE printer, BOOL connection) {
  return WorkDirectoryOf(buffer, capacity, printer, connection != FALSE);
}

UINT GetSettingsDirectory(LPWSTR buffer, UINT capacity, DriverContext *context) {
  if (OsIsNt5OrLater()) return GetWorkDirectory(buffer, capacity, context);
  return GetSystemDirectoryCtx(buffer, capacity, context);
}

UINT GetSettingsDirectoryFor(LPWSTR buffer, UINT capacity, HANDLE printer) {
  if (OsIsNt5OrLater()) return GetWorkDirectoryFor(buffer, capacity, printer);
  return GetSystemDirectoryCtx(buffer, capacity, nullptr);
}

// Returns 1 or 0, not a length as the neighbouring functions do.
UINT GetUserProfileDir(LPWSTR buffer, UINT capacity) {
  if (!buffer || !capacity) return 0;
  HANDLE token = nullptr;
  // The thread token comes first so that a thread impersonating a user gets that user's profile.
  // Only ERROR_NO_TOKEN, meaning no impersonation, leads on to the process token; after another
  // error that token could name the wrong user.
  if (!OpenThreadToken(GetCurrentThread(), kTokenQuery, TRUE, &token)) {
    if (GetLastError() != ERROR_NO_TOKEN) return 0;
    if (!OpenProcessToken(GetCurrentProcess(), kTokenQuery, &token)) return 0;
  }
  DWORD size = capacity;
  BOOL ok = GetUserProfileDirectoryW(token, buffer, &size);
  CloseHandle(token);
  if (!ok) buffer[0] = 0;
  return ok ? 1 : 0;
}

BOOL GetLocalAppDataLowDir(LPWSTR buffer, UINT capacity) {
  LPWSTR folder = nullptr;
  if (SHGetKnownFolderPath(&FOLDERID_LocalAppDataLow, 0, nullptr, &folder) != S_OK || !folder) return FALSE;
  BOOL found = CopyOut(buffer, capacity, folder) != 0 ? TRUE : FALSE;
  // The shell allocated the text, so it is freed whether or not the copy fitted.
  CoTaskMemFree(folder);
  return found;
}

// The base folder depends on the system: LocalLow from NT 6 on, the profile itself on NT 5, and a
// folder below the system directory before that.
UINT GetUserWorkDirectory(LPWSTR buffer, UINT capacity) {
  WCHAR folder[kPathCapacity] = {};
  if (OsIsNt6OrLater()) {
    if (!GetLocalAppDataLowDir(folder, kPathCapacity)) return 0;
    return AppendVorn(buffer, capacity, folder);
  }
  if (!GetUserProfileDir(folder, kPathCapacity)) return 0;
  if (OsIsNt5OrLater()) return AppendVorn(buffer, capacity, folder);
  // Older systems: one folder per user under the system directory.
  WCHAR system[kPathCapacity];
  if (!GetSystemDirectoryCtx(system, kPathCapacity, nullptr)) return 0;
  WCHAR joined[kPathCapacity];
  // The last part of the profile path stands for the user: a profile ending in "\ann" gives
  // "<system>\taven\_vorn\ann".
  if (!Concat(joined, kPathCapacity, system, u"\\taven\\_vorn\\", PathFileNamePart(folder))) return 0;
  return CopyOut(buffer, capacity, joined);
}

UINT GetUserWorkDirectoryCtx(LPWSTR buffer, UINT capacity, DriverContext *context) {
  // A context keeps the folder its driver INI was first found in.
  if (context && context->work && context->work->driverIniPath[1] == u':') {
    WCHAR folder[kPathCapacity];
    CopyOut(folder, kPathCapacity, context->work->driverIniPath);
    LPWSTR name = const_cast<LPWSTR>(PathFileNamePart(folder));
    // Ending the text at the last backslash leaves the folder: "D:\a\b.ini" becomes "D:\a".
    if (name > folder) name[-1] = 0;
    return CopyOut(buffer, capacity, folder);
  }
  return GetUserWorkDirectory(buffer, capacity);
}
