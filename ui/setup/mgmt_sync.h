// Synchronisation of a queue with its print server through the maker's
// remote-management component: the download at install, the merge of the
// downloaded lists when a sheet opens, the server's devmode and the clear
// of what the server saved. MgmtSyncFromServer and SyncFetchDevmode are
// declared with the other services of the entry points
// (ui/framework/export_services.h).
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MgmtApiTable;

constexpr char16_t MGMT_BIDI_INI[] = u"KT00C171.ini";

// One operation with the server: the table with the component loaded and
// the server type asked. End disconnects (when connected), unloads and
// frees.
struct MgmtOperation {
  MgmtApiTable *table;
  DriverContext *context;
  bool connected;
};
// False when the table cannot be had or an entry is missing (the operation
// fails). The server type is in table->flag; the server printer's name in
// both forms.
bool MgmtStart(MgmtOperation *operation, DriverContext *context);
void MgmtEnd(MgmtOperation *operation);
// Connects for a served type; false when the component refuses.
bool MgmtConnect(MgmtOperation *operation);

// All fifteen entries resolved, or 0 with the table zero-filled and the
// component unloaded.
int MgmtLoadApi(MgmtApiTable *table, DriverContext *context);
int MgmtUnloadApi(MgmtApiTable *table);

int MgmtSyncAtInstall(DriverContext *context);
int MgmtDownloadAll(DriverContext *context);
int MgmtFetchFiles(MgmtApiTable *table, DriverContext *context);
int MgmtFetchFile(MgmtApiTable *table, LPCWSTR source, LPCWSTR destination, LPCWSTR fileName, DriverContext *context);
void MgmtMakeEmptyFile(LPCWSTR destination, DriverContext *context);
int MgmtLoadServerPrinterData(MgmtApiTable *table, DriverContext *context);
int MgmtClearServerInfo(DriverContext *context);
int MgmtApplyServerIni(MgmtApiTable *table, DriverContext *context);
int MgmtRunFileCallbacks(MgmtApiTable *table, DriverContext *context);
// A terminal server with the component switched on and present.
BOOL MgmtSyncEnabled(DriverContext *context);

BOOL PrnDataGetDurnelIni(HANDLE printer, DWORD *value);
BOOL PrnDataSetDurnelIni(HANDLE printer, DWORD value);

// Removes " * / < > ? \ | from the name in place (capacity 260 with the
// terminator). A name that then is empty, "." or ".." names no folder:
// false.
BOOL StrStripPathChars(LPWSTR name, DWORD capacity);

// Paths of the queue, 260 characters each; false when one cannot be built.
// The printer's folder name (stripped printer name).
bool MgmtPrinterFolderName(DriverContext *context, LPWSTR name260);
// <work directory>\<printer folder name>.
bool MgmtLocalPrinterFolder(DriverContext *context, LPWSTR path260);
// Where the component puts a file: "%SystemDrive%\_vorn\<folder>\<file>",
// or under the work directory when that is moved elsewhere.
bool MgmtComponentDestination(DriverContext *context, LPCWSTR fileName, LPWSTR path260);
// The downloaded copy of the per-printer settings INI.
bool MgmtDownloadedIniPath(DriverContext *context, LPWSTR path260);
// The file a server list value names: its last component after a
// backslash when that is a plain name (no separator, drive or wildcard,
// not "." or ".."); null otherwise, which ends the list.
LPCWSTR MgmtListFileName(LPCWSTR value);
// A component destination as a path of this machine: a leading
// "%SystemDrive%" becomes the Windows directory's drive. False when it
// does not fit.
bool MgmtLocalPath(LPCWSTR destination, LPWSTR path260);
