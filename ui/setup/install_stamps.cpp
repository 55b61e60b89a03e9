// The install stamps of a queue on a terminal server, and the shipped lists
// copied into a queue's settings INI.
#include <cstdio>

#include "data/model_constants.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/sync.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/ui_context.h"
#include "ui/setup/list_seeding.h"
#include "ui/setup/printer_init.h"

namespace {

constexpr DWORD kDoneMarkChars = 32;

// Any text counts as the mark, even "0"; only a missing or empty value means the lists are still
// to be copied.
bool CommonListsMarkedDone(HANDLE printer) {
  WCHAR ini[MAX_PATH + 1] = {};
  GetCommonIniPathFor(printer, ini, 0);
  if (!ini[0]) return false;
  WCHAR mark[kDoneMarkChars + 1] = {};
  GetPrivateProfileStringW(u"BatchInstallDone", u"BatchInstallDone", u"", mark, kDoneMarkChars, ini);
  return mark[0] != 0;
}

}  // namespace

// Works on the caller's context or, without one, on a context made for this call. Mode 0 carries
// the lists over and other modes copy the version instead; the printer information and free sizes
// follow in both cases.
int InstCopyCommonLists(HANDLE printer, void *options, DWORD mode, DriverContext *context) {
  DriverContext *own = nullptr;
  if (!context) {
    // Checked before the context is made, which spares that work when the lists are already done.
    // A caller that brings its own context is not stopped by the mark.
    if (mode == 1 && CommonListsMarkedDone(printer)) return 1;
    own = ContextCreate(printer, printer, options, UI_KIND_SHEET);
    if (!own) return 0;
    context = own;
  }
  const WString shipped = GetCommonIniPath(context);
  const WString settings = GetDriverIniPath(context);
  if (mode == 0) {
    InstCarryOverLists(settings.c_str(), shipped.c_str(), context);
  } else {
    InstCopyRstVersion(settings.c_str(), shipped.c_str(), context);
  }
  InstCopyPrinterInformation(nullptr, settings.c_str(), shipped.c_str());
  InstApplyDefaultRstFreeSizes(settings.c_str(), shipped.c_str(), context);
  // Only the context made here is released; the caller's stays open.
  if (own) ContextRelease(own);
  return 1;
}

// Off a terminal server there is nothing to stamp, which counts as success. On one, 0 means that
// the printer's name, its INI path or the settings lock could not be had, and then nothing was
// written.
int InstStampTime(HANDLE printer, DWORD installType, DWORD pathMode) {
  if (!OsIsTerminalServerCached(printer)) return 1;
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  WCHAR time[16] = {};
  char text[32];
  // Gives 14 digits, four for the year and two for each other part. The zero padding keeps the
  // length fixed and lets stamps sort by time as text: five past nine and seven seconds ends in
  // 090507.
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  for (int i = 0; i < 14 && text[i]; ++i) time[i] = char16_t(text[i]);
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (!info) return 0;
  // The name lies inside the info block, so it is taken into the string before the block is freed.
  const WString section = info->pPrinterName ? info->pPrinterName : u"";
  GlobalFree(info);
  WCHAR ini[MAX_PATH + 1] = {};
  if (section.empty() || !GetDriverIniPathForPrinter(ini, int(pathMode), printer)) return 0;
  // Every step that can fail comes before the lock, so no return can skip the unlock below.
  if (!SettingsLock(nullptr)) return 0;
  WCHAR type[12] = {};
  // A DWORD has at most 10 digits, so the number and its terminator fit the 12 characters of type.
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(installType));
  for (int i = 0; i < 11 && text[i]; ++i) type[i] = char16_t(text[i]);
  IniWriteString(section.c_str(), u"DrvInstTime", time, ini);
  // Only path mode 2 sets the first install time; the other modes renew just DrvInstTime.
  if (pathMode == 2) IniWriteString(section.c_str(), u"DrvFirstInstTime", time, ini);
  IniWriteString(section.c_str(), u"DrvInstType", type, ini);
  IniWriteString(section.c_str(), u"DrvInstVersion", ModelConstantText(nullptr, kMcDriverVersionText), ini);
  SettingsUnlock(nullptr);
  return 1;
}
