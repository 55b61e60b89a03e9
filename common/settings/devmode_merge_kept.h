// A devmode merge kept per process. A device is enabled for every job with
// a new context and the job's devmode; a merge that starts from the same
// state as the kept one (the same printer and access, model image, merge
// steps and flags, caller's bytes, settings and its copies, work area,
// setting hooks, constants and item marks) takes what that merge left while
// nothing it read has changed: every file still carries its stamp and this
// process has written nothing since (plat/change_stamps.h). A merge that
// wrote, that took memory of its own or changed anything of the context
// beyond its settings buffers, work area, constants and item marks is never
// kept; nor is one of a context with a deliverable's record, an application
// state, chapters, saved slots or pages of its own. A merge is recorded for
// keeping only when the same call (printer, steps, flags, caller's bytes)
// comes a second time: the recording costs many times the merge.
//
// The item rows are not compared whole: in the deliverable that keeps its
// merges (the rendering library) a row changes after it is made only in
// its change mark, which no merge reads (settings/item_mark_replay.h), and
// in the stamp class a stamp transfer gives the stamp items, which is
// compared. Debug builds check every row of a context a kept merge serves.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct DmMergeSteps;

// DmMergeWith, or what the kept merge from the same state left; the
// merge's result either way.
int DmMergeKept(const DmMergeSteps *steps, DriverContext *context, const BYTE *devmode, DWORD flags);

// How many merges were answered from a kept one (tests, benchmarks).
DWORD DmMergesKept();
// Drops the kept merges (tests).
void DmMergeForget();
