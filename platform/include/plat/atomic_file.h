// Rewriting a whole file so that other threads and processes never see it
// torn and never lose each other's changes.
//
// Every writer of a whole file (profile INI, registry and printer data, the
// settings library's INI engine, the model cache, the machine profile) goes
// through RewriteFile / RewriteHostFile:
//   1. the cross-process lock of the file's folder is taken (an exclusive
//      flock on the folder itself, held until the rewrite ends), so a
//      read-change-replace never overlaps another one on the same folder;
//   2. the current bytes are read and handed to the caller's change, which
//      makes the new bytes;
//   3. the new bytes go to an unnamed temporary file in the same folder,
//      which takes the old file's mode and attributes (0644 less the umask
//      for a new file), is flushed, given a unique name and renamed over the
//      old file.
// A crash leaves the old file or the new one, never a torn one. A process
// killed during a write leaves no temporary file behind (the unnamed file
// dies with it); temporaries of processes that died in the instant between
// naming and renaming are removed by the next rewrite in that folder, and
// folder searches never list them.
#pragma once

#include <functional>
#include <string>

#include "plat/base.h"

namespace plat {

// A change returns this to leave the file as it is; the rewrite succeeds.
constexpr DWORD kRewriteUnchanged = 0xFFFFFFFEu;

// Makes the new bytes of a file from its current ones (`current` is null
// when the file does not exist). Returns ERROR_SUCCESS to write
// `replacement`, kRewriteUnchanged, or an error that ends the rewrite with
// the file untouched. Runs under the folder lock: it must not rewrite files
// of the same folder itself.
using FileChange = std::function<DWORD(const std::string *current, std::string &replacement)>;

// A Windows path. Refuses a directory or a read-only file
// (ERROR_ACCESS_DENIED), a missing folder (ERROR_PATH_NOT_FOUND) and a file
// an open handle does not share for reading and writing
// (ERROR_SHARING_VIOLATION). Returns FALSE with the last error set (the
// change's error, or ERROR_DISK_FULL when the data does not fit), else TRUE
// with ERROR_SUCCESS.
BOOL RewriteFile(LPCWSTR path, const FileChange &change);

// The same for a Linux path of the machine's own stores; no sharing or
// attribute rules. Returns ERROR_SUCCESS or the error.
DWORD RewriteHostFile(const std::string &hostPath, const FileChange &change);

// Holds the lock a rewrite takes on a Linux folder, for a caller that
// changes a folder's entries otherwise (removing a file) and must not
// overlap a rewrite there. held() is false when the folder cannot be opened.
class FolderLock {
 public:
  explicit FolderLock(const std::string &folder);
  ~FolderLock();
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;
  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace plat
