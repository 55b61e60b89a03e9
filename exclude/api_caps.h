// The capability and setting calls as far as this library answers them:
// the handle and support checks, the setting mask, the two special
// capabilities that the shared routines answer, and "no row" for ids whose
// handlers the tables do not hold.
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;

LONG ApiGetCaps(DrvApiHandle handle, DWORD id, void *buffer);
LONG ApiSetStatus(DrvApiHandle handle, DWORD id, void *structure, BYTE *changedMap, DWORD version);
LONG ApiGetStatus(DrvApiHandle handle, DWORD id, void *structure, DWORD version);

// Capabilities 0x40000 and 0x50000.
LONG ApiCapabilityUserStamps(DriverContext *context);
LONG ApiCapabilityHeaderFooterLock(DriverContext *context);
