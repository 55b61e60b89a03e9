// What the file layer knows of an entry: attributes, times, and the sharing
// modes of the handles open on it.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "files_internal.h"
#include "change_stamps_note.h"

namespace plat {
namespace {

constexpr char kAttrName[] = "user.vorn.attributes";
// Bits that are stored; the directory bit comes from the host.
constexpr DWORD kStoredBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDelta = 11644473600LL;

DWORD StoredAttributes(const std::string &host, mode_t mode, bool directory) {
  char buf[16] = {};
  ssize_t n = ::getxattr(host.c_str(), kAttrName, buf, sizeof buf - 1);
  DWORD a = n > 0 ? DWORD(std::strtoul(buf, nullptr, 10)) & kStoredBits
                  : (directory ? 0 : FILE_ATTRIBUTE_ARCHIVE);  // new files carry the archive bit
  if (!(mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  else a &= ~FILE_ATTRIBUTE_READONLY;
  if (directory) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (a == 0) a = FILE_ATTRIBUTE_NORMAL;
  return a;
}

// `stored`: the attributes kept beside the file are read too (one more
// system call); else only the read-only and directory bits are right.
void FillInfo(const struct statx &sx, const std::string &host, FileInfo &info, bool stored = true) {
  info.exists = true;
  info.directory = S_ISDIR(sx.stx_mode);
  info.size = info.directory ? 0 : sx.stx_size;
  info.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  info.ino = sx.stx_ino;
  auto ts = [](const struct statx_timestamp &t) { return timespec{time_t(t.tv_sec), long(t.tv_nsec)}; };
  info.written = TimespecToFileTime(ts(sx.stx_mtime));
  info.accessed = TimespecToFileTime(ts(sx.stx_atime));
  info.created = (sx.stx_mask & STATX_BTIME) ? TimespecToFileTime(ts(sx.stx_btime)) : info.written;
  if (stored) {
    info.attributes = StoredAttributes(host, sx.stx_mode, info.directory);
  } else {
    info.attributes = info.directory ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (!(sx.stx_mode & S_IWUSR)) info.attributes |= FILE_ATTRIBUTE_READONLY;
    if (info.attributes == 0) info.attributes = FILE_ATTRIBUTE_NORMAL;
  }
}

struct OpenEntry {
  dev_t dev;
  ino_t ino;
  DWORD access;
  DWORD share;
};

std::mutex g_openLock;
std::map<const void *, OpenEntry> g_open;

}  // namespace

bool StatHost(const std::string &host, FileInfo &info) {
  info = FileInfo{};
  struct statx sx;
  if (::statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    NoteStat(host, -1, nullptr);
    return false;
  }
  if (t_changeRecording) {
    const struct stat st = StatOfStatx(sx);
    NoteStat(host, 0, &st);
  }
  FillInfo(sx, host, info);
  return true;
}

bool StatHandle(int fd, const std::string &host, FileInfo &info, bool stored) {
  info = FileInfo{};
  struct statx sx;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  FillInfo(sx, host, info, stored);
  return true;
}

bool SetHostAttributes(const std::string &host, DWORD attributes, bool directory) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    SetLastError(ErrnoToWin(errno));
    return false;
  }
  DWORD stored = attributes & kStoredBits;
  std::string text = std::to_string(stored);
  // Without extended attributes only the read-only bit survives.
  (void)::setxattr(host.c_str(), kAttrName, text.data(), text.size(), 0);
  mode_t mode = st.st_mode & 07777;
  mode = (stored & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(host.c_str(), mode) != 0) {
    SetLastError(ErrnoToWin(errno));
    return false;
  }
  return true;
}

void CopyHostAttributes(const std::string &from, const std::string &to) {
  FileInfo info;
  if (StatHost(from, info)) SetHostAttributes(to, info.attributes, info.directory);
}

bool Locate(LPCWSTR winPath, Target &t, bool stored) {
  if (!ParseWinPath(winPath, false, t.win)) return false;
  struct stat st;
  struct statx sx;
  bool exists = false;
  // The resolution's own statx stands for the file's information.
  t.host = ResolveHostPathKept(WString(winPath), t.win, st, exists, &sx);
  t.parentIsDir = false;
  if (t.host.complete()) {
    t.info = FileInfo{};
    if (exists) FillInfo(sx, t.host.host, t.info, stored);
    t.parentIsDir = true;
  } else if (t.host.existing + 1 == t.host.total) {
    std::string parent = t.host.host.substr(0, t.host.host.rfind('/'));
    struct stat st;
    t.parentIsDir = StatNoted(parent, &st) == 0 && S_ISDIR(st.st_mode);
  }
  return true;
}

std::unique_lock<std::mutex> LockOpenFiles() { return std::unique_lock<std::mutex>(g_openLock); }

bool WantsRead(DWORD access) { return access & (GENERIC_READ | GENERIC_ALL | 0x1); }
bool WantsWrite(DWORD access) { return access & (GENERIC_WRITE | GENERIC_ALL | 0x2 | 0x4); }

// Opens that ask for no data access (attributes only) neither check nor
// count, as on Windows.
DWORD CheckSharing(dev_t dev, ino_t ino, DWORD access, DWORD share) {
  if (!WantsRead(access) && !WantsWrite(access) && !(access & kDeleteAccess)) return 0;
  for (const auto &[owner, e] : g_open) {
    if (e.dev != dev || e.ino != ino) continue;
    bool clash = (WantsRead(access) && !(e.share & FILE_SHARE_READ)) ||
                 (WantsWrite(access) && !(e.share & FILE_SHARE_WRITE)) ||
                 ((access & kDeleteAccess) && !(e.share & FILE_SHARE_DELETE)) ||
                 (WantsRead(e.access) && !(share & FILE_SHARE_READ)) ||
                 (WantsWrite(e.access) && !(share & FILE_SHARE_WRITE)) ||
                 ((e.access & kDeleteAccess) && !(share & FILE_SHARE_DELETE));
    if (clash) return ERROR_SHARING_VIOLATION;
  }
  return 0;
}

namespace {

// The marker bytes, far beyond any data a file of the machine holds: one
// for each right (read, write, delete) a handle uses and one for each it
// does not share. They lie so that the common opens take one range: a
// reader that shares reading only uses read and denies write and delete.
constexpr off_t kShareMarks = off_t(1) << 62;
constexpr int kMarkCount = 6;
constexpr int kUseMark[3] = {2, 0, 1};   // read, write, delete
constexpr int kDenyMark[3] = {5, 3, 4};  // read, write, delete

bool UsesRight(DWORD access, int right) {
  return right == 0 ? WantsRead(access) : right == 1 ? WantsWrite(access) : (access & kDeleteAccess) != 0;
}
bool SharesRight(DWORD share, int right) {
  return share & (right == 0 ? FILE_SHARE_READ : right == 1 ? FILE_SHARE_WRITE : FILE_SHARE_DELETE);
}
bool AsksData(DWORD access) { return WantsRead(access) || WantsWrite(access) || (access & kDeleteAccess); }

// True when another open file holds a lock on a byte of [at, at + count).
bool MarkTaken(int fd, off_t at, off_t count = 1) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = count;
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// The marks' rule, asked of every mark one by one.
DWORD CheckMarks(int fd, DWORD access, DWORD share) {
  for (int right = 0; right < 3; ++right) {
    if (UsesRight(access, right) && MarkTaken(fd, kShareMarks + kDenyMark[right])) return ERROR_SHARING_VIOLATION;
    if (!SharesRight(share, right) && MarkTaken(fd, kShareMarks + kUseMark[right])) return ERROR_SHARING_VIOLATION;
  }
  return 0;
}

void HoldSharing(int fd, DWORD access, DWORD share) {
  bool mark[kMarkCount] = {};
  for (int right = 0; right < 3; ++right) {
    mark[kUseMark[right]] = UsesRight(access, right);
    mark[kDenyMark[right]] = !SharesRight(share, right);
  }
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  // Neighbouring marks are taken as one range.
  for (int at = 0; at < kMarkCount;) {
    if (!mark[at]) {
      ++at;
      continue;
    }
    int end = at + 1;
    while (end < kMarkCount && mark[end]) ++end;
    fl.l_start = kShareMarks + at;
    fl.l_len = end - at;
    (void)::fcntl(fd, F_OFD_SETLK, &fl);
    at = end;
  }
}

void DropSharing(int fd) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareMarks;
  fl.l_len = kMarkCount;
  (void)::fcntl(fd, F_OFD_SETLK, &fl);
}

}  // namespace

