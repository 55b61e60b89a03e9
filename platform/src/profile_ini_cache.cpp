// Profile files as the reading calls see them, kept per process: the path
// is resolved and the file parsed once, and afterwards a read costs one
// stat of the file (or of the folder it is missing from) until either
// changes.
#include <errno.h>
#include <sys/stat.h>

#include "files_internal.h"
#include "kept_files.h"
#include "profile_ini_internal.h"

namespace plat {
namespace {

bool ParseDocument(const std::string &bytes, IniDocument &doc) {
  IniParse(bytes, doc);
  return true;
}

KeptFiles<IniDocument, ParseDocument> &Kept() { return MachineKeptFiles<IniDocument, ParseDocument>(); }

const std::shared_ptr<const IniDocument> &Empty() {
  static const std::shared_ptr<const IniDocument> empty = std::make_shared<IniDocument>();
  return empty;
}

}  // namespace

WString IniWinPath(LPCWSTR fileName) {
  WString name = fileName ? WString(fileName) : WString(u"win.ini");
  if (name.find_first_of(u"\\/:") == WString::npos) name = WString(kWindowsDirectory) + u"\\" + name;
  return name;
}

bool IniLoadKept(LPCWSTR fileName, std::shared_ptr<const IniDocument> &doc) {
  const WString name = IniWinPath(fileName);
  WinPath win;
  if (!ParseWinPath(name.c_str(), false, win)) return false;
  const int64_t seenAt = HostNowNs();
  struct stat st;
  bool exists = false;
  HostPath host = ResolveHostPathKept(name, win, st, exists);
  if (!exists || S_ISDIR(st.st_mode)) {
    doc = Empty();
    SetLastError(ERROR_FILE_NOT_FOUND);
    return true;
  }
  KeptFailure failure;
  doc = Kept().Get(host.host, st, seenAt, failure);
  if (!doc) {
    int err = errno;
    // Gone or replaced by a folder since the stat: read as missing.
    if (failure == KeptFailure::kOpen && (err == ENOENT || err == ENOTDIR || err == EISDIR)) {
      doc = Empty();
      SetLastError(ERROR_SUCCESS);
      return true;
    }
    DWORD e = failure == KeptFailure::kOpen ? ErrnoToWin(err) : ErrnoToWin(err) == ERROR_ACCESS_DENIED
                                                                    ? DWORD(ERROR_ACCESS_DENIED)
                                                                    : DWORD(ERROR_READ_FAULT);
    return Fail(e);
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

}  // namespace plat
