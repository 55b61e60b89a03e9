// One question per call to the printer's driver data on the spooler, the
// help-file name the installer recorded, and the printer's default devmode
// when this driver wrote it.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// Sizes in bytes. A stored value larger than the buffer fails.
BOOL PrnDataGet(HANDLE printer, LPVOID buffer, DWORD size, LPCWSTR valueName);
// Stores the bytes as REG_BINARY.
BOOL PrnDataSet(HANDLE printer, LPCVOID data, DWORD size, LPCWSTR valueName);
BOOL PrnDataSetTyped(HANDLE printer, LPCVOID data, DWORD size, DWORD type, LPCWSTR valueName);

// "HelpFileName" of the context's printer, terminated inside the buffer.
int PrnGetHelpFileName(LPWSTR buffer, DWORD size, DriverContext *context);

// Copies the printer's default devmode over the start of the context's
// settings buffer when its public and private sizes are this driver's.
BOOL PrnGetDefaultDevmode(DriverContext *context);
// The same, from the printer's record already asked for (info level 2).
BOOL PrnGetDefaultDevmodeFrom(DriverContext *context, const PRINTER_INFO_2W *info);
// The same, and the devmode's private part must be this driver's.
BOOL DmTakePrinterDefault(DriverContext *context);
BOOL DmTakePrinterDefaultFrom(DriverContext *context, const PRINTER_INFO_2W *info);
