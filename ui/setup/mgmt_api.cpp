// The management component for one operation: its entries resolved, the
// server asked for its type, the connection, and the paths of the queue
// that the component and the import use.
#include <cstring>

#include "data/model_constants.h"
#include "plat/codepage.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/modules.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/paths_internal.h"
#include "storage/bidi_switches.h"
#include "storage/mgmt_services.h"
#include "storage/printer_data.h"
#include "ui/setup/mgmt_sync.h"

namespace {

// Runs the management component for one operation and works out the queue's paths for it.
// MgmtStart allocates the table, loads the component and asks for the server type; MgmtConnect
// then uses that answer, and MgmtEnd undoes whatever was reached. The path functions build on the
// work directory and a folder named after the printer, so that delivery and import meet in the
// same place.
bool Stripped(WCHAR c) {
  return c == u'"' || c == u'*' || c == u'/' || c == u'<' || c == u'>' || c == u'?' || c == u'\\' || c == u'|';
}

bool WorkDirectory(DriverContext *context, LPWSTR path260) {
  // A result of 260 or more means that the path did not fit, so it counts as a failure.
  const UINT n = GetWorkDirectory(path260, 260, context);
  return n > 0 && n < 260;
}

// Moved elsewhere than <system drive>\_vorn (registry or printer data).
bool WorkDirectoryMoved(DriverContext *context, LPCWSTR work) {
  WCHAR standard[260] = {};
  // If the standard path cannot be built, the directory is treated as moved, so the actual path is
  // used.
  if (!JoinSystemDrivePath(standard, 260, u"_vorn")[0]) return true;
  // A matching prefix and equal length together mean equality without regard to case; the prefix
  // alone would also accept a longer name such as _vorn2.
  return !(paths::StartsWithNoCase(work, standard) && paths::Length(work) == paths::Length(standard));
}

}  // namespace

int MgmtLoadApi(MgmtApiTable *table, DriverContext *context) {
  if (!table) return 0;
  std::memset(table, 0, sizeof *table);
  WCHAR path[260];
  MgmtProbeComponents(path, 260, context);
  if (!path[0]) return 0;
  table->module = LoadLibraryW(path);
  if (!table->module) return 0;
  FARPROC entries[MGMT_ENTRY_COUNT] = {};
  for (int i = 0; i < MGMT_ENTRY_COUNT; ++i) {
    entries[i] = GetProcAddress(table->module, kMgmtEntryNames[i]);
    if (!entries[i]) {
      // Unloading comes before the clearing, which would otherwise lose the module handle. One
      // missing entry rejects the whole component, so a loaded table has no null entries.
      MgmtUnloadApi(table);
      std::memset(table, 0, sizeof *table);
      return 0;
    }
  }
  // The first fifteen fields are the entries, in the names' order.
  static_assert(sizeof(FARPROC) == sizeof(void *));
  std::memcpy(static_cast<void *>(table), entries, sizeof entries);
  return 1;
}

int MgmtUnloadApi(MgmtApiTable *table) {
  if (table && table->module) {
    FreeLibrary(table->module);
    table->module = nullptr;
  }
  return 1;
}

// On failure the table may already be attached to the operation, so the caller still has to call
// MgmtEnd to free it.
bool MgmtStart(MgmtOperation *operation, DriverContext *context) {
  *operation = {nullptr, context, false};
  if (!context) return false;
  auto *table = static_cast<MgmtApiTable *>(ZeroAlloc(sizeof(MgmtApiTable)));
  if (!table) return false;
  operation->table = table;
  if (!MgmtLoadApi(table, context)) return false;
  table->flag = BYTE(table->getServerType(GetPrinterNameCached(context), MGMT_NAME_CHARS * 2, MGMT_SERVER_INFO_BYTES,
                                          table->serverPrinterWide, table->serverInfo) &
                     0xFF);
  // The component fills fixed buffers. The last element is forced to zero because the conversion
  // below takes length -1 and reads up to a terminator.
  table->serverPrinterWide[MGMT_NAME_CHARS - 1] = 0;
  table->serverInfo[MGMT_SERVER_INFO_BYTES - 1] = 0;
  WideCharToMultiByte(CP_ACP, 0, table->serverPrinterWide, -1, table->serverPrinterName, int(MGMT_NAME_BYTES),
                      nullptr, nullptr);
  // WideCharToMultiByte leaves no terminator when the result does not fit.
  table->serverPrinterName[MGMT_NAME_BYTES - 1] = 0;
  return true;
}

// Needs a successful MgmtStart, which sets the flag and server information passed here. The handle
// is stored only when the call answers 0, and connected then tells MgmtEnd to disconnect.
bool MgmtConnect(MgmtOperation *operation) {
  MgmtApiTable *t = operation->table;
  DWORD unused = 0;
  HANDLE connection = nullptr;
  if (t->connectEx(t->flag, &connection, t->connectionInfo, t->serverInfo, &unused) != 0) return false;
  t->connection = connection;
  operation->connected = true;
  return true;
}

