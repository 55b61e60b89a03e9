// The user's profile folder and its known folders.
#include "plat/shell_folders.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "plat/files.h"
#include "plat/machine.h"
#include "plat/security.h"
#include "plat/wstr.h"

namespace {

// The user a token stands for: the given token, else the thread's
// impersonation token, else the process's.
bool TokenUser(HANDLE token, std::string &user) {
  plat::TokenIdentity identity;
  if (token) {
    // A given token that cannot be read fails the call; there is no falling back to the thread or
    // process.
    if (!plat::TokenGetIdentity(token, identity)) return false;
    user = identity.userName;
    return true;
  }
  HANDLE own = nullptr;
  // The process's token is opened only when the thread has none. Either call makes a new handle,
  // which is closed below.
  if (OpenThreadToken(GetCurrentThread(), 0, TRUE, &own) || OpenProcessToken(GetCurrentProcess(), 0, &own)) {
    bool ok = plat::TokenGetIdentity(own, identity);
    CloseHandle(own);
    if (ok) user = identity.userName;
    return ok;
  }
  return false;
}

WString ProfileOf(const std::string &user) { return u"C:\\Users\\" + plat::Utf8ToWide(user); }

// Created once per machine root and folder in this process: the callers
// ask for the folder at every settings access.
void EnsureFolder(const WString &dir) {
  static std::mutex lock;
  // Holds just the last folder made, so going back and forth between two folders asks for their
  // creation each time.
  static std::string made;
  const std::string key = plat::MachineRoot() + '|' + plat::WideToUtf8(dir);
  std::lock_guard<std::mutex> hold(lock);
  if (key == made) return;
  // Remembered only on success, so a failed creation is tried again at the next call.
  if (plat::CreateDirectories(dir.c_str())) made = key;
}

bool SameGuid(const GUID &a, const GUID &b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace

// Unlike the two folder calls below, this one refuses a null token instead of taking the caller's
// own.
extern "C" BOOL GetUserProfileDirectoryW(HANDLE token, LPWSTR profileDir, LPDWORD size) {
  std::string user;
  if (!token || !size || !TokenUser(token, user)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WString dir = ProfileOf(user);
  // A user's profile exists once the user has logged on.
  CreateDirectoryW(dir.c_str(), nullptr);
  // Counted in characters with the terminator: for a user "ann" the path has 12 characters, so 13
  // are needed.
  DWORD needed = DWORD(dir.size() + 1);
  if (!profileDir || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(profileDir, dir.c_str(), needed * sizeof(char16_t));
  *size = needed;
  return TRUE;
}

// The caller owns the returned block and releases it with CoTaskMemFree. On failure the path stays
// null.
extern "C" HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID *id, DWORD, HANDLE token, LPWSTR *path) {
  if (!path) return E_INVALIDARG;
  *path = nullptr;
  if (!id || !SameGuid(*id, FOLDERID_LocalAppDataLow)) return E_INVALIDARG;
  std::string user;
  if (!TokenUser(token, user)) return E_FAIL;
  WString dir = ProfileOf(user) + u"\\AppData\\LocalLow";
  // So does its known folder.
  EnsureFolder(dir);
  auto *out = static_cast<LPWSTR>(CoTaskMemAlloc((dir.size() + 1) * sizeof(char16_t)));
  if (!out) return E_OUTOFMEMORY;
  std::memcpy(out, dir.c_str(), (dir.size() + 1) * sizeof(char16_t));
  *path = out;
  return S_OK;
}

// At least one byte is requested, because malloc(0) may return null and would look like a lack of
// memory.
extern "C" LPVOID CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }

extern "C" void CoTaskMemFree(LPVOID block) { std::free(block); }

extern "C" HRESULT SHGetFolderPathW(HWND, int folder, HANDLE token, DWORD, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  path[0] = 0;
  if ((folder & ~CSIDL_FLAG_CREATE) != CSIDL_PERSONAL) return E_INVALIDARG;
  std::string user;
  if (!TokenUser(token, user)) return E_FAIL;
  WString dir = ProfileOf(user) + u"\\Documents";
  if (folder & CSIDL_FLAG_CREATE) {
    // The profile folder comes first, since CreateDirectoryW makes only the last folder of a path.
    // Results are ignored: an existing folder also makes it fail.
    CreateDirectoryW(ProfileOf(user).c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
  }
  // The call has no size argument, so the buffer is taken to hold MAX_PATH characters, the
  // terminator included.
  if (dir.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, dir.c_str(), (dir.size() + 1) * sizeof(char16_t));
  return S_OK;
}
