// Keys of the printer's driver INI that every application handle reads at
// its enable, kept per process: a read repeated while nothing it looked at
// has changed (the file's stamp, this process's writes) answers what it
// gave before.
#pragma once

#include "plat/base.h"

// GetPrivateProfileStringW for one key: the same characters, count and
// last error.
DWORD ApiProfileStringKept(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                           LPCWSTR path);
// How many reads were answered so (tests, benchmarks).
DWORD ApiProfileReadsKept();
// Drops what is kept (tests).
void ApiProfileReadsForget();
