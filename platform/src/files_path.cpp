// Windows paths onto the machine root: parsing, cleaning, case-insensitive
// resolution and the standard folders.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <string_view>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "file_stamp.h"
#include "files_internal.h"
#include "change_stamps_note.h"

namespace plat {
namespace {

// The process's current folder. The print spooler runs in the system
// directory, and nothing in the system changes it.
constexpr char16_t kCurrentDrive = u'C';

std::atomic<bool> g_standardReady{false};

void ForgetStandard() { g_standardReady = false; }
void ForgetListings();

bool BadNameChar(char16_t c, bool allowWild) {
  if (c < 32) return true;
  switch (c) {
    case u'<': case u'>': case u':': case u'"': case u'|':
      return true;
    case u'*': case u'?':
      return !allowWild;
    default:
      return false;
  }
}

// Splits `text` on backslashes into `out`, applying "." and ".." and
// dropping trailing dots and blanks of names as Windows does.
bool AddParts(WStringView text, bool allowWildLast, std::vector<WString> &out) {
  // Each name is looked at in place and copied once, when it is kept: a
  // path is parsed for nearly every file call.
  size_t i = 0;
  while (i <= text.size()) {
    size_t j = text.find(u'\\', i);
    if (j == WStringView::npos) j = text.size();
    WStringView part = text.substr(i, j - i);
    bool last = j >= text.size();
    i = j + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!out.empty()) out.pop_back();  // never above the drive root
      continue;
    }
    while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.remove_suffix(1);
    if (part.empty()) continue;
    if (part.size() > 255) return Fail(ERROR_FILENAME_EXCED_RANGE);
    const bool wild = allowWildLast && last;
    for (char16_t c : part)
      if (c < 0x80 && BadNameChar(c, wild)) return Fail(ERROR_INVALID_NAME);
    out.emplace_back(part);
  }
  return true;
}

// The length of JoinWinPath(path), without joining.
size_t JoinedLength(const WinPath &path) {
  size_t n = 3 + (path.parts.empty() ? 0 : path.parts.size() - 1);
  for (const WString &part : path.parts) n += part.size();
  return n;
}

std::string DriveDir(char16_t drive) {
  char letter = char(drive - u'A' + 'a');
  return MachineRoot() + "/" + letter;
}

void EnsureStandardOnce() {
  if (g_standardReady) return;
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] {
    MachineOnReload(ForgetStandard);
    MachineOnReload(ForgetListings);
  });
  g_standardReady = true;  // before creating: CreateDirectories resolves paths too
  if (!EnsureStandardDirectories()) g_standardReady = false;
}

}  // namespace

bool ParseWinPath(LPCWSTR winPath, bool allowWildLast, WinPath &out) {
  out = WinPath{};
  if (!winPath || !*winPath) return Fail(ERROR_PATH_NOT_FOUND);
  WString s(winPath);
  if (s.size() >= MAX_PATH) return Fail(ERROR_PATH_NOT_FOUND);
  for (char16_t &c : s)
    if (c == u'/') c = u'\\';
  if (s.size() >= 2 && s[0] == u'\\' && s[1] == u'\\') return Fail(ERROR_BAD_NETPATH);

  WStringView rest(s);
  out.parts.reserve(12);  // deeper than the system's own folders
  out.drive = kCurrentDrive;
  if (s.size() >= 2 && s[1] == u':') {
    char16_t d = UpperCase(s[0]);
    if (d < u'A' || d > u'Z') return Fail(ERROR_INVALID_NAME);
    out.drive = d;
    rest.remove_prefix(2);
  }
  // "name" and "C:name" start in the current folder; "D:name" in the root of
  // D: (no other drive has a current folder here); "\name" in the root.
  bool fromCurrent = out.drive == kCurrentDrive && (rest.empty() || rest[0] != u'\\');
  if (fromCurrent && !AddParts(WStringView(kSystemDirectory).substr(3), false, out.parts)) return false;
  if (!AddParts(rest, allowWildLast, out.parts)) return false;
  if (JoinedLength(out) >= MAX_PATH) return Fail(ERROR_PATH_NOT_FOUND);
  return true;
}

