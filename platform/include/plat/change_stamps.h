// What a piece of work read of the machine, to tell later, with one stat per
// file it read, that doing it again would read the same. A thread opens a
// recording, does the work through the platform, and closes it; the
// recording notes every host file the platform looked at for that thread
// (its stamp, or that it was missing), this process's change count and the
// machine's generation. It stays unchanged while none of them has moved.
//
// Nothing the recording vouches for may be stale: a file changed by another
// process moves its stamp (a new inode, size, or change time, which a writer
// cannot put back), and a file whose stamp was taken within the settle time
// of a change is never vouched for. Work that read the clock, or anything
// else the platform cannot stamp, is never vouched for either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plat/base.h"

namespace plat {

struct ChangeStamps;

// Starts a recording on this thread (recordings nest: the inner one's notes
// also go to the outer one). Null when out of memory.
ChangeStamps *ChangeStampsStart();
// Ends the recording (the innermost one open on this thread).
void ChangeStampsStop(ChangeStamps *stamps);
// True while every file is as it was read, nothing in this process changed
// the machine since the recording began, and the work read nothing the
// platform cannot stamp. Costs one stat per distinct file.
bool ChangeStampsUnchanged(const ChangeStamps *stamps);
// ChangeStampsUnchanged of every one of `count` recordings (false at the
// first that fails), with the watch list read once for them all.
bool ChangeStampsAllUnchanged(const ChangeStamps *const *stamps, size_t count);
void ChangeStampsFree(ChangeStamps *stamps);
// A recording owned by the one who keeps it.
struct ChangeStampsFreer {
  void operator()(ChangeStamps *stamps) const { ChangeStampsFree(stamps); }
};
using ChangeStampsHeld = std::unique_ptr<ChangeStamps, ChangeStampsFreer>;
// Work answered from a kept result instead of being done again: the
// recordings open on this thread take the files the kept result's
// recording holds, as if the work had read them now (null, or one that
// vouches for nothing, makes them vouch for nothing).
void ChangeStampsReplay(const ChangeStamps *kept);
// Whether a kept result may be given again: its recording exists and is
// unchanged, and then it is replayed into the recordings open now.
bool ChangeStampsReuse(const ChangeStamps *kept);
// How many distinct files a recording holds (for tests and benchmarks).
size_t ChangeStampsFileCount(const ChangeStamps *stamps);
// True while a recording is open on this thread: work that answers from
// what it kept of an earlier read, rather than reading, would hide those
// files from it.
bool ChangeStampsRecording();

// How many stats of often-asked files (printer records, registry keys,
// profile files) were answered from the watch list instead of the file
// system (for tests and benchmarks).
uint64_t WatchedStatHits();

// Moves with every change of the machine's in-process state that no file
// stamp shows: a reload of the machine, an environment variable set.
uint64_t MachineGeneration();

// What the platform answers a printer handle by: its printer and the access
// it was opened with; empty for anything that is not an open printer handle.
// Two handles of one key get the same answers.
std::string PrinterHandleKey(HANDLE printer);

}  // namespace plat
