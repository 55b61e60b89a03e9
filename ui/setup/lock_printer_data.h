// The administrator's locked values in printer data, the packed lock bits,
// and the section-name filter of the interface library's INI calls.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Writes the values of every active lock in table order; 1 when all were
// written (also when no lock is active), 0 at the first failed write.
int LockWritePrinterData(HANDLE printer, DriverContext *context);
// The packed lock byte of item 10418 ("qdmLock000InfoBit") or 10426
// ("qdmLock001InfoBit"); 1 when it was read.
int LockReadInfoBits(HANDLE printer, BYTE *bits, WORD itemId);
// Every '[' and ']' becomes ',' (no double-byte skipping); null for null.
LPWSTR IniSanitizeSectionNoDbcs(LPWSTR section);

// Bytes of the two text blocks, terminator included.
constexpr DWORD kLockTextBlockBytes = 260;
