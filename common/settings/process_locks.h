// Process-wide locks of the settings library and the spooler queries with
// their per-context cache of printer facts.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// Critical sections 1 and 2 (spin count 4000); other numbers do nothing.
void SyncEnter(int section);
void SyncLeave(int section);

// The spooler's printer information of that level in a new zero-filled
// block (GlobalFree), or null.
void *PrnGetPrinterInfo(HANDLE printer, DWORD level);
// Records server state, printer name, driver name and attributes of the
// printer in the context, where still unknown.
void PrnCacheInfo2(const PRINTER_INFO_2W *info, DriverContext *context);
