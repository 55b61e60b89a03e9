// An entry's attributes, times and size read by name, without a handle.
#pragma once

#include "plat/files.h"

// A fixed underlying type: callers may pass any level, and an unknown one is refused.
enum GET_FILEEX_INFO_LEVELS : int { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);

extern "C" {
// No open, so no sharing check: what a caller needs to compare a file's date
// with another's. Fails as GetFileAttributesW does; ERROR_INVALID_PARAMETER
// for another level or no buffer.
BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information);
}
