// File handles: open with Windows creation and sharing rules, read, write,
// seek, size, times, close.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <optional>

#include "files_internal.h"
#include "plat/file_security.h"
#include "plat/local_writes.h"
#include "plat/handles.h"
#include "change_stamps_note.h"

namespace plat {

// State behind one file handle, which owns fd. access holds the rights the caller asked for; the
// descriptor may allow more, as a write-only open is tried with O_RDWR, so each operation checks
// access and does not rely on the kernel to refuse.
struct OpenFile {
  int fd = -1;
  DWORD access = 0;
  std::string host;
};

namespace {

// Leaves the open list first, so that no entry there points to a deleted object.
BOOL CloseFile(void *object) {
  auto *f = static_cast<OpenFile *>(object);
  UnregisterOpen(f);
  ::close(f->fd);
  delete f;
  return TRUE;
}

struct RegisterKind {
  RegisterKind() { HandleRegister(kHandleFile, CloseFile); }
} g_registerKind;

}  // namespace

// The open file behind a handle, or null with ERROR_INVALID_HANDLE.
OpenFile *FileOf(HANDLE h) { return static_cast<OpenFile *>(HandleObject(h, kHandleFile)); }
int FileDescriptor(HANDLE h) {
  OpenFile *f = FileOf(h);
  return f ? f->fd : -1;
}
bool FileCanRead(HANDLE h) {
  OpenFile *f = FileOf(h);
  return f && WantsRead(f->access);
}

}  // namespace plat

using namespace plat;

// Works in a fixed order: arguments, path and disposition rules, sharing within the process, the
// open itself, sharing with other processes, and only then truncation and attributes. An open
// refused over sharing therefore leaves an existing file's contents and attributes as they were.
extern "C" HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES *security,
                              DWORD disposition, DWORD flags, HANDLE) {
  // The five dispositions are consecutive numbers, so a range test covers them.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return FailHandle(ERROR_INVALID_PARAMETER);
  if (disposition == TRUNCATE_EXISTING && !WantsWrite(access)) return FailHandle(ERROR_INVALID_PARAMETER);
  // An open that may create or empty the file counts as a change of it.
  std::optional<FolderChangeNote> note;
  if (disposition != OPEN_EXISTING) note.emplace();
  Target t;
  // Of the attributes, an open needs the read-only bit alone.
  if (!Locate(fileName, t, false)) return INVALID_HANDLE_VALUE;
  if (t.win.parts.empty()) return FailHandle(ERROR_ACCESS_DENIED);  // a drive root
  // A missing file in an existing folder is not an error yet; the disposition decides that below.
  if (!t.info.exists && !t.parentIsDir) return FailHandle(ERROR_PATH_NOT_FOUND);
  bool exists = t.info.exists;
  if (exists && t.info.directory) return FailHandle(ERROR_ACCESS_DENIED);
  switch (disposition) {
    case CREATE_NEW:
      if (exists) return FailHandle(ERROR_FILE_EXISTS);
      break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
      if (!exists) return FailHandle(ERROR_FILE_NOT_FOUND);
      break;
    // CREATE_ALWAYS and OPEN_ALWAYS accept both a present and a missing file.
    default:
      break;
  }
  // Kept as a flag instead of passing O_TRUNC, which would empty the file before other processes'
  // sharing had been checked.
  bool truncate = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  bool readOnly = exists && (t.info.attributes & FILE_ATTRIBUTE_READONLY);
  // CREATE_ALWAYS on a read-only file is refused even when only read access is asked for, because
  // it would empty the file.
  if (readOnly && (WantsWrite(access) || truncate)) return FailHandle(ERROR_ACCESS_DENIED);

  // A writer opens for reading too where it may: the marks that tell other
  // processes about this handle's sharing need a readable file.
  int mode = WantsWrite(access) ? O_RDWR : O_RDONLY;
  // O_EXCL covers the time since Locate: if someone else creates the file meanwhile, the open
  // fails with EEXIST instead of silently taking over a file whose attributes and sharing were
  // never checked.
  int create = exists ? 0 : O_CREAT | O_EXCL;
  // Held from the sharing check until RegisterOpen. Otherwise two threads could both pass the
  // check before either was listed.
  auto lock = LockOpenFiles();
  if (exists) {
    // A file about to be created has no earlier handles to conflict with, so only existing ones
    // are checked.
    if (DWORD e = CheckSharing(t.info.dev, t.info.ino, access, shareMode)) return FailHandle(e);
  }
  int fd = ::open(t.host.host.c_str(), mode | create | O_CLOEXEC, 0644);
  // A file may be writable but not readable. A caller that asked for writing alone then gets a
  // write-only descriptor; one that also wants to read gets the error.
  if (fd < 0 && errno == EACCES && !WantsRead(access) && WantsWrite(access))
    fd = ::open(t.host.host.c_str(), O_WRONLY | create | O_CLOEXEC, 0644);
  if (fd < 0) {
    NoteStat(t.host.host, -1, nullptr);
    return FailHandle(errno == EEXIST ? ERROR_FILE_EXISTS : ErrnoToWin(errno));
  }
  // One stat of the open file serves the change note and the open list.
  struct stat opened;
  const bool statted = ::fstat(fd, &opened) == 0;
  NoteStat(t.host.host, statted ? 0 : -1, &opened);
  // Handles of other processes.
  if (DWORD e = TakeSharing(fd, access, shareMode, exists)) {
    ::close(fd);
    return FailHandle(e);
  }
  if (truncate && ::ftruncate(fd, 0) != 0) {
    DWORD e = ErrnoToWin(errno);
    ::close(fd);
    return FailHandle(e);
  }
  // OPEN_ALWAYS on an existing file keeps its attributes, while CREATE_ALWAYS replaces them as if
  // the file were new.
  if (!exists || disposition == CREATE_ALWAYS) {
    // flags also carries open options, so only these four attribute bits are taken from it.
    DWORD attrs = flags & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_TEMPORARY);
    SetHostAttributes(t.host.host, attrs | FILE_ATTRIBUTE_ARCHIVE, false);
  }
  // Truncating or creating moves no inode: the open list keys on it alone.
  const dev_t dev = statted ? makedev(major(opened.st_dev), minor(opened.st_dev)) : 0;
  const ino_t ino = statted ? opened.st_ino : 0;
  // From here the descriptor belongs to f and is closed by CloseFile.
  auto *f = new OpenFile{fd, access, t.host.host};
  RegisterOpen(dev, ino, access, shareMode, f);
  lock.unlock();
  // A descriptor given at creation applies to the new file only.
  if (!exists && security && security->lpSecurityDescriptor)
    FileSecurityApplyCreated(fileName, security->lpSecurityDescriptor);
  // The open succeeded either way; the code only tells the caller whether the file was already
  // there. It is set late so that the steps above cannot overwrite it.
  SetLastError(exists && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
  return HandleCreate(kHandleFile, f);
}

