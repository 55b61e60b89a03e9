// Windows paths onto the machine root: parsing, cleaning, case-insensitive
// resolution and the standard folders.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string_view>
#include <cstring>
#include <mutex>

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
  size_t i = 0;
  while (i <= text.size()) {
    size_t j = text.find(u'\\', i);
    if (j == WStringView::npos) j = text.size();
    WString part(text.substr(i, j - i));
    bool last = j >= text.size();
    i = j + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!out.empty()) out.pop_back();  // never above the drive root
      continue;
    }
    while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.pop_back();
    if (part.empty()) continue;
    if (part.size() > 255) return Fail(ERROR_FILENAME_EXCED_RANGE);
    for (char16_t c : part)
      if (BadNameChar(c, allowWildLast && last)) return Fail(ERROR_INVALID_NAME);
    out.push_back(std::move(part));
  }
  return true;
}

std::string DriveDir(char16_t drive) {
  char letter = char(drive - u'A' + 'a');
  return MachineRoot() + "/" + letter;
}

void EnsureStandardOnce() {
  if (g_standardReady) return;
  static std::once_flag hookOnce;
  std::call_once(hookOnce, [] { MachineOnReload(ForgetStandard); });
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
  if (JoinWinPath(out).size() >= MAX_PATH) return Fail(ERROR_PATH_NOT_FOUND);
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
// by a listing of the folder.
std::string ScanEntryNoCase(const std::string &dir, const WString &name) {
  // A folder that is listed is noted for what the listing found (its stamp
  // moves when an entry comes or goes).
  DIR *d = ::opendir(dir.c_str());
  if (!d) {
    NoteStat(dir, -1, nullptr);
    return {};
  }
  NoteFd(dir, ::dirfd(d));
  std::string found;
  while (dirent *e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (EqualNoCase(Utf8ToWide(e->d_name), name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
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

HostPath ResolveHostPath(const WinPath &path, std::vector<FolderCheck> *deciding) {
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
  // Every name there under its own spelling: each step below would find it
  // so, and nothing would decide the path but the reader's own stat.
  if (!names.empty() && ::lstat(exact.c_str(), &st) == 0) {
    r.host = std::move(exact);
    r.existing = r.total;
    return r;
  }
  bool found = true;
  for (size_t i = 0; i < names.size(); ++i) {
    if (found) {
      if (::lstat((r.host + "/" + names[i]).c_str(), &st) == 0) {
        r.host += "/" + names[i];
        ++r.existing;
        continue;
      }
      // The folder is stamped before it is scanned, so that a change made
      // while it is scanned shows in its stamp.
      struct stat before;
      bool stamped = deciding && ::stat(r.host.c_str(), &before) == 0;
      std::string real = ScanEntryNoCase(r.host, path.parts[i]);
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
