// The capability and setting calls: the handle and support checks, the
// setting mask, the aggregate record and the capability dispatch; "no row"
// for setting ids whose handlers the tables do not hold.
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

struct DriverContext;

LONG ApiGetCaps(DrvApiHandle handle, DWORD id, void *buffer);
// The same with the number of entries that a list's buffer holds (the
// aggregate knows it; applications never say).
LONG ApiGetCapsBounded(DrvApiHandle handle, DWORD id, void *buffer, DWORD capacity);
LONG ApiSetStatus(DrvApiHandle handle, DWORD id, void *structure, BYTE *changedMap, DWORD version);
LONG ApiGetStatus(DrvApiHandle handle, DWORD id, void *structure, DWORD version);

// Capabilities 0x40000 and 0x50000.
LONG ApiCapabilityUserStamps(DriverContext *context);
LONG ApiCapabilityHeaderFooterLock(DriverContext *context);
