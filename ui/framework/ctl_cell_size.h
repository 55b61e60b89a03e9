// Cell sizes of the owner-drawn lists.
#pragma once

#include "plat/base.h"

struct CellSizeRow;

// The first row of the cell-size table for the control id; null when none.
const CellSizeRow *CtlCellSize(WORD controlId);
