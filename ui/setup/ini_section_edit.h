// The keys of one section of an INI changed in memory and written back at
// once: one rewrite of the file for many keys. Keys the edit does not name
// stay as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plat/base.h"

class SectionEdit {
 public:
  // Reads the section as it stands (the name passes the INI section filter).
  SectionEdit(LPCWSTR section, LPCWSTR file);
  void Set(LPCWSTR key, LPCWSTR value);
  // The key's value as the INI's string read gives it ("" when absent): a
  // section read once serves many keys.
  std::u16string Value(LPCWSTR key) const;
  // Writes the section; a section too long to be read whole has its keys
  // written one by one instead.
  void Write() const;

 private:
  std::u16string section_;
  std::u16string file_;
  bool whole_ = false;
  std::vector<std::pair<std::u16string, std::u16string>> lines_, changed_;
};
