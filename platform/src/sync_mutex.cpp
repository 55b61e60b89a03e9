#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <thread>

#include "plat/machine.h"
#include "plat/sync.h"
#include "plat/wstr.h"

// A named mutex is a lock file with three one-byte ranges, locked with
// open-file-description locks (owned by the open file, released when the
// process dies):
//   byte 0  held (write lock) by the process whose thread owns the mutex;
//           its content is 1 while owned, so a new owner that finds 1 knows
//           the previous owner died holding it (abandoned);
//   byte 1  read-locked by every process that has the mutex open, so that
//           "does it exist" is "can nobody else hold byte 1";
//   byte 2  write-locked around that test, so that two processes creating
//           at once agree on which one created it.
// Inside a process one record per name keeps the owning thread and its
// depth; threads of the process wait on it before they touch the file.
// Byte 0 is read and written through a shared mapping of the file's first
// page: the same bytes every process sees, without a call per look (the
// lock calls around it order it).

namespace {

constexpr off_t kOwnByte = 0, kOpenByte = 1, kCreateByte = 2;

struct Mutex {
  std::string path;  // lock file; empty for an unnamed mutex
  std::string file;  // its name in the lock folder
  int fd = -1;
  volatile char *mark = nullptr;  // byte 0 mapped; null: read and written by call
  pid_t pid = 0;     // the process that opened fd (a forked child reopens)
  int handles = 0;   // open handles of this process
  DWORD owner = 0;   // owning thread, also set while it waits for the file
  DWORD depth = 0;
  bool abandoned = false;  // unnamed: its owner thread ended holding it
  std::condition_variable freed;
};

std::mutex g_lock;
std::map<std::string, Mutex *> g_named;

// The mutexes each thread of this process owns, so that a thread that ends
// holding some abandons them, as a process that dies does. Under g_lock.
std::map<DWORD, std::set<Mutex *>> g_owned;

void AbandonOwned(DWORD thread);

// Its destructor runs when the thread ends.
struct ThreadEnd {
  DWORD thread = 0;
  ~ThreadEnd() {
    if (thread) AbandonOwned(thread);
  }
};
thread_local ThreadEnd t_end;

// This process's id, kept (a forked child learns its own at once), so that
// the fork test of every wait and release costs no call.
pid_t g_pid = 0;
pid_t SelfPid() {
  pid_t pid = __atomic_load_n(&g_pid, __ATOMIC_ACQUIRE);
  if (pid == 0) {
    pid = ::getpid();
    __atomic_store_n(&g_pid, pid, __ATOMIC_RELEASE);
  }
  return pid;
}
void ForgetPidInChild() { __atomic_store_n(&g_pid, 0, __ATOMIC_RELEASE); }

void NoteOwned(Mutex *m, DWORD self) {
  g_owned[self].insert(m);
  t_end.thread = self;
}

void NoteReleased(Mutex *m, DWORD self) {
  if (auto it = g_owned.find(self); it != g_owned.end()) it->second.erase(m);
}

bool LockRange(int fd, off_t at, short type, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Takes byte 0 within the time limit.
bool LockOwnership(int fd, DWORD milliseconds) {
  if (milliseconds == INFINITE) return LockRange(fd, kOwnByte, F_WRLCK, true);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (LockRange(fd, kOwnByte, F_WRLCK, false)) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(2)));
  }
}

void WriteMark(int fd, char mark) { (void)!::pwrite(fd, &mark, 1, kOwnByte); }

char ReadMark(int fd) {
  char mark = 0;
  return ::pread(fd, &mark, 1, kOwnByte) == 1 ? mark : 0;
}

void WriteMark(const Mutex *m, char mark) {
  if (m->mark) {
    *m->mark = mark;
  } else {
    WriteMark(m->fd, mark);
  }
}

char ReadMark(const Mutex *m) { return m->mark ? *m->mark : ReadMark(m->fd); }

// Maps byte 0 of a lock file that holds it; a file that does not keeps the
// calls.
void MapMark(Mutex *m) {
  struct stat st {};
  if (::fstat(m->fd, &st) != 0 || st.st_size < 1) return;
  void *page = ::mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, m->fd, 0);
  if (page != MAP_FAILED) m->mark = static_cast<volatile char *>(page);
}

void UnmapMark(Mutex *m) {
  if (m->mark) ::munmap(const_cast<char *>(m->mark), 1);
  m->mark = nullptr;
}

