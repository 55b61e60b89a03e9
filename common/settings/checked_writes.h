// Checked writes of items: values held against the compiled rules of the
// model.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Runs the rule list of the item's keyword; 0 when the item or its keyword
// is missing, else the page id of the first page action reached (0 when
// none was).
DWORD ItemRunRules(DriverContext *context, WORD itemId);

// Whether the item may take the value under the current settings: 1 allowed,
// 0 rejected, 2 an internal item, 3 an item without a keyword of a value kind.
int ItemValueAllowed(WORD itemId, ULONG_PTR value, DriverContext *context);

// The simple twins used by the public-field checks: the option list and the
// first condition of the item's keyword only. Codes as above.
int ItemValueAllowedSimple(WORD itemId, ULONG_PTR value, DriverContext *context);
// Checks the value the item holds and corrects the item when the model
// rejects it; 2 or 3 as above, else 1 (or 0 when a value-mapped item has no
// usable entry for the value).
int ItemSetCheckedSimple(WORD itemId, ULONG_PTR value, DriverContext *context);
