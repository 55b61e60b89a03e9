// The devmode merges of the application interface, the margin reset and
// the resolution rules that the devmode output and the set core share.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;

// The data-file node that governs an item: its control's node on a page
// whose flags have 0x1 or 0x20 and whose own condition does not hold,
// otherwise the item's own keyword node; none when neither exists.
const MdImKeyword *ApiFindConstraintNode(WORD itemId, DriverContext *context);

// Merges a devmode (or, without one, the context's own devmode part) into
// the context, keeping the custom paper size it carries.
void ApiMergeDevmode(DriverContext *context, const BYTE *devmode);
// The same, keeping the finishing types whose rules allow them, and
// qdmAdjustMode; dmCollate follows qdmFuncSelectSort.
void ApiMergeKeepFinishing(DriverContext *context, const BYTE *devmode);
// Shift direction to its data-file default; the margin, crop and creep
// items to 0.
void ApiResetMargins(DriverContext *context);
void ApiMarginResetIfOff(DriverContext *context);

// How qdmDstResolutionW takes its value: 0 a list, 1 a number, -1 neither.
int ApiResolutionForm(DriverContext *context);
void ApiRunResolutionRules(DriverContext *context);
bool ApiPaperFitsResolution(DriverContext *context);
bool ApiNeedsResolutionFallback(DriverContext *context);
