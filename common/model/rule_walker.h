// Rule walker: runs a keyword's Transact rule, whose entries pair a
// condition with a list of actions that set items or jump to a page, to
// repair the settings after a change.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct MdImKeyword;
struct MdImTransactEntry;

struct MdImActionEntry;
// A deliverable's own handling of an action; true when it took the action.
using MdActionHook = bool (*)(DriverContext *context, const MdImActionEntry *action);

// 0, or the page id of the first page action reached (which ends the walk).
WORD MdWalkRules(const MdImTransactEntry *first, DriverContext *context);
// The same walk offering each setting action to the hook first.
WORD MdWalkRulesWith(const MdImTransactEntry *first, DriverContext *context, MdActionHook hook);
// Both below walk through the installed variant (settings_variants.h).
// The first Transact rule of the keyword's Exclusive record; 0 without one.
WORD MdRunRules(const MdImKeyword *keyword, DriverContext *context);
// The same for the Exclusive record with that symbol number.
WORD MdRunCondNodeRules(WORD symbol, WORD unused, DriverContext *context);