void MgmtEnd(MgmtOperation *operation) {
  MgmtApiTable *t = operation->table;
  if (!t) return;
  // The disconnect entry lies inside the module, so it has to run before the unload.
  if (operation->connected) t->disconnect(t->connection, t->connectionInfo, t->flag);
  operation->connected = false;
  MgmtUnloadApi(t);
  GlobalFree(t);
  // With the pointer cleared, a second MgmtEnd returns at once.
  operation->table = nullptr;
}

BOOL MgmtSyncEnabled(DriverContext *context) {
  return context && OsIsTerminalServer(context->printer) && MgmtReadComponentFlags(context);
}

BOOL PrnDataGetDurnelIni(HANDLE printer, DWORD *value) {
  return value && PrnDataGet(printer, value, 4, u"DurnelIni");
}

BOOL PrnDataSetDurnelIni(HANDLE printer, DWORD value) { return PrnDataSet(printer, &value, 4, u"DurnelIni"); }

BOOL StrStripPathChars(LPWSTR name, DWORD capacity) {
  if (!name || capacity == 0) return FALSE;
  DWORD kept = 0;
  // Compacts in place: kept cannot overtake i, so no unread character is overwritten. A name
  // \\srv\prn becomes srvprn.
  for (DWORD i = 0; i < capacity && name[i]; ++i)
    if (!Stripped(name[i])) name[kept++] = name[i];
  if (kept >= capacity) kept = capacity - 1;
  name[kept] = 0;
  // A folder called . or .. would mean the current or parent directory, so both are refused, as is
  // a name with nothing left.
  const bool dots = (kept == 1 && name[0] == u'.') || (kept == 2 && name[0] == u'.' && name[1] == u'.');
  return kept > 0 && !dots;
}

bool MgmtPrinterFolderName(DriverContext *context, LPWSTR name260) {
  name260[0] = 0;
  LPCWSTR printer = GetPrinterNameCached(context);
  if (!printer || paths::CopyOut(name260, 260, printer) == 0) return false;
  return StrStripPathChars(name260, 260) != FALSE;
}

bool MgmtLocalPrinterFolder(DriverContext *context, LPWSTR path260) {
  WCHAR work[260], folder[260];
  path260[0] = 0;
  return WorkDirectory(context, work) && MgmtPrinterFolderName(context, folder) &&
         paths::Concat(path260, 260, work, u"\\", folder);
}

bool MgmtComponentDestination(DriverContext *context, LPCWSTR fileName, LPWSTR path260) {
  WCHAR work[260], folder[260], prefix[260];
  path260[0] = 0;
  if (!fileName || !WorkDirectory(context, work) || !MgmtPrinterFolderName(context, folder)) return false;
  // The component would deliver beside the folder the import reads when
  // the work directory is moved: it is given that folder instead.
  if (WorkDirectoryMoved(context, work)) {
    if (!paths::Concat(prefix, 260, work, u"\\", folder)) return false;
  } else if (!paths::Concat(prefix, 260, u"%SystemDrive%\\_vorn\\", folder, nullptr)) {
    return false;
  }
  // In the standard place the result keeps %SystemDrive% unexpanded; MgmtLocalPath turns it into a
  // path for local use.
  return paths::Concat(path260, 260, prefix, u"\\", fileName);
}

bool MgmtDownloadedIniPath(DriverContext *context, LPWSTR path260) {
  WCHAR folder[260];
  path260[0] = 0;
  LPCWSTR ini = GetDriverIniPath(context);
  LPCWSTR name = ini ? PathFileNamePart(ini) : nullptr;
  return name && name[0] && MgmtLocalPrinterFolder(context, folder) && paths::Concat(path260, 260, folder, u"\\", name);
}

// The answer points into value, just after its last backslash, so callers may use name - 1 to
// include that backslash. A value without a backslash gives null, as does a name with a character
// below 0x20.
LPCWSTR MgmtListFileName(LPCWSTR value) {
  if (!value) return nullptr;
  LPCWSTR name = nullptr;
  for (LPCWSTR p = value; *p; ++p)
    if (*p == u'\\') name = p + 1;
  if (!name || !name[0]) return nullptr;
  UINT length = 0;
  for (LPCWSTR p = name; *p; ++p, ++length)
    if (*p == u'/' || *p == u':' || *p == u'*' || *p == u'?' || *p == u'"' || *p == u'<' || *p == u'>' ||
        *p == u'|' || *p < 0x20)
      return nullptr;
  if ((length == 1 && name[0] == u'.') || (length == 2 && name[0] == u'.' && name[1] == u'.')) return nullptr;
  return name;
}

bool MgmtLocalPath(LPCWSTR destination, LPWSTR path260) {
  path260[0] = 0;
  if (!destination) return false;
  static constexpr char16_t kDrive[] = u"%SYSTEMDRIVE%";
  if (!paths::StartsWithNoCase(destination, kDrive)) return paths::CopyOut(path260, 260, destination) > 0;
  WCHAR windows[260] = {};
  const UINT n = GetWindowsDirectoryW(windows, 260);
  if (n < 2 || n >= 260) return false;
  // Keeps only the drive: C:\Windows becomes C:, and %SystemDrive%\_vorn\a.ini becomes
  // C:\_vorn\a.ini.
  windows[2] = 0;
  return paths::Concat(path260, 260, windows, destination + paths::Length(kDrive), nullptr);
}
