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

}  // namespace plat
