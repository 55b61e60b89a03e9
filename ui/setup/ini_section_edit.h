// The keys of one section of an INI changed in memory and written back at
// once: one rewrite of the file for many keys. Keys the edit does not name
// stay as they were.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plat/base.h"

class SectionEdit {
 public:
  // Reads the section as it stands (the name passes the INI section filter).
  SectionEdit(LPCWSTR section, LPCWSTR file);
  SectionEdit(const SectionEdit &) = delete;
  SectionEdit &operator=(const SectionEdit &) = delete;
  void Set(LPCWSTR key, LPCWSTR value);
  // The key's value as the INI's string read gives it ("" when absent): a
  // section read once serves many keys.
  std::u16string Value(LPCWSTR key) const;
  // The key's number as the INI's number read gives it.
  UINT Int(LPCWSTR key, INT defaultValue) const;
  // Writes the section, unless it already reads back as written; a section
  // too long to be read whole has its keys written one by one instead.
  void Write() const;

 private:
  using Line = std::pair<std::u16string_view, std::u16string_view>;
  std::u16string section_;
  std::u16string file_;
  bool whole_ = false;
  // The lines look into the section as read, or into the texts set since.
  std::u16string read_;
  std::deque<std::u16string> own_;
  std::vector<Line> lines_, changed_;
};