WString JoinWinPath(const WinPath &path) {
  WString w;
  w += path.drive;
  w += u":\\";
  for (size_t i = 0; i < path.parts.size(); ++i) {
    if (i) w += u'\\';
    w += path.parts[i];
  }
  return w;
}

namespace {

// The entry of `dir` whose name equals `name` but for case ("" when none),
// by a listing of the folder. With `all`, every name of the folder in the
// order listed (when it could be listed). `before`, when given, is the
// folder's stat taken before it is listed: it is the stamp noted for the
// listing (a change made since then moves the folder from it), which spares
// a stat of the open folder.
std::string ScanEntryNoCase(const std::string &dir, const WString &name, std::vector<std::string> *all = nullptr,
                            const struct stat *before = nullptr) {
  // Listed through the descriptor itself: a directory stream would stat the
  // folder once more on opening it.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    NoteStat(dir, -1, nullptr);
    return {};
  }
  if (before) NoteStat(dir, 0, before);
  else NoteFd(dir, fd);
  std::string found;
  alignas(8) char buffer[8192];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      // getdents64(2) lays its records out as the C library's dirent64.
      const auto *e = reinterpret_cast<const struct dirent64 *>(buffer + at);
      at += e->d_reclen;
      const char *entry = e->d_name;
      if (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0) continue;
      if (all) all->push_back(entry);
      if (found.empty() && EqualNoCase(Utf8ToWide(entry), name)) {
        found = entry;
        if (!all) {
          ::close(fd);
          return found;
        }
      }
    }
  }
  ::close(fd);
  return found;
}

// Folder listings kept per process while the folder keeps a settled stamp
// (an entry that comes, goes or is renamed moves the folder's times), so
// that several names missing from one folder cost one listing.
struct Listing {
  FileStamp stamp;
  std::vector<std::string> names;
};
constexpr size_t kMaxListings = 64;
constexpr size_t kMaxListed = 4096;
std::mutex g_listingLock;
std::unordered_map<std::string, Listing> g_listings;

void ForgetListings() {
  std::lock_guard<std::mutex> hold(g_listingLock);
  g_listings.clear();
}

// The entry of `dir` named `name` but for case, from a listing kept for the
// stamp the folder has now, taken before it is listed (`before`, seen at
// `seenAt`), or by a new listing that is kept when the stamp has settled.
std::string FindInFolder(const std::string &dir, const WString &name, const struct stat &before, int64_t seenAt) {
  const FileStamp stamp = StampOf(before);
  {
    std::lock_guard<std::mutex> hold(g_listingLock);
    auto it = g_listings.find(dir);
    if (it != g_listings.end() && it->second.stamp == stamp) {
      NoteStat(dir, 0, &before);
      for (const std::string &entry : it->second.names)
        if (EqualNoCase(Utf8ToWide(entry), name)) return entry;
      return {};
    }
  }
  std::vector<std::string> names;
  std::string found = ScanEntryNoCase(dir, name, &names, &before);
  if (!StampSettled(stamp, seenAt) || names.size() > kMaxListed) return found;
  std::lock_guard<std::mutex> hold(g_listingLock);
  if (g_listings.size() >= kMaxListings) g_listings.clear();
  g_listings[dir] = Listing{stamp, std::move(names)};
  return found;
}

}  // namespace

std::string FindEntryNoCase(const std::string &dir, const WString &name) {
  std::string exact = WideToUtf8(name);
  struct stat st;
  // A name found as it is asked for proves only that the deeper path the
  // reader stats is there.
  if (::lstat((dir + "/" + exact).c_str(), &st) == 0) return exact;
  return ScanEntryNoCase(dir, name);
}