DWORD CheckSharingAcross(int fd, DWORD access, DWORD share) {
  if (!AsksData(access)) return 0;
  // Mostly no other handle holds the file: one look at all six marks.
  if (!MarkTaken(fd, kShareMarks, kMarkCount)) return 0;
  return CheckMarks(fd, access, share);
}

DWORD CheckSharingOf(const std::string &host, const FileInfo &info, DWORD access, DWORD share) {
  if (DWORD e = CheckSharing(info.dev, info.ino, access, share)) return e;
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  DWORD e = CheckSharingAcross(fd, access, share);
  ::close(fd);
  return e;
}

DWORD TakeSharing(int fd, DWORD access, DWORD share, bool existed) {
  if (!AsksData(access)) return 0;
  // Marks first, then the look: of two processes opening at once, at least
  // one sees the other's marks. Mostly no other handle holds any mark.
  HoldSharing(fd, access, share);
  if (!existed || !MarkTaken(fd, kShareMarks, kMarkCount)) return 0;
  // Someone holds a mark: the rule is asked under the file's flock, so that
  // two openers that saw each other do not both give up.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  DWORD e = CheckMarks(fd, access, share);
  if (e) DropSharing(fd);
  ::flock(fd, LOCK_UN);
  return e;
}

void RegisterOpen(dev_t dev, ino_t ino, DWORD access, DWORD share, const void *owner) {
  g_open[owner] = OpenEntry{dev, ino, access, share};
}

