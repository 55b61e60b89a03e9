// Recordings of what a piece of work read of the machine (plat/change_stamps.h).
#include "plat/change_stamps.h"

#include <cerrno>
#include <atomic>
#include <new>
#include <unordered_map>
#include <vector>

#include "change_stamps_note.h"
#include "change_watch.h"
#include "file_stamp.h"
#include "plat/local_writes.h"
#include "watched_stat.h"

namespace plat {

namespace {

std::atomic<uint64_t> g_machineGeneration{0};

struct Seen {
  std::string path;
  int error = 0;  // 0: there, with `stamp`; else the errno of the failed stat
  FileStamp stamp;
};

}  // namespace

struct ChangeStamps {
  ChangeStamps *outer = nullptr;
  bool open = true;
  // Set when the work read what no stamp vouches for, saw a file change
  // while it ran, or saw a file too fresh for its stamp to prove anything.
  bool unusable = false;
  int64_t startedAt = 0;  // before any of the stats it holds
  uint64_t localWrites = 0;
  uint64_t machine = 0;
  std::vector<Seen> files;
  std::unordered_map<std::string, size_t> index;
  // The watch generation its files were last verified at (0: not watched):
  // while nothing watched has moved since, they need no stat.
  mutable std::atomic<uint64_t> watched{0};
  mutable std::atomic<unsigned> verified{0};  // verifications by stat so far
  mutable std::atomic<uint64_t> lastScope{0};  // the stat scope of the last one
};

[[gnu::tls_model("initial-exec")]] thread_local ChangeStamps *t_changeRecording = nullptr;

namespace {

// A file's stamp now; `scoped`: as the stat scope open on this thread saw
// it first.
bool SeenNow(const std::string &path, int &error, FileStamp &stamp, bool scoped = false) {
  struct stat st;
  if ((scoped ? ScopedStat(path, st) : ::stat(path.c_str(), &st)) != 0) {
    error = errno ? errno : ENOENT;
    return false;
  }
  error = 0;
  stamp = StampOf(st);
  return true;
}

void Add(ChangeStamps *r, const std::string &path, int error, const FileStamp &stamp) {
  if (error == 0 && !StampSettled(stamp, r->startedAt)) r->unusable = true;
  auto [it, added] = r->index.try_emplace(path, r->files.size());
  if (added) {
    r->files.push_back(Seen{path, error, stamp});
    return;
  }
  // One file seen two ways in one piece of work: it changed under it.
  const Seen &first = r->files[it->second];
  if (first.error != error || (error == 0 && !(first.stamp == stamp))) r->unusable = true;
}

}  // namespace

void NoteStatSlow(const std::string &path, int rc, const struct stat *st) {
  // The reader goes on to report its own failure from errno.
  const int saved = errno;
  int error = 0;
  FileStamp stamp;
  if (rc == -2) {
    SeenNow(path, error, stamp);
  } else if (rc != 0) {
    error = errno ? errno : ENOENT;
  } else {
    stamp = StampOf(*st);
  }
  for (ChangeStamps *r = t_changeRecording; r; r = r->outer) Add(r, path, error, stamp);
  errno = saved;
}

void NoteFdSlow(const std::string &path, int fd) {
  const int saved = errno;
  struct stat st;
  NoteStatSlow(path, ::fstat(fd, &st), &st);
  errno = saved;
}

void NoteUnstampedSlow() {
  for (ChangeStamps *r = t_changeRecording; r; r = r->outer) r->unusable = true;
}

void NoteMachineChange() { g_machineGeneration.fetch_add(1, std::memory_order_acq_rel); }

uint64_t MachineGeneration() { return g_machineGeneration.load(std::memory_order_acquire); }

ChangeStamps *ChangeStampsStart() {
  auto *r = new (std::nothrow) ChangeStamps;
  if (!r) return nullptr;
  r->startedAt = HostNowNs();
  r->localWrites = LocalWriteGeneration();
  r->machine = MachineGeneration();
  r->outer = t_changeRecording;
  t_changeRecording = r;
  return r;
}

void ChangeStampsStop(ChangeStamps *stamps) {
  if (!stamps || !stamps->open) return;
  stamps->open = false;
  // Changes made by the work itself are not vouched for: whatever it wrote
  // may have been read back from the platform's own caches.
  if (LocalWriteGeneration() != stamps->localWrites || MachineGeneration() != stamps->machine)
    stamps->unusable = true;
  // Unlinks it, wherever it stands in this thread's chain.
  for (ChangeStamps **p = &t_changeRecording; *p; p = &(*p)->outer) {
    if (*p == stamps) {
      *p = stamps->outer;
      break;
    }
  }
  // A file missing from a folder whose stamp is kept stays missing while
  // that stamp holds: adding an entry moves the folder's times.
  std::vector<Seen> kept;
  kept.reserve(stamps->files.size());
  for (Seen &seen : stamps->files) {
    if (seen.error == ENOENT) {
      size_t slash = seen.path.rfind('/');
      auto parent = slash == std::string::npos ? stamps->index.end() : stamps->index.find(seen.path.substr(0, slash));
      if (parent != stamps->index.end() && stamps->files[parent->second].error == 0) continue;
    }
    kept.push_back(std::move(seen));
  }
  stamps->files = std::move(kept);
  stamps->index.clear();
}

namespace {

// `watchNow`: the watch list's generation as read for this check, 0 until
// it is read (a recording that is not watched does not read it).
bool Unchanged(const ChangeStamps *stamps, uint64_t &watchNow) {
  if (!stamps || stamps->open || stamps->unusable) return false;
  if (LocalWriteGeneration() != stamps->localWrites || MachineGeneration() != stamps->machine) return false;
  const uint64_t watched = stamps->watched.load(std::memory_order_acquire);
  if (watched != 0) {
    if (watchNow == 0) watchNow = ChangeWatchNow();
    if (watchNow == watched) return true;
  }
  // Watched before the stats: a change made after them is noted. Watching
  // costs a system call for every folder on the way to each file, more than
  // the stats it spares at one check: a recording checked once only (as in
  // the first piece of work of a process) pays for its stats alone, and is
  // watched from its second verification on.
  // Checks inside one stat scope (one context creation) count as one: a
  // recording made and checked again within a single piece of work is not
  // one that is asked for again and again.
  uint64_t generation = 0;
  const uint64_t scope = StatScopeId();
  const bool counts = scope == 0 || stamps->lastScope.exchange(scope, std::memory_order_relaxed) != scope;
  if (counts && stamps->verified.fetch_add(1, std::memory_order_relaxed) > 0) {
    std::vector<std::string> paths;
    paths.reserve(stamps->files.size());
    for (const Seen &seen : stamps->files) paths.push_back(seen.path);
    generation = ChangeWatchArm(paths);
  }
  // The scope's stats are older than a watch placed now, and a change made
  // between them would go unseen: a check that arms stats anew.
  const bool scoped = generation == 0;
  for (const Seen &seen : stamps->files) {
    int error = 0;
    FileStamp stamp;
    SeenNow(seen.path, error, stamp, scoped);
    if (error != seen.error || (error == 0 && !(stamp == seen.stamp))) return false;
  }
  stamps->watched.store(generation, std::memory_order_release);
  return true;
}

}  // namespace

bool ChangeStampsUnchanged(const ChangeStamps *stamps) {
  uint64_t watchNow = 0;
  return Unchanged(stamps, watchNow);
}

bool ChangeStampsAllUnchanged(const ChangeStamps *const *stamps, size_t count) {
  uint64_t watchNow = 0;
  for (size_t i = 0; i < count; ++i)
    if (!Unchanged(stamps[i], watchNow)) return false;
  return true;
}

void ChangeStampsFree(ChangeStamps *stamps) {
  if (!stamps) return;
  if (stamps->open) ChangeStampsStop(stamps);
  delete stamps;
}

void ChangeStampsReplay(const ChangeStamps *kept) {
  for (ChangeStamps *r = t_changeRecording; r; r = r->outer) {
    if (!kept || kept->unusable) {
      r->unusable = true;
      continue;
    }
    for (const Seen &seen : kept->files) Add(r, seen.path, seen.error, seen.stamp);
  }
}

bool ChangeStampsReuse(const ChangeStamps *kept) {
  if (!kept || !ChangeStampsUnchanged(kept)) return false;
  ChangeStampsReplay(kept);
  return true;
}

size_t ChangeStampsFileCount(const ChangeStamps *stamps) { return stamps ? stamps->files.size() : 0; }

bool ChangeStampsRecording() { return t_changeRecording != nullptr; }

}  // namespace plat
