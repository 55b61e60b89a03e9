// Calls on files and folders by name: attributes, delete, copy, move,
// create and remove folders.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files_internal.h"
#include "plat/file_attributes.h"

using namespace plat;

namespace {

// Carries out the Windows calls that name files and folders by path. Locate parses each path and
// looks it up on the host, and its Target decides the error for a missing, unsuitable or read-only
// entry before the disk is changed. Delete, copy and move then hold LockOpenFiles from the sharing
// check until the unlink or rename is done. The calls that change something also hold a
// FolderChangeNote, which drops the kept path resolutions on return.
std::string ParentOf(const std::string &host) { return host.substr(0, host.rfind('/')); }

// Copies the bytes of one host file into a new one; false with the last
// error set.
bool CopyBytes(const std::string &from, const std::string &to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(ErrnoToWin(errno));
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    // Taken before the close, which may overwrite errno.
    DWORD e = ErrnoToWin(errno);
    ::close(in);
    return Fail(e);
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // A write may take less than asked: with 65536 bytes read and 40000 written, the next pass
    // writes the other 25536 from offset 40000.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  DWORD e = ok ? 0 : (errno == EFBIG ? ERROR_DISK_FULL : ErrnoToWin(errno));
  ::close(in);
  // Some file systems report a failed write only at close, so that fails the copy too, unless an
  // earlier error is already held in e.
  if (::close(out) != 0 && ok) {
    ok = false;
    e = ErrnoToWin(errno);
  }
  if (!ok) return Fail(e);
  return true;
}

}  // namespace

extern "C" DWORD GetFileAttributesW(LPCWSTR fileName) {
  Target t;
  // Locate fails only for a path that does not parse, with the last error already set. A missing
  // entry counts as success with `exists` false, hence the separate test.
  if (!Locate(fileName, t)) return INVALID_FILE_ATTRIBUTES;
  if (!t.info.exists) {
    SetLastError(t.missingError());
    return INVALID_FILE_ATTRIBUTES;
  }
  return t.info.attributes;
}

extern "C" BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || information == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  Target t;
  if (!Locate(fileName, t)) return FALSE;
  if (!t.info.exists) return Fail(t.missingError());
  WIN32_FILE_ATTRIBUTE_DATA data{};
  data.dwFileAttributes = t.info.attributes;
  data.ftCreationTime = t.info.created;
  data.ftLastAccessTime = t.info.accessed;
  data.ftLastWriteTime = t.info.written;
  // A size of 5368709120 bytes gives a high part of 1 and a low part of 1073741824.
  data.nFileSizeHigh = DWORD(t.info.size >> 32);
  data.nFileSizeLow = DWORD(t.info.size);
  std::memcpy(information, &data, sizeof data);
  return TRUE;
}

extern "C" BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  FolderChangeNote note;
  Target t;
  if (!Locate(fileName, t)) return FALSE;
  if (!t.info.exists) return Fail(t.missingError());
  return SetHostAttributes(t.host.host, attributes, t.info.directory);
}

extern "C" BOOL DeleteFileW(LPCWSTR fileName) {
  // Declared before the lock and so destroyed after it, once the unlink is done. Early failures
  // pass through it as well.
  FolderChangeNote note;
  Target t;
  if (!Locate(fileName, t)) return FALSE;
  if (!t.info.exists) return Fail(t.missingError());
  // The host would let a read-only file go, since unlink asks for write permission on the folder,
  // not on the file.
  if (t.info.directory || (t.info.attributes & FILE_ATTRIBUTE_READONLY)) return Fail(ERROR_ACCESS_DENIED);
  auto lock = LockOpenFiles();
  // Sharing everything leaves one way to clash: an open handle that does not share deletion.
  if (DWORD e = CheckSharingOf(t.host.host, t.info, kDeleteAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
    return Fail(e);
  if (::unlink(t.host.host.c_str()) != 0) return Fail(ErrnoToWin(errno));
  return TRUE;
}

// The copy is written beside the target and renamed over it, so a failed copy
// leaves an existing target as it was. Attributes and the last-write time
// travel with the bytes, as on Windows.
extern "C" BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
  FolderChangeNote note;
  Target s, d;
  if (!Locate(existing, s) || !Locate(target, d)) return FALSE;
  if (!s.info.exists) return Fail(s.missingError());
  if (s.info.directory) return Fail(ERROR_ACCESS_DENIED);
  if (!d.info.exists && !d.parentIsDir) return Fail(ERROR_PATH_NOT_FOUND);
  if (d.info.exists) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (d.info.directory || (d.info.attributes & FILE_ATTRIBUTE_READONLY)) return Fail(ERROR_ACCESS_DENIED);
    // Device and inode are compared, so another spelling or a hard link of the source also counts
    // as the same file.
    if (d.info.dev == s.info.dev && d.info.ino == s.info.ino) return Fail(ERROR_SHARING_VIOLATION);
  }
  auto lock = LockOpenFiles();
  // Other readers of the source are accepted, but a handle open for writing or deletion stops the
  // copy.
  if (DWORD e = CheckSharingOf(s.host.host, s.info, GENERIC_READ, FILE_SHARE_READ)) return Fail(e);
  if (d.info.exists) {
    // With a share mode of 0, a handle that reads, writes or deletes the target clashes whatever
    // it shares itself.
    if (DWORD e = CheckSharingOf(d.host.host, d.info, GENERIC_WRITE | kDeleteAccess, 0)) return Fail(e);
  }
  std::string tmp = UniqueSibling(d.host.host);
  if (!CopyBytes(s.host.host, tmp)) {
    DWORD e = GetLastError();
    ::unlink(tmp.c_str());
    return Fail(e);
  }
  // The time is set after the last write, which would otherwise move it on; UTIME_OMIT leaves the
  // access time alone. Time and attributes go onto the temporary file, so the target's name never
  // shows a half-finished copy.
  struct timespec times[2] = {{0, UTIME_OMIT}, FileTimeToTimespec(s.info.written)};
  ::utimensat(AT_FDCWD, tmp.c_str(), times, 0);
  CopyHostAttributes(s.host.host, tmp);
  if (::rename(tmp.c_str(), d.host.host.c_str()) != 0) {
    DWORD e = ErrnoToWin(errno);
    ::unlink(tmp.c_str());
    return Fail(e);
  }
  return TRUE;
}

