// The chapter load of a context (the pass of the chapter items with the
// table it ends with, and the limits) kept per process. Each application
// handle loads the chapters into a new context; a context that starts the
// load from the same state as the kept one (the same printer and access,
// model image, settings, work area, setting hooks and chapter table) takes
// what that load left while nothing it read has changed: every file still
// carries its stamp and this process has written nothing since
// (plat/change_stamps.h). A load that wrote, or changed anything of the
// context beyond its settings, its work area, the marks of the chapter
// items and the chapter table, is never kept.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Runs `load` (which returns the load's result) or puts in what the kept
// load from the same state left; the result either way.
int ChapterLoadKept(DriverContext *context, int (*load)(DriverContext *context));

// How many loads were answered from the kept one (tests, benchmarks).
DWORD ChapterLoadsKept();
// Drops the kept load (tests).
void ChapterLoadForget();
