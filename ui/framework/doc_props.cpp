/*
 * Answers document-properties requests, with or without a dialog. Without an output buffer the
 * entry points return the driver's devmode size; otherwise DocPropsRun packs the request into a
 * header and sends it to the property sheets when DOCPROP_PROMPT is set, or straight to
 * DocPropsNoDialog. That path opens a context, repairs its devmode, records the request's
 * environment, merges the caller's input and writes the result back. The caller's devmode pointers
 * sit in the context's sheet state during the call and are cleared before the context is released.
 */
#include "ui/framework/doc_props.h"

#include "data/settings_sizes.h"
#include "plat/printer_ui.h"
#include "plat/propsheet.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "storage/item_persistence.h"
#include "storage/registry_access.h"
#include "ui/framework/commit_on_apply.h"
#include "ui/framework/export_services.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/property_sheets.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/ui_context.h"

namespace {

constexpr DWORD kNoDialogMergeFlags = 0x22000008;
// DOCPROP_PROMPT makes DocPropsRun show the sheets, and DOCPROP_COPY lets an accepted sheet write
// its result to the output devmode.
constexpr DWORD kAdvancedMode = DOCPROP_ADVANCED | DOCPROP_PROMPT | DOCPROP_COPY;
constexpr LONG kFailed = -1;

// The stored items are loaded last, so they go over the plain defaults.
void ResetToDefaults(DriverContext *context) {
  DmSetDefaults(context);
  FontsFreeLists(context);
  ItemsLoadWithBidiIni(context);
}

}  // namespace

void UiRecordRequestEnvironment(DriverContext *context, DWORD mode) {
  if (UiOsIsWin2000PreSp4()) {
    DmSetCallSrc(context, 1);
    DmSetOsKind(context, 2);
  } else {
    DWORD callSrc = (mode & DOCPROP_USER_DEFAULT) ? 1 : 0;
    // On Windows 2000 SP4 a request for user defaults counts as source 1 only inside Explorer;
    // from another host process it falls back to 0.
    if (callSrc && OsIsWin2000Sp4() && !EnvIsExplorerHost()) callSrc = 0;
    DmSetCallSrc(context, callSrc);
    DmSetOsKind(context, OsIsNt5OrLater() ? 2 : 1);
  }
  DmSetNoPermission(context, (mode & DOCPROP_NO_PERMISSION) ? 1 : 0);
}

// Writes the current facts into the context and also keeps them, so it has to be constructed
// before the caller's devmode is merged and PutBack called after.
UiCompanions::UiCompanions(DriverContext *context) {
  BOOL binderInstalled = FALSE, previewInstalled = FALSE;
  ProductSuiteCheckBoth(context, &binderInstalled, &previewInstalled);
  jobBinder = binderInstalled ? 1 : 0;
  preview = previewInstalled ? 1 : 0;
  DmSetJBInstalled(context, jobBinder);
  DmSetHMInstalled(context, preview);
  UserCodeInit(context);
  // Readable only after UserCodeInit, and any value other than 1 is kept as 0.
  userCode = context->settings[DM_OFS_USER_CODE_GET] == 1 ? 1 : 0;
}

void UiCompanions::PutBack(DriverContext *context) const {
  DmSetJBInstalled(context, jobBinder);
  DmSetHMInstalled(context, preview);
  DmSetUserCodeGet(context, userCode);
  DmSetUserCodeDLL(context, userCode);
}

void UiCheckOwnDevmode(DriverContext *context) {
  const auto *own = reinterpret_cast<const DEVMODEW *>(context->settings);
  // The sizes are compared first because the checks below are told the buffer is DmTotalSize bytes
  // long. With a total of 1000, a header declaring 220 + 700 is reset at once.
  if (DWORD(own->dmSize) + own->dmDriverExtra != DmTotalSize()) {
    ResetToDefaults(context);
  } else if (!DmIsOwnDevmode(context->settings, DmTotalSize())) {
    if (DmIsSameFamily(context->settings, DmTotalSize()) && DmVersionCheck(context->settings) == 1) {
      DmUpgradeVersion(context->settings, context);
    } else {
      ResetToDefaults(context);
    }
  }
}

