// Whether a stored preset or user quality set still refers to a settings
// file, asked before the file is deleted. The answer compares what names
// the file, never writes to any file: a check must not change users'
// files, fail on read-only ones or leave a stale mark behind.
#include <cstring>

#include "plat/files.h"
#include "plat/handles.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "storage/saved_lists.h"
#include "ui/pages/feature_services.h"

namespace {

// Paths in the list keys hold up to 1024 characters.
constexpr DWORD kPathChars = 1025;

struct FileName {
  WCHAR full[kPathChars];
  bool opened = false;
  DWORD volume = 0, indexHigh = 0, indexLow = 0;
};

// The full path and, when the file can be opened, its identity on its
// volume, so that one file reached by two names is one file.
bool Identify(LPCWSTR path, FileName &name) {
  if (!path || !path[0]) return false;
  const DWORD length = GetFullPathNameW(path, kPathChars, name.full, nullptr);
  if (length == 0 || length >= kPathChars) return false;
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info)) {
    name.opened = true;
    name.volume = info.dwVolumeSerialNumber;
    name.indexHigh = info.nFileIndexHigh;
    name.indexLow = info.nFileIndexLow;
  }
  CloseHandle(file);
  return true;
}

bool SameFile(const FileName &a, const FileName &b) {
  if (a.opened && b.opened)
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
  return lstrcmpiW(a.full, b.full) == 0;
}

// The list's entries 0 .. count - 1, each path compared with the file.
bool ListRefersTo(DriverContext *context, int count, LPWSTR (*formatKey)(LPWSTR, int), const FileName &file) {
  WCHAR key[LIST_KEY_CHARS];
  WCHAR path[kPathChars];
  for (int n = 0; n < count; ++n) {
    IniGetString(GetIniSectionName(context), formatKey(key, n), u"", path, kPathChars, GetDriverIniPath(context));
    FileName entry;
    if (Identify(path, entry) && SameFile(entry, file)) return true;
  }
  return false;
}

LPWSTR PresetPathKey(LPWSTR buffer, int n) { return PresetFormatKey(buffer, n, PRESET_KEY_PATH); }

}  // namespace

int SettingsFileInUse(DriverContext *context, LPCWSTR path) {
  if (!context) return 0;
  FileName file;
  if (!Identify(path, file)) return 0;
  if (ListRefersTo(context, PresetGetCount(context), PresetPathKey, file)) return 1;
  return ListRefersTo(context, QualityGetCount(context), QualityFormatKey, file) ? 1 : 0;
}
