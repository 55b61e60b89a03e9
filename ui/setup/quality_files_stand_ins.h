// Stand-in for the quality-set installer of the default settings files
// until it lands.
#pragma once

#include "plat/base.h"

struct DriverContext;

// 1 when the file's section lists no quality sets (nothing to install);
// 0, as for a failed copy, when it lists any.
int InstQualityFiles(LPCWSTR setupFile, LPCWSTR section, DWORD flags, DriverContext *context);
