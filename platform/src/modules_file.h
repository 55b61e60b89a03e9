// Between the module loader and the files it loads: where a module's file
// really lies, and its string table, parsed once per version of the file.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "plat/files.h"
#include "plat/resource_file.h"

namespace plat {

// A module file found on disk, links resolved.
struct ModuleFile {
  std::string real;  // the host path the links lead to
  struct stat st {};
  int64_t seenAt = 0;  // host time before the file was looked at
};

// Finds the file a full Windows path names (a regular file); `inside` is the
// folder (a Windows path) the real path must lie in, and `realWin` gets the
// real path under that folder's Windows name. False when the file is
// missing or its links lead out of the folder.
bool ModuleFileLocate(const WString &full, LPCWSTR inside, ModuleFile &file, WString &realWin);

enum class ModuleFileKind { kStrings, kSharedObject, kOther };

// What the file holds, from its first bytes; false when it cannot be read.
bool ModuleFileKindOf(const ModuleFile &file, ModuleFileKind &kind);

// The parsed string table of a file of kind kStrings: the one kept for this
// version of the file, or parsed now. Null when it cannot be read or parsed
// (`why` says where the text is at fault, empty when it could not be read).
std::shared_ptr<const ResourceTable> ModuleFileStrings(const ModuleFile &file, const WString &winName,
                                                      std::string &why);

}  // namespace plat
