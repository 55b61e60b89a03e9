#include "settings/os_query.h"

#include <cstring>
#include <mutex>
#include <string>

#include "plat/change_stamps.h"
#include "plat/machine.h"
#include "plat/memory.h"
#if __has_include("plat/modules.h")
#include "plat/modules.h"
#define VORN_HAVE_MODULE_LOADER 1
#endif
#include "plat/security.h"
#include "plat/version.h"
#include "settings/driver_context.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"

namespace {

enum : LONG { kUnknown = 0, kYes = 1, kNo = 2 };

// Answers kept for the process.
LONG gNt5Answer = kUnknown;
LONG gTerminalServerAnswer = kUnknown;

bool AskVersion(OSVERSIONINFOW &info) { return OsGetVersionInfo(&info) != FALSE; }

bool AskVersionEx(OSVERSIONINFOEXW &info) {
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) != FALSE;
}

bool SuiteIsTerminal() {
  OSVERSIONINFOEXW want{};
  want.dwOSVersionInfoSize = sizeof want;
  want.wSuiteMask = VER_SUITE_TERMINAL;
  ULONGLONG condition = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  return VerifyVersionInfoW(&want, VER_SUITENAME, condition) != FALSE;
}

using TseTestFn = int (*)();

#ifdef VORN_HAVE_MODULE_LOADER
// A driver directory without the test library is the usual machine, and
// every environment refresh asks again. That answer is kept, for one
// printer and access, with the change stamps of what the look-up read (the
// spooler's entries for the folder, the missing file); it is given again
// while none of them has moved and this process has changed nothing. A
// library that is there is always loaded and asked: its answer is its own.
struct MissingTestLibrary {
  std::string printer;
  plat::ChangeStamps *stamps = nullptr;
  // Freed also when a library holding this copy is unloaded.
  ~MissingTestLibrary() { plat::ChangeStampsFree(stamps); }
};
std::mutex gMissingLock;
MissingTestLibrary gMissing;
DWORD gMissingKept = 0;

void ForgetMissingTestLibrary() {
  std::lock_guard<std::mutex> hold(gMissingLock);
  plat::ChangeStampsFree(gMissing.stamps);
  gMissing.stamps = nullptr;
  gMissing.printer.clear();
}

// The test library of the printer's driver directory, loaded; null when it
// cannot be.
HMODULE LoadTestLibrary(HANDLE printer) {
  WCHAR path[MAX_PATH] = {};
  if (!GetDriverDirectoryFor(printer, path)) return nullptr;
  size_t dir = 0;
  while (dir < MAX_PATH && path[dir]) ++dir;
  constexpr size_t nameLength = sizeof(TSE_TEST_LIBRARY) / sizeof(WCHAR);  // terminator included
  if (dir == 0 || dir + nameLength > MAX_PATH) return nullptr;
  std::memcpy(path + dir, TSE_TEST_LIBRARY, nameLength * sizeof(WCHAR));
  return LoadLibraryW(path);
}
#endif

bool AskTerminalServerLibrary(HANDLE printer) {
#ifndef VORN_HAVE_MODULE_LOADER
  return false;  // no module loader in this platform build: the library counts as missing
#else
  const std::string key = plat::PrinterHandleKey(printer);
  if (!key.empty()) {
    std::lock_guard<std::mutex> hold(gMissingLock);
    if (gMissing.printer == key && plat::ChangeStampsReuse(gMissing.stamps)) {
      ++gMissingKept;
      return false;
    }
  }
  plat::ChangeStamps *stamps = key.empty() ? nullptr : plat::ChangeStampsStart();
  HMODULE library = LoadTestLibrary(printer);
  plat::ChangeStampsStop(stamps);
  if (library == nullptr) {
    if (stamps) {
      std::lock_guard<std::mutex> hold(gMissingLock);
      plat::ChangeStampsFree(gMissing.stamps);
      gMissing.printer = key;
      gMissing.stamps = stamps;
    }
    return false;
  }
  plat::ChangeStampsFree(stamps);
  auto test = reinterpret_cast<TseTestFn>(GetProcAddress(library, TSE_TEST_EXPORT));
  bool answer = test != nullptr && test() == 1;
  FreeLibrary(library);
  return answer;
#endif
}

// Everything the administrator test holds; released on every path.
struct AdminTest {
  HANDLE token = nullptr;
  PSID admins = nullptr;
  ACL *acl = nullptr;
  bool impersonating = false;  // we impersonate ourselves and must revert
};

void AdminTestCleanup(AdminTest &t) {
  if (t.acl) GlobalFree(t.acl);
  if (t.admins) FreeSid(t.admins);
  if (t.token) CloseHandle(t.token);
  if (t.impersonating) RevertToSelf();
  t = AdminTest{};
}

}  // namespace

