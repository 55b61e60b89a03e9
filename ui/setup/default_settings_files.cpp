// The default settings files at install: the common INI and the default
// settings file it names, brought from the driver directory, the further
// files the common INI lists, and the presets and quality sets of the
// default settings file.
#include "data/model_constants.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "storage/preset_install.h"
#include "ui/framework/driver_env.h"
#include "ui/setup/default_settings_files.h"
#include "ui/setup/scenario_export.h"

namespace {

constexpr UINT kPath = kPathCapacity;
constexpr DWORD kAbsentCount = 0xFFFF;
constexpr DWORD kLastEntry = 0xFFFE;
constexpr int kFileCopy = 2;  // replace a target that is out of date
constexpr int kOnlyOlder = 1;

struct DefaultFilesWork {
  WCHAR language[kPath];
  WCHAR common[kPath];
  WCHAR setup[kPath];
};

// A file the driver ships, named absolute or relative to the driver's
// folder: absolute names are brought there; relative ones are used in the
// driver directory, or on older systems brought to the system directory.
// The usable path, empty when there is none.
void PlaceShippedFile(LPCWSTR name, LPWSTR path, DriverContext *context) {
  path[0] = 0;
  if (!name[0]) return;
  if (PathIsAbsolute(name)) {
    lstrcpynW(path, name, int(kPath));
    FileInstallFromDriverDir(path, nullptr, kFileCopy, context);
  } else if (OsIsNt5OrLater()) {
    if (!JoinDriverDirPath(path, kPath, name, context->printer)) path[0] = 0;
  } else {
    FileInstallToSystemDir(name, nullptr, kFileCopy, context);
    JoinSystemDirPath(path, kPath, name);
  }
}

}  // namespace

int InstInstallFiles(LPCWSTR iniPath, LPCWSTR section, DriverContext *context) {
  if (!iniPath || !iniPath[0] || !section || !context) return 1;
  DWORD count = IniGetInt(section, u"NumInstallfiles", int(kAbsentCount), iniPath);
  if (count == 0 || count == kAbsentCount) return 1;
  if (count > kLastEntry) count = kLastEntry;
  for (DWORD i = 1; i <= count; ++i) {
    WCHAR key[32], target[kPath];
    SetupFileEntryKey(key, "Installfiles", i);
    // An empty entry would name the system directory itself.
    if (!IniGetString(section, key, u"", target, kPath, iniPath) || !target[0]) continue;
    if (!PathExpandDirMacros(target, kPath, 0, context)) continue;
    FileInstallFromDriverDirEx(target, nullptr, kFileCopy, context, kOnlyOlder);
  }
  return 1;
}

int InstApplyDefaultSettingsFiles(DriverContext *context, DWORD flags) {
  if (!context || !context->work) return 0;
  if (!InstSplitCombinedSections(context)) return 0;
  auto *w = static_cast<DefaultFilesWork *>(GlobalAlloc(GPTR, sizeof(DefaultFilesWork)));
  if (!w) return 0;
  lstrcpynW(w->language, GetRsdSectionName(context), int(kPath));

  PlaceShippedFile(ModelConstantText(context, kMcDefaultsIni), w->common, context);
  if (w->common[0]) {
    InstInstallFiles(w->common, w->language, context);
    WCHAR name[kPath];
    IniGetString(w->language, u"DefaultRst", u"", name, kPath, w->common);
    PlaceShippedFile(name, w->setup, context);
  }
  if (w->setup[0]) {
    PresetInstallFiles(w->setup, w->language, flags | PRESET_INST_COPY, context, 0, nullptr);
    InstQualityFiles(w->setup, w->language, flags | QUALITY_INST_COPY, context);
  }
  GlobalFree(w);
  return 1;
}
