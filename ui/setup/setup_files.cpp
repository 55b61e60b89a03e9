// File operations of the set-up: trees, patterns, attributes, copies and
// INI writes that keep the file's time.
#include "ui/setup/setup_files.h"

#include <cstring>

#include "plat/file_security.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/paths.h"

namespace {

// Deletes, copies and re-dates files through Win32 calls, building paths in 260-character buffers.
// The two deleting routines list a folder with FindFirstFileW, skip "." and "..", and use Join to
// turn each found name into a full path; a name that does not fit is passed over. DeleteTree
// checks the root and then recurses through DeleteTreeOn, while DeleteFilesMatching stays in one
// folder. The routines share no state between calls and report through their return values.
constexpr UINT kPathChars = 260;

bool Dots(LPCWSTR name) { return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0)); }

// folder + "\" + name into a 260-character buffer; false when it does not fit.
bool Join(LPWSTR out, LPCWSTR folder, size_t folderChars, LPCWSTR name) {
  // folderChars lets a caller pass a longer text and use only its front, as DeleteFilesMatching
  // does with its pattern. The result may hold 259 characters plus the terminator: a 250-character
  // folder takes an 8-character name (250 + 1 + 8 = 259), but not one of 9.
  const size_t m = size_t(lstrlenW(name));
  if (folderChars + 1 + m >= kPathChars) return false;
  std::memcpy(out, folder, folderChars * sizeof(WCHAR));
  out[folderChars] = u'\\';
  std::memcpy(out + folderChars + 1, name, (m + 1) * sizeof(WCHAR));
  return true;
}

// Each level of the recursion allocates its own path and find data, so the caller's path still
// names the subfolder when the call returns. The answer says only that the listing started, not
// that every entry went.
int DeleteTreeOn(LPCWSTR folder, uint64_t device) {
  auto *path = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathChars * sizeof(WCHAR)));
  auto *found = static_cast<WIN32_FIND_DATAW *>(GlobalAlloc(GPTR, sizeof(WIN32_FIND_DATAW)));
  const size_t n = size_t(lstrlenW(folder));
  int listed = 0;
  if (path && found && Join(path, folder, n, u"*.*")) {
    HANDLE find = FindFirstFileW(path, found);
    if (find != INVALID_HANDLE_VALUE) {
      listed = 1;
      do {
        if (Dots(found->cFileName) || !Join(path, folder, n, found->cFileName)) continue;
        plat::FileNode node;
        // A link stays where it is and is not followed; another device
        // (a folder mounted inside) is not entered.
        if (!plat::FileNodeGet(path, node) || !node.exists || node.link || node.device != device) continue;
        if (node.directory) {
          DeleteTreeOn(path, device);
          // This must follow the recursion, since RemoveDirectoryW takes only empty folders. A
          // subfolder that still holds a skipped link or mounted folder therefore stays.
          RemoveDirectoryW(path);
        } else {
          DeleteFileW(path);
        }
      } while (FindNextFileW(find, found));
      FindClose(find);
    }
  }
  GlobalFree(found);
  GlobalFree(path);
  return listed;
}

bool Absolute(LPCWSTR path) { return path && path[0] && path[1] == u':'; }

}  // namespace

int DeleteTree(LPCWSTR folder) {
  if (!folder) return 0;
  plat::FileNode root;
  if (!plat::FileNodeGet(folder, root) || !root.exists || root.link || !root.directory) return 0;
  // The root's device number is handed down unchanged, so every level is compared with the folder
  // the caller named.
  return DeleteTreeOn(folder, root.device);
}

int DeleteFilesMatching(LPCWSTR pattern) {
  if (!pattern) return 0;
  auto *path = static_cast<LPWSTR>(GlobalAlloc(GPTR, kPathChars * sizeof(WCHAR)));
  auto *found = static_cast<WIN32_FIND_DATAW *>(GlobalAlloc(GPTR, sizeof(WIN32_FIND_DATAW)));
  int result = 0;
  if (path && found) {
    // The folder part: up to the pattern's last backslash.
    size_t folder = 0;
    // For "C:\a\*.txt" this ends at 4, and Join then makes "C:\a\" plus each found name. Without a
    // backslash it stays 0 and nothing is searched.
    for (size_t i = 0; pattern[i]; ++i)
      if (pattern[i] == u'\\') folder = i;
    HANDLE find = folder ? FindFirstFileW(pattern, found) : INVALID_HANDLE_VALUE;
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (Dots(found->cFileName) || !Join(path, pattern, folder, found->cFileName)) continue;
        // DeleteFileW refuses read-only files, so the attributes are reset first. A matching
        // subfolder stays, because DeleteFileW removes files only.
        if (SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) {
          result = 1;
          DeleteFileW(path);
        }
      } while (FindNextFileW(find, found));
      FindClose(find);
    }
  }
  GlobalFree(found);
  GlobalFree(path);
  return result;
}

int ClearReadOnly(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would look
  // read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  return 1;
}

bool CreateDirectoryIfMissing(LPCWSTR path) {
  if (!path) return false;
  if (CreateDirectoryW(path, nullptr)) return true;
  // The error code must be read before any other system call can replace it.
  return GetLastError() == ERROR_ALREADY_EXISTS;
}

int SyncFile(LPCWSTR target, LPCWSTR source, int type) {
  // Only the colon in second place is tested, so a network path starting with two backslashes is
  // refused as well.
  if (!Absolute(target) || !Absolute(source)) return 0;
  // This has to come before the deletion below: with both names equal, removing the target would
  // remove the source.
  if (lstrcmpiW(target, source) == 0) return 1;
  if (!FileExists(source)) return 0;
  if (type == SYNC_IF_MISSING) {
    if (FileExists(target)) return 1;
  } else {
    if (FileCompareWriteTime(source, target, 0)) return 0;
    if (FileExists(target)) FileDelete(target);
  }
  return FileCopy(source, target, FALSE) ? 1 : 0;
}

BOOL IniWriteKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR iniPath) {
  FILETIME written{};
  bool known = false;
  // OPEN_ALWAYS creates a missing INI, whose fresh time is then the one kept. The handle shares
  // nothing, so it has to be closed before IniWriteString opens the file.
  HANDLE file = CreateFileW(iniPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    known = GetFileTime(file, nullptr, nullptr, &written) != FALSE;
    CloseHandle(file);
  }
  const BOOL result = IniWriteString(section, key, value, iniPath);
  if (known) {
    // Set back on purpose: the install INIs are compared by time elsewhere.
    file = CreateFileW(iniPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      SetFileTime(file, nullptr, nullptr, &written);
      CloseHandle(file);
    }
  }
  // The result is that of the key's write alone; a time that could not be read or set back does
  // not change it.
  return result;
}

int FileInstallFromDriverDirExFwd(LPCWSTR target, LPCWSTR name, int type, DriverContext *context, int mode) {
  return FileInstallFromDriverDirEx(target, name, type, context, mode);
}
