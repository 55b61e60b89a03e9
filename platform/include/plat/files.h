// Files, directories and read-only file mappings of the simulated machine.
//
// Inside the system every path is a Windows path: UTF-16, backslashes, a
// drive letter and at most 259 characters plus the terminator. The layer maps
// "X:\a\b" onto "$VORN_ROOT/x/a/b" and resolves every component that exists
// case-insensitively; components that do not exist yet keep the case given.
#pragma once

#include <string>

#include "plat/base.h"
#include "plat/handles.h"
#include "plat/machine.h"
#include "plat/wstr.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_ALL = 0x10000000;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;
constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

struct LARGE_INTEGER {
  LONGLONG QuadPart;
};
static_assert(sizeof(LARGE_INTEGER) == 8);

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
static_assert(offsetof(WIN32_FIND_DATAW, ftLastWriteTime) == 20);
static_assert(offsetof(WIN32_FIND_DATAW, nFileSizeLow) == 32);
static_assert(offsetof(WIN32_FIND_DATAW, cFileName) == 44);
static_assert(offsetof(WIN32_FIND_DATAW, cAlternateFileName) == 564);

namespace plat {

// The machine's standard folders as Windows paths (no trailing backslash).
inline constexpr char16_t kWindowsDirectory[] = u"C:\\Windows";
inline constexpr char16_t kSystemDirectory[] = u"C:\\Windows\\System32";
inline constexpr char16_t kTempDirectory[] = u"C:\\Windows\\Temp";
inline constexpr char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// The Linux path of a Windows path. Relative paths are taken from the
// process's current folder (the system directory, as in the print spooler).
// Fails with the Windows error set as last error: ERROR_PATH_NOT_FOUND for a
// path of MAX_PATH characters or more, ERROR_FILENAME_EXCED_RANGE for a
// component longer than 255, ERROR_INVALID_NAME for characters Windows does
// not allow, ERROR_BAD_NETPATH for network paths.
bool ToHostPath(LPCWSTR winPath, std::string &hostPath);

// The full, cleaned Windows path ("X:\a\b", "." and ".." applied, '/' made
// '\', trailing dots and blanks of components dropped, no trailing
// backslash except for a drive root). Same failures as ToHostPath.
bool FullWinPath(LPCWSTR winPath, WString &fullPath);

// The Windows path of a Linux path inside the machine root; false when the
// path lies outside every drive.
bool FromHostPath(const std::string &hostPath, WString &winPath);

// Creates the folder and every missing parent (as "mkdir -p" would).
bool CreateDirectories(LPCWSTR winPath);

// Creates the standard folders of the machine (Windows, System32, Temp and
// the printer driver directory). Idempotent.
bool EnsureStandardDirectories();

// Copies a standard folder into a caller buffer of `capacity` characters
// with the sizes-first rule of the directory calls: the length without the
// terminator when it fits, else the length needed with the terminator.
UINT CopyDirectoryName(const char16_t *name, LPWSTR buffer, UINT capacity);

}  // namespace plat

extern "C" {
// Sizes in characters. Return the length copied (without the terminator),
// or the size needed (with the terminator) when the buffer is too small.
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size);
// Ends in a backslash, as on Windows.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR *filePart);

// Share modes hold between the handles of every process of the machine:
// ERROR_SHARING_VIOLATION when an open handle, here or in another process,
// forbids the access asked or the share mode asked forbids its access.
// DeleteFileW, CopyFileW, MoveFileExW and the whole-file rewrites follow
// the same rule.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES *security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void *overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void *overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG *distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER *newPosition, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER *size);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME *creation, FILETIME *lastAccess, FILETIME *lastWrite);
// What names the open file on its volume: two handles with the same serial
// and index are one file, whatever names opened them.
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION *information);
BOOL SetFileTime(HANDLE file, const FILETIME *creation, const FILETIME *lastAccess, const FILETIME *lastWrite);
LONG CompareFileTime(const FILETIME *a, const FILETIME *b);
BOOL FileTimeToSystemTime(const FILETIME *fileTime, SYSTEMTIME *systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME *systemTime, FILETIME *fileTime);

DWORD GetFileAttributesW(LPCWSTR fileName);
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);
BOOL DeleteFileW(LPCWSTR fileName);
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
BOOL CreateDirectoryW(LPCWSTR pathName, SECURITY_ATTRIBUTES *security);
BOOL RemoveDirectoryW(LPCWSTR pathName);

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW *data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW *data);
BOOL FindClose(HANDLE find);

// Read-only mappings only: PAGE_READONLY and FILE_MAP_READ.
HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES *security, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, LPCWSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);
}
