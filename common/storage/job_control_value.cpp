// One job-control value of a printer, read without a context: the plug-in is
// loaded, asked and released within the call.
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/spooler_query.h"
#include "storage/job_control_internal.h"

namespace {

constexpr DWORD kPathChars = 260;

// The size of the caller's buffer for each kind.
DWORD CallerBytes(DWORD kind) {
  switch (kind) {
    case 1: case 3: case 4: case 7: case 8: return 18;
    case 2: case 5: return 34;
    case 6: return 130;
    default: return 2;
  }
}

bool PluginPath(HANDLE printer, LPWSTR path) {
  if (!GetDriverDirectoryFor(printer, path)) return false;
  DWORD length = 0;
  while (path[length]) ++length;
  constexpr DWORD nameChars = sizeof kJcLibraryName / sizeof(WCHAR);  // with the NUL
  if (length + nameChars > kPathChars) return false;
  for (DWORD i = 0; i < nameChars; ++i) path[length + i] = kJcLibraryName[i];
  return true;
}

// Asks the open connection for the value; true when it was fetched.
bool Fetch(const JcInterface *iface, HANDLE connection, DWORD kind, DWORD format, void *buffer) {
  if (!iface->get) return false;
  DWORD needed = 0;
  DWORD rc = iface->get(connection, kind, format, nullptr, 0, &needed);
  if (rc == ERROR_INVALID_DATA || needed == 0) return false;
  // A failed fetch is no value, even where the size was known.
  return JcFetchValue(iface, connection, kind, format, buffer, CallerBytes(kind), needed) == 0;
}

}  // namespace

BOOL JobControlGetValue(HANDLE printer, DWORD kind, DWORD format, void *buffer) {
  if (buffer == nullptr) return FALSE;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfoB(printer, 2));
  if (info == nullptr) return FALSE;

  bool fetched = false;
  WCHAR path[kPathChars] = {};
  HMODULE module = PluginPath(printer, path) ? LoadLibraryW(path) : nullptr;
  if (module) {
    FARPROC getInterface = GetProcAddress(module, "JCGetInterface");
    FARPROC dispose = GetProcAddress(module, "JCDisposeInterface");
    JcInterface *iface = nullptr;
    WORD version = 0;
    if (getInterface && dispose && JcAskInterface(getInterface, &iface, &version) == 0) {
      HANDLE connection = nullptr;
      if (iface->open && iface->open(info->pPrinterName, &connection) == 0) {
        fetched = Fetch(iface, connection, kind, format, buffer);
        if (iface->close) iface->close(connection);
      }
      reinterpret_cast<JcDisposeInterfaceFn>(dispose)(iface);
    }
    FreeLibrary(module);
  }
  GlobalFree(info);
  return fetched ? TRUE : FALSE;
}
