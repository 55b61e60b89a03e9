#include "ui/setup/ini_section_edit.h"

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
  std::vector<WCHAR> buffer(kSectionChars);
  const DWORD n = GetPrivateProfileSectionW(section_.c_str(), buffer.data(), kSectionChars, file_.c_str());
  // A section that fills the buffer was cut.
  whole_ = n + 2 < kSectionChars;
  for (DWORD at = 0; at < n && buffer[at];) {
    const std::u16string line(buffer.data() + at);
    at += DWORD(line.size()) + 1;
    const size_t eq = line.find(u'=');
    if (eq == std::u16string::npos) continue;
    lines_.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
}

void SectionEdit::Set(LPCWSTR key, LPCWSTR value) {
  changed_.emplace_back(key, value);
  for (auto &line : lines_) {
    if (lstrcmpiW(line.first.c_str(), key) == 0) {
      line.second = value;
      return;
    }
  }
  lines_.emplace_back(key, value);
}

std::u16string SectionEdit::Value(LPCWSTR key) const {
  if (!whole_) {
    std::vector<WCHAR> text(kSectionChars);
    IniGetString(section_.c_str(), key, u"", text.data(), kSectionChars, file_.c_str());
    return text.data();
  }
  for (const auto &line : lines_) {
    if (lstrcmpiW(line.first.c_str(), key) != 0) continue;
    const std::u16string &v = line.second;
    // Enclosing quotes are not part of the value.
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
  }
  return u"";
}

void SectionEdit::Write() const {
  if (section_.empty() || file_.empty()) return;
  if (!whole_) {
    for (const auto &line : changed_)
      IniWriteString(section_.c_str(), line.first.c_str(), line.second.c_str(), file_.c_str());
    return;
  }
  std::u16string text;
  for (const auto &line : lines_) {
    text += line.first + u"=" + line.second;
    text += u'\0';
  }
  text += u'\0';
  WritePrivateProfileSectionW(section_.c_str(), text.c_str(), file_.c_str());
}
