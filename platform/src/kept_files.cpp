#include "kept_files.h"

#include <errno.h>

#include <atomic>

#include "change_watch.h"
#include "plat/local_writes.h"

namespace plat {

std::shared_ptr<const void> KeptFilesCore::Get(const std::string &path, const struct stat &st, int64_t seenAt,
                                               Parser parse, KeptFailure &failure) {
  failure = KeptFailure::kNone;
  std::shared_ptr<const void> previous;
  std::string previousBytes;
  bool unsettled = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = kept_.find(path);
    if (it != kept_.end()) {
      const Kept &k = it->second;
      if (k.stamp == StampOf(st) && (k.settled || (k.watched != 0 && ChangeWatchQuiet(k.watched)))) return k.parsed;
      unsettled = !k.settled;
      previous = it->second.parsed;
      previousBytes = it->second.bytes;
    }
  }
  Kept fresh;
  bool opened = false;
  // The read takes its own stamp after this moment: the bytes it gets are
  // settled when the file had not changed for the settle time by then, even
  // when the caller's stat was older (a watched path keeps the time it was
  // last stat-ed for as long as it stays quiet).
  const int64_t readAt = HostNowNs();
  // A file asked for again before it settled is watched before it is read:
  // a change after this moment, by any process, moves the generation.
  if (unsettled) fresh.watched = ChangeWatchArm({path});
  if (!ReadStamped(path, fresh.bytes, fresh.stamp, &opened)) {
    int err = errno;
    Forget(path);
    failure = opened ? KeptFailure::kRead : KeptFailure::kOpen;
    errno = err;
    return nullptr;
  }
  if (previous && previousBytes == fresh.bytes) {
    fresh.parsed = std::move(previous);
  } else if (!parse(fresh.bytes, fresh.parsed)) {
    Forget(path);
    failure = KeptFailure::kParse;
    return nullptr;
  }
  fresh.settled = StampSettled(fresh.stamp, readAt > seenAt ? readAt : seenAt);
  std::shared_ptr<const void> parsed = fresh.parsed;
  std::lock_guard<std::mutex> hold(lock_);
  if (kept_.size() >= kMaxKept) kept_.clear();
  kept_[path] = std::move(fresh);
  return parsed;
}

void KeptFilesCore::Forget(const std::string &path) {
  std::lock_guard<std::mutex> hold(lock_);
  kept_.erase(path);
}

void KeptFilesCore::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  kept_.clear();
}

}  // namespace plat

namespace plat {
namespace {
std::atomic<uint64_t> g_localWrites{0};
}  // namespace

uint64_t LocalWriteGeneration() { return g_localWrites.load(std::memory_order_acquire); }
void NoteLocalWrite() { g_localWrites.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace plat
