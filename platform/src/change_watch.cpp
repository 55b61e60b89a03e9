// The process's watch list of host files (change_watch.h).
#include "change_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <unordered_map>

#include "plat/local_writes.h"
#include "plat/change_stamps.h"
#include "watched_stat.h"

namespace plat {

namespace {

constexpr size_t kMaxWatches = 1024;
constexpr uint32_t kFileMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr uint32_t kFolderMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// Never through a symbolic link: a path through one is not watched whole.
constexpr uint32_t kAddMask = IN_MASK_ADD | IN_DONT_FOLLOW;

struct Interest {
  bool whole = false;           // every change counts (a watched file or folder)
  std::set<std::string> names;  // entries of a folder on the way to a watched path
};

struct WatchState {
  std::mutex lock;
  int fd = -1;
  bool unavailable = false;  // the kernel gave this process no watch list
  bool forkHandlers = false;
  std::unordered_map<int, Interest> watches;
  uint64_t generation = 1;
};

// Never destroyed: recordings may be checked while the process exits.
WatchState &State() {
  static WatchState *state = new WatchState;
  return *state;
}

// A child of fork shares the parent's watch list: reading it would take the
// parent's notes. The child starts a list of its own when it needs one.
void BeforeFork() { State().lock.lock(); }
void AfterForkInParent() { State().lock.unlock(); }
void AfterForkInChild() {
  WatchState &s = State();
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.watches.clear();
  ++s.generation;
  s.lock.unlock();
}

bool Open(WatchState &s) {
  if (s.fd >= 0) return true;
  if (s.unavailable) return false;
  if (!s.forkHandlers) {
    if (pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) != 0) {
      s.unavailable = true;
      return false;
    }
    s.forkHandlers = true;
  }
  s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (s.fd < 0) s.unavailable = true;
  return s.fd >= 0;
}

void Note(WatchState &s, const inotify_event &e) {
  bool counts = (e.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
  if (e.mask & IN_IGNORED) {
    s.watches.erase(e.wd);  // the file is gone or its file system unmounted
  } else if (!counts) {
    auto it = s.watches.find(e.wd);
    // A note without a name is of the watched file or folder itself.
    counts = it == s.watches.end() || it->second.whole || e.len == 0 || it->second.names.count(e.name) > 0;
  }
  if (counts) ++s.generation;
}

// Takes every note the kernel has queued.
void Drain(WatchState &s) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t n = ::read(s.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN) ++s.generation;  // notes may be lost: nothing is vouched for
      return;
    }
    for (ssize_t at = 0; at < n;) {
      const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
      Note(s, *e);
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
}

// Watches a folder for changes of the entry `name` (null: of any entry) or
// a file; false with errno set when it cannot be watched.
bool Add(WatchState &s, const std::string &path, uint32_t mask, const std::string *name) {
  int wd = inotify_add_watch(s.fd, path.c_str(), mask | kAddMask);
  if (wd < 0) return false;
  Interest &interest = s.watches[wd];
  if (name) interest.names.insert(*name);
  else interest.whole = true;
  if (s.watches.size() <= kMaxWatches) return true;
  errno = ENOSPC;
  return false;
}

// What a failed watch of a folder on the way means: true when the path
// cannot be there while that folder's entry stays as it is (watched in the
// folder before it).
bool NotThere(const std::string &folder) {
  if (errno == ENOENT) return true;
  struct stat st;
  return errno == ENOTDIR && ::lstat(folder.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Watches one path and the folders on the way to it (each folder and name
// once per arming: `done`); false when it cannot be watched whole.
bool ArmPath(WatchState &s, const std::string &path, std::set<std::string> &done) {
  if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
  std::string folder = "/";
  size_t at = 1;
  for (;;) {
    const size_t slash = path.find('/', at);
    const std::string name = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (name.empty() || name == "." || name == "..") return false;
    const std::string next = folder.size() == 1 ? folder + name : folder + "/" + name;
    // The folder first: a change of the entry after this point is noted.
    if (done.insert(next).second && !Add(s, folder, kFolderMask, &name)) return NotThere(folder);
    if (slash == std::string::npos) {
      if (!done.insert(next + "/").second) return true;
      struct stat st;
      if (::lstat(next.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;  // made later: noted
      if (S_ISDIR(st.st_mode)) return Add(s, next, kFolderMask, nullptr);
      return S_ISREG(st.st_mode) && Add(s, next, kFileMask, nullptr);
    }
    folder = next;
    at = slash + 1;
  }
}

}  // namespace

uint64_t ChangeWatchArm(const std::vector<std::string> &paths) {
  const uint64_t writes = LocalWriteGeneration(), machine = MachineGeneration();
  WatchState &s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!Open(s)) return 0;
  Drain(s);
  const uint64_t generation = s.generation;
  // A fresher reading than any the scope holds.
  ScopeWatchKeep(generation, writes, machine);
  std::set<std::string> done;
  for (const std::string &path : paths)
    if (!ArmPath(s, path, done)) return 0;
  return generation;
}

bool ChangeWatchQuiet(uint64_t generation) { return generation != 0 && ChangeWatchNow() == generation; }

uint64_t ChangeWatchNow() {
  const uint64_t writes = LocalWriteGeneration(), machine = MachineGeneration();
  WatchState &s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.fd < 0) return 0;
  // One reading serves a piece of work, as its stats do.
  uint64_t kept = 0;
  if (ScopeWatchKept(kept)) return kept;
  Drain(s);
  ScopeWatchKeep(s.generation, writes, machine);
  return s.generation;
}

}  // namespace plat
