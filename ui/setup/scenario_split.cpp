// The install-time split of a default settings file's bundle: the bundle
// carries the condition, disable and settings sections of each preset and
// quality file under the section's name followed by the file's name, and
// each goes into its file.
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/preset_install.h"
#include "ui/setup/scenario_export.h"
#include "ui/setup/scenario_sections.h"
#include "ui/setup/default_paths.h"

namespace {

constexpr DWORD kSplitSectionChars = 30720;
constexpr DWORD kLastFileNumber = 65534;

struct SplitWork {
  WCHAR defaultRst[kScenarioPathChars];
  WCHAR bundle[kScenarioPathChars];
  WCHAR file[kScenarioPathChars];
  WCHAR section[2 * kScenarioPathChars];
  WCHAR sections[kSplitSectionChars];
};

// One list of the default settings file: entry 0 the bundle, 1 .. count the
// files that take its sections.
void SplitList(SplitWork &w, const char *stem, LPCWSTR countKey, bool conditions, DriverContext *context) {
  LPCWSTR lang = GetRsdSectionName(context);
  WCHAR key[40];
  SetupFileEntryKey(key, stem, 0);
  if (!IniGetString(lang, key, u"", w.bundle, kScenarioPathChars, w.defaultRst)) return;
  SettingsMakeFullPath(w.bundle, context);
  const DWORD count = IniGetInt(lang, countKey, 0, w.defaultRst);
  for (DWORD i = 1; i <= count && i <= kLastFileNumber; ++i) {
    SetupFileEntryKey(key, stem, i);
    if (!IniGetString(lang, key, u"", w.file, kScenarioPathChars, w.defaultRst) ||
        !PathExpandFileName(w.file, kScenarioPathChars, context))
      continue;
    // The names come from an installer's file: only the driver's own
    // settings files are written.
    if (!PathIsInSettingsFolders(w.file, context)) continue;
    LPCWSTR name = PathFileNamePart(w.file);
    for (LPCWSTR target : {u"condition", u"disable", lang}) {
      if (!conditions && target != lang) continue;
      const int n = lstrlenW(target);
      if (n + lstrlenW(name) >= int(2 * kScenarioPathChars)) continue;
      lstrcpynW(w.section, target, n + 1);
      lstrcpynW(w.section + n, name, int(2 * kScenarioPathChars) - n);
      ScenarioCopySection(w.bundle, w.section, w.file, target, w.sections, kSplitSectionChars);
    }
  }
}

}  // namespace

int InstSplitCombinedSections(DriverContext *context) {
  if (!context) return 0;
  auto *w = static_cast<SplitWork *>(GlobalAlloc(GPTR, sizeof(SplitWork)));
  if (!w) return 0;
  if (IniGetString(GetRsdSectionName(context), u"DefaultRst", u"", w->defaultRst, kScenarioPathChars,
                   GetCommonIniPath(context))) {
    SettingsMakeFullPath(w->defaultRst, context);
    SplitList(*w, "Deficonfiles", u"NumDeficonfiles", true, context);
    SplitList(*w, "Defqualityfiles", u"NumDefqualityfiles", false, context);
  }
  GlobalFree(w);
  return 1;
}
