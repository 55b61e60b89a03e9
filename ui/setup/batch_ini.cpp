// The keys and markers of the batch-install INI.
#include <cstring>

#include "plat/files.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"
#include "settings/ini_access.h"
#include "settings/paths.h"
#include "storage/printer_data.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/batch_install.h"
#include "ui/setup/batch_text.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr UINT kPathChars = 260;

// The keys whose mere presence is work; the first two count only with a value.
constexpr const char16_t *kValueKeys[] = {u"DefaultRst", u"SetUserID", u"SetOwnerID"};
// For the user code, network key, user name and mode keys an empty value is an instruction of its
// own, so these keys count even without a value.
constexpr const char16_t *kPresentKeys[] = {
    u"SetUserCode",          u"SetAuthenticationMode",     u"SetAuthenticationSecureMode",
    u"SetAuthenticationNetworkKey", u"SetAuthenticationUserName", u"VORNDirectory",
    u"VORNDirectoryClient"};


}  // namespace

LPWSTR InstBatchIniPathFill(LPWSTR buffer) {
  if (!buffer) return buffer;
  buffer[0] = 0;
  // A directory that leaves no room for the name gives no path at all.
  if (!JoinSystemDirPath(buffer, kPathChars, u"VORN.ini")) buffer[0] = 0;
  return buffer;
}

// The result points into the UI work area and is filled again at each call. The caller must not
// free it, and without a work area it gets a constant empty string.
LPCWSTR InstBatchIniPath(DriverContext *context) {
  UiWorkArea *ui = context && context->work ? context->work->ui : nullptr;
  if (!ui) return u"";
  return InstBatchIniPathFill(ui->batchIniPath);
}

// The "BatchInstallDone" marker plays no part here. Work ends only when the keys themselves are
// deleted, so a step that leaves its key behind makes the section count as work again.
BOOL InstBatchHasWork(LPCWSTR iniPath, LPCWSTR section) {
  if (!iniPath || !iniPath[0] || !section || !section[0]) return FALSE;
  for (LPCWSTR key : kValueKeys)
    if (BatchKeyPresent(iniPath, section, key, true)) return TRUE;
  for (LPCWSTR key : kPresentKeys)
    if (BatchKeyPresent(iniPath, section, key, false)) return TRUE;
  return FALSE;
}

BOOL InstBatchIniHasWork(LPCWSTR section) {
  WCHAR path[kPathChars];
  InstBatchIniPathFill(path);
  return FileExists(path) && InstBatchHasWork(path, section);
}

// The handle stays the caller's and is not closed here.
BOOL InstCommonIniHasWorkFor(LPCWSTR section, HANDLE printer) {
  WCHAR path[kPathChars] = {};
  if (!printer || !GetCommonIniPathFor(printer, path, 0)) return FALSE;
  return FileExists(path) && InstBatchHasWork(path, section);
}

BOOL InstCommonIniHasWork(LPCWSTR section) {
  if (!section || !section[0]) return FALSE;
  // The section is the printer's name: the common INI lies in its driver
  // directory.
  WCHAR name[kPathChars];
  // OpenPrinterW takes a writable name, hence the copy. A name longer than 259 characters is cut
  // and would then be looked up in its short form.
  lstrcpynW(name, section, kPathChars);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr) || !printer) return FALSE;
  const BOOL work = InstCommonIniHasWorkFor(section, printer);
  ClosePrinter(printer);
  return work;
}

// The name is allocated by the call below and freed here on every path that obtained it, an empty
// name included.
BOOL InstBatchHasPrinterSection(HANDLE printer) {
  WCHAR path[kPathChars];
  InstBatchIniPathFill(path);
  if (!printer || !FileExists(path)) return FALSE;
  LPWSTR name = PrnGetPrinterNameAlloc(printer);
  if (!name) return FALSE;
  BOOL found = FALSE;
  if (name[0]) {
    // Only whether the section holds anything: its names, not its values.
    WCHAR keys[64] = {};
    // A null key asks for the list of key names. Only a length above 0 matters, so 64 characters
    // suffice even if the list is cut. A section holding nothing but markers passes this test and
    // is then turned down by InstBatchHasWork.
    if (GetPrivateProfileStringW(name, nullptr, u"", keys, 64, path) > 0) found = InstBatchHasWork(path, name);
  }
  GlobalFree(name);
  return found;
}

// Asks the printer data, not the INI, so a marker written without printerData does not show here.
// A missing value and a stored 0 both mean not done.
BOOL InstBatchIsDone(HANDLE printer, DWORD) {
  DWORD value = 0;
  if (!printer || !PrnDataGet(printer, &value, sizeof value, u"BatchInstallDone")) return FALSE;
  return value != 0;
}

int InstBatchMarkDone(LPCWSTR iniPath, LPCWSTR section, int value) {
  if (!iniPath || !iniPath[0] || !section || !section[0]) return 0;
  WCHAR text[16];
  BatchFormatInt(text, value);
  return IniWriteString(section, u"BatchInstallDone", text, iniPath) ? 1 : 0;
}

// The two writes are independent: the printer data is written even when the INI path is empty or
// its write fails.
void InstMarkBatchDone(LPCWSTR iniPath, LPCWSTR section, int value, BOOL printerData, DriverContext *context) {
  InstBatchMarkDone(iniPath, section, value);
  if (printerData && context && context->printer) {
    const DWORD stored = DWORD(value);
    PrnDataSetTyped(context->printer, &stored, sizeof stored, REG_DWORD, u"BatchInstallDone");
  }
}

BOOL InstIsDrvInstSet(LPCWSTR iniPath, LPCWSTR section) {
  if (!iniPath || !iniPath[0] || !section || !section[0]) return FALSE;
  return IniGetInt(section, u"DrvInstSet", 0, iniPath) != 0;
}

// This marker is separate from "BatchInstallDone": it records that settings were taken from the
// section, not that the section was finished.
BOOL InstMarkDrvInstSet(LPCWSTR iniPath, LPCWSTR section, int value) {
  if (!iniPath || !iniPath[0] || !section || !section[0]) return FALSE;
  WCHAR text[16];
  BatchFormatInt(text, value);
  return IniWriteString(section, u"DrvInstSet", text, iniPath);
}
