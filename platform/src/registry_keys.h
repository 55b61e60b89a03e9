// Shared by the registry's own sources: what a key handle stands for.
#pragma once

#include <string>

#include "plat/registry.h"
#include "registry_store.h"

namespace plat::reg {

// An open key: its folder, its hive and the rights granted at opening.
struct OpenKey {
  std::string dir;
  bool machine = false;
  REGSAM access = 0;
};

// Resolves a handle (predefined or opened) into its key; ERROR_INVALID_HANDLE
// for anything else. A predefined hive's root is created on first use.
LSTATUS Resolve(HKEY key, OpenKey &out);

// Checks that the handle grants the rights and that its key still exists.
LSTATUS Require(HKEY key, REGSAM rights, OpenKey &out);

// Subkey `index` of an open key (for both character forms).
LSTATUS EnumKey(HKEY key, DWORD index, WString &name, FILETIME *lastWriteTime);

// One value of an open key (for both character forms).
LSTATUS QueryValue(HKEY key, WStringView name, regstore::Value &value);

// The sizes-first answer of the query calls: the type always, the size
// alone when no buffer is given, ERROR_MORE_DATA when the buffer is short.
LSTATUS AnswerData(const regstore::Value &v, LPDWORD type, LPBYTE data, LPDWORD size);

}  // namespace plat::reg
