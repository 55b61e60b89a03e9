// Fixed-width Windows-style types, error numbers and the thread's last error.
// Everything above the platform layer is written against these names.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using INT = int32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using CHAR = char;
using WCHAR = char16_t;  // UTF-16 code unit; never wchar_t (4 bytes here)
using LPSTR = char *;
using LPCSTR = const char *;
using LPWSTR = char16_t *;
using LPCWSTR = const char16_t *;
using LPVOID = void *;
using LPCVOID = const void *;
using LPBYTE = uint8_t *;
using LPDWORD = uint32_t *;

using HANDLE = void *;
using HMODULE = void *;
using HINSTANCE = void *;
using HGLOBAL = void *;
using HWND = void *;

// BOOL is a 32-bit integer, so a function may return a nonzero value other than 1; test for
// nonzero rather than comparing with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
// On Windows this count of characters includes the terminating null.
constexpr DWORD MAX_PATH = 260;
// All bits set, so a test for null does not catch it. It is not constexpr because reinterpret_cast
// is not allowed in a constant expression; inline gives all files one shared object.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Error numbers the system relies on, with their Windows values.
enum : DWORD {
  // The enum's underlying type is DWORD, so the values pass to SetLastError without a change of
  // sign or width.
  ERROR_SUCCESS = 0,
  ERROR_INVALID_FUNCTION = 1,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_BAD_ENVIRONMENT = 10,
  ERROR_INVALID_DATA = 13,
  ERROR_OUTOFMEMORY = 14,
  ERROR_NO_MORE_FILES = 18,
  ERROR_WRITE_FAULT = 29,
  ERROR_READ_FAULT = 30,
  ERROR_GEN_FAILURE = 31,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_LOCK_VIOLATION = 33,
  ERROR_HANDLE_EOF = 38,
  ERROR_NOT_SUPPORTED = 50,
  ERROR_BAD_NETPATH = 53,
  ERROR_TOO_MANY_CMDS = 56,
  ERROR_FILE_EXISTS = 80,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_SEM_IS_SET = 102,
  ERROR_DISK_FULL = 112,
  ERROR_BAD_DRIVER_LEVEL = 119,
  ERROR_CALL_NOT_IMPLEMENTED = 120,
  ERROR_INSUFFICIENT_BUFFER = 122,
  ERROR_INVALID_NAME = 123,
  ERROR_INVALID_LEVEL = 124,
  ERROR_MOD_NOT_FOUND = 126,
  ERROR_PROC_NOT_FOUND = 127,
  ERROR_NEGATIVE_SEEK = 131,
  ERROR_DIR_NOT_EMPTY = 145,
  ERROR_BAD_PATHNAME = 161,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_BAD_EXE_FORMAT = 193,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_MORE_DATA = 234,
  ERROR_WAIT_TIMEOUT = 258,
  ERROR_NO_MORE_ITEMS = 259,
  ERROR_DIRECTORY = 267,
  ERROR_NOT_OWNER = 288,
  ERROR_INVALID_ADDRESS = 487,
  ERROR_NOACCESS = 998,
  ERROR_INVALID_FLAGS = 1004,
  ERROR_FILE_INVALID = 1006,
  ERROR_NO_TOKEN = 1008,
  // From here on the entries are not in numeric order, so search the whole list before adding a
  // number.
  ERROR_KEY_DELETED = 1018,
  ERROR_BADKEY = 1010,
  ERROR_CANTOPEN = 1011,
  ERROR_CANTREAD = 1012,
  ERROR_CANTWRITE = 1013,
  ERROR_MAPPED_ALIGNMENT = 1132,
  ERROR_RESOURCE_NAME_NOT_FOUND = 1814,
  ERROR_NO_UNICODE_TRANSLATION = 1113,
  ERROR_DLL_INIT_FAILED = 1114,
  ERROR_RESOURCE_TYPE_NOT_FOUND = 1813,
  ERROR_INVALID_PRINTER_NAME = 1801,
  ERROR_PRINTER_ALREADY_EXISTS = 1802,
  ERROR_UNKNOWN_PRINTER_DRIVER = 1797,
  ERROR_INVALID_PRINTER_COMMAND = 1803,
  ERROR_INVALID_DATATYPE = 1804,
  ERROR_INVALID_ENVIRONMENT = 1805,
  ERROR_PRINTER_NOT_FOUND = 3012,
};

// Access rights common to every securable object (registry keys, printers,
// mutexes ...); each area adds its specific rights in its own header.
using ACCESS_MASK = DWORD;
using PSECURITY_DESCRIPTOR = void *;
constexpr DWORD DELETE = 0x00010000;
constexpr DWORD READ_CONTROL = 0x00020000;
constexpr DWORD WRITE_DAC = 0x00040000;
constexpr DWORD WRITE_OWNER = 0x00080000;
constexpr DWORD SYNCHRONIZE = 0x00100000;
// The four rights DELETE, READ_CONTROL, WRITE_DAC and WRITE_OWNER together; SYNCHRONIZE is not
// among them.
constexpr DWORD STANDARD_RIGHTS_REQUIRED = 0x000F0000;
// Read, write and execute share the one value READ_CONTROL, so these three cannot tell the kinds
// of access apart; the specific rights of each area must do that.
constexpr DWORD STANDARD_RIGHTS_READ = READ_CONTROL;
constexpr DWORD STANDARD_RIGHTS_WRITE = READ_CONTROL;
constexpr DWORD STANDARD_RIGHTS_EXECUTE = READ_CONTROL;
// STANDARD_RIGHTS_REQUIRED plus SYNCHRONIZE: 0x000F0000 | 0x00100000 = 0x001F0000.
constexpr DWORD STANDARD_RIGHTS_ALL = 0x001F0000;
// On Windows this is a request for whatever access the caller can be granted, not a right in
// itself, so it needs resolving before it is compared with granted rights.
constexpr DWORD MAXIMUM_ALLOWED = 0x02000000;

extern "C" {
// Read it straight after the call that failed, on the same thread, since a later call may set it
// again.
DWORD GetLastError();
void SetLastError(DWORD error);
}