// Reads from the handle's current position and repeats after short reads, so fewer bytes than
// asked for means the end of the file. The last parameter is ignored, so there is no overlapped
// reading.
extern "C" BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void *) {
  if (read) *read = 0;
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  if (!WantsRead(f->access)) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer && toRead) return Fail(ERROR_INVALID_PARAMETER);
  DWORD done = 0;
  while (done < toRead) {
    ssize_t n = ::read(f->fd, static_cast<char *>(buffer) + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(ErrnoToWin(errno));
    if (n == 0) break;  // end of file: success with fewer bytes
    done += DWORD(n);
  }
  if (read) *read = done;
  return TRUE;
}

extern "C" BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void *) {
  LocalWriteNote note;
  if (written) *written = 0;
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  if (!WantsWrite(f->access)) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer && toWrite) return Fail(ERROR_INVALID_PARAMETER);
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(f->fd, static_cast<const char *>(buffer) + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes already written stay in the file, so the caller is told how many even though the
      // call fails.
      if (written) *written = done;
      return Fail(errno == EFBIG ? ERROR_DISK_FULL : ErrnoToWin(errno));
    }
    done += DWORD(n);
  }
  if (written) *written = done;
  return TRUE;
}

extern "C" BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER *newPosition, DWORD method) {
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) return Fail(ERROR_INVALID_PARAMETER);
  // For the current position or the end, lseek itself supplies the base: with a file of 100 bytes,
  // FILE_END and a distance of -10 give 100 - 10 = 90.
  off_t base = whence == SEEK_SET ? 0 : ::lseek(f->fd, 0, whence);
  if (base < 0) return Fail(ErrnoToWin(errno));
  int64_t target = int64_t(base) + distance.QuadPart;
  // Only positions before the start are refused; one past the end is allowed, and the file grows
  // when something is written there.
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK);
  if (::lseek(f->fd, off_t(target), SEEK_SET) < 0) return Fail(ErrnoToWin(errno));
  if (newPosition) newPosition->QuadPart = target;
  return TRUE;
}

