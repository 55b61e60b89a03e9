// Reads of the shipped defaults INI for the application interface: its
// path for a printer, the API level and the feature bits it gives.
#pragma once

#include "plat/base.h"

constexpr int kApiPathChars = 260;

// Converts an ANSI printer name (current code page) into capacity UTF-16
// characters with the terminator; false when it is null, empty or does not
// fit (a name cut short could name another printer).
bool ApiConvertName(LPCSTR name, LPWSTR buffer, int capacity);

// The full path of the shipped defaults INI: the model's name as it stands
// when it names a drive, else the printer driver's directory followed by it
// (only the bare name when the directory is unknown). Answers the buffer.
LPWSTR ApiCommonIniPath(HANDLE printer, LPWSTR buffer, int capacity);

// The integer of a key of the shipped defaults INI of a printer (opened
// with default access for the path); -1 when absent or no path was formed.
// A read repeated while nothing it looked at has changed answers the value
// it gave before without opening the printer.
LONG ApiGetLevelFromIni(LPCSTR printerName, LPCWSTR section, LPCWSTR key);
// How many reads were answered so (for tests and benchmarks).
DWORD ApiLevelReadsKept();
LONG ApiGetIniLevel(LPCSTR printerName);

// A key's integer (default 0) from the shipped defaults INI of an open
// printer; 0 when no path can be formed.
LONG ApiFeatureBits(HANDLE printer, LPCWSTR section, LPCWSTR key);
