// The connection of the printer set-up user interface to the maker's
// remote-management component: its fifteen entries, resolved by name for
// one operation, and what the operation keeps while it talks to the server.
// This library reads a server printer's driver data through it and mirrors
// it into the local printer's data.
#pragma once

#include <cstddef>

#include "plat/base.h"
#include "plat/machine.h"

// Entries of the component, in the order of the record; each returns 0 for
// success except XMGetServerType, whose low 8 bits are the server type.
using XMRegFileGetSizeFn = DWORD (*)(HANDLE connection, BYTE serverType, LPCSTR source, BYTE one,
                                     LPCSTR serverPrinter, DWORD *needed);
using XMRegFileGetDataFn = DWORD (*)();  // not called
using XMGetPrinterDataFn = DWORD (*)(HANDLE connection, BYTE serverType, LPCSTR printerName, LPCSTR key,
                                     LPCSTR valueName, DWORD size, BYTE *buffer);
using XMGetPrinterDataSizeFn = DWORD (*)(HANDLE connection, BYTE serverType, LPCSTR printerName, LPCSTR key,
                                         LPCSTR valueName, DWORD *size);
using XMDevmodeFn = DWORD (*)(HANDLE connection, BYTE serverType, LPCSTR serverPrinter, DWORD size, BYTE *devmode);
using XMDevmodeSizeFn = DWORD (*)(HANDLE connection, BYTE serverType, LPCSTR serverPrinter, DWORD *size);
using XMSetDevmodeFn = DWORD (*)(BYTE serverType, LPCWSTR localPrinter, LPCWSTR libraryPath, LPCWSTR entryName,
                                 DWORD zero1, DWORD zero2);
using XMSaveDevmodeClearFn = DWORD (*)();  // not called
using XMGetDataFileFn = DWORD (*)(HANDLE connection, BYTE serverType, LPCSTR source, LPCSTR destination, DWORD zero1,
                                  DWORD zero2, DWORD size);
using XMPrintConfigDisConnectFn = DWORD (*)(HANDLE connection, BYTE *connectionInfo, BYTE serverType);
using XMPrintConfigConnectFn = DWORD (*)();  // not called in this build
using XMPrintConfigConnectExFn = DWORD (*)(BYTE serverType, HANDLE *connection, BYTE *connectionInfo,
                                           BYTE *serverInfo, DWORD *unused);
using XMSaveInformationClearFn = DWORD (*)(LPCWSTR localPrinter, BYTE serverType);
using XMClientOSTypeFn = DWORD (*)(HANDLE connection, BYTE serverType, OSVERSIONINFOW *version);
using XMGetServerTypeFn = DWORD (*)(LPCWSTR localPrinter, DWORD nameBytes, DWORD infoBytes, LPWSTR serverPrinter,
                                    BYTE *serverInfo);

constexpr DWORD MGMT_NAME_BYTES = 260;
constexpr DWORD MGMT_NAME_CHARS = 260;
constexpr DWORD MGMT_SERVER_INFO_BYTES = 512;
constexpr DWORD MGMT_CONNECTION_INFO_BYTES = 514;
constexpr int MGMT_ENTRY_COUNT = 15;

// Allocated zero-filled by each operation, filled by MgmtLoadApi and freed
// at the operation's end; lent to this library for one call at a time.
struct MgmtApiTable {
  XMRegFileGetSizeFn regFileGetSize;
  XMRegFileGetDataFn regFileGetData;
  XMGetPrinterDataFn getPrinterData;
  XMGetPrinterDataSizeFn getPrinterDataSize;
  XMDevmodeFn devmode;
  XMDevmodeSizeFn devmodeSize;
  XMSetDevmodeFn setDevmode;
  XMSaveDevmodeClearFn saveDevmodeClear;
  XMGetDataFileFn getDataFile;
  XMPrintConfigDisConnectFn disconnect;
  XMPrintConfigConnectFn connect;
  XMPrintConfigConnectExFn connectEx;
  XMSaveInformationClearFn saveInformationClear;
  XMClientOSTypeFn clientOsType;
  XMGetServerTypeFn getServerType;
  HMODULE module;
  BYTE flag;  // the server type
  WCHAR serverPrinterWide[MGMT_NAME_CHARS];
  char serverPrinterName[MGMT_NAME_BYTES];  // ANSI
  BYTE serverInfo[MGMT_SERVER_INFO_BYTES];
  BYTE connectionInfo[MGMT_CONNECTION_INFO_BYTES];
  HANDLE connection;
  OSVERSIONINFOW serverOs;
  // The ANSI source and destination of a file transfer; the key and the
  // value name of a printer-data read.
  char keyScratch[MGMT_NAME_BYTES];
  char valueScratch[MGMT_NAME_BYTES];
  WCHAR sourceWide[MGMT_NAME_CHARS];
  WCHAR destinationWide[MGMT_NAME_CHARS];
};
static_assert(offsetof(MgmtApiTable, module) == MGMT_ENTRY_COUNT * sizeof(void *));

// The entry names, in the order of the record's first fifteen fields.
extern const char *const kMgmtEntryNames[MGMT_ENTRY_COUNT];

// Reads one value of the server printer's "PrinterDriverData" of exactly
// size bytes, writes it into the local printer's data under the same name
// with localType, and copies it to the buffer. 1 when all of that was done;
// 0 on any failure, with the local value left alone.
int PrnDataReadRemote(HANDLE printer, LPCWSTR valueName, DWORD *type, void *buffer, DWORD size, DWORD *needed,
                      DWORD localType, MgmtApiTable *remote);

// What the printer set-up interface hands to the callbacks of its table of
// per-printer files while it copies a server's configuration.
struct ServerSyncState {
  WCHAR serverPrinterName[260];
};
