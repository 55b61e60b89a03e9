// Shared by the file layer's own sources: path resolution details.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "file_stamp.h"
#include "plat/files.h"

namespace plat {

// A Windows path taken apart: drive letter (upper case) and cleaned
// components.
struct WinPath {
  char16_t drive = u'C';
  std::vector<WString> parts;
};

// Parses and cleans a Windows path. With allowWildLast, '*' and '?' are
// accepted in the last component (search patterns). Sets the last error and
// returns false on a bad path.
bool ParseWinPath(LPCWSTR winPath, bool allowWildLast, WinPath &out);
WString JoinWinPath(const WinPath &path);

// Sets the last error and returns the failure value of the call.
inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}
inline HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// A parsed path mapped onto the host. `existing` counts the leading
// components found on disk (each under its real case); the others keep the
// given case.
struct HostPath {
  std::string host;
  size_t existing = 0;
  bool complete() const { return existing == total; }
  bool parentExists() const { return existing + 1 >= total; }
  size_t total = 0;
};
// A folder whose listing decided a resolution (a component found there only
// by a scan, or not found), stamped before it was looked at.
struct FolderCheck {
  std::string dir;
  FileStamp stamp;
  bool stamped = false;
};
// The statx of a resolved path's file, when the resolution took one that
// stands for the reader's stat(2) (found as spelled, and no link).
struct LeafStat {
  struct statx sx;
  bool known = false;
};
// What statx(2) told, as stat(2) would have.
struct stat StatOfStatx(const struct statx &sx);
// statx(2) following links, asking what a stat and a file's times need.
int StatxFollow(const std::string &host, struct statx &sx);
HostPath ResolveHostPath(const WinPath &path, std::vector<FolderCheck> *deciding = nullptr, LeafStat *leaf = nullptr);
// The same through the process's kept resolutions (files_path_cache.cpp),
// for the callers that read: `key` is the Windows path as given. When the
// path is complete, `exists` tells whether it stats and `st` holds the stat
// (and `sx`, when asked, the statx it came from).
HostPath ResolveHostPathKept(const WString &key, const WinPath &path, struct stat &st, bool &exists,
                             struct statx *sx = nullptr);
// Drops the kept resolutions; the platform's own changes of folders call it.
void ForgetResolvedPaths();
// Held by a call that may add, remove or rename entries: when it returns,
// the kept resolutions are dropped and the change is counted.
struct FolderChangeNote {
  FolderChangeNote() = default;
  FolderChangeNote(const FolderChangeNote &) = delete;
  FolderChangeNote &operator=(const FolderChangeNote &) = delete;
  ~FolderChangeNote();
};

// The name of an entry of a host folder that equals `name` ignoring case
// (the exact name first); empty when there is none.
std::string FindEntryNoCase(const std::string &dir, const WString &name);

// A fresh host name beside `host` (same folder) for a file that is written
// whole and then renamed over it.
std::string UniqueSibling(const std::string &host);
// True for a name UniqueSibling makes; `pid` gets the process that made it.
bool IsTemporaryName(const char *name, pid_t *pid);

// Maps errno of a failed call on the host onto a Windows error.
DWORD ErrnoToWin(int err);

// Case-insensitive match with '*' and '?' as FindFirstFileW does.
bool WildMatch(WStringView pattern, WStringView name);

// What the host knows of an entry, in Windows terms.
struct FileInfo {
  bool exists = false;
  bool directory = false;
  uint64_t size = 0;
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  FILETIME created{}, accessed{}, written{};
  dev_t dev = 0;
  ino_t ino = 0;
};
bool StatHost(const std::string &host, FileInfo &info);
// `stored` false: the attributes kept beside the file are not read, and
// only the read-only and directory bits of `attributes` are right.
bool StatHandle(int fd, const std::string &host, FileInfo &info, bool stored = true);

// Attributes other than the directory bit live in an extended attribute of
// the host file; the read-only bit is mirrored in the owner's write bit so a
// person looking at the folder sees it too.
bool SetHostAttributes(const std::string &host, DWORD attributes, bool directory);
void CopyHostAttributes(const std::string &from, const std::string &to);

// A path the file calls work on: parsed, mapped and looked at.
struct Target {
  WinPath win;
  HostPath host;
  FileInfo info;
  bool parentIsDir = false;
  // The error a call on a missing entry reports.
  DWORD missingError() const { return parentIsDir ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }
};
bool Locate(LPCWSTR winPath, Target &t, bool stored = true);

// Sharing between open handles of this process. Callers hold the lock from
// the check until the new open is registered (or the entry is gone).
std::unique_lock<std::mutex> LockOpenFiles();
// ERROR_SHARING_VIOLATION when an open handle of the file forbids the access
// asked, or the share mode asked forbids an open handle's access; else 0.
DWORD CheckSharing(dev_t dev, ino_t ino, DWORD access, DWORD share);
void RegisterOpen(dev_t dev, ino_t ino, DWORD access, DWORD share, const void *owner);

// Sharing with handles of other processes. Every handle that asks for data
// access holds shared open-file-description locks (gone with the handle or
// its process) on marker bytes far beyond any data: one for each right it
// uses and one for each right it does not share. The same rule as
// CheckSharing, asked of the file open as `fd` (any mode).
DWORD CheckSharingAcross(int fd, DWORD access, DWORD share);
// Both checks for an existing host file (other processes are not asked when
// it cannot be opened to ask them). Callers hold LockOpenFiles().
DWORD CheckSharingOf(const std::string &host, const FileInfo &info, DWORD access, DWORD share);
// Takes the markers of a new handle on `fd` (which must be readable) and
// then asks the rule of CheckSharingAcross: ERROR_SHARING_VIOLATION, the
// markers dropped, when another process's handle forbids the open. Two
// processes opening at once cannot both pass. A file this open made
// (`existed` false) is not asked, as no handle can hold it yet.
DWORD TakeSharing(int fd, DWORD access, DWORD share, bool existed);
void UnregisterOpen(const void *owner);

constexpr DWORD kDeleteAccess = 0x00010000;  // DELETE
bool WantsRead(DWORD access);
bool WantsWrite(DWORD access);

// The open file behind a file handle (null, ERROR_INVALID_HANDLE, when the
// handle is not a file), its host descriptor, and whether it may be read.
struct OpenFile;
OpenFile *FileOf(HANDLE h);
int FileDescriptor(HANDLE h);
bool FileCanRead(HANDLE h);

FILETIME TimespecToFileTime(const struct timespec &ts);
struct timespec FileTimeToTimespec(const FILETIME &ft);

}  // namespace plat
