// The upgrade check every printer-interface entry point makes first.
#include "plat/memory.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/spooler_query.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/spooler_events.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/setup/upgrade_check.h"
#include "ui/setup/work_dir.h"

namespace {

// Brings a queue's stored settings in line with the running driver. InstUpgradeCheck obtains the
// printer information and passes it to CheckWith, which first lets StampConnection handle a
// connection when the mode asks for it. On a terminal server the user's own copy is then created,
// refreshed or left alone according to its state; elsewhere InstRefreshConnection finishes the
// check. A 0 from any of these steps ends the check as failed.
constexpr WORD kOpenConnection = 0x200;
constexpr DWORD kDefaultSettingsFiles = 0x1000;
constexpr DWORD kInitConnection = 7;
constexpr DWORD kTextCapacity = 64;

BOOL WriteDriverVersion(LPCWSTR section, LPCWSTR ini) {
  return IniWriteString(section, u"DrvInstVersion", InstDriverVersionText(), ini);
}

// A connection met on this machine: initialised once, and brought up to a
// new driver version when the stamp says another one wrote its settings.
int StampConnection(HANDLE printer, const PRINTER_INFO_2W *info) {
  WCHAR section[kPathCapacity] = {}, ini[kPathCapacity] = {};
  PrnCopyPrinterNameFrom(nullptr, section, kPathCapacity, info);
  // Without a section name or an INI path there is nothing to stamp, which counts as done so that
  // the rest of the check still runs.
  if (!section[0] || GetDriverIniPathForPrinterInfo(ini, nullptr, 0, printer, info) != 1 || !ini[0]) return 1;
  if (IniGetInt(section, u"BatchInstallDone", 0, ini) != 0) {
    WCHAR version[kTextCapacity] = {};
    IniGetString(section, u"DrvInstVersion", u"", version, kTextCapacity, ini);
    // The texts are tested for equality, not order: going back to an earlier driver version runs
    // the update too.
    if (lstrcmpiW(version, InstDriverVersionText()) == 0) return 1;
    DriverContext *context = UiContextOpen(printer, printer, nullptr, kOpenConnection, UI_KIND_SHEET);
    // The old version stamp is still in place here, so the next check tries the update again.
    if (!context) return 0;
    InstApplyDefaultSettingsFiles(context, kDefaultSettingsFiles);
    ReloadUserLists(printer, context);
    WorkDirReset(context);
    ContextRelease(context);
    // The version is written only after the settings were applied and the context released,
    // because this stamp makes later checks skip the update.
    WriteDriverVersion(section, ini);
    return 1;
  }
  int setUp = 0;
  {
    // The inner block ends the scope object's life right after InstInitPrinter, before any stamp
    // is written.
    SpoolerSetupScope setup;
    setUp = InstInitPrinter(printer, nullptr, kInitConnection);
  }
  // Stamps say the queue was set up: a failed set-up is tried again next time.
  if (setUp != 1) return 1;
  InstStampTime(printer, 1, 0);
  WriteDriverVersion(section, ini);
  return 1;
}

int CheckWith(HANDLE printer, DWORD mode, const PRINTER_INFO_2W *info) {
  // This comes before the user copy is looked at, so that a copy made from the machine-wide INI
  // starts from settings already brought up to date. The mode bit and the connection test guard
  // the call; a local queue goes straight on.
  if ((mode & UPGRADE_CHECK_CONNECTION) && PrnInfoIsConnection(info) && !StampConnection(printer, info)) return 0;
  if (OsIsTerminalServerCached(printer)) {
    WORD state = USER_COPY_CURRENT;
    if (!InstUserCopyState(printer, &state, info)) return 0;
    if (state == USER_COPY_MISSING) return InstCreateUserCopy(printer);
    if (state == USER_COPY_CURRENT) return 1;
    // What is left here are the older, outdated and unstamped states, which InstRefreshUserCopy
    // tells apart by the value passed.
    return InstRefreshUserCopy(printer, state);
  }
  return InstRefreshConnection(printer, info);
}

}  // namespace

int InstUpgradeCheckEntry(HANDLE printer) { return InstUpgradeCheck(printer, UPGRADE_CHECK_CONNECTION, nullptr); }

int InstUpgradeCheck(HANDLE printer, DWORD mode, const PRINTER_INFO_2W *info) {
  // Information handed in stays the caller's; only the block fetched below is freed, and not
  // before CheckWith has finished reading it.
  if (info) return CheckWith(printer, mode, info);
  auto *fetched = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (!fetched) return 0;
  const int answer = CheckWith(printer, mode, fetched);
  GlobalFree(fetched);
  return answer;
}
