// The private-profile INI functions, with Windows semantics: sections and
// keys compared without regard to case, names and values trimmed of blanks,
// defaults when absent, a null key deletes a section and a null value a key.
//
// Every call reads the file afresh and every write replaces the file whole
// (a new file beside it, renamed over it), so a failed write leaves the old
// file as it was and another process sees a write as soon as the call
// returns. Reading a missing file never creates it. A file name without a
// folder lies in the Windows directory.
//
// File encoding. INI files are shared with the settings library's own INI
// engine and settings files, which read and write the bytes as ANSI text in
// the machine's code page. The functions therefore:
//   - read ANSI text (the machine's ANSI code page) and UTF-16LE text that
//     begins with a byte-order mark;
//   - keep the encoding of the file they rewrite, and keep the bytes of every
//     line they do not change;
//   - create new files as ANSI text.
// Characters that the code page cannot hold are written as '?', exactly as
// the engine converts names before it compares them, so both sides still
// find the same section and key. Switching such a file to UTF-16 would keep
// the characters but make the file unreadable for the engine, which splices
// ANSI sections into it.
#pragma once

#include "plat/base.h"

extern "C" {
// Sizes in characters. A value longer than the buffer is cut to size - 1
// characters and size - 1 is returned; a list (null section: section names,
// null key: key names) ends in two NULs and, when cut, returns size - 2.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
// Decimal (optionally signed) or "0x" hexadecimal; the default when the key
// is absent or empty, 0 when the value has no digits.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// All three names null: flush (nothing is cached, so nothing to do).
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// "key=value" lines of a section, each ending in NUL, the list in a second NUL.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);
// Replaces the section's lines with the given list; a null list deletes it.
BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR fileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName);
}

namespace plat {
// The number GetPrivateProfileIntW reads from the first characters of a
// value (kProfileIntChars - 1 at most): decimal (optionally signed) or
// "0x" hexadecimal, 0 when it has no digits.
constexpr DWORD kProfileIntChars = 64;
UINT ProfileTextInt(LPCWSTR text);
// Sets several keys of one section with one replace of the file: the file
// ends as the same WritePrivateProfileStringW calls in this order leave it.
// A key those calls would refuse (a null key or value, or one that would
// not read back as written) is left out and the call answers FALSE
// (ERROR_INVALID_PARAMETER) after writing the others.
BOOL WritePrivateProfileKeys(LPCWSTR section, const LPCWSTR *keys, const LPCWSTR *values, DWORD count,
                             LPCWSTR fileName);
}  // namespace plat
