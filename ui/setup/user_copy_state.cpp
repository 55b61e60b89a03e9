// Which of the five per-user copy states a terminal-server user's settings
// INI is in, from the install stamps of the two copies.
#include "data/model_constants.h"
#include "data/template_context.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/spooler_query.h"
#include "settings/sync.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/ui_environment.h"
#include "ui/setup/upgrade_check.h"

namespace {

// Decides whether a user's settings INI is missing, unstamped, older, outdated or current.
// InstUserCopyState settles the cases that need no stamps, finds the printer's section and both
// INI paths, and has StateOf read the stamps under the settings lock. StateOf runs its tests in a
// fixed order and the first that applies decides, so moving one changes the answer.
constexpr DWORD kStampChars = 14;
constexpr DWORD kTextCapacity = 64;
constexpr DWORD kUpgradeKeptSettings = 2;
constexpr DWORD kNumberLimit = 1000000;

// The decimal number at p (saturating), and where it ends.
DWORD ReadNumber(LPCWSTR &p) {
  DWORD n = 0;
  // The multiplication happens only while n is below 1000000, so the result is at most 9999999 and
  // cannot overflow. Without a digit the number is 0 and p stays put.
  for (; *p >= u'0' && *p <= u'9'; ++p) n = n >= kNumberLimit ? kNumberLimit : n * 10 + DWORD(*p - u'0');
  return n;
}

// "6.10" gives 6 and 10, "6" gives 6 and 0, and in "6.1.5" the last part is ignored. Null reads as
// 0 and 0.
void SplitVersion(LPCWSTR text, DWORD *major, DWORD *minor) {
  LPCWSTR p = text ? text : u"";
  *major = ReadNumber(p);
  *minor = 0;
  if (*p == u'.') *minor = ReadNumber(++p);
}

// The state from the two INIs, read under the settings lock.
WORD StateOf(HANDLE printer, LPCWSTR section, LPCWSTR userIni, LPCWSTR machineIni) {
  WCHAR user[kTextCapacity] = {}, machine[kTextCapacity] = {};
  IniGetString(section, u"DrvInstTime", u"", user, kTextCapacity, userIni);
  IniGetString(section, u"DrvInstTime", u"", machine, kTextCapacity, machineIni);
  // With neither copy stamped the answer is USER_COPY_OLDER, for which InstRefreshUserCopy
  // compares settings versions instead.
  if (!user[0]) return machine[0] ? USER_COPY_UNSTAMPED : USER_COPY_OLDER;
  // An empty machine-wide stamp sorts before the user's, so it ends here as current too.
  // Everything below deals with a newer machine-wide copy.
  if (InstStampCompare(machine, user) <= 0) return USER_COPY_CURRENT;
  DWORD adminChange = 0;
  if (PrnAdminChangeIsSet(printer, &adminChange)) return USER_COPY_OUTDATED;
  WCHAR first[kTextCapacity] = {};
  IniGetString(section, u"DrvFirstInstTime", u"", first, kTextCapacity, machineIni);
  // The machine-wide copy was first installed after the user's stamp, so a later upgrade type or
  // version no longer matters.
  if (InstStampCompare(first, user) > 0) return USER_COPY_OUTDATED;
  // A missing type reads as 0 and therefore also means outdated.
  if (IniGetInt(section, u"DrvInstType", 0, machineIni) != kUpgradeKeptSettings) return USER_COPY_OUTDATED;
  WCHAR version[kTextCapacity] = {};
  IniGetString(section, u"DrvInstVersion", u"", version, kTextCapacity, userIni);
  return InstVersionIsOlder(version, InstDriverVersionText()) ? USER_COPY_OLDER : USER_COPY_CURRENT;
}

}  // namespace

// Compares at most 14 characters as text, so it follows time only for stamps of fixed width with
// the largest unit first. Null counts as empty, and a text that ends early sorts before its longer
// form.
int InstStampCompare(LPCWSTR a, LPCWSTR b) {
  a = a ? a : u"";
  b = b ? b : u"";
  for (DWORD i = 0; i < kStampChars; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) break;
  }
  return 0;
}

// Compares numbers, not text: "6.9" is older than "6.10" because 9 is less than 10. Equal versions
// are not older.
bool InstVersionIsOlder(LPCWSTR a, LPCWSTR b) {
  DWORD aMajor = 0, aMinor = 0, bMajor = 0, bMinor = 0;
  SplitVersion(a, &aMajor, &aMinor);
  SplitVersion(b, &bMajor, &bMinor);
  return aMajor != bMajor ? aMajor < bMajor : aMinor < bMinor;
}

LPCWSTR InstDriverVersionText() {
  LPCWSTR text = CfgGetTemplateContext()->modelConstants->slot[kMcDriverVersionText].text;
  return text ? text : u"";
}

DWORD InstSettingsVersion() {
  return DWORD(CfgGetTemplateContext()->modelConstants->slot[kMcSettingsVersion].value);
}

// Returns 0 only for a null state or when the printer information cannot be fetched. Otherwise it
// returns 1, and the state stays current if no path, section name or lock could be had.
int InstUserCopyState(HANDLE printer, WORD *state, const PRINTER_INFO_2W *info) {
  if (!state) return 0;
  *state = USER_COPY_CURRENT;
  WCHAR userIni[kPathCapacity] = {};
  if (GetDriverIniPathForPrinter(userIni, 1, printer) != 1 || !userIni[0]) return 1;
  if (!FileExists(userIni)) {
    *state = USER_COPY_MISSING;
    return 1;
  }
  PRINTER_INFO_2W *fetched = nullptr;
  if (!info) {
    fetched = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
    if (!fetched) return 0;
    info = fetched;
  }
  WCHAR section[kPathCapacity] = {}, machineIni[kPathCapacity] = {};
  PrnCopyPrinterNameFrom(nullptr, section, kPathCapacity, info);
  if (section[0] && SettingsLock(nullptr)) {
    if (GetDriverIniPathForPrinterInfo(machineIni, nullptr, 0, printer, info) == 1 && machineIni[0])
      *state = StateOf(printer, section, userIni, machineIni);
    SettingsUnlock(nullptr);
  }
  // Only a block fetched here is freed; one passed in stays the caller's.
  if (fetched) GlobalFree(fetched);
  return 1;
}
