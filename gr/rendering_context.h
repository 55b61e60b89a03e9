// The rendering library's own builds of a few settings-library
// operations: its context, default devmode, item load, devmode merge and
// the operations behind them, and three small look-ups for the job header.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

DriverContext *GrContextCreateEx(HANDLE printer, HANDLE printer2, void *callerData, WORD creationMode, DWORD kind,
                                 DWORD match, const PRINTER_INFO_2W *info);
void GrContextDestroy(DriverContext *context, WORD disposal);
BYTE *GrDmBuildDefault(DriverContext *context, WORD openMode);
int GrItemsLoadWithBidiIni(DriverContext *context);
// 1, or 0 when no work copy could be had.
int GrDmMerge(DriverContext *context, const BYTE *devmode, DWORD flags);
// GrDmMerge of a device's enable, kept per process (devmode_merge_kept.h).
int GrDmMergeForDevice(DriverContext *context, const BYTE *devmode, DWORD flags);
void GrDmPublicToItems(BYTE *target, const BYTE *source, DriverContext *context);

// Every settings-file import of this library: the imported free sizes
// keep their own names in the slots, and the closing merge is GrDmMerge.
int GrRstImportFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *context);
void GrApplyUserMacro(DriverContext *context);
// Imports the quality set named under the key of the printer's section
// (quality items only); no user-set name is set.
void GrQualityListLoadByKey(DriverContext *context, LPCWSTR key);
// Every item to its model default; the language items from the printer's
// "HelpFileName".
void GrResetItemsToModelDefaults(DriverContext *context);
// The bidi result flag from the stored switch; no device is asked.
void GrBidiResultFromStoredFlag(DriverContext *context);
