// The connection of the printer set-up user interface to the maker's
// remote-management component, as this library uses it: reading a server
// printer's driver data and mirroring it into the local printer's data.
#pragma once

#include "plat/base.h"

// Entries of the component; 0 = success.
using XMGetPrinterDataSizeFn = DWORD (*)(HANDLE connection, BYTE flag, LPCSTR printerName, LPCSTR key,
                                         LPCSTR valueName, DWORD *size);
using XMGetPrinterDataFn = DWORD (*)(HANDLE connection, BYTE flag, LPCSTR printerName, LPCSTR key,
                                     LPCSTR valueName, DWORD size, BYTE *buffer);

constexpr DWORD MGMT_NAME_BYTES = 260;

// Opened and owned by the user interface; lent for one call at a time.
struct MgmtApiTable {
  XMGetPrinterDataSizeFn getPrinterDataSize;
  XMGetPrinterDataFn getPrinterData;
  HANDLE connection;
  BYTE flag;
  char serverPrinterName[MGMT_NAME_BYTES];  // ANSI
  char keyScratch[MGMT_NAME_BYTES];         // the key, converted before each call
  char valueScratch[MGMT_NAME_BYTES];       // the value name, likewise
};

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
