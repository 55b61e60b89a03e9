// Between the module loader and the resource strings: a resource library is
// a string-table file that LoadLibrary loads like any other module.
#pragma once

#include <string_view>
#include <unordered_map>

#include "plat/base.h"
#include "plat/wstr.h"

namespace plat {

struct StringTable {
  std::unordered_map<UINT, WString> strings;
};

// True when the first bytes of a file are those of a string-table file.
bool StringTableRecognised(std::string_view head);
// Reads a whole string-table file; lines that do not parse are skipped.
void StringTableParse(std::string_view text, StringTable &out);

// The string table of a loaded module; null when it has none (or the
// handle is no module). Valid while the module stays loaded.
const StringTable *ModuleStrings(HMODULE module);

}  // namespace plat
