// Kernel notes of changes to host files, so that a recording whose files
// were all verified once need not stat them again until something changed.
// One watch list per process: a change to any watched file, to the entries
// of a watched folder, or to a name on the way to one, moves the one
// generation every armed recording compares with. A move only costs the
// recordings one round of stats, after which they are armed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Watches every path (absolute host paths, as they were stat-ed; a folder
// for any change of its entries, a file for any change of its bytes or
// attributes) and, on the way to each, the name of the next step in every
// folder (a missing path: up to the last folder there is). Returns the
// generation to compare with (taken before the first watch was placed, so a
// change made while arming counts), or 0 when the paths cannot all be
// watched (no kernel support, a symbolic link on a path, too many watches);
// the caller then verifies its files by stat every time.
uint64_t ChangeWatchArm(const std::vector<std::string> &paths);

// True while nothing watched has changed since `generation` (non-zero).
bool ChangeWatchQuiet(uint64_t generation);
// The generation now, with every queued note taken; 0 without a watch list.
// Several recordings are compared with one answer.
uint64_t ChangeWatchNow();

}  // namespace plat
