// Conversions between ANSI text of a code page and UTF-16, and the
// double-byte lead-byte tests. Code pages: 1252 (Western), 932 (Japanese
// Shift-JIS with the Windows vendor rows) and UTF-8; CP_ACP and
// CP_THREAD_ACP are the machine profile's ANSI code page, CP_OEMCP its OEM
// code page. Unmapped characters become the default character ('?' towards
// ANSI, U+30FB from 932); there is no best-fit mapping.
#pragma once

#include <string>
#include <string_view>

#include "plat/base.h"
#include "plat/wstr.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

using NTSTATUS = LONG;
constexpr NTSTATUS STATUS_SUCCESS = 0;

extern "C" {
// Sizes first: with a capacity of 0 the result is the size needed; a
// capacity too small gives 0 and ERROR_INSUFFICIENT_BUFFER (the buffer then
// holds the whole characters that fit). A source length of -1 converts up to
// and including the terminator. Invalid input fails only with the
// ...ERR_INVALID_CHARS flag (ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL *usedDefaultChar);

BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);

// The ANSI code page's conversions with explicit byte counts on both sides;
// the output is cut at the last whole character that fits and the call
// still succeeds. No terminator is added.
NTSTATUS RtlMultiByteToUnicodeN(LPWSTR dst, ULONG dstBytes, ULONG *written, LPCSTR src, ULONG srcBytes);
NTSTATUS RtlUnicodeToMultiByteN(LPSTR dst, ULONG dstBytes, ULONG *written, LPCWSTR src, ULONG srcBytes);
}

namespace plat {

// Whole-string conversions for the layer's own use; CP_ACP by default.
WString AnsiToWide(std::string_view s, UINT codePage = CP_ACP);
// The same, added to the end of `out` (one buffer for many texts).
void AnsiToWideAppend(std::string_view s, UINT codePage, WString &out);
std::string WideToAnsi(WStringView s, UINT codePage = CP_ACP);

}  // namespace plat
