// The aggregate capability record (VORNDrvGetCaps 0x80000001) and its
// release (0x80000002).
#pragma once

#include "exclude/include/vornexc.h"
#include "plat/base.h"

// The record's address as the 32-bit answer, or 0 (error 100).
LONG ApiGetAllCaps(DrvApiHandle handle);
// Frees a record this library issued and has not released yet, with every
// list it points to; anything else is left alone. Always 1.
LONG ApiFreeAllCaps(void *address);
// Records issued and not released (tests).
int ApiIssuedRecordCount();