HostPath ResolveHostPath(const WinPath &path, std::vector<FolderCheck> *deciding, LeafStat *leaf) {
  EnsureStandardOnce();
  HostPath r;
  r.total = path.parts.size();
  r.host = DriveDir(path.drive);
  std::vector<std::string> names;
  names.reserve(path.parts.size());
  std::string exact = r.host;
  for (const WString &part : path.parts) {
    names.push_back(WideToUtf8(part));
    exact += "/" + names.back();
  }
  struct stat st;
  struct statx sx;
  // Every name there under its own spelling: each step below would find it
  // so, and nothing would decide the path but the reader's own stat.
  if (!names.empty() &&
      ::statx(AT_FDCWD, exact.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
    r.host = std::move(exact);
    r.existing = r.total;
    // Not a link: the stat the reader would take says the same.
    if (leaf && !S_ISLNK(sx.stx_mode)) {
      leaf->sx = sx;
      leaf->known = true;
    }
    return r;
  }
  // Most often only the last name is missing or spelled otherwise: when its
  // folder is there under its own spelling, every name before it would be
  // found so one by one. A path seen missing as spelled is not looked at
  // again below (a scan of its folder finds it should it come meanwhile).
  std::string missing[2] = {exact, {}};
  size_t first = 0;
  // The folder's own stat, when it is no link, stamps it for the scan below
  // (taken before the folder is looked into, as that stamp must be).
  struct stat folderSt;
  bool folderStamped = false;
  int64_t folderSeenAt = 0;
  if (names.size() > 1) {
    std::string folder = exact.substr(0, exact.size() - names.back().size() - 1);
    folderSeenAt = HostNowNs();
    if (::lstat(folder.c_str(), &folderSt) == 0) {
      folderStamped = !S_ISLNK(folderSt.st_mode);
      r.host = std::move(folder);
      r.existing = names.size() - 1;
      first = names.size() - 1;
    } else {
      missing[1] = std::move(folder);
    }
  }
  bool found = true;
  for (size_t i = first; i < names.size(); ++i) {
    if (found) {
      const std::string asSpelled = r.host + "/" + names[i];
      if (asSpelled != missing[0] && asSpelled != missing[1] && ::lstat(asSpelled.c_str(), &st) == 0) {
        r.host += "/" + names[i];
        ++r.existing;
        continue;
      }
      // The folder is stamped before it is scanned, so that a change made
      // while it is scanned shows in its stamp.
      struct stat before;
      int64_t seenAt;
      bool stamped;
      if (i == first && folderStamped) {
        before = folderSt;
        seenAt = folderSeenAt;
        stamped = true;
      } else {
        seenAt = HostNowNs();
        stamped = ::stat(r.host.c_str(), &before) == 0;
      }
      std::string real =
          stamped ? FindInFolder(r.host, path.parts[i], before, seenAt) : ScanEntryNoCase(r.host, path.parts[i]);
      if (deciding) deciding->push_back(FolderCheck{r.host, stamped ? StampOf(before) : FileStamp{}, stamped});
      if (!real.empty()) {
        r.host += "/" + real;
        ++r.existing;
        continue;
      }
      found = false;
    }
    r.host += "/" + names[i];
  }
  return r;
}

struct stat StatOfStatx(const struct statx &sx) {
  struct stat st {};
  auto ts = [](const struct statx_timestamp &t) { return timespec{time_t(t.tv_sec), long(t.tv_nsec)}; };
  st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  st.st_ino = ino_t(sx.stx_ino);
  st.st_mode = mode_t(sx.stx_mode);
  st.st_nlink = nlink_t(sx.stx_nlink);
  st.st_uid = uid_t(sx.stx_uid);
  st.st_gid = gid_t(sx.stx_gid);
  st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
  st.st_size = off_t(sx.stx_size);
  st.st_blksize = blksize_t(sx.stx_blksize);
  st.st_blocks = blkcnt_t(sx.stx_blocks);
  st.st_atim = ts(sx.stx_atime);
  st.st_mtim = ts(sx.stx_mtime);
  st.st_ctim = ts(sx.stx_ctime);
  return st;
}

int StatxFollow(const std::string &host, struct statx &sx) {
  return ::statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx);
}

std::string UniqueSibling(const std::string &host) {
  static std::atomic<unsigned> counter{0};
  size_t slash = host.rfind('/');
  return host.substr(0, slash + 1) + "." + host.substr(slash + 1) + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(++counter);
}

bool IsTemporaryName(const char *name, pid_t *pid) {
  std::string_view n(name);
  size_t tag = n.rfind(".tmp-");
  if (n.size() < 2 || n[0] != '.' || tag == std::string_view::npos || tag == 0) return false;
  std::string_view rest = n.substr(tag + 5);
  size_t dash = rest.find('-');
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return false;
  if (pid) *pid = pid_t(std::stoul(std::string(rest.substr(0, dash))));
  return true;
}

DWORD ErrnoToWin(int err) {
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
  }
}

