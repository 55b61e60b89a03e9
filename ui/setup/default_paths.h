// Per-printer job-merge and preview keys of the settings INI, copied from
// the shipped defaults, and two small path operations of the install code.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Modes of SettingsWriteDefaultPaths.
constexpr int DEFAULT_PATHS_INSTALL = 0;  // install, rename, batch: every key
constexpr int DEFAULT_PATHS_RST = 1;      // "DefaultRst" = the text
constexpr int DEFAULT_PATHS_REFRESH = 2;  // keys the user may have set stay

// One row of the key table: kind 0 shipped value, 1 default settings file,
// 2 preset-refresh flag.
struct DefaultPathKey {
  const char16_t *key;
  int kind;
  bool osSuffix;  // the shipped key carries "2k" or "nt"
};
constexpr int kDefaultPathKeyCount = 19;
extern const DefaultPathKey kDefaultPathKeys[kDefaultPathKeyCount];

// 1 on success; 0, with nothing written, when the settings INI, the
// printer name, the text (mode 1) or the language section (modes 0, 2) is
// missing or the shipped file's path does not fit.
int SettingsWriteDefaultPaths(DriverContext *context, int mode, LPCWSTR text);
// The per-user form on a terminal server: "DrvDefJobMergePath" and
// "DrvDefPreviewPath" in the per-user work folder. 1, or 0 when a path or
// the name is missing or does not fit.
int SettingsWriteUserDefaultPaths(HANDLE printer);
// A path without a drive colon gets the driver directory in front, when
// that fits; the buffer holds 260 characters. Returns the buffer.
LPWSTR SettingsMakeFullPath(LPWSTR path260, DriverContext *context);
BOOL PathExpandDirMacrosPlain(LPWSTR path, UINT capacity, DriverContext *context);
// The keys a refresh writes (mode 2).
int ReloadDefaultPaths(DriverContext *context);

// Feature 7 at install: the management component's synchronisation and its
// result; 0 for any other feature or when the build leaves 7 out.
int ServerSyncAtInstall(DWORD feature, DriverContext *context);
