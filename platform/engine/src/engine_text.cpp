// Text conversions and arithmetic of the engine, over the platform's code
// pages so that the engine and the rest of the system agree on them.
#include <cstdint>

#include "plat/codepage.h"
#include "plat/machine.h"
#include "plat/engine.h"

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

// Rounds to nearest, halves away from zero: 7 * 3 / 2 gives (21 + 1) / 2 = 11, and -7 gives -11.
// Returns -1 for a zero divisor or overflow, which a true result of -1 also looks like.
ENGINE_EXPORT INT MulDiv(INT a, INT b, INT c) {
  if (c == 0) return -1;
  int64_t product = int64_t(a) * int64_t(b);
  const bool negative = (product < 0) != (c < 0);
  uint64_t magnitude = product < 0 ? uint64_t(-product) : uint64_t(product);
  // Widened before negating, since -INT32_MIN does not fit 32 bits.
  const uint64_t divisor = c < 0 ? uint64_t(-int64_t(c)) : uint64_t(c);
  uint64_t q = (magnitude + divisor / 2) / divisor;
  // The negative side reaches one further, to 2147483648.
  if (q > (negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX))) return -1;
  return negative ? INT(-int64_t(q)) : INT(q);
}

ENGINE_EXPORT void EngUnicodeToMultiByteN(LPSTR dst, ULONG maxBytes, ULONG *written, LPCWSTR src, ULONG srcBytes) {
  // A local count lets `written` be null.
  ULONG n = 0;
  RtlUnicodeToMultiByteN(dst, maxBytes, &n, src, srcBytes);
  if (written) *written = n;
}

ENGINE_EXPORT void EngMultiByteToUnicodeN(LPWSTR dst, ULONG maxBytes, ULONG *written, LPCSTR src, ULONG srcBytes) {
  ULONG n = 0;
  RtlMultiByteToUnicodeN(dst, maxBytes, &n, src, srcBytes);
  if (written) *written = n;
}

ENGINE_EXPORT void EngGetCurrentCodePage(USHORT *oemCodePage, USHORT *ansiCodePage) {
  if (oemCodePage) *oemCodePage = USHORT(GetOEMCP());
  if (ansiCodePage) *ansiCodePage = USHORT(GetACP());
}
