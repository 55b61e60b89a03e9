// The options of a control's keyword that the page shows: those without a
// condition and those whose hide condition does not hold. Text, icon and
// picture controls walk them in list order.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;

// The next shown option after `after` (null: from the first option) with
// its value id; null at the end of the list, where the value id is 0.
const void *CtlNextShownOption(DriverContext *context, const MdImKeyword *keyword, const void *after, WORD *id);
