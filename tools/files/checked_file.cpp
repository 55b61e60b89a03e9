#include "checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

bool Refuse(const std::string &path, const std::string &why, std::string *error) {
  *error = path + ": " + why;
  return false;
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool CheckedReadFile(const std::string &path, std::string *bytes, std::string *error, size_t limit) {
  bytes->clear();
  if (path.empty()) return Refuse("''", "no file named", error);
  // Non-blocking, so that opening a pipe never waits for a writer; the kind
  // is checked on the open file, not on the name.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return Refuse(path, std::strerror(errno), error);
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return Refuse(path, std::strerror(errno), error);
  if (S_ISDIR(st.st_mode)) return Refuse(path, std::strerror(EISDIR), error);
  if (!S_ISREG(st.st_mode)) return Refuse(path, "not a regular file", error);
  if (uint64_t(st.st_size) > limit)
    return Refuse(path, "larger than " + std::to_string(limit) + " bytes", error);
  bytes->resize(size_t(st.st_size));
  size_t done = 0;
  // The file may grow while it is read: a byte past the bound says so.
  for (;;) {
    if (done == bytes->size()) {
      if (done > limit) return Refuse(path, "larger than " + std::to_string(limit) + " bytes", error);
      bytes->resize(std::min(limit + 1, done + (size_t(1) << 16)));
    }
    const ssize_t n = ::read(file.fd, bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refuse(path, std::strerror(errno), error);
    if (n == 0) break;
    done += size_t(n);
  }
  bytes->resize(done);
  return true;
}

namespace {

bool WriteAll(int fd, const std::string &bytes, int *why) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return *why = n < 0 ? errno : ENOSPC, false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool CheckedWriteFile(const std::string &path, const std::string &bytes, std::string *error) {
  if (path.empty()) return Refuse("''", "no file named", error);
  struct stat st {};
  int why = 0;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return Refuse(path, std::strerror(EISDIR), error);
    // A device or a pipe is written as it stands (renaming over it would
    // replace it); a pipe nobody reads is refused, not waited for.
    Descriptor file{::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return Refuse(path, std::strerror(errno), error);
    if (!WriteAll(file.fd, bytes, &why)) return Refuse(path, std::strerror(why), error);
    const int closed = ::close(file.fd);
    file.fd = -1;
    return closed == 0 || Refuse(path, std::strerror(errno), error);
  }
  const std::string temp = path + ".part" + std::to_string(::getpid());
  Descriptor file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (file.fd < 0) return Refuse(path, std::strerror(errno), error);
  bool ok = WriteAll(file.fd, bytes, &why);
  const int closed = ::close(file.fd);
  file.fd = -1;
  if (ok && closed != 0) ok = false, why = errno;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = errno;
  if (ok) return true;
  ::unlink(temp.c_str());
  return Refuse(path, std::strerror(why), error);
}
