// Paper setters that a paper change re-applies (the devmode's paper
// geometry) and the user paper slots it loads.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Apply an input or output paper choice to the item and the devmode (null:
// the context's own), swapping a free-size slot for landscape.
BOOL DmApplyPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);
BOOL DmApplyOutPaperSizeOriented(DWORD paperId, WORD itemId, DriverContext *context, BYTE *devmode);

// Loads user paper slot n (0-9) into the context.
int FreeSizeLoad(DriverContext *context, int n);

// Whether sorting can be chosen: the enabled values of the sort type hold
// more than the single value 0.
BOOL CollateIsAvailable(DriverContext *context);
