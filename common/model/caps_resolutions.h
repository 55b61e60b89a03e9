// Lookups in the model's resolution-code table for the capability answers
// and the resolution lock.
#pragma once

#include "plat/base.h"

struct ResolutionCodeRow;

// The row of a resolution code; null for code 0 or a code without a row.
const ResolutionCodeRow *ResolutionRowById(WORD code);
