// Computed condition items 743-934: facts the data file's rules need that
// follow from several settings at once. They are never read from storage;
// each is computed from the current settings whenever it is asked.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 0 or 1; ids outside 743-902 and ids without a predicate give 0.
DWORD CondEvaluate(DriverContext *context, DWORD itemId);
// How many ids of 743-902 have a predicate.
int CondPredicateCount();
