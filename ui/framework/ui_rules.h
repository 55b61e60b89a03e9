// The rule walk of the user interface: a rule may ask for a page refresh
// through the built-in function item instead of setting it.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImTransactEntry;

constexpr WORD kItemBuiltInFunc = 1047;  // wdmBuiltInFunc

// 0, or the item id of the first kind-1 action reached (which ends the walk).
WORD UiMdWalkRules(const MdImTransactEntry *first, DriverContext *context);
// Runs a refresh kind: 1, 3, 4 the paper change, 2 the change-mask bit of
// a full refresh, any other value offered to the hook modules' commands.
void UiRefreshKind(DriverContext *context, DWORD kind);
