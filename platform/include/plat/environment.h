// The process's environment variables as the system sees them: a block
// private to the process, guarded by a lock, that never reads or changes the
// Linux environment (which belongs to the host program). "PATH" starts
// empty, so library search paths are only what the system itself adds.
#pragma once

#include "plat/base.h"

constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

extern "C" {
// Names compare without case. The result is the length without the
// terminator when the value fits the buffer of `size` characters, else the
// size needed with the terminator (the buffer is left alone); 0 with
// ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable. A missing name or one holding '='
// fails with ERROR_INVALID_PARAMETER.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
}
