// The life of an application handle: the level exports, VORNDrvEnable with
// its steps and VORNDrvDisable. Callers hold the interface lock.
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;

LONG ApiCheckApiVer(LPCSTR printerName);
LONG ApiInit(DrvApiHandle handle, const VornApiLevelRecord *record);
DrvApiHandle ApiEnable(LPCSTR printerName);
LONG ApiDisable(DrvApiHandle handle);
LONG ApiGetLastErrorOf(DrvApiHandle handle);

// Steps of the enable that other operations share.
void ApiShiftMarginDefaults(DriverContext *context);
void DmSetOsKindFromOs(DriverContext *context);
bool ApiStamp256Exists(DriverContext *context);
void ApiBindPresetControl(DriverContext *context, WORD itemId);
// Marks, in usable, the load-share rows whose option the model offers.
void ApiLoadShareMarkUsable(DriverContext *context, DWORD usable[6]);
// Quality entry 128 derived from entry 0 of the per-printer INI; false
// when the work buffer cannot be had.
bool ApiDeriveQualityEntry(DriverContext *context);
