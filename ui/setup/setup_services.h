// Services of the printer set-up that the framework calls. Until the set-up
// code lands these are stand-ins that do the least that keeps their
// callers' paths running, and count their calls for the tests.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// The batch-install INI "VORN.ini" in the system directory.
LPCWSTR InstBatchIniPath(DriverContext *context);
// Reads / writes the key "DrvInstSet" of a section of that INI.
BOOL InstIsDrvInstSet(LPCWSTR iniPath, LPCWSTR section);
BOOL InstMarkDrvInstSet(LPCWSTR iniPath, LPCWSTR section, int value);
// Maps change flags to job-control item kinds and applies each.
void JobCtlApplyFlags(DriverContext *context, DWORD flags);
// Loads an item from printer data under its alternate name; 0 when none.
int ItemLoadFromPrinterDataAlt(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor);
// The interface library's settings-file load (flags as RstImportFile);
// sets the work area's import status.
int RstLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);

// The printer's settings directory by the rule of the library's lookup;
// its length, 0 when it cannot be had.
struct PRINTER_INFO_2W;
UINT GetSettingsDirectoryForPrinterInfo(LPWSTR buffer, UINT size, HANDLE printer, const PRINTER_INFO_2W *info);

// Loads the printer's default font substitution table into items 10004
// and 10005.
void UiFontsLoadDefaultTable(HANDLE printer, DriverContext *context);

// Calls made to the stand-ins above, by name (tests).
int SetupStandInCalls(const char *name);
void SetupStandInReset();
