// Spooler questions with the sizes-first pattern, and the per-context cache
// of the printer's server state and attributes.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// The printer (or driver) information of that level in a new zero-filled
// block that the caller frees with GlobalFree; null on any failure.
void *PrnGetPrinterInfo(HANDLE printer, DWORD level);
void *PrnGetDriverInfo(HANDLE printer, DWORD level);

// Records what the context does not know yet: server state, printer name,
// driver name and attributes.
void PrnCacheInfo2(const PRINTER_INFO_2W *info, DriverContext *context);

// 1 when the printer's attributes share a bit with the mask; the attributes
// are read once per context.
BOOL PrnTestAttribute(DWORD mask, DriverContext *context);
BOOL PrnIsBidiEnabled(DriverContext *context);
BOOL PrnIsOnServer(DriverContext *context);
BOOL PrnQueryServerState(DriverContext *context);
// The same question for a bare handle, asked every time.
BOOL PrnIsOnServerFor(HANDLE printer);
BOOL PrnQueryOnServer(HANDLE printer);

// The printer's driver directory, ending in a backslash, into a buffer of
// MAX_PATH characters; TRUE when the buffer holds a path.
BOOL GetDriverDirectoryFor(HANDLE printer, LPWSTR destination);

// <directory>\<name> into the destination, or the empty string when the
// directory is empty or the whole does not fit the capacity.
void JoinDirPath(LPWSTR destination, DWORD capacity, LPCWSTR directory, LPCWSTR name);
void JoinWindowsDirPath(LPWSTR destination, DWORD capacity, LPCWSTR name);
