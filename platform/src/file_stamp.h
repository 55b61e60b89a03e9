// What the platform's read caches keep of a host file to know, with one
// stat, that it still holds the bytes they parsed.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace plat {

// One version of a host file. A write through a new file renamed over the
// old one gives another inode; a write in place moves the modification and
// change times.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime = 0;  // nanoseconds since 1970
  int64_t ctime = 0;
  bool operator==(const FileStamp &) const = default;
};

FileStamp StampOf(const struct stat &st);

// The host's wall clock in nanoseconds since 1970, the clock file times are
// taken from.
int64_t HostNowNs();

// Whether a stamp seen at `seenAt` (taken before the file was read) is sure
// to differ from that of any later version. File times have a granularity
// (a clock tick, or whole seconds on some file systems), so a file changed
// within the last second may be changed again with the same times, size and
// even a reused inode; such a file is read again at every use until it has
// settled.
bool StampSettled(const FileStamp &stamp, int64_t seenAt);

// Reads a whole host file and stamps what was read (stat as it is opened).
// False, errno set, when it cannot be opened or read (`opened` tells which).
bool ReadStamped(const std::string &path, std::string &bytes, FileStamp &stamp, bool *opened = nullptr);

}  // namespace plat
