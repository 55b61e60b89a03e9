/*
 * Keeps one INI section in memory so that many keys can be read and changed with one read and one
 * write of the file. The constructor splits the section text into key and value views, Set changes
 * those lines and also logs each change, and Value and Int answer from the lines. Write joins the
 * lines again and skips the file when nothing differs. A section too long for the buffer takes
 * another path: reads go to the file key by key, and Write replays the logged changes.
 */
#include "ui/setup/ini_section_edit.h"

#include <memory>

#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"

namespace {
constexpr DWORD kSectionChars = 32767;
}  // namespace

SectionEdit::SectionEdit(LPCWSTR section, LPCWSTR file) : file_(file ? file : u"") {
  WCHAR clean[kIniSectionCapacity] = {};
  lstrcpynW(clean, section ? section : u"", kIniSectionCapacity);
  IniSanitizeSection(clean);
  section_ = clean;
  const auto buffer = std::make_unique_for_overwrite<WCHAR[]>(kSectionChars);
  // When the section does not fit, the call returns the buffer size less two, here 32765. Adding 2
  // gives 32767, which is not below the size, so whole_ becomes false.
  const DWORD n = GetPrivateProfileSectionW(section_.c_str(), buffer.get(), kSectionChars, file_.c_str());
  // A section that fills the buffer was cut.
  whole_ = n + 2 < kSectionChars;
  read_.assign(buffer.get(), n < kSectionChars ? n : kSectionChars);
  // The views in lines_ point into read_, so read_ must not change after this.
  const std::u16string_view text(read_);
  for (size_t at = 0; at < text.size() && text[at];) {
    size_t end = text.find(u'\0', at);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view line = text.substr(at, end - at);
    at = end + 1;
    const size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    // The first equals sign splits the line, so "A=b=c" gives the key A and the value b=c.
    lines_.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
}

// The texts are kept in a deque because growing it at the end does not move the strings already
// there; in a vector the earlier views could dangle. Key and value must not be null. A key already
// present keeps its place and its spelling, and a new one goes to the end.
void SectionEdit::Set(LPCWSTR key, LPCWSTR value) {
  const std::u16string_view k = own_.emplace_back(key);
  const std::u16string_view v = own_.emplace_back(value);
  changed_.emplace_back(k, v);
  for (auto &line : lines_) {
    if (plat::EqualNoCase(line.first, k)) {
      line.second = v;
      return;
    }
  }
  lines_.emplace_back(k, v);
}

std::u16string SectionEdit::Value(LPCWSTR key) const {
  if (!whole_) {
    std::vector<WCHAR> text(kSectionChars);
    IniGetString(section_.c_str(), key, u"", text.data(), kSectionChars, file_.c_str());
    return text.data();
  }
  const std::u16string_view wanted(key ? key : u"");
  for (const auto &line : lines_) {
    if (!plat::EqualNoCase(line.first, wanted)) continue;
    const std::u16string_view v = line.second;
    // Enclosing quotes are not part of the value.
    const bool quoted = v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0];
    return std::u16string(quoted ? v.substr(1, v.size() - 2) : v);
  }
  return u"";
}

UINT SectionEdit::Int(LPCWSTR key, INT defaultValue) const {
  if (!whole_) return IniGetInt(section_.c_str(), key, defaultValue, file_.c_str());
  std::u16string text = Value(key);
  if (text.size() >= plat::kProfileIntChars) text.resize(plat::kProfileIntChars - 1);
  // A key that is present but empty gives the default, just like a missing one.
  return text.empty() ? UINT(defaultValue) : plat::ProfileTextInt(text.c_str());
}

void SectionEdit::Write() const {
  if (section_.empty() || file_.empty()) return;
  if (!whole_) {
    // Changes are replayed in the order they were set, so the last value of a key set twice wins.
    for (const auto &line : changed_)
      IniWriteString(section_.c_str(), std::u16string(line.first).c_str(), std::u16string(line.second).c_str(),
                     file_.c_str());
    return;
  }
  // Each line ends in a null and one more closes the list, as WritePrivateProfileSectionW expects.
  // A=1 and B=2 make 9 characters, while the read text has 8 without the closing null; hence the +
  // 1 in the comparison.
  std::u16string text;
  for (const auto &line : lines_) {
    text += line.first;
    text += u'=';
    text += line.second;
    text += u'\0';
  }
  text += u'\0';
  // A section that reads back line for line as it would be written is
  // left alone (an empty read may be a missing section, which is made).
  if (!read_.empty() && text.size() == read_.size() + 1 && text.compare(0, read_.size(), read_) == 0) return;
  WritePrivateProfileSectionW(section_.c_str(), text.c_str(), file_.c_str());
}