void UnregisterOpen(const void *owner) {
  std::lock_guard<std::mutex> g(g_openLock);
  g_open.erase(owner);
}

FILETIME TimespecToFileTime(const struct timespec &ts) {
  uint64_t v = uint64_t(int64_t(ts.tv_sec) + kEpochDelta) * 10000000ULL + uint64_t(ts.tv_nsec) / 100;
  return FILETIME{DWORD(v), DWORD(v >> 32)};
}

struct timespec FileTimeToTimespec(const FILETIME &ft) {
  uint64_t v = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  struct timespec ts;
  ts.tv_sec = time_t(int64_t(v / 10000000ULL) - kEpochDelta);
  ts.tv_nsec = long(v % 10000000ULL) * 100;
  return ts;
}

}  // namespace plat

namespace {

uint64_t FileTimeValue(const FILETIME &ft) { return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// Days since 1601-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468 + 134774;  // 1970 epoch, then to 1601
}

void CivilFromDays(int64_t z, int64_t &y, unsigned &m, unsigned &d) {
  z -= 134774;
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

}  // namespace

extern "C" LONG CompareFileTime(const FILETIME *a, const FILETIME *b) {
  uint64_t x = FileTimeValue(*a), y = FileTimeValue(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}

extern "C" BOOL FileTimeToSystemTime(const FILETIME *fileTime, SYSTEMTIME *st) {
  if (!fileTime || !st || (fileTime->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t v = FileTimeValue(*fileTime);
  uint64_t ms = v / 10000;
  int64_t days = int64_t(ms / 86400000ULL);
  uint64_t rest = ms % 86400000ULL;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  st->wYear = WORD(y);
  st->wMonth = WORD(m);
  st->wDay = WORD(d);
  st->wDayOfWeek = WORD((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = WORD(rest / 3600000);
  st->wMinute = WORD(rest / 60000 % 60);
  st->wSecond = WORD(rest / 1000 % 60);
  st->wMilliseconds = WORD(rest % 1000);
  return TRUE;
}

extern "C" BOOL SystemTimeToFileTime(const SYSTEMTIME *st, FILETIME *fileTime) {
  static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (!st || !fileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
      st->wDay < 1 || st->wDay > kDays[st->wMonth - 1] || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  if (st->wMonth == 2 && st->wDay == 29 && !leap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  uint64_t ms = uint64_t(days) * 86400000ULL + st->wHour * 3600000ULL + st->wMinute * 60000ULL +
                st->wSecond * 1000ULL + st->wMilliseconds;
  uint64_t v = ms * 10000;
  fileTime->dwLowDateTime = DWORD(v);
  fileTime->dwHighDateTime = DWORD(v >> 32);
  return TRUE;
}
