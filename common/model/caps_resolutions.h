// Lookups in the model's resolution-code table for the capability answers
// and the resolution lock.
#pragma once

#include "plat/base.h"

struct ResolutionCodeRow;

// The row of a resolution code; null for code 0 or a code without a row.
const ResolutionCodeRow *ResolutionRowById(WORD code);
// The code of the first row with both values; 0 when either is 0 or none.
WORD ResolutionIdOf(WORD x, WORD y);
// The code of the first row with that x; 0 when none.
WORD ResolutionIdOfX(WORD x);
// The code of the first row after the given code's row with that x; 0 when
// none or when the code has no row.
WORD ResolutionNextIdOfX(WORD x, WORD code);
