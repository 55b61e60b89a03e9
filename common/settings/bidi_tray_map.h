// Device tray codes of the bidirectional answers and the driver's tray
// values they stand for.
#pragma once

#include "plat/base.h"

struct BidiItemCodeRow;

// The value of the first row with the code; 0 when absent or no table.
DWORD BidiMapCode(const BidiItemCodeRow *table, DWORD code);
// The model's table, or the default one when the model's first row is
// empty.
const BidiItemCodeRow *BidiPickTable(const BidiItemCodeRow *model, const BidiItemCodeRow *fallback);
// The driver tray value (dmDefaultSource) of a device tray code.
DWORD BidiMapTrayCode(DWORD code);
