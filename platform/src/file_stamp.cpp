#include "file_stamp.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#include "change_stamps_note.h"

namespace plat {
namespace {

constexpr int64_t kSettleNs = 1'000'000'000;

int64_t Ns(const struct timespec &t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

FileStamp StampOf(const struct stat &st) {
  return FileStamp{st.st_dev, st.st_ino, st.st_size, Ns(st.st_mtim), Ns(st.st_ctim)};
}

int64_t HostNowNs() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

bool StampSettled(const FileStamp &stamp, int64_t seenAt) {
  int64_t last = stamp.mtime > stamp.ctime ? stamp.mtime : stamp.ctime;
  return seenAt - last > kSettleNs;
}

bool ReadStamped(const std::string &path, std::string &bytes, FileStamp &stamp, bool *opened) {
  if (opened) *opened = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    NoteStat(path, -1, nullptr);
    return false;
  }
  if (opened) *opened = true;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  NoteStat(path, ok ? 0 : -1, &st);
  if (ok) {
    // The stamp is taken before the read: a writer that changes the file in
    // place meanwhile moves its times past it, so the next use reads again.
    stamp = StampOf(st);
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      done += size_t(n);
    }
    bytes.resize(done);
  }
  int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

}  // namespace plat
