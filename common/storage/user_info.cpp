#include "storage/user_info.h"

#include <cstdio>

#include "model/feature_switches.h"
#include "plat/machine.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/item_persistence_internal.h"
#include "storage/registry_access.h"

namespace {

constexpr WORD kItemSpecial1 = 1200;
constexpr WORD kItemSpecial2 = 1201;
constexpr int kSpecialCount = 16;
constexpr DWORD kFeatureSpecialSwitch = 1;
constexpr DWORD kUserNameCapacity = 257;

// The file and the section that hold this user's functions; false when the
// file is not named, cannot be expanded, lies outside the settings folders
// or names no known section kind.
void CountRead(DriverContext *context) {
  if (PersistCounters *c = PersistCountersOf(context)) ++c->iniReads;
}

bool ResolveUserInfo(DriverContext *context, LPWSTR file, LPWSTR section) {
  // Within a load pass, from the pass's copy of the section.
  LPCWSTR section0 = GetIniSectionName(context), common = GetCommonIniPath(context);
  DWORD length = 0;
  if (!PersistPassProfileString(section0, u"UserInfomationFile", u"", file, kPathCapacity, common, length)) {
    CountRead(context);
    IniGetString(section0, u"UserInfomationFile", u"", file, kPathCapacity, common);
  }
  if (!file[0] || !PathExpandSystemVars(file, kPathCapacity, context)) return false;
  // The name comes from a file: it may point only into our own folders.
  if (!PathIsInSettingsFolders(file, context)) return false;
  WCHAR kind[kPathCapacity] = {};
  CountRead(context);
  IniGetString(u"Common", u"SectionName", u"", kind, kPathCapacity, file);
  if (plat::EqualNoCase(kind, u"User")) {
    DWORD size = kUserNameCapacity;
    if (!GetUserNameW(section, &size)) return false;
  } else if (plat::EqualNoCase(kind, u"Driver")) {
    lstrcpynW(section, GetDriverNameCached(context), kPathCapacity);
  } else if (plat::EqualNoCase(kind, u"Printer")) {
    lstrcpynW(section, GetPrinterNameCached(context), kPathCapacity);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void UserInfoLoad(DriverContext *context) {
  if (!context) return;
  WCHAR file[kPathCapacity] = {};
  WCHAR section[kPathCapacity] = {};
  bool resolved = false;
  bool failed = false;
  for (int i = 0; i < kSpecialCount; ++i) {
    WORD item = WORD(kItemSpecial1 + i);
    if (!BuildFeatureEnabled(DWORD(i)) || failed) {
      ItemSetValue(context, item, 0);
      continue;
    }
    if (!resolved) {
      resolved = true;
      if (!ResolveUserInfo(context, file, section)) {
        failed = true;
        ItemSetValue(context, item, 0);
        continue;
      }
    }
    char name[24];
    std::snprintf(name, sizeof name, "Function%d", i + 1);
    WCHAR key[24] = {};
    for (int c = 0; name[c]; ++c) key[c] = WCHAR(name[c]);
    CountRead(context);
    ItemSetValue(context, item, IniGetInt(section, key, 0, file));
  }
}

void SpecialSwitchLoad(DriverContext *context) {
  if (!context || !BuildFeatureEnabled(kFeatureSpecialSwitch)) return;
  DWORD value = 0;
  RegGetSettingsEnabled(&value);
  ItemSetValue(context, kItemSpecial2, value);
}