LONG DocPropsNoDialog(DOCUMENTPROPERTYHEADER *header) {
  if (!header) return kFailed;
  // Filled in before the early return, so a size query gets its answer in the header as well as in
  // the return value.
  header->cbOut = DmTotalSize();
  const DWORD mode = header->fMode;
  if (mode == 0 || !header->pdmOut) return LONG(DmTotalSize());
  DriverContext *context = UiContextOpenMatch(header->hPrinter, header->hPrinter, nullptr, UI_KIND_DOCPROPS, mode);
  UiSheetState *sheet = UiSheet(context);
  if (!context || !context->image || !sheet) {
    if (context) ContextRelease(context);
    return kFailed;
  }
  UiCheckOwnDevmode(context);
  sheet->devmodeIn = header->pdmIn;
  sheet->devmodeOut = header->pdmOut;
  sheet->docPropFlags = mode;
  InstFollowRename(context);
  MgmtSyncFromServer(context);
  UiRecordRequestEnvironment(context, mode);
  DmSetServerClientMode(context, PrnIsOnServer(context) ? 1 : 0);
  const UiCompanions companions(context);
  // Input needs both the flag and a pointer; without either, the output is made from the context's
  // own settings.
  if ((mode & DOCPROP_INPUT) && header->pdmIn) {
    if (!DmApplyIncoming(context, header->pdmIn, mode | kNoDialogMergeFlags)) {
      ContextRelease(context);
      return kFailed;
    }
    companions.PutBack(context);
  }
  if (mode & (DOCPROP_UPDATE | DOCPROP_COPY)) DocumentWriteBack(context);
  *sheet = UiSheetState{};
  // Contexts can outlive this call in a cache, so the sheet state with the caller's pointers is
  // emptied before the release.
  ContextRelease(context);
  return 1;
}

LONG DocPropsRun(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in, DWORD mode) {
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer, deviceName, in, out, 0, mode};
  if (mode & DOCPROP_PROMPT)
    return PageCallCommonUI(window, UiDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), nullptr);
  return DocPropsNoDialog(&header);
}

LONG UiDocumentPropertySheets(PROPSHEETUI_INFO *info, LONG_PTR parameter) {
  // With no sheet info the function was called directly, and the header comes in parameter instead
  // of lParamInit.
  auto *header = reinterpret_cast<DOCUMENTPROPERTYHEADER *>(info ? info->lParamInit : parameter);
  if (!header) return kFailed;
  // A direct call with mode 0 or no output buffer only asks for the size, so it goes ahead without
  // the upgrade check.
  if ((info || (header->fMode && header->pdmOut)) && InstUpgradeCheckEntry(header->hPrinter) != 1)
    return kFailed;
  if (!info) return DocPropsNoDialog(header);
  return DocumentSheetReason(info, header, parameter);
}

LONG UiDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in, DWORD mode) {
  if (mode == 0 || !out) return LONG(DmTotalSize());
  InstUpgradeCheckEntry(printer);
  const LONG result = DocPropsRun(window, printer, deviceName, out, in, mode);
  // Positive results become 1 (IDOK), zero becomes 2 (IDCANCEL), and negative errors pass through,
  // so -1 stays -1.
  return result > 0 ? 1 : result < 0 ? result : 2;
}

LONG UiAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW *out, DEVMODEW *in) {
  if (!out) return LONG(DmTotalSize());
  InstUpgradeCheckEntry(printer);
  // Cancelling and failing both come back as FALSE here, unlike in UiDocumentProperties.
  return DocPropsRun(window, printer, deviceName, out, in, kAdvancedMode) > 0 ? TRUE : FALSE;
}
