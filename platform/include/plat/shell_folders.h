// The per-user folders of the simulated machine: the user's profile
// directory and the known folder "LocalAppDataLow" inside it. Each user of
// the machine has "C:\Users\<user name>".
#pragma once

#include "plat/base.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16);
using KNOWNFOLDERID = GUID;

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// {A520A1A4-1780-4FF6-BD18-167343C5AF16}
inline constexpr KNOWNFOLDERID FOLDERID_LocalAppDataLow = {
    0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};

extern "C" {
// The profile folder of the token's user (C:\Users\<name>); the size in
// characters with the terminator. A short buffer: FALSE,
// ERROR_INSUFFICIENT_BUFFER and the size needed.
BOOL GetUserProfileDirectoryW(HANDLE token, LPWSTR profileDir, LPDWORD size);
// A known folder of the token's user (null token: the caller's), in memory
// the caller frees with CoTaskMemFree. Only LocalAppDataLow is known.
HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID *id, DWORD flags, HANDLE token, LPWSTR *path);
// A folder by CSIDL: only the user's documents (C:\Users\<name>\Documents),
// made with CSIDL_FLAG_CREATE. The buffer holds MAX_PATH characters.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
LPVOID CoTaskMemAlloc(SIZE_T bytes);
void CoTaskMemFree(LPVOID block);
}
