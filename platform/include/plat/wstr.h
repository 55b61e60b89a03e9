// UTF-16 strings (char16_t) and the few string calls the system makes.
#pragma once

#include <string>
#include <string_view>

#include "plat/base.h"

using WString = std::u16string;
using WStringView = std::u16string_view;

extern "C" {
int lstrlenW(LPCWSTR s);
// Copies at most max-1 characters and always terminates (when max > 0).
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int lstrlenA(LPCSTR s);
int lstrcmpiA(LPCSTR a, LPCSTR b);
}

namespace plat {

// Simple case folding used for every case-insensitive comparison of names,
// keys and paths: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the
// full-width Latin letters.
char16_t FoldCase(char16_t c);
char16_t UpperCase(char16_t c);
int CompareNoCase(WStringView a, WStringView b);
bool EqualNoCase(WStringView a, WStringView b);

// UTF-8 <-> UTF-16, for the layer's own use (Linux file names, test text).
// Unpaired surrogates and bad bytes become U+FFFD.
WString Utf8ToWide(std::string_view s);
std::string WideToUtf8(WStringView s);

// Convenience for literals in tests and in the layer: u"..." already works;
// this takes an ASCII/UTF-8 string.
inline WString W(std::string_view s) { return Utf8ToWide(s); }

}  // namespace plat
