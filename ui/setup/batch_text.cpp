/*
 * Reads, checks and wipes the text values of batch INI keys. BatchReadKey puts a marker in place
 * of a missing key, which BatchIsAbsent recognises, so that missing and empty stay distinct.
 * Callers compare the returned length with their own limit before they use a value, and wipe the
 * buffer afterwards.
 */
#include "ui/setup/batch_text.h"

#include <cstdio>

#include "plat/codepage.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"

DWORD BatchReadKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPWSTR value, DWORD capacity) {
  if (!value || capacity == 0) return 0;
  value[0] = 0;
  // Leaves an empty value, which reads as present and not as absent, so callers check their
  // arguments first.
  if (!iniPath || !section || !key) return 0;
  const DWORD n = IniGetString(section, key, kBatchAbsent, value, capacity, iniPath);
  value[capacity - 1] = 0;
  // A value that filled the buffer may have been cut: count it as too long.
  return n + 1 >= capacity ? capacity : n;
}

// The buffer must hold the whole marker, since a cut one would not match. The smallest in use has
// four characters.
bool BatchIsAbsent(LPCWSTR value) { return value && lstrcmpW(value, kBatchAbsent) == 0; }

bool BatchKeyPresent(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, bool nonEmpty) {
  WCHAR value[8];
  BatchReadKey(iniPath, section, key, value, 8);
  const bool present = !BatchIsAbsent(value) && (!nonEmpty || value[0] != 0);
  BatchWipe(value, sizeof value);
  return present;
}

void BatchDeleteKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key) { IniWriteString(section, key, nullptr, iniPath); }

bool BatchIsDigits(LPCWSTR value) {
  if (!value) return false;
  // Empty text passes, so callers test the length themselves.
  for (; *value; ++value)
    if (*value < u'0' || *value > u'9') return false;
  return true;
}

bool BatchToAnsi(LPCWSTR value, char *ansi, int capacity) {
  if (!ansi || capacity <= 0) return false;
  BatchWipe(ansi, SIZE_T(capacity));
  if (!value) return false;
  const int n = WideCharToMultiByte(CP_ACP, 0, value, -1, ansi, capacity, nullptr, nullptr);
  if (n <= 0 || ansi[n - 1] != 0) {
    BatchWipe(ansi, SIZE_T(capacity));
    return false;
  }
  return true;
}

void BatchFormatInt(LPWSTR text, int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  int i = 0;
  for (; digits[i]; ++i) text[i] = WCHAR(digits[i]);
  text[i] = 0;
}

void BatchWipe(void *data, SIZE_T bytes) {
  // The volatile pointer keeps the compiler from dropping writes to a buffer that is not read
  // again.
  volatile unsigned char *p = static_cast<volatile unsigned char *>(data);
  while (bytes--) *p++ = 0;
}
