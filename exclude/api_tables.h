// The capability and setting tables that the dispatch and the set and get
// cores work through. Each row names an id with its handlers; ids without
// a row are answered "no row" by the exports.
#pragma once

#include "plat/base.h"

struct ApiCapabilityRow;
struct ApiSettingRow;

// The row of an id, or none.
const ApiCapabilityRow *ApiCapabilityRowFor(DWORD id);
const ApiSettingRow *ApiSettingRowFor(DWORD id);
// The rows of 0x30000, 0x40000 and 0x50000, found at every level.
const ApiCapabilityRow *ApiSpecialCapabilityRows(int *count);
