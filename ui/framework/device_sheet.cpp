// The device property sheet: its context kept as the sheet's user data,
// the printer republished on every reason, and at destruction the device
// settings stored and the presets refreshed; and the printer properties
// that run it with the "Permission" probe.
#include "data/model_tables.h"
#include "plat/printer_ui.h"
#include "plat/propsheet.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/os_query.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/job_control.h"
#include "storage/settings_files.h"
#include "ui/framework/commit_on_apply.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/property_sheets.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/state_items.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"

namespace {

constexpr LONG kFailed = -1;
constexpr DWORD kDeviceMergeFlags = 0x400000A;
constexpr DWORD kNoPermissionFlag = 0x1;

// Initialise and End both ask this, so the COM set-up and its undoing stay paired only while the
// answer holds for the life of the sheet.
bool ComWanted(DriverContext *context) { return UiModelFlag0(context) && !OsIsNt6OrLater(); }

// Called in Build before the merge and again in Initialise after the merge and the locale
// defaults, so the sheet starts with these three values whatever those steps wrote.
void SessionItems(DriverContext *context, const DEVICEPROPERTYHEADER *header) {
  DmSetCallSrc(context, 1);
  DmSetPropertyType(context, 1);
  DmSetNoPermission(context, (header->Flags & kNoPermissionFlag) ? 1 : 0);
}

DriverContext *Build(PROPSHEETUI_INFO *info, const DEVICEPROPERTYHEADER *header) {
  DriverContext *context = UiSheetContextOpen(header->hPrinter);
  if (!context) return nullptr;
  InstFollowRename(context);
  UiInstallDefaults(context);
  UiRecordSession(context);
  UiImportBidiCopy(context);
  HookBidiRefresh(context, nullptr);
  DmSetOsKind(context, OsIsNt5OrLater() ? 2 : 1);
  SessionItems(context, header);
  const UiCompanions companions(context);
  (void)companions;
  JcExchangeChanged(context, JOBCTL_KINDS_DEVICE);
  // The presets are refreshed only when both state flags are zero; one set flag is enough to leave
  // them alone.
  if (StateGetFlagC(context) == 0 && StateGetFlagB(context) == 0) InstRefreshPresets(context, 2);
  if (!DmApplyIncoming(context, nullptr, kDeviceMergeFlags)) {
    ContextRelease(context);
    return nullptr;
  }
  // Stored after the last step that can fail, so a context released on failure is not left behind
  // in UserData.
  info->UserData = reinterpret_cast<ULONG_PTR>(context);
  return context;
}

// Level 7 with DSPRINT_UPDATE asks the spooler to refresh the printer's published entry in the
// directory service.
void Republish(DriverContext *context) {
  PRINTER_INFO_7W publish{nullptr, DSPRINT_UPDATE};
  // A refused republish leaves the sheet as it is.
  SetPrinterW(context->printer, 7, reinterpret_cast<LPBYTE>(&publish), 0);
}

// UiSheetEnd still works on the context, so the release follows it. Clearing UserData makes a
// later reason fail its context check instead of using a released pointer.
void End(PROPSHEETUI_INFO *info, DriverContext *context) {
  if (ComWanted(context)) PageComUninit(context);
  UiSheetEnd(context);
  ContextRelease(context);
  info->UserData = 0;
}

LONG Initialise(PROPSHEETUI_INFO *info, const DEVICEPROPERTYHEADER *header, DriverContext *context) {
  if (ComWanted(context)) PageComInit(context);
  LocaleApplyDefaults(context);
  SessionItems(context, header);
  UiSheetState &s = *UiSheet(context);
  s.comPropSheetProc = info->pfnComPropSheet;
  s.comPropSheetHandle = info->hComPropSheet;
  s.sheetApplied = 0;
  s.sheetKind = SHEET_KIND_DEVICE;
  // Zero pages count as failure too. End then undoes the COM set-up and releases the context,
  // since UserData is cleared and no later reason could do it.
  if (PageCreateSheets(context, kSheetDevice) <= 0) {
    End(info, context);
    return kFailed;
  }
  return 1;
}

void Destroy(PROPSHEETUI_INFO *info, DriverContext *context) {
  // A sheet that was not accepted stores nothing: the result is 0 and only the clean-up runs.
  if (context->work->dialogAccepted != 1) {
    info->Result = 0;
    End(info, context);
    return;
  }
  DeviceCredentialStep(context);
  CommitDeviceSheet(context);
  if (SaveDeviceSetupOn(context)) {
    RstWriteDefaultDeviceItems(context);
    RstWritePrinterItems(nullptr, 8, context);
  }
  InstRefreshPresets(context, 1);
  if (BidiDataWritable(context)) BidiIniDeleteSection(context);
  info->Result = 1;
  UiSheetState &s = *UiSheet(context);
  // The host's callback and handle live in the sheet state, which End resets, so the result has to
  // be reported first.
  if (s.comPropSheetProc) s.comPropSheetProc(s.comPropSheetHandle, CPSFUNC_SET_RESULT, 0, 1);
  End(info, context);
}

}  // namespace

LONG UiDevicePropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter) {
  auto *header = info ? reinterpret_cast<DEVICEPROPERTYHEADER *>(info->lParamInit) : nullptr;
  if (!header) return kFailed;
  // Destruction skips the upgrade check; a refusal there would return before Destroy and leave the
  // context unreleased.
  if (info->Reason != PROPSHEETUI_REASON_DESTROY && InstUpgradeCheckEntry(header->hPrinter) != 1)
    return kFailed;
  // Only the initial reason builds a context. The later ones get it back from UserData, and a
  // failed Build ends at the null check below.
  DriverContext *context = info->Reason == PROPSHEETUI_REASON_INIT ? Build(info, header)
                                                                    : reinterpret_cast<DriverContext *>(info->UserData);
  if (!context || !UiSheet(context)) return kFailed;
  Republish(context);
  if (info->Reason == PROPSHEETUI_REASON_INIT) return Initialise(info, header, context);
  if (info->Reason != PROPSHEETUI_REASON_DESTROY) return SheetOtherReason(info, header->pszPrinterName, parameter);
  Destroy(info, context);
  return 1;
}

BOOL UiPrinterProperties(HWND window, HANDLE printer) {
  DEVICEPROPERTYHEADER header{};
  header.cbSize = 24;
  header.hPrinter = printer;
  const DWORD permission = 1;
  // A refused write opens the sheet without permission; it never fails.
  if (!PrnWritePermission(printer, &permission, sizeof permission)) header.Flags |= kNoPermissionFlag;
  DWORD result = 0;
  const LONG answer = PageCallCommonUI(window, UiDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result);
  // Both values must be positive signs: a sheet that ran but was cancelled leaves result 0 and
  // gives FALSE, as does a negative answer.
  return answer > 0 && result != 0 ? TRUE : FALSE;
}
