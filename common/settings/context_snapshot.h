// What the load pass of a new context left, kept per process: a creation
// that starts from the same state (the same printer and access, the same
// model image, the same work area, item rows and constants) while nothing
// the kept pass read has changed copies what it left instead of running it.
//
// "Nothing changed" is the platform's recording of the pass
// (plat/change_stamps.h): every file it read still carries the stamp it had,
// this process has written nothing since, and the pass read nothing the
// platform cannot stamp. A pass that wrote, that took memory of its own
// (font lists, saved slots, plug-in connections) or that changed a
// setting-hook's state is never kept. A deliverable's own record of the
// work area, made before the load, is carried as bytes while its steps say
// it holds no address (ContextBuildSteps::ownRecordPlain); else a context
// with such a record is never served.
#pragma once

#include <vector>

#include "plat/base.h"

struct DriverContext;
struct ContextBuildSteps;
struct WorkArea;

// Puts into a new context what the last load from the same state left,
// when nothing that load read has changed since: the context takes its
// listed image and gets an evaluator stack of its own. 1 when served, 0
// when no kept load stands for it, -1 when the context cannot be made.
int ContextSnapshotTake(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps);
// Loads a new context's model and settings under a recording, and keeps
// what the load left for later creations. `prepare` loads the model image
// and the evaluator stack; `load` sets context->settings (the default
// settings and the stored items). Either returns false when the context
// cannot be made.
bool ContextSnapshotLoad(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps,
                         bool (*prepare)(DriverContext *context),
                         bool (*load)(DriverContext *context, WORD creationMode, const ContextBuildSteps *steps));

// Drops every kept load (tests; a process that changed what no file shows).
void ContextSnapshotForgetAll();
// How many creations were served from a kept load (tests, benchmarks).
DWORD ContextSnapshotHits();

// A context's own state as bytes, its addresses left out: its plain
// fields, the work area (font lists by reference), the setting hooks with
// their states and the model constants. Two contexts in equal states give
// equal bytes.
struct ContextPlainState {
  std::vector<BYTE> context, work, hooks, constants;
  bool operator==(const ContextPlainState &) const = default;
};
void ContextPlainStateOf(const DriverContext *context, ContextPlainState &out);
// Whether the context's state gives these bytes, without building them.
bool ContextPlainStateMatches(const DriverContext *context, const ContextPlainState &state);
// Puts the plain bytes of a work area into one, its addresses
// (and its font lists' memory) as it has them.
void ContextPlainWorkPut(WorkArea *work, const std::vector<BYTE> &plain);
