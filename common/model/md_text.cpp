/*
 * Both conversions go through the runtime library's code-page routines, which take sizes in bytes,
 * so counts of UTF-16 units are doubled.
 */
#include "model/md_text.h"

#include <cstring>

#include "plat/codepage.h"

char16_t *StrAnsiToWide(char16_t *dst, const char *src, int n) {
  ULONG length = ULONG(std::strlen(src));
  if (n <= 0) n = int(length + 1);
  ULONG written = 0;
  RtlMultiByteToUnicodeN(dst, ULONG(n) * 2, &written, src, length + 1);
  // Longer text fills all n units, so the last gives way.
  dst[n - 1] = 0;
  return dst;
}

char *StrWideToAnsi(char *dst, const char16_t *src, int n) {
  ULONG length = 0;
  while (src[length] != 0) ++length;
  if (n <= 0) n = int(length + 1);
  std::memset(dst, 0, size_t(n));
  ULONG written = 0;
  RtlUnicodeToMultiByteN(dst, ULONG(n), &written, src, (length + 1) * 2);
  return dst;
}
