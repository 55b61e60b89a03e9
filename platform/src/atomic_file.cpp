// Whole-file rewrites under the folder lock (see plat/atomic_file.h).
#include "plat/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files_internal.h"
#include "plat/local_writes.h"

namespace plat {
namespace {

constexpr char kAttrName[] = "user.vorn.attributes";

DWORD WriteError(int err) { return err == EFBIG ? ERROR_DISK_FULL : ErrnoToWin(err); }

bool WriteAll(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += size_t(n);
  }
  return true;
}

bool ReadAll(int fd, std::string &out) {
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, size_t(n));
  }
}

// Removes temporaries of processes that no longer run (killed between
// naming a temporary and renaming it). A live process's are left alone.
void SweepDeadTemporaries(int dirFd) {
  int fd = ::dup(dirFd);
  DIR *d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) ::close(fd);
    return;
  }
  while (dirent *e = ::readdir(d)) {
    pid_t pid = 0;
    if (IsTemporaryName(e->d_name, &pid) && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
      ::unlinkat(dirFd, e->d_name, 0);
  }
  ::closedir(d);
}

// The old file's mode and stored attributes go with its replacement.
void CopyOwnAttributes(int from, int to) {
  struct stat st;
  if (::fstat(from, &st) == 0) ::fchmod(to, st.st_mode & 07777);
  char buf[32];
  ssize_t n = ::fgetxattr(from, kAttrName, buf, sizeof buf);
  if (n > 0) (void)::fsetxattr(to, kAttrName, buf, size_t(n), 0);
}

// A new file written with `bytes`; an unnamed one when the host can make
// it. Returns the descriptor or -1 with errno set.
int WriteTemporary(int dirFd, int oldFd, const std::string &bytes, bool unnamed, const std::string &name) {
  int fd = unnamed ? ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644)
                   : ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (oldFd >= 0) CopyOwnAttributes(oldFd, fd);
  if (WriteAll(fd, bytes) && ::fsync(fd) == 0) return fd;
  int err = errno;
  ::close(fd);
  if (!unnamed) ::unlinkat(dirFd, name.c_str(), 0);
  errno = err;
  return -1;
}

// Gives an unnamed file the name `name` in its folder.
bool LinkUnnamed(int fd, int dirFd, const std::string &name) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Writes `bytes` to a temporary named `name` in the folder; 0 or an errno.
int PlaceTemporary(int dirFd, int oldFd, const std::string &bytes, const std::string &name) {
  int fd = WriteTemporary(dirFd, oldFd, bytes, true, name);
  if (fd >= 0) {
    bool linked = LinkUnnamed(fd, dirFd, name);
    ::close(fd);
    if (linked) return 0;
  } else if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || errno == EIO) {
    return errno;  // the data does not fit: a named file would not either
  }
  // The host cannot make or name unnamed files here: a named temporary.
  fd = WriteTemporary(dirFd, oldFd, bytes, false, name);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// The rewrite itself; `check` (may be null) vets the open current file
// before it is read.
DWORD Rewrite(const std::string &host, const FileChange &change, DWORD (*check)(int fd)) {
  size_t slash = host.rfind('/');
  std::string folder = slash == 0 ? "/" : host.substr(0, slash), base = host.substr(slash + 1);
  FolderLock lock(folder);
  if (!lock.held()) return errno == ENOENT || errno == ENOTDIR ? DWORD(ERROR_PATH_NOT_FOUND) : ErrnoToWin(errno);
  SweepDeadTemporaries(lock.fd());

  int oldFd = ::openat(lock.fd(), base.c_str(), O_RDONLY | O_CLOEXEC);
  if (oldFd < 0 && errno != ENOENT) return ErrnoToWin(errno);
  std::string current;
  DWORD rc = ERROR_SUCCESS;
  if (oldFd >= 0) {
    struct stat st;
    if (::fstat(oldFd, &st) != 0 || S_ISDIR(st.st_mode)) rc = ERROR_ACCESS_DENIED;
    else if (check) rc = check(oldFd);
    if (rc == ERROR_SUCCESS && !ReadAll(oldFd, current)) rc = ERROR_READ_FAULT;
  }
  std::string replacement;
  if (rc == ERROR_SUCCESS) rc = change(oldFd >= 0 ? &current : nullptr, replacement);
  if (rc == ERROR_SUCCESS) {
    std::string temp = UniqueSibling(host);
    temp = temp.substr(temp.rfind('/') + 1);
    int err = PlaceTemporary(lock.fd(), oldFd, replacement, temp);
    if (err == 0 && ::renameat(lock.fd(), temp.c_str(), lock.fd(), base.c_str()) != 0) {
      err = errno;
      ::unlinkat(lock.fd(), temp.c_str(), 0);
    }
    if (err != 0) {
      rc = WriteError(err);
    } else {
      // Readers that keep what they read look again; a new file may be the
      // one a kept path was resolved to miss.
      if (oldFd < 0) ForgetResolvedPaths();
      NoteLocalWrite();
    }
  }
  if (oldFd >= 0) ::close(oldFd);
  return rc == kRewriteUnchanged ? DWORD(ERROR_SUCCESS) : rc;
}

// Handles of this or another process that forbid writing the file stop a
// rewrite.
DWORD CheckOpenHandles(int fd) {
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE, kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  FileInfo info;
  if (!StatHandle(fd, std::string(), info)) return ErrnoToWin(errno);
  auto openLock = LockOpenFiles();
  if (DWORD e = CheckSharing(info.dev, info.ino, kAccess, kShare)) return e;
  return CheckSharingAcross(fd, kAccess, kShare);
}

}  // namespace

FolderLock::FolderLock(const std::string &folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    errno = err;
    return;
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

DWORD RewriteHostFile(const std::string &hostPath, const FileChange &change) {
  if (hostPath.empty() || hostPath.find('/') == std::string::npos) return ERROR_INVALID_PARAMETER;
  return Rewrite(hostPath, change, nullptr);
}

BOOL RewriteFile(LPCWSTR path, const FileChange &change) {
  Target t;
  if (!Locate(path, t, false)) return FALSE;  // of the attributes, the read-only bit alone matters
  if (t.win.parts.empty()) return Fail(ERROR_ACCESS_DENIED);  // a drive root
  if (!t.info.exists && !t.parentIsDir) return Fail(ERROR_PATH_NOT_FOUND);
  if (t.info.exists && (t.info.directory || (t.info.attributes & FILE_ATTRIBUTE_READONLY)))
    return Fail(ERROR_ACCESS_DENIED);
  DWORD rc = Rewrite(t.host.host, change, CheckOpenHandles);
  SetLastError(rc);
  return rc == ERROR_SUCCESS;
}

}  // namespace plat
