// When a line of a settings summary is shown: the conditions keyed by the
// line's label, in the order the summary applies them.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Occurrences of the counted labels reached so far in one build.
struct StatusOccurrences {
  BYTE seen[16] = {};
};

// True when the value conditions (equal items, occurrences, shift
// direction, media type, OS kind) leave out the entry with that label and
// value-control symbol.
bool StatusValueLeavesOut(DriverContext *context, WORD label, WORD valueSymbol, StatusOccurrences &occurrences);
// The item whose text an empty version line stands for; 0 for other labels.
WORD StatusVersionItem(WORD label);
// True when the data-file keyword paired with the label hides its line.
bool StatusKeywordHides(DriverContext *context, WORD label);
