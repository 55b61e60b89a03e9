// Resolved host paths kept per process. A kept resolution is taken again
// when what decided it is unchanged:
//   - components found under their own spelling: the host path still stats
//     (the stat the reader needs anyway);
//   - a component found by a scan, or the first one missing: the folder it
//     was looked for in has the stamp it had before it was looked at (an
//     entry added, removed or renamed there moves the folder's times).
// The platform's own changes of folders drop everything kept.
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "file_stamp.h"
#include "files_internal.h"
#include "plat/local_writes.h"
#include "plat/machine.h"
#include "change_stamps_note.h"
#include "watched_stat.h"

namespace plat {
namespace {

struct Resolved {
  HostPath host;
  std::vector<FolderCheck> folders;
  uint64_t generation = 0;
};

constexpr size_t kMaxKept = 256;

std::mutex g_lock;
std::unordered_map<WString, Resolved> g_kept;
std::atomic<uint64_t> g_generation{1};

void ForgetAll() {
  g_generation.fetch_add(1);
  std::lock_guard<std::mutex> hold(g_lock);
  g_kept.clear();
}

bool FolderUnchanged(const FolderCheck &check) {
  struct stat st;
  return WatchedStat(check.dir, st) == 0 && StampOf(st) == check.stamp;
}

}  // namespace

void ForgetResolvedPaths() { ForgetAll(); }

FolderChangeNote::~FolderChangeNote() {
  ForgetAll();
  NoteLocalWrite();
}

namespace {

// The stat of a complete path, through statx when the caller asks for it.
bool StatComplete(const std::string &host, struct stat &st, struct statx *sx) {
  if (!sx) return WatchedStat(host, st) == 0;
  const int rc = StatxFollow(host, *sx);
  if (rc == 0) st = StatOfStatx(*sx);
  NoteStat(host, rc, &st);
  return rc == 0;
}

}  // namespace

HostPath ResolveHostPathKept(const WString &key, const WinPath &path, struct stat &st, bool &exists,
                             struct statx *sx) {
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] { MachineOnReload(ForgetAll); });
  exists = false;
  const uint64_t generation = g_generation.load();
  Resolved kept;
  bool found = false;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_kept.find(key);
    if (it != g_kept.end() && it->second.generation == generation) {
      kept = it->second;
      found = true;
    }
  }
  if (found) {
    bool valid = true;
    for (const FolderCheck &check : kept.folders) valid = valid && FolderUnchanged(check);
    if (valid && kept.host.complete()) valid = exists = StatComplete(kept.host.host, st, sx);
    if (valid) return kept.host;  // a complete path that no longer stats is resolved again
  }
  const int64_t seenAt = HostNowNs();
  Resolved fresh;
  fresh.generation = generation;
  LeafStat leaf;
  fresh.host = ResolveHostPath(path, &fresh.folders, &leaf);
  if (fresh.host.complete() && leaf.known) {
    st = StatOfStatx(leaf.sx);
    if (sx) *sx = leaf.sx;
    NoteStat(fresh.host.host, 0, &st);
    exists = true;
  } else if (fresh.host.complete()) {
    exists = StatComplete(fresh.host.host, st, sx);
  }
  bool keep = true;
  for (const FolderCheck &check : fresh.folders) keep = keep && check.stamped && StampSettled(check.stamp, seenAt);
  std::lock_guard<std::mutex> hold(g_lock);
  if (!keep) {
    g_kept.erase(key);
  } else {
    if (g_kept.size() >= kMaxKept) g_kept.clear();
    g_kept[key] = std::move(fresh);
    return g_kept[key].host;
  }
  return fresh.host;
}

}  // namespace plat
