// Module files: located through the kept path resolutions and the kernel's
// name of the open file (no walk of every link), string tables kept per
// version of their file, so that loading a library again after it was
// freed costs a few stats.
#include "modules_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>

#include "files_internal.h"
#include "kept_files.h"
#include "resources_internal.h"
#include "change_stamps_note.h"

namespace plat {
namespace {

// The real path of an open file as the kernel names it, checked to still be
// that file (a file removed since it was opened has no such name); else
// realpath() of `host`.
bool RealPathOfOpen(int fd, const struct stat &opened, const std::string &host, std::string &real) {
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(link, buffer, sizeof buffer);
  if (n > 0 && n < ssize_t(sizeof buffer) && buffer[0] == '/') {
    real.assign(buffer, size_t(n));
    struct stat st;
    if (StatNoted(real, &st) == 0 && st.st_dev == opened.st_dev && st.st_ino == opened.st_ino) return true;
  }
  if (!::realpath(host.c_str(), buffer)) return false;
  real = buffer;
  return true;
}

// The host path and real path of a Windows path's file or folder, with its
// stat. False when it is missing.
bool Real(const WString &win, bool folder, std::string &real, struct stat &st) {
  WinPath parsed;
  if (!ParseWinPath(win.c_str(), false, parsed)) return false;
  bool exists = false;
  HostPath host = ResolveHostPathKept(win, parsed, st, exists);
  if (!exists) return false;
  int fd = ::open(host.host.c_str(), (folder ? O_PATH | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    NoteStat(host.host, -1, nullptr);
    return false;
  }
  const bool stamped = ::fstat(fd, &st) == 0;
  NoteStat(host.host, stamped ? 0 : -1, &st);
  bool ok = stamped && RealPathOfOpen(fd, st, host.host, real);
  ::close(fd);
  return ok;
}

bool ParseStrings(const std::string &bytes, ResourceTable &table) {
  return ResourceFileParse(bytes, std::string_view(), table, nullptr);
}

}  // namespace

bool ModuleFileLocate(const WString &full, LPCWSTR inside, ModuleFile &file, WString &realWin) {
  file.seenAt = HostNowNs();
  std::string folderReal;
  struct stat folderSt;
  if (!Real(full, false, file.real, file.st) || !Real(WString(inside), true, folderReal, folderSt)) return false;
  // A link inside the allowed folders must not lead out of them.
  folderReal += "/";
  if (std::string_view(file.real).substr(0, folderReal.size()) != folderReal || !S_ISREG(file.st.st_mode)) return false;
  realWin = WString(inside) + u"\\" + Utf8ToWide(file.real.substr(folderReal.size()));
  for (char16_t &c : realWin)
    if (c == u'/') c = u'\\';
  return true;
}

bool ModuleFileKindOf(const ModuleFile &file, ModuleFileKind &kind) {
  int fd = ::open(file.real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[256];
  ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  if (n < 0) return false;
  std::string_view bytes(head, size_t(n));
  if (ResourceFileRecognised(bytes)) kind = ModuleFileKind::kStrings;
  else if (bytes.substr(0, 4) == "\x7f" "ELF") kind = ModuleFileKind::kSharedObject;
  else kind = ModuleFileKind::kOther;
  return true;
}

std::shared_ptr<const ResourceTable> ModuleFileStrings(const ModuleFile &file, const WString &winName,
                                                      std::string &why) {
  why.clear();
  KeptFailure failure;
  auto table = MachineKeptFiles<ResourceTable, ParseStrings>().Get(file.real, file.st, file.seenAt, failure);
  if (table || failure != KeptFailure::kParse) return table;
  // Read once more, for the message that names the file and line at fault
  // (or the table, when the file was changed meanwhile into a sound one).
  std::string bytes;
  FileStamp stamp;
  auto fresh = std::make_shared<ResourceTable>();
  if (!ReadStamped(file.real, bytes, stamp)) return nullptr;
  if (ResourceFileParse(bytes, WideToUtf8(winName), *fresh, &why)) return fresh;
  return nullptr;
}

}  // namespace plat
