// File questions and copies out of the driver directory.
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"

using paths::Concat;

namespace {

// Access 0 asks for no read right, which is enough for querying the file time.
bool LastWriteTime(LPCWSTR path, FILETIME &time) {
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BOOL ok = GetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
  return ok != FALSE;
}

// Compares the spelling only, ignoring case; two different spellings of one file count as
// different.
bool SamePath(LPCWSTR a, LPCWSTR b) { return plat::EqualNoCase(WStringView(a), WStringView(b)); }

// Type 1 copies only a missing target; other types replace a target that is
// out of date. Copies never refuse an existing target.
int InstallCopy(LPCWSTR source, LPCWSTR target, int type, int compareMode) {
  // A file installed onto itself is already in place; going on could delete the source as its own
  // target.
  if (SamePath(source, target)) return 1;
  if (type == FILE_INSTALL_IF_MISSING) {
    if (!FileExists(source)) return 0;
    if (FileExists(target)) return 1;
    return FileCopy(source, target, FALSE) ? 1 : 0;
  }
  // A missing target makes the time comparison FALSE, so the copy goes ahead. With a source older
  // than the target, mode 1 stops here with 0, while mode 0 goes on and replaces the newer target.
  if (!FileExists(source) || FileCompareWriteTime(source, target, compareMode)) return 0;
  // FileDelete resets the attributes first, since a read-only or hidden target would make
  // CopyFileW fail.
  if (FileExists(target)) FileDelete(target);
  return FileCopy(source, target, FALSE) ? 1 : 0;
}

}  // namespace

// Tests by opening for reading, so a file that may not be read, or that another process holds open
// for writing, counts as missing. Folders do too, as CreateFileW opens them only with a special
// flag.
BOOL FileExists(LPCWSTR path) {
  if (!path || !path[0]) return FALSE;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

int FileDelete(LPCWSTR path) {
  if (!path || !path[0]) return 0;
  // DeleteFileW refuses a read-only file, so the attributes are cleared beforehand.
  if (!SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) return 0;
  DeleteFileW(path);
  return 1;
}

BOOL FileCopy(LPCWSTR source, LPCWSTR target, BOOL failIfExists) {
  if (!CopyFileW(source, target, failIfExists)) return FALSE;
  // CopyFileW carries the source's attributes over; a read-only source would otherwise leave a
  // read-only copy.
  if (!SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL)) return FALSE;
  return SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE);
}

// Mode 0 asks for equal times, other modes for a first file that is not newer than the second.
// FALSE also when either time cannot be read.
BOOL FileCompareWriteTime(LPCWSTR first, LPCWSTR second, int mode) {
  FILETIME a, b;
  if (!first || !second || !LastWriteTime(first, a) || !LastWriteTime(second, b)) return FALSE;
  LONG order = CompareFileTime(&a, &b);
  if (mode == 0) return order == 0 ? TRUE : FALSE;
  return order <= 0 ? TRUE : FALSE;
}

// Returns 0 at the end of the file and -1 on an error; a short read is not an error.
int FileReadBytes(HANDLE file, LPVOID buffer, DWORD count) {
  DWORD done = 0;
  if (!ReadFile(file, buffer, count, &done, nullptr)) return -1;
  return int(done);
}

// A short write counts as a failure, unlike a short read.
int FileWriteBytes(HANDLE file, LPCVOID buffer, DWORD count) {
  DWORD done = 0;
  if (!WriteFile(file, buffer, count, &done, nullptr) || done != count) return -1;
  return int(done);
}

int FileInstallToSystemDir(LPCWSTR target, LPCWSTR sourceName, int type, DriverContext *context) {
  if (!target || !context) return 0;
  WCHAR source[kPathCapacity];
  WCHAR fullTarget[kPathCapacity];
  // No separator is put in, so the driver directory has to end in a backslash.
  if (!Concat(source, kPathCapacity, GetDriverDirectory(context), sourceName ? sourceName : target, nullptr))
    return 0;
  if (!JoinSystemDirPath(fullTarget, kPathCapacity, target)[0]) return 0;
  // Mode 1 leaves a system file alone when it is as new as the driver's copy or newer.
  return InstallCopy(source, fullTarget, type, 1);
}

int FileInstallFromDriverDirEx(LPCWSTR target, LPCWSTR sourceName, int type, DriverContext *context,
                               int compareMode) {
  if (!target || !context) return 0;
  // A target without a drive letter is taken as a name in the system directory; compareMode has no
  // effect on that route.
  if (target[0] == 0 || target[1] != u':') return FileInstallToSystemDir(target, sourceName, type, context);
  WCHAR source[kPathCapacity];
  if (!Concat(source, kPathCapacity, GetDriverDirectory(context), sourceName ? sourceName : PathFileNamePart(target),
              nullptr) ||
      !source[0])
    return 0;
  return InstallCopy(source, target, type, compareMode);
}

int FileInstallFromDriverDir(LPCWSTR target, LPCWSTR sourceName, int type, DriverContext *context) {
  // Mode 0 replaces a target of type other than FILE_INSTALL_IF_MISSING whenever the two write
  // times differ, even if the target is newer.
  return FileInstallFromDriverDirEx(target, sourceName, type, context, 0);
}
