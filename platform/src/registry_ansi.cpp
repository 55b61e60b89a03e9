// The ANSI forms of the registry calls: names and string values pass through
// the machine's ANSI code page.
#include <cstring>

#include "plat/codepage.h"
#include "registry_keys.h"

using namespace plat;

namespace {

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

extern "C" LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  // A null subKey goes on as null, so RegOpenKeyExW sees an empty path and opens the key itself
  // again.
  if (!subKey) return RegOpenKeyExW(key, nullptr, options, desired, result);
  WString wide = AnsiToWide(subKey);
  return RegOpenKeyExW(key, wide.c_str(), options, desired, result);
}

extern "C" LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  regstore::Value v;
  LSTATUS rc = reg::QueryValue(key, valueName ? AnsiToWide(valueName) : WString(), v);
  if (rc != ERROR_SUCCESS) return rc;
  // Strings are converted before AnswerData, so the size reported, and the ERROR_MORE_DATA test,
  // count ANSI bytes and not the stored UTF-16 ones. Other types keep their bytes.
  if (IsStringType(v.type)) {
    std::string ansi = WideToAnsi(regstore::AsWide(v.data));
    v.data.assign(ansi.begin(), ansi.end());
  }
  return reg::AnswerData(v, type, data, size);
}

extern "C" LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                                 LPDWORD classSize, FILETIME *lastWriteTime) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  WString found;
  LSTATUS rc = reg::EnumKey(key, index, found, lastWriteTime);
  if (rc != ERROR_SUCCESS) return rc;
  std::string ansi = WideToAnsi(found);
  // The test uses the converted name, as a double-byte code page can need more bytes than the name
  // has characters. "Run" needs a size of 4 and reports 3 back. When it is short, name and
  // nameSize stay as they were, though lastWriteTime is already filled.
  if (*nameSize < ansi.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(name, ansi.c_str(), ansi.size() + 1);
  *nameSize = DWORD(ansi.size());
  if (keyClass && classSize && *classSize) keyClass[0] = 0;
  if (classSize) *classSize = 0;
  return ERROR_SUCCESS;
}
