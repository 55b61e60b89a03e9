// A connection's settings brought up to the running driver by the settings
// version stamped into its section.
#include "plat/wstr.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/setup/job_control_ui.h"
#include "ui/setup/upgrade_check.h"
#include "ui/setup/work_dir.h"

namespace {

// Compares the settings version stamped in a printer's section with the running driver's, and then
// initialises the printer, refreshes its settings or leaves them alone. InstRefreshConnection
// filters out printers that need nothing and hands the rest to InstRefreshConnectionSettings. Both
// stamps are written after the work, so a run that fails with 0 keeps the old ones and the next
// run tries again.
constexpr WORD kOpenRefresh = 0x300;
constexpr DWORD kInitUpgrade = 2;
constexpr DWORD kTextCapacity = 64;


DriverContext *OpenForPlugIn(HANDLE printer) {
  DriverContext *context = UiContextOpen(printer, printer, nullptr, kOpenRefresh, UI_KIND_SHEET);
  if (context) JobCtlInitPrinter(context);
  return context;
}

}  // namespace

int InstRefreshConnection(HANDLE printer, const PRINTER_INFO_2W *info) {
  if (!OsIsNt5OrLater() || !PrnInfoIsConnection(info)) return 1;
  WCHAR folder[kPathCapacity] = {};
  const int found = PrnDataGetWorkDir(printer, u"_VORNDirectoryClient", folder, kPathCapacity);
  // A negative answer is a failure, while zero means there is no client folder and so nothing to
  // refresh. The folder text itself is not used.
  if (found < 0) return 0;
  if (found == 0) return 1;
  return InstRefreshConnectionSettings(printer, nullptr, nullptr);
}

int InstRefreshConnectionSettings(HANDLE printer, LPCWSTR iniPath, LPCWSTR section) {
  WCHAR ini[kPathCapacity] = {}, name[kPathCapacity] = {};
  if (!iniPath) {
    if (GetDriverIniPathForPrinter(ini, 0, printer) != 1 || !ini[0]) return 0;
    iniPath = ini;
  }
  if (!section) {
    if (!PrnCopyPrinterName(printer, name, kPathCapacity) || !name[0]) return 0;
    section = name;
  }
  const DWORD stored = InstReadRstVersion(section, iniPath);
  // An absent stamp is caught before the comparison and takes the same route as a compare result
  // of 2: the printer is initialised instead of refreshed.
  const int result = stored == INST_RST_ABSENT ? 2 : DmVersionCompare(stored, InstSettingsVersion());
  DriverContext *context = nullptr;
  if (result == 2) {
    if (InstInitPrinter(printer, nullptr, kInitUpgrade) != 1) return 0;
    context = OpenForPlugIn(printer);
  } else {
    // A result of 0 is not enough to stop. The driver version text must match too, ignoring case;
    // then nothing is opened or written.
    if (result == 0) {
      WCHAR version[kTextCapacity] = {};
      IniGetString(section, u"DrvInstVersion", u"", version, kTextCapacity, iniPath);
      if (lstrcmpiW(version, InstDriverVersionText()) == 0) return 1;
    }
    context = OpenForPlugIn(printer);
    if (!context) return 0;
    InstRefreshSettingsOf(printer, context, result);
  }
  IniWriteInt(iniPath, section, INT(InstSettingsVersion()), u"RstVersion");
  IniWriteString(section, u"DrvInstVersion", InstDriverVersionText(), iniPath);
  WorkDirReset(context);
  if (context) ContextRelease(context);
  return 1;
}

DWORD InstReadRstVersion(LPCWSTR section, LPCWSTR iniPath) {
  return IniGetInt(section, u"RstVersion", int(INST_RST_ABSENT), iniPath);
}

int RstVersionMajorDiffers(LPCWSTR iniPath, DriverContext *context, int *absent) {
  const DWORD stored = InstReadRstVersion(GetLanguageCodeCached(context), iniPath);
  if (absent) *absent = stored == INST_RST_ABSENT ? 1 : 0;
  if (stored == INST_RST_ABSENT) return 1;
  // Only the part above the last two digits counts: 1203 and 1299 both give 12 and agree, while
  // 1300 gives 13 and differs.
  return stored / 100 != InstSettingsVersion() / 100 ? 1 : 0;
}
