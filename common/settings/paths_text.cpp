/*
 * Measures, copies, joins and compares wide texts under one rule: a result that does not fit is
 * dropped whole, never cut. Null counts as empty text for the length, so joins may leave parts
 * out.
 */
#include "settings/paths_internal.h"

#include <cstring>

#include "plat/wstr.h"

namespace paths {

UINT Length(LPCWSTR text) { return text ? UINT(lstrlenW(text)) : 0; }

UINT CopyOut(LPWSTR buffer, UINT capacity, LPCWSTR text) {
  UINT n = Length(text);
  if (!buffer || n >= capacity) {
    if (buffer && capacity) buffer[0] = 0;
    return 0;
  }
  // memmove allows the text to overlap the buffer.
  std::memmove(buffer, text, n * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}

bool Concat(LPWSTR destination, UINT capacity, LPCWSTR a, LPCWSTR b, LPCWSTR c) {
  if (!destination) return false;
  UINT la = Length(a), lb = Length(b), lc = Length(c);
  // The 1 is the terminator: parts of 3 and 5 characters need a capacity of 9.
  if (la + lb + lc + 1 > capacity) {
    if (capacity) destination[0] = 0;
    return false;
  }
  // Build in a copy so that a source may be the destination itself.
  WString whole;
  whole.reserve(la + lb + lc);
  if (a) whole.append(a, la);
  if (b) whole.append(b, lb);
  if (c) whole.append(c, lc);
  std::memcpy(destination, whole.c_str(), (whole.size() + 1) * sizeof(WCHAR));
  return true;
}

bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix) {
  if (!text || !prefix) return false;
  UINT n = Length(prefix);
  if (Length(text) < n) return false;
  return plat::EqualNoCase(WStringView(text, n), WStringView(prefix, n));
}

// The text must hold at least prefixLength characters, which callers ensure by testing the prefix
// first.
LPCWSTR RestAfter(LPCWSTR text, UINT prefixLength) {
  LPCWSTR rest = text + prefixLength;
  return *rest == u'\\' ? rest + 1 : rest;
}

}  // namespace paths
