// Shared by the file layer's own sources: path resolution details.
#pragma once

#include <string>
#include <vector>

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
HostPath ResolveHostPath(const WinPath &path);

// The name of an entry of a host folder that equals `name` ignoring case
// (the exact name first); empty when there is none.
std::string FindEntryNoCase(const std::string &dir, const WString &name);

// Maps errno of a failed call on the host onto a Windows error.
DWORD ErrnoToWin(int err);

// Case-insensitive match with '*' and '?' as FindFirstFileW does.
bool WildMatch(WStringView pattern, WStringView name);

}  // namespace plat
