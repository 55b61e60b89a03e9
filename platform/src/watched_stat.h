// Stats of host files that are asked for again and again: a printer's record
// at every spooler call on its handle, a registry key at every open, a
// profile file at every read. A path found unchanged many times in a row is
// put on the process's watch list (change_watch.h); while nothing watched has
// changed since, its last stat is the answer: one read of the watch list
// instead of a walk of the whole path. Nothing is answered stale: a change by
// any process moves the watch list's generation before the changing call
// returns, and the next call stats again.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "plat/change_stamps.h"

namespace plat {

// stat(2) of `path`, noted for the recordings open on this thread: 0, or -1
// with errno set. `seenAt` (when asked) gets the host time taken before the
// stat the answer comes from.
int WatchedStat(const std::string &path, struct stat &st, int64_t *seenAt = nullptr);

// stat(2) of `path` as the stat scope open on this thread has it (taken
// now, and kept by the scope, when it has none yet), not noted for the
// recordings; without a scope, a plain stat.
int ScopedStat(const std::string &path, struct stat &st);
// The stat scope open on this thread (each outermost scope has its own
// number), or 0.
uint64_t StatScopeId();

// The watch list's generation as the scope open on this thread read it,
// while neither this process's writes nor the machine have moved since:
// the piece of work sees the watch list as it first looked, as it sees its
// stats. False without a scope or a good reading.
bool ScopeWatchKept(uint64_t &generation);
// Keeps a reading of the watch list for the scope open on this thread,
// taken under the given counts (read before the watch list was).
void ScopeWatchKeep(uint64_t generation, uint64_t localWrites, uint64_t machine);

}  // namespace plat