// The thread's mutexes are freed for the next waiter, who is told they were
// abandoned: a named one keeps its mark in the file (read by the next owner
// in any process), an unnamed one its flag. Mutexes a forked child only
// inherited are the parent's to release.
void AbandonOwned(DWORD thread) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = g_owned.find(thread);
  if (it == g_owned.end()) return;
  for (Mutex *m : it->second) {
    if (m->owner != thread || m->depth == 0) continue;
    if (m->fd >= 0) {
      if (m->pid != SelfPid()) continue;
      LockRange(m->fd, kOwnByte, F_UNLCK, false);
    } else {
      m->abandoned = true;
    }
    m->owner = 0;
    m->depth = 0;
    m->freed.notify_one();
  }
  g_owned.erase(it);
}

// Lock-file names keep letters, digits, '-' and '_' and escape the rest.
std::string FileNameOf(WStringView name) {
  std::string out;
  if (name.substr(0, 7) == u"Global\\") {
    out = "global-";
    name.remove_prefix(7);
  } else {
    if (name.substr(0, 6) == u"Local\\") name.remove_prefix(6);
    out = "local-";
  }
  size_t start = out.size();
  uint64_t hash = 1469598103934665603ull;
  for (char16_t c : name) {
    hash = (hash ^ c) * 1099511628211ull;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_') {
      out.push_back(char(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%%%04X", unsigned(c));
      out += hex;
    }
  }
  if (out.size() > 200) {  // beyond what a Linux file name holds comfortably
    char hex[24];
    std::snprintf(hex, sizeof hex, "#%016llX", static_cast<unsigned long long>(hash));
    out.replace(start, std::string::npos, hex);
  }
  return out;
}

// The lock folder, open: this user's, and no one else may write to it (a
// folder others could write to may hold anything they planted). A folder
// only others may read is made private.
int OpenLockFolder() {
  std::string folder = plat::MachineRoot() + "/sync";
  ::mkdir(folder.c_str(), 0700);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && !(st.st_mode & S_IWOTH) &&
            (!(st.st_mode & 0077) || ::fchmod(fd, 0700) == 0);
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Opens the lock file and registers this process as holding it open.
// Sets *existed when another process already had it open. Only a plain
// file of this user with no other name is used: the mark written into it
// must never land in a file somebody else chose.
bool OpenLockFile(Mutex *m, bool create, bool *existed) {
  int dir = OpenLockFolder();
  if (dir < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  int fd = ::openat(dir, m->file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
  int err = errno;
  ::close(dir);
  if (fd < 0) {
    SetLastError(err == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  LockRange(fd, kCreateByte, F_WRLCK, true);
  bool alone = LockRange(fd, kOpenByte, F_WRLCK, false);
  if (alone && !create) {
    ::close(fd);  // drops both locks
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (alone) WriteMark(fd, 0);  // a new mutex: no earlier owner can have died holding it
  LockRange(fd, kOpenByte, F_RDLCK, true);
  LockRange(fd, kCreateByte, F_UNLCK, false);
  *existed = !alone;
  m->fd = fd;
  m->pid = SelfPid();
  MapMark(m);
  return true;
}

// After a fork the child shares the parent's open file and so its locks;
// it takes a file of its own and forgets the parent's owner.
void AdoptAfterFork(Mutex *m) {
  if (m->fd < 0 || m->pid == SelfPid()) return;
  UnmapMark(m);
  ::close(m->fd);
  m->fd = -1;
  m->owner = 0;
  m->depth = 0;
  bool existed = false;
  OpenLockFile(m, true, &existed);
}

BOOL CloseMutex(void *object) {
  auto *m = static_cast<Mutex *>(object);
  std::lock_guard<std::mutex> g(g_lock);
  if (--m->handles > 0) return TRUE;
  if (!m->path.empty()) g_named.erase(m->path);
  for (auto &[thread, owned] : g_owned) owned.erase(m);
  if (m->fd >= 0 && m->pid == SelfPid()) ::close(m->fd);  // releases every lock of the file
  UnmapMark(m);
  delete m;
  return TRUE;
}

DWORD WaitMutex(void *object, DWORD milliseconds) {
  auto *m = static_cast<Mutex *>(object);
  DWORD self = GetCurrentThreadId();
  std::unique_lock<std::mutex> g(g_lock);
  AdoptAfterFork(m);
  if (m->owner == self) {
    ++m->depth;
    return WAIT_OBJECT_0;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (m->owner != 0) {
    if (milliseconds == INFINITE) m->freed.wait(g);
    else if (m->freed.wait_until(g, deadline) == std::cv_status::timeout && m->owner != 0) return WAIT_TIMEOUT;
  }
  m->owner = self;
  if (m->fd < 0) {
    m->depth = 1;
    NoteOwned(m, self);
    bool abandoned = m->abandoned;
    m->abandoned = false;
    return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
  }
  DWORD left = INFINITE;
  if (milliseconds != INFINITE) {
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    left = rest.count() > 0 ? DWORD(rest.count()) : 0;
  }
  int fd = m->fd;
  g.unlock();
  bool got = LockOwnership(fd, left);
  bool abandoned = got && ReadMark(m) != 0;
  if (got) WriteMark(m, 1);
  g.lock();
  if (!got) {
    m->owner = 0;
    m->freed.notify_one();
    return WAIT_TIMEOUT;
  }
  m->depth = 1;
  NoteOwned(m, self);
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

plat::HandleWaitFn g_waits[plat::kHandleKindCount] = {};

const bool g_registered = [] {
  ::pthread_atfork(nullptr, nullptr, ForgetPidInChild);
  plat::HandleRegister(plat::kHandleMutex, CloseMutex);
  g_waits[plat::kHandleMutex] = WaitMutex;
  return true;
}();

HANDLE NewHandle(Mutex *m, DWORD error) {
  ++m->handles;
  SetLastError(error);
  return plat::HandleCreate(plat::kHandleMutex, m);
}

// Finds or opens the named mutex for Create (create true) or Open.
HANDLE GetNamed(LPCWSTR name, bool create, BOOL initialOwner) {
  WStringView view(name);
  if (view.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  std::string folder = plat::SyncLockFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::string path = folder + "/" + FileNameOf(view);
  std::lock_guard<std::mutex> g(g_lock);
  if (auto it = g_named.find(path); it != g_named.end()) {
    AdoptAfterFork(it->second);
    return NewHandle(it->second, create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  }
  auto *m = new Mutex;
  m->path = path;
  m->file = FileNameOf(view);
  bool existed = false;
  if (!OpenLockFile(m, create, &existed)) {
    delete m;
    return nullptr;
  }
  g_named[path] = m;
  if (create && initialOwner && !existed && LockRange(m->fd, kOwnByte, F_WRLCK, false)) {
    WriteMark(m, 1);
    m->owner = GetCurrentThreadId();
    m->depth = 1;
    NoteOwned(m, m->owner);
  }
  return NewHandle(m, existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

}  // namespace

namespace plat {

void SyncRegisterWait(HandleKind kind, HandleWaitFn wait) {
  if (kind > kHandleNone && kind < kHandleKindCount) g_waits[kind] = wait;
}

std::string SyncLockFolder() {
  int fd = OpenLockFolder();
  if (fd < 0) return {};
  ::close(fd);
  return MachineRoot() + "/sync";
}

}  // namespace plat

extern "C" HANDLE CreateMutexW(SECURITY_ATTRIBUTES *, BOOL initialOwner, LPCWSTR name) {
  if (name && *name) return GetNamed(name, true, initialOwner);
  auto *m = new Mutex;
  std::lock_guard<std::mutex> g(g_lock);
  if (initialOwner) {
    m->owner = GetCurrentThreadId();
    m->depth = 1;
    NoteOwned(m, m->owner);
  }
  return NewHandle(m, ERROR_SUCCESS);
}

extern "C" HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return GetNamed(name, false, FALSE);
}

extern "C" BOOL ReleaseMutex(HANDLE handle) {
  auto *m = static_cast<Mutex *>(plat::HandleObject(handle, plat::kHandleMutex));
  if (!m) return FALSE;
  std::lock_guard<std::mutex> g(g_lock);
  AdoptAfterFork(m);
  if (m->owner != GetCurrentThreadId() || m->depth == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m->depth == 0) {
    if (m->fd >= 0) {
      WriteMark(m, 0);
      LockRange(m->fd, kOwnByte, F_UNLCK, false);
    }
    NoteReleased(m, m->owner);
    m->owner = 0;
    m->freed.notify_one();
  }
  return TRUE;
}

extern "C" DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  plat::HandleKind kind = plat::HandleKindOf(handle);
  plat::HandleWaitFn wait = kind != plat::kHandleNone ? g_waits[kind] : nullptr;
  void *object = wait ? plat::HandleObject(handle, kind) : nullptr;
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return wait(object, milliseconds);
}
