#include "settings/ini_access.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "plat/codepage.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/os_query.h"

namespace {

// A cleaned copy of a section name, freed with the object. Empty (no text)
// when the name is too long or the scratch buffer cannot be had; a null
// section stays null.
struct CleanSection {
  LPWSTR text = nullptr;
  bool usable = false;

  explicit CleanSection(LPCWSTR section) {
    if (!section) {
      usable = true;
      return;
    }
    if (lstrlenW(section) > kIniSectionCapacity) return;
    text = static_cast<LPWSTR>(GlobalAlloc(GPTR, (kIniSectionCapacity + 1) * sizeof(WCHAR)));
    if (!text) return;
    lstrcpynW(text, section, kIniSectionCapacity + 1);
    IniSanitizeSection(text);
    usable = true;
  }
  ~CleanSection() { GlobalFree(text); }
  CleanSection(const CleanSection &) = delete;
  CleanSection &operator=(const CleanSection &) = delete;
};

}  // namespace

LPWSTR IniSanitizeSection(LPWSTR section) {
  if (!section) return nullptr;
  // A name without brackets stays as it is, whatever the system: the
  // system is asked only when there is something to replace.
  LPWSTR bracket = section;
  while (*bracket && *bracket != u'[' && *bracket != u']') ++bracket;
  if (!*bracket) return section;
  bool dbcs = OsIsWin9x();
  for (LPWSTR p = section; *p; ++p) {
    if (dbcs && IsDBCSLeadByte(BYTE(*p & 0xFF))) {
      if (!p[1]) break;
      ++p;  // the trail character is not examined
      continue;
    }
    if (*p == u'[' || *p == u']') *p = u',';
  }
  return section;
}

UINT IniGetInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  CleanSection clean(section);
  if (!clean.usable) return UINT(defaultValue);
  return GetPrivateProfileIntW(clean.text, key, defaultValue, file);
}

DWORD IniGetString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR destination, DWORD capacity,
                   LPCWSTR file) {
  CleanSection clean(section);
  if (!clean.usable) {
    if (!destination || capacity == 0) return 0;
    std::memset(destination, 0, capacity * sizeof(WCHAR));
    if (defaultValue) lstrcpynW(destination, defaultValue, int(capacity));
    return DWORD(lstrlenW(destination));
  }
  return GetPrivateProfileStringW(clean.text, key, defaultValue, destination, capacity, file);
}

BOOL IniWriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  CleanSection clean(section);
  if (!clean.usable) return FALSE;
  BOOL written = WritePrivateProfileStringW(clean.text, key, value, file);
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
  return written;
}

BOOL IniWriteStringIfChanged(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (!key || !value) return IniWriteString(section, key, value, file);
  // An absent key reads as a text no caller writes; a stored value longer
  // than `value` fills the buffer's extra character and differs.
  static constexpr char16_t kAbsent[] = u"\x01";
  const DWORD length = DWORD(lstrlenW(value));
  std::vector<WCHAR> stored(length + 2);
  IniGetString(section, key, kAbsent, stored.data(), length + 2, file);
  if (lstrcmpW(value, kAbsent) != 0 && std::memcmp(stored.data(), value, (length + 1) * sizeof(WCHAR)) == 0) {
    return TRUE;
  }
  return IniWriteString(section, key, value, file);
}

BOOL IniGetStringChecked(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPWSTR destination260) {
  if (!file || !section || !key || !destination260) return FALSE;
  return IniGetString(section, key, u"", destination260, 260, file) != 0 ? TRUE : FALSE;
}

int IniWriteInt(LPCWSTR file, LPCWSTR section, INT value, LPCWSTR key) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  WCHAR text[16] = {};
  for (int i = 0; digits[i] && i < 15; ++i) text[i] = WCHAR(digits[i]);
  IniWriteString(section, key, text, file);
  return 1;
}
