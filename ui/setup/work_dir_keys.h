// Work-directory and spool-directory keys of the install INIs, taken over
// into the registry and printer data and then deleted from the INI.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The printer's section of KT5AE172.ini in the driver directory / of
// VORN.ini in the system directory. 1; 0 when memory runs out.
int InstWorkDirKeysFromCommonIni(HANDLE printer, LPCWSTR printerName, DriverContext *context);
int InstWorkDirKeysFromBatchIni(HANDLE printer, LPCWSTR printerName);
// "VORNDirectory" and "VORNDirectoryClient" of a section.
int InstWorkDirKeys(HANDLE printer, LPCWSTR section, LPCWSTR iniPath);
// "SpoolDirectory" and "SpoolDirectoryAll" of a section.
int InstSpoolDirectory(LPCWSTR iniPath, LPCWSTR section, DriverContext *context);