extern "C" DWORD SetFilePointer(HANDLE file, LONG distance, LONG *distanceHigh, DWORD method) {
  LARGE_INTEGER d, pos{};
  // With a high half, the low half must be taken as unsigned, or its sign would spill into the
  // upper bits: high -1 and low 0xFFFFFFF6 together make -10. Without one, distance is an ordinary
  // signed number.
  d.QuadPart = distanceHigh ? LONGLONG((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance)) : distance;
  if (!SetFilePointerEx(file, d, &pos, method)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = LONG(pos.QuadPart >> 32);
  else if (pos.QuadPart > 0xFFFFFFFFLL) {  // a position the caller cannot see
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  DWORD low = DWORD(pos.QuadPart);
  // A valid position can have 0xFFFFFFFF as its low half, the same value that signals failure.
  // Clearing the error lets the caller tell the two apart.
  if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
  return low;
}

extern "C" BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER *size) {
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return Fail(ErrnoToWin(errno));
  if (size) size->QuadPart = st.st_size;
  return TRUE;
}

extern "C" DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  LARGE_INTEGER s{};
  if (!GetFileSizeEx(file, &s)) return INVALID_FILE_SIZE;
  // A size of 0x100000005 comes back as 1 here and 5 as the result. Without sizeHigh the caller
  // sees the low half alone.
  if (sizeHigh) *sizeHigh = DWORD(uint64_t(s.QuadPart) >> 32);
  DWORD low = DWORD(s.QuadPart);
  // As in SetFilePointer, a cleared error marks this value as a real size.
  if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return low;
}

extern "C" BOOL SetEndOfFile(HANDLE file) {
  LocalWriteNote note;
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  if (!WantsWrite(f->access)) return Fail(ERROR_ACCESS_DENIED);
  // The current position becomes the new length: a file longer than that is cut, and a shorter one
  // is extended with zeros.
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd, pos) != 0) return Fail(ErrnoToWin(errno));
  return TRUE;
}

extern "C" BOOL FlushFileBuffers(HANDLE file) {
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  if (!WantsWrite(f->access)) return Fail(ERROR_ACCESS_DENIED);
  if (::fsync(f->fd) != 0) return Fail(ErrnoToWin(errno));
  return TRUE;
}

extern "C" BOOL GetFileTime(HANDLE file, FILETIME *creation, FILETIME *lastAccess, FILETIME *lastWrite) {
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  FileInfo info;
  if (!StatHandle(f->fd, f->host, info, false)) return Fail(ErrnoToWin(errno));
  if (creation) *creation = info.created;
  if (lastAccess) *lastAccess = info.accessed;
  if (lastWrite) *lastWrite = info.written;
  return TRUE;
}

extern "C" BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION *information) {
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  if (!information) return Fail(ERROR_INVALID_PARAMETER);
  FileInfo info;
  struct stat st;
  // The second stat is there for the link count, which is taken from st and not from info.
  if (!StatHandle(f->fd, f->host, info) || ::fstat(f->fd, &st) != 0) return Fail(ErrnoToWin(errno));
  *information = {};
  information->dwFileAttributes = info.attributes;
  information->ftCreationTime = info.created;
  information->ftLastAccessTime = info.accessed;
  information->ftLastWriteTime = info.written;
  // Folds a 64-bit device number into the 32-bit field, so that the upper half still has an
  // effect.
  information->dwVolumeSerialNumber = DWORD(info.dev) ^ DWORD(uint64_t(info.dev) >> 32);
  information->nFileSizeHigh = DWORD(info.size >> 32);
  information->nFileSizeLow = DWORD(info.size);
  information->nNumberOfLinks = DWORD(st.st_nlink);
  // The inode number, split in two, serves as the file index. Callers compare it together with the
  // volume number to see whether two handles name the same file.
  information->nFileIndexHigh = DWORD(uint64_t(info.ino) >> 32);
  information->nFileIndexLow = DWORD(info.ino);
  return TRUE;
}

// The creation time cannot be set on the host and is left as it is.
extern "C" BOOL SetFileTime(HANDLE file, const FILETIME *, const FILETIME *lastAccess, const FILETIME *lastWrite) {
  OpenFile *f = FileOf(file);
  if (!f) return FALSE;
  if (!WantsWrite(f->access)) return Fail(ERROR_ACCESS_DENIED);
  struct timespec ts[2];
  // futimens takes the access time first and the modification time second. UTIME_OMIT leaves a
  // time untouched, and tv_sec is then ignored, which is why it is not set.
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_nsec = UTIME_OMIT;
  // A null pointer and an all-zero time both mean that the time is to stay as it is.
  if (lastAccess && (lastAccess->dwLowDateTime || lastAccess->dwHighDateTime)) ts[0] = FileTimeToTimespec(*lastAccess);
  if (lastWrite && (lastWrite->dwLowDateTime || lastWrite->dwHighDateTime)) ts[1] = FileTimeToTimespec(*lastWrite);
  if (::futimens(f->fd, ts) != 0) return Fail(ErrnoToWin(errno));
  return TRUE;
}
