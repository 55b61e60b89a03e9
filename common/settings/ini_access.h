// Small reads and writes of the driver's INI files through the system's
// private-profile functions. Section names may be printer names, so each
// one is copied and cleaned ('[' and ']' become ',') before use; every
// write is followed by a flush of the system's INI cache for that file, so
// that other processes see it at once.
#pragma once

#include "plat/base.h"

// Section names longer than this are refused.
constexpr int kIniSectionCapacity = 260;

// The cleaned section in a scratch buffer; the default when the section
// cannot be used.
UINT IniGetInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// Characters copied (capacity in characters, terminator included).
DWORD IniGetString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR destination, DWORD capacity,
                   LPCWSTR file);
// A null key deletes the section, a null value the key.
BOOL IniWriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
// As IniWriteString for a value, but the file is rewritten only when the
// key does not already read back as `value`; TRUE when nothing was to do.
BOOL IniWriteStringIfChanged(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
// Default "", 260 characters; false when an argument is missing or the
// value is empty.
BOOL IniGetStringChecked(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPWSTR destination260);
// The value as decimal text; 1.
int IniWriteInt(LPCWSTR file, LPCWSTR section, INT value, LPCWSTR key);
// Cleans in place; null gives null.
LPWSTR IniSanitizeSection(LPWSTR section);

// The convention for "absent" when a number key is read.
constexpr INT kIniAbsent = 0xFFFF;