BOOL OsGetVersionInfo(OSVERSIONINFOW *info) {
  if (info == nullptr) return FALSE;
  std::memset(info, 0, sizeof *info);
  info->dwOSVersionInfoSize = sizeof *info;
  return GetVersionExW(info);
}

BOOL OsIsNt5OrLater() {
  if (gNt5Answer == kUnknown) {
    OSVERSIONINFOW info;
    gNt5Answer = (AskVersion(info) && info.dwMajorVersion >= 5) ? kYes : kNo;
  }
  return gNt5Answer == kYes;
}

BOOL OsIsNt6OrLater() {
  OSVERSIONINFOW info;
  return AskVersion(info) && info.dwMajorVersion > 5;
}

BOOL OsIsWin9x() {
  OSVERSIONINFOW info;
  return AskVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

BOOL OsIsWin98OrMe() {
  OSVERSIONINFOW info;
  return AskVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMinorVersion != 0;
}

BOOL OsIsServerOrNewer() {
  OSVERSIONINFOW info;
  if (!AskVersion(info)) return FALSE;
  if (info.dwMajorVersion >= 6) return TRUE;
  if (info.dwMajorVersion != 5 || info.dwMinorVersion < 2) return FALSE;
  OSVERSIONINFOEXW ex;
  return AskVersionEx(ex) && ex.wProductType != VER_NT_WORKSTATION;
}

BOOL OsIsTerminalServer(HANDLE printer) {
  if (!OsIsServerOrNewer() || printer == nullptr) return SuiteIsTerminal();
  return AskTerminalServerLibrary(printer);
}

BOOL OsIsTerminalServerCached(HANDLE printer) {
  if (gTerminalServerAnswer == kUnknown) gTerminalServerAnswer = OsIsTerminalServer(printer) ? kYes : kNo;
  return gTerminalServerAnswer == kYes;
}

BOOL OsIsAdministrator() {
  AdminTest t;
  // Ask about whoever the thread acts for: its impersonation when it has
  // one (left in place), else the process, through an impersonation of
  // ourselves that is reverted afterwards.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t.token)) {
    if (!ImpersonateSelf(SecurityImpersonation)) return FALSE;
    t.impersonating = true;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t.token)) {
      AdminTestCleanup(t);
      return FALSE;
    }
  }
  if (!AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS,
                                0, 0, 0, 0, 0, 0, &t.admins)) {
    AdminTestCleanup(t);
    return FALSE;
  }
  constexpr ACCESS_MASK kAccessRead = 1, kAccessWrite = 2;
  DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(t.admins) - sizeof(DWORD);
  t.acl = static_cast<ACL *>(GlobalAlloc(GPTR, aclSize));
  SECURITY_DESCRIPTOR sd{};
  if (t.acl == nullptr || !InitializeAcl(t.acl, aclSize, ACL_REVISION2) ||
      !AddAccessAllowedAce(t.acl, ACL_REVISION2, kAccessRead | kAccessWrite, t.admins) ||
      !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&sd, TRUE, t.acl, FALSE) || !SetSecurityDescriptorGroup(&sd, t.admins, FALSE) ||
      !SetSecurityDescriptorOwner(&sd, t.admins, FALSE) || !IsValidSecurityDescriptor(&sd)) {
    AdminTestCleanup(t);
    return FALSE;
  }
  GENERIC_MAPPING mapping = {kAccessRead, kAccessWrite, 0, kAccessRead | kAccessWrite};
  PRIVILEGE_SET privileges{};
  DWORD privilegesLength = sizeof privileges;
  ACCESS_MASK granted = 0;
  BOOL status = FALSE;
  if (!AccessCheck(&sd, t.token, kAccessRead, &mapping, &privileges, &privilegesLength, &granted, &status))
    status = FALSE;
  AdminTestCleanup(t);
  return status ? TRUE : FALSE;
}

BOOL OsIsAdministratorCtx(DriverContext *context) {
  if (context == nullptr || context->work == nullptr || context->work->adminTest == 1) return OsIsAdministrator();
  return TRUE;
}

void OsQueryReset() {
  gNt5Answer = kUnknown;
  gTerminalServerAnswer = kUnknown;
#ifdef VORN_HAVE_MODULE_LOADER
  ForgetMissingTestLibrary();
#endif
}

DWORD OsTerminalServerMissingKept() {
#ifdef VORN_HAVE_MODULE_LOADER
  std::lock_guard<std::mutex> hold(gMissingLock);
  return gMissingKept;
#else
  return 0;
#endif
}