extern "C" BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  FolderChangeNote note;
  if (!target) return Fail(ERROR_INVALID_PARAMETER);  // delayed deletes are not kept
  Target s, d;
  if (!Locate(existing, s) || !Locate(target, d)) return FALSE;
  if (!s.info.exists) return Fail(s.missingError());
  if (!d.info.exists && !d.parentIsDir) return Fail(ERROR_PATH_NOT_FOUND);
  std::string to = d.host.host;
  // Lookup ignores case, so moving "a.txt" to "A.TXT" finds the source as its own target. Such a
  // move needs no MOVEFILE_REPLACE_EXISTING. The host path carries the name found on disk, and
  // renaming to that would change nothing, so the last component is rebuilt from the caller's
  // spelling.
  bool sameEntry = d.info.exists && d.info.dev == s.info.dev && d.info.ino == s.info.ino;
  if (sameEntry) {
    // A change of case only: the new name as given.
    to = ParentOf(d.host.host) + "/" + WideToUtf8(d.win.parts.back());
  } else if (d.info.exists) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
    // Replacing works between files only; a folder on either side is refused.
    if (d.info.directory || s.info.directory || (d.info.attributes & FILE_ATTRIBUTE_READONLY))
      return Fail(ERROR_ACCESS_DENIED);
  }
  auto lock = LockOpenFiles();
  if (DWORD e = CheckSharingOf(s.host.host, s.info, kDeleteAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
    return Fail(e);
  if (d.info.exists && !sameEntry) {
    // The replaced file loses its name as in a delete, so handles that share deletion do not block
    // the move.
    if (DWORD e = CheckSharingOf(d.host.host, d.info, kDeleteAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
      return Fail(e);
  }
  if (::rename(s.host.host.c_str(), to.c_str()) != 0) return Fail(ErrnoToWin(errno));
  return TRUE;
}

extern "C" BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) { return MoveFileExW(existing, target, 0); }

// Makes one level only, as the parent must already be a folder. The length limit applies to the
// path as given: with MAX_PATH at 260, 248 characters pass and 249 are refused.
extern "C" BOOL CreateDirectoryW(LPCWSTR pathName, SECURITY_ATTRIBUTES *) {
  FolderChangeNote note;
  // Room must remain for an 8.3 name inside the folder.
  if (pathName && std::char_traits<char16_t>::length(pathName) > MAX_PATH - 12) return Fail(ERROR_FILENAME_EXCED_RANGE);
  Target t;
  if (!Locate(pathName, t)) return FALSE;
  if (t.info.exists) return Fail(ERROR_ALREADY_EXISTS);
  if (!t.parentIsDir) return Fail(ERROR_PATH_NOT_FOUND);
  // Another process can create the name after Locate looked, so EEXIST gets the same error as the
  // check above.
  if (::mkdir(t.host.host.c_str(), 0755) != 0) return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrnoToWin(errno));
  return TRUE;
}

extern "C" BOOL RemoveDirectoryW(LPCWSTR pathName) {
  FolderChangeNote note;
  Target t;
  if (!Locate(pathName, t)) return FALSE;
  if (!t.info.exists) return Fail(t.missingError());
  if (!t.info.directory) return Fail(ERROR_DIRECTORY);
  // Empty parts mean a drive root, which must not be removed.
  if (t.win.parts.empty() || (t.info.attributes & FILE_ATTRIBUTE_READONLY)) return Fail(ERROR_ACCESS_DENIED);
  // POSIX allows rmdir to report a folder with entries as EEXIST, which here means "not empty"
  // rather than "already exists".
  if (::rmdir(t.host.host.c_str()) != 0) return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrnoToWin(errno));
  return TRUE;
}