bool ToHostPath(LPCWSTR winPath, std::string &hostPath) {
  WinPath p;
  if (!ParseWinPath(winPath, false, p)) return false;
  hostPath = ResolveHostPath(p).host;
  return true;
}

bool FullWinPath(LPCWSTR winPath, WString &fullPath) {
  WinPath p;
  if (!ParseWinPath(winPath, false, p)) return false;
  fullPath = JoinWinPath(p);
  return true;
}

bool FromHostPath(const std::string &hostPath, WString &winPath) {
  std::string root = MachineRoot() + "/";
  if (hostPath.compare(0, root.size(), root) != 0) return false;
  std::string rest = hostPath.substr(root.size());
  if (rest.empty() || rest[0] < 'a' || rest[0] > 'z' || (rest.size() > 1 && rest[1] != '/')) return false;
  WString w;
  w += char16_t(u'A' + (rest[0] - 'a'));
  w += u':';
  std::string tail = rest.size() > 1 ? rest.substr(2) : std::string();
  WString wt = Utf8ToWide(tail);
  for (char16_t &c : wt)
    if (c == u'/') c = u'\\';
  while (!wt.empty() && wt.back() == u'\\') wt.pop_back();
  w += u'\\';
  w += wt;
  winPath = w;
  return true;
}

bool CreateDirectories(LPCWSTR winPath) {
  WinPath p;
  if (!ParseWinPath(winPath, false, p)) return false;
  EnsureStandardOnce();
  ::mkdir(DriveDir(p.drive).c_str(), 0755);
  // Rebuild the path component by component so existing ones keep their case.
  std::string cur = DriveDir(p.drive);
  for (const WString &part : p.parts) {
    std::string real = FindEntryNoCase(cur, part);
    if (real.empty()) {
      real = WideToUtf8(part);
      if (::mkdir((cur + "/" + real).c_str(), 0755) != 0 && errno != EEXIST) return Fail(ErrnoToWin(errno));
    }
    cur += "/" + real;
    struct stat st;
    if (::stat(cur.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(ERROR_ALREADY_EXISTS);
  }
  return true;
}

bool EnsureStandardDirectories() {
  // Usually there already, each under its own spelling: one stat of each
  // deepest folder then stands for the walk that would find every name.
  bool present = true;
  for (const char16_t *dir : {kSystemDirectory, kTempDirectory, kDriverDirectory}) {
    std::string host = DriveDir(u'C');
    for (const char16_t *p = dir + 2; *p; ++p) host += *p == u'\\' ? '/' : char(*p);
    struct stat st;
    present = present && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  if (present) return true;
  ::mkdir(DriveDir(u'C').c_str(), 0755);
  for (const char16_t *dir : {kSystemDirectory, kTempDirectory, kDriverDirectory})
    if (!CreateDirectories(dir)) return false;
  return true;
}

UINT CopyDirectoryName(const char16_t *name, LPWSTR buffer, UINT capacity) {
  UINT len = UINT(std::char_traits<char16_t>::length(name));
  if (!buffer || capacity <= len) return len + 1;
  std::memcpy(buffer, name, (len + 1) * sizeof(char16_t));
  return len;
}

}  // namespace plat

using namespace plat;

extern "C" UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return CopyDirectoryName(kWindowsDirectory, buffer, size);
}

extern "C" UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return CopyDirectoryName(kWindowsDirectory, buffer, size);
}

extern "C" UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return CopyDirectoryName(kSystemDirectory, buffer, size);
}

extern "C" DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  WString t = WString(kTempDirectory) + u"\\";
  return CopyDirectoryName(t.c_str(), buffer, size);
}

extern "C" DWORD GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR *filePart) {
  WString full;
  if (!FullWinPath(fileName, full)) return 0;
  WStringView in(fileName);
  bool dirForm = full.size() > 3 && (in.back() == u'\\' || in.back() == u'/');
  if (dirForm) full += u'\\';
  DWORD n = CopyDirectoryName(full.c_str(), buffer, size);
  if (filePart && n == full.size()) {
    size_t slash = full.rfind(u'\\');
    *filePart = (dirForm || slash + 1 >= full.size()) ? nullptr : buffer + slash + 1;
  }
  return n;
}
