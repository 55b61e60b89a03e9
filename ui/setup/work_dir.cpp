// Where the printer's work directory is, and its creation, reset and
// removal.
#include "ui/setup/work_dir.h"

#include "plat/files.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "ui/framework/ui_environment.h"
#include "ui/setup/bidi_ini_file.h"
#include "ui/setup/setup_files.h"

namespace {

// Locates the printer's work directory, creates it, resets its rights and removes the default one.
// Functions given a printer take the path from WorkDirOf as a block they must free, then pass it
// to the owner and access setters. Removal uses the default path instead, so a folder named by an
// override is not touched.
constexpr UINT kPathChars = 260;

// The folder of the printer in a zero-filled block of 260 characters (the
// caller frees it), or null.
LPWSTR WorkDirOf(HANDLE printer) {
  auto *path = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathChars * sizeof(WCHAR)));
  // A length of 0 means no path; the block is released here, so the caller sees either a filled
  // path or null.
  if (path && GetWorkDirectoryFor(path, kPathChars, printer) == 0) {
    GlobalFree(path);
    return nullptr;
  }
  return path;
}

}  // namespace

UINT GetWorkDirectoryForPrinterInfo(LPWSTR buffer, UINT size, HANDLE printer, const PRINTER_INFO_2W *info) {
  // Null information counts as a queue that is not a connection.
  return GetWorkDirectoryOf(buffer, size, printer, info && PrnInfoIsConnection(info));
}

UINT GetSettingsDirectoryForPrinterInfo(LPWSTR buffer, UINT size, HANDLE printer, const PRINTER_INFO_2W *info) {
  if (OsIsNt5OrLater()) return GetWorkDirectoryForPrinterInfo(buffer, size, printer, info);
  return GetSystemDirectoryCtx(buffer, size, nullptr);
}

UINT GetDefaultWorkDirectory(LPWSTR buffer, UINT size) {
  WCHAR path[kPathChars] = {};
  if (!JoinSystemDrivePath(path, kPathChars, u"_vorn")[0]) return 0;
  const UINT n = UINT(lstrlenW(path));
  // The terminator needs a place too: a path of 8 characters wants a size of at least 9.
  if (!buffer || n >= size) return 0;
  lstrcpynW(buffer, path, int(size));
  return n;
}

int WorkDirCreate(HANDLE printer) {
  LPWSTR path = WorkDirOf(printer);
  if (!path) return 0;
  // The answer is fixed here. The hidden attribute, owner and rights are then applied to a folder
  // that already existed as well.
  const int created = CreateDirectoryIfMissing(path) ? 1 : 0;
  SetFileAttributesW(path, FILE_ATTRIBUTE_HIDDEN);
  SetAdministratorsOwner(path, WORKDIR_SECURITY_SELF);
  SetEveryoneFullAccess(path, WORKDIR_SECURITY_SELF);
  GlobalFree(path);
  return created;
}

int WorkDirCreateForContext(DriverContext *context) { return context ? WorkDirCreate(context->printer) : 0; }

int WorkDirResetAccess(HANDLE printer) {
  LPWSTR path = WorkDirOf(printer);
  if (!path) return 0;
  // Flags of 0 extend the reset to the files directly in the folder, where WorkDirCreate treats
  // the folder alone.
  SetAdministratorsOwner(path, 0);
  const int result = SetEveryoneFullAccess(path, 0);
  GlobalFree(path);
  return result;
}

void WorkDirReset(DriverContext *context) {
  if (!context) return;
  if (OsIsNt5OrLater())
    WorkDirResetAccess(context->printer);
  else
    BidiIniCreateFile(context);
}

int WorkDirRemove() {
  WCHAR path[kPathChars] = {};
  if (GetDefaultWorkDirectory(path, kPathChars) == 0) return 0;
  DeleteTree(path);
  // RemoveDirectoryW takes only an empty folder, so anything left inside makes the result 0.
  return RemoveDirectoryW(path) ? 1 : 0;
}
