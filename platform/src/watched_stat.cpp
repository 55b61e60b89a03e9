// Stats answered from the watch list once a path has proved stable
// (watched_stat.h).
#include "watched_stat.h"

#include <errno.h>

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>

#include "change_stamps_note.h"
#include "change_watch.h"
#include "file_stamp.h"
#include "plat/local_writes.h"
#include "plat/machine.h"
#include "plat/stat_scope.h"

namespace plat {
namespace {

// Watching a path costs about as many system calls as eight stats (one per
// folder on the way): a path is watched once it has been found the same
// this many times in a row, so that paths looked at a few times only (the
// first use of a printer in a process) never pay for it.
constexpr unsigned kWatchAfter = 16;
constexpr size_t kMaxPaths = 256;

struct Seen {
  int rc = 0;
  int err = 0;
  struct stat st {};
  int64_t seenAt = 0;
  unsigned same = 0;        // stats in a row that found it so
  uint64_t generation = 0;  // watched since this generation; 0: not watched
};

struct State {
  std::mutex lock;
  std::unordered_map<std::string, Seen> seen;
};

std::atomic<uint64_t> g_hits{0};
std::atomic<unsigned long> g_scopeHits{0};
std::atomic<uint64_t> g_scopeIds{0};

// The stats of the scope open on this thread, taken while this process's
// writes and the machine stood at the counts kept beside them. Heap-held
// (initial-exec room is small); made by the outermost scope.
struct ScopeStats {
  uint64_t id = 0;
  uint64_t localWrites = 0;
  uint64_t machine = 0;
  std::unordered_map<std::string, Seen> seen;
  // The watch list's generation as this scope last read it, with the
  // counts it was read under (0: not read yet).
  uint64_t watchNow = 0;
  uint64_t watchWrites = 0;
  uint64_t watchMachine = 0;
};
[[gnu::tls_model("initial-exec")]] thread_local ScopeStats *t_scope = nullptr;

int WatchedStatNow(const std::string &path, struct stat &st, int64_t *seenAt);

// The scope's answer for the path, when it holds one still good.
const Seen *ScopeFind(const std::string &path) {
  ScopeStats *scope = t_scope;
  if (!scope) return nullptr;
  const uint64_t writes = LocalWriteGeneration(), machine = MachineGeneration();
  if (scope->localWrites != writes || scope->machine != machine) {
    scope->seen.clear();
    scope->localWrites = writes;
    scope->machine = machine;
    return nullptr;
  }
  auto it = scope->seen.find(path);
  return it == scope->seen.end() ? nullptr : &it->second;
}

void ScopeKeep(const std::string &path, int rc, int err, const struct stat &st, int64_t seenAt) {
  if (ScopeStats *scope = t_scope) scope->seen.insert_or_assign(path, Seen{rc, err, st, seenAt, 0, 0});
}

// Never destroyed: stats may be asked while the process exits.
State &TheState() {
  static State *state = [] {
    auto *s = new State;
    // Another machine root: the kept paths name other files.
    MachineOnReload([] {
      std::lock_guard<std::mutex> hold(TheState().lock);
      TheState().seen.clear();
    });
    return s;
  }();
  return *state;
}

bool SameAs(const Seen &seen, int rc, int err, const struct stat &st) {
  if (seen.rc != rc) return false;
  if (rc != 0) return seen.err == err;
  return StampOf(seen.st) == StampOf(st) && seen.st.st_mode == st.st_mode;
}

int Answer(const std::string &path, const Seen &seen, struct stat &st, int64_t *seenAt) {
  st = seen.st;
  if (seenAt) *seenAt = seen.seenAt;
  errno = seen.err;  // the note of a failed stat takes errno
  NoteStat(path, seen.rc, &st);
  return seen.rc;
}

}  // namespace

int WatchedStat(const std::string &path, struct stat &st, int64_t *seenAt) {
  if (const Seen *kept = ScopeFind(path)) {
    g_scopeHits.fetch_add(1, std::memory_order_relaxed);
    return Answer(path, *kept, st, seenAt);
  }
  if (!t_scope) return WatchedStatNow(path, st, seenAt);
  // Counts taken before the stat: a write made while it runs drops it.
  const uint64_t writes = LocalWriteGeneration(), machine = MachineGeneration();
  int64_t at = 0;
  const int rc = WatchedStatNow(path, st, &at);
  const int err = errno;
  if (seenAt) *seenAt = at;
  if (t_scope->localWrites == writes && t_scope->machine == machine) ScopeKeep(path, rc, err, st, at);
  errno = err;
  return rc;
}

StatScope::StatScope() : outermost_(t_scope == nullptr) {
  if (!outermost_) return;
  t_scope = new (std::nothrow) ScopeStats;
  if (t_scope) {
    t_scope->id = g_scopeIds.fetch_add(1, std::memory_order_relaxed) + 1;
    t_scope->localWrites = LocalWriteGeneration();
    t_scope->machine = MachineGeneration();
  }
}

StatScope::~StatScope() {
  if (!outermost_) return;
  delete t_scope;
  t_scope = nullptr;
}

int ScopedStat(const std::string &path, struct stat &st) {
  if (const Seen *kept = ScopeFind(path)) {
    g_scopeHits.fetch_add(1, std::memory_order_relaxed);
    st = kept->st;
    errno = kept->err;
    return kept->rc;
  }
  if (!t_scope) return ::stat(path.c_str(), &st);
  const uint64_t writes = LocalWriteGeneration(), machine = MachineGeneration();
  const int64_t at = HostNowNs();
  const int rc = ::stat(path.c_str(), &st);
  const int err = rc == 0 ? 0 : errno;
  if (t_scope->localWrites == writes && t_scope->machine == machine) ScopeKeep(path, rc, err, st, at);
  errno = err;
  return rc;
}

uint64_t StatScopeId() { return t_scope ? t_scope->id : 0; }

bool ScopeWatchKept(uint64_t &generation) {
  const ScopeStats *scope = t_scope;
  if (!scope || scope->watchNow == 0) return false;
  if (scope->watchWrites != LocalWriteGeneration() || scope->watchMachine != MachineGeneration()) return false;
  generation = scope->watchNow;
  return true;
}

void ScopeWatchKeep(uint64_t generation, uint64_t localWrites, uint64_t machine) {
  if (ScopeStats *scope = t_scope) {
    scope->watchNow = generation;
    scope->watchWrites = localWrites;
    scope->watchMachine = machine;
  }
}

unsigned long StatScopeHits() { return g_scopeHits.load(std::memory_order_relaxed); }

namespace {

int WatchedStatNow(const std::string &path, struct stat &st, int64_t *seenAt) {
  State &s = TheState();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.seen.find(path);
    if (it != s.seen.end() && it->second.generation != 0) {
      if (ChangeWatchQuiet(it->second.generation)) {
        g_hits.fetch_add(1, std::memory_order_relaxed);
        return Answer(path, it->second, st, seenAt);
      }
      // Something watched changed: proved stable again before it is trusted.
      it->second.generation = 0;
      it->second.same = 0;
    }
  }
  int64_t now = HostNowNs();
  int rc = ::stat(path.c_str(), &st);
  int err = rc == 0 ? 0 : errno;
  bool watch = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.seen.find(path);
    if (it == s.seen.end()) {
      if (s.seen.size() >= kMaxPaths) s.seen.clear();
      it = s.seen.emplace(path, Seen{}).first;
      it->second.rc = rc + 1;  // never the same as this stat
    }
    Seen &seen = it->second;
    if (SameAs(seen, rc, err, st)) {
      ++seen.same;
    } else {
      seen = Seen{rc, err, st, now, 1, 0};
    }
    seen.seenAt = now;
    watch = seen.same >= kWatchAfter;
  }
  if (watch) {
    // Watched first, then stat-ed again: a change after the stat moves the
    // generation the answer is kept for.
    const uint64_t generation = ChangeWatchArm({path});
    struct stat again {};
    const int64_t at = HostNowNs();
    const int rcAgain = generation != 0 ? ::stat(path.c_str(), &again) : -1;
    const int errAgain = rcAgain == 0 ? 0 : errno;
    std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.seen.find(path);
    if (it != s.seen.end()) {
      Seen &seen = it->second;
      seen.same = 0;  // not watchable now: tried again after as many stats
      if (generation != 0 && SameAs(seen, rcAgain, errAgain, again)) {
        seen.generation = generation;
        seen.seenAt = at;
      }
    }
  }
  if (seenAt) *seenAt = now;
  errno = err;  // the note of a failed stat takes errno
  NoteStat(path, rc, &st);
  return rc;
}

}  // namespace

uint64_t WatchedStatHits() { return g_hits.load(std::memory_order_relaxed); }

}  // namespace plat
