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
void GrDmPublicToItems(BYTE *target, const BYTE *source, DriverContext *context);

void GrApplyUserMacro(DriverContext *context);
