// The context's change masks: one beside each of the three history levels,
// then the current mask. Bits 16-20 and 24 are change groups raised by item
// writes, bit 26 records that the user paper sizes were loaded, and the low
// 16 bits hold one value that a new low value replaces as a whole.
#pragma once

#include "plat/base.h"

struct DriverContext;

constexpr DWORD CHANGE_MASK_LOW_VALUE = 0x0000FFFF;
constexpr DWORD CHANGE_MASK_FREE_SIZES_LOADED = 0x04000000;
constexpr DWORD CHANGE_MASK_HISTORY_BITS = 0xF0000000;  // cleared in every level
constexpr int CHANGE_MASK_CURRENT = 3;

// 0 clears the current mask; otherwise a low value replaces the low half and
// the bits are or-ed in. Returns the new mask.
DWORD ChangeMaskSet(DriverContext *context, DWORD bits);
DWORD ChangeMaskGet(DriverContext *context);
// Clears the bits in the current mask; bits 28-31 in the history masks too.
void ChangeMaskClear(DriverContext *context, DWORD bits);

void LastImportStatusSet(DriverContext *context, DWORD status);
DWORD LastImportStatus(DriverContext *context);
