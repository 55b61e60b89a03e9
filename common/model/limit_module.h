// The print-type and value-limit module (row 9 of the hook table, the last
// one, so it sees every event that no earlier row answered): clamps a few
// adjustment items to the model's limits, keeps the separation-sheet cycle
// in step with the copies, and answers queries of the settings library and
// of the user interface.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ValueLimitRow;

// Clamps the item, read as 16-bit signed, into every row of the value-limit
// table that names it, by the display unit. Always 0.
DWORD LimitClampItem(DriverContext *context, WORD itemId);
// The same over the given table (ended by item 0).
DWORD LimitClampItemOver(DriverContext *context, WORD itemId, const ValueLimitRow *table);
// qdmSeparationSheetCycle = dmCopies when the copies are above 0.
void LimitSyncSeparationCycle(DriverContext *context);
// 1 when dmCopies is below qdmSeparationSheetCycle (16-bit signed), else 0.
DWORD LimitCopiesBelowCycle(DriverContext *context);
// The module's judge-hook items: 1445 as above, the others 0.
DWORD LimitJudgeValue(DriverContext *context, WORD itemId);
