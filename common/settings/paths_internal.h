// Small text helpers shared by the path files.
#pragma once

#include "plat/base.h"

namespace paths {

UINT Length(LPCWSTR text);
// Copies text into buffer when it fits (length < capacity); the length, or
// 0 (buffer emptied when it has room for that) when it does not fit.
UINT CopyOut(LPWSTR buffer, UINT capacity, LPCWSTR text);
// Writes a + b + c into the destination when the whole fits the capacity,
// else an empty string; true when written.
bool Concat(LPWSTR destination, UINT capacity, LPCWSTR a, LPCWSTR b, LPCWSTR c);
// Case-insensitive prefix test.
bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix);
// The text after a macro prefix, less the one backslash that separates it.
LPCWSTR RestAfter(LPCWSTR text, UINT prefixLength);

}  // namespace paths
