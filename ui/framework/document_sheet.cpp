// The document property sheet: its context built at initialisation and
// kept as the sheet's user data, its pages, its header, and at destruction
// the job-control exchange, the write-back and the device defaults' bidi
// snapshot.
#include <cstring>

#include "data/model_tables.h"
#include "data/settings_sizes.h"
#include "plat/dialog.h"
#include "plat/memory.h"
#include "plat/printer_ui.h"
#include "plat/profile_ini.h"
#include "plat/propsheet.h"
#include "settings/driver_context.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/bidi_switches.h"
#include "storage/settings_files.h"
#include "ui/framework/commit_on_apply.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/property_sheets.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/state_items.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_environment.h"
#include "ui/framework/ui_module.h"
#include "ui/framework/ui_work_area.h"

namespace {

constexpr LONG kFailed = -1;
constexpr DWORD kSheetMergeFlags = 0x2000000;
constexpr DWORD kNotifyMergeFlag = 0x400000;
constexpr WORD kItemLanguageId = 169;
constexpr WORD kItemSourceOptionTypeDuplex = 10014;
constexpr WORD kItemAuthUser = 1141;
constexpr WORD kItemAuthPassword = 1142;
constexpr DWORD kKindsSheetEnd = 158;
constexpr DWORD kKindsPassword = 4096;
constexpr DWORD kJobCtlForgetUser = 9;

struct BidiFacts {
  bool exFlag;
  bool bidiOn;
  // True while bidi is on and the ex flag has not been set. Destroy sets that flag on the outcomes
  // that finish the first use, so the tray defaults are not applied again.
  bool FirstDefaults() const { return !exFlag && bidiOn; }
};

BidiFacts BidiFactsOf(DriverContext *context) {
  const bool local = DmGetServerClientMode(context) != 1;
  // The INI decides only for a local queue whose INI has the flag. A server's client, or a local
  // queue without the entry, is answered from the printer data.
  const bool on = local && BidiIniHasFlag(context) ? BidiIniFlagOn(context) : BidiDataFlagOn(context->printer, context);
  return BidiFacts{BidiExFlagIsOn(context) != 0, on};
}

// The snapshot is a parameter because it may not be in the sheet state: Build has not stored it
// yet, and UiSheetEnd has already cleared it. The state's pointer is emptied so that a cached
// context keeps no freed block.
void Release(DriverContext *context, BYTE *snapshot) {
  if (snapshot) GlobalFree(snapshot);
  if (UiSheetState *s = UiSheet(context)) s->bidiSnapshot = nullptr;
  ContextRelease(context);
}

// On success the caller owns *snapshot, which is null unless this is the first use with bidi on.
// On failure both the context and the snapshot are gone and UserData is untouched.
DriverContext *Build(PROPSHEETUI_INFO *info, DOCUMENTPROPERTYHEADER *header, BYTE **snapshot) {
  *snapshot = nullptr;
  DriverContext *context = UiSheetContextOpen(header->hPrinter);
  if (!context) return nullptr;
  InstFollowRename(context);
  MgmtSyncFromServer(context);
  UiInstallDefaults(context);
  UiRecordSession(context);
  DWORD mergeFlags = kSheetMergeFlags;
  // The printer is queried, and the merge told so by the extra flag, only while state flag D is
  // zero.
  if (StateGetFlagD(context) == 0) {
    PrintNotifyQuery(context, PRINT_NOTIFY_CAPABILITY_ONLY);
    mergeFlags |= kNotifyMergeFlag;
  }
  UiImportBidiCopy(context);
  BidiRefreshOnOpen(context, nullptr);
  const BidiFacts bidi = BidiFactsOf(context);
  // Only the buffer is made here. Initialise fills it after the merge, once the settings it should
  // hold exist.
  if (bidi.FirstDefaults()) {
    BidiApplyTrayDefaults(context);
    *snapshot = static_cast<BYTE *>(GlobalAlloc(GPTR, DmSettingsBufferSize()));
    if (!*snapshot) {
      ContextRelease(context);
      return nullptr;
    }
  }
  const DWORD mode = header->fMode;
  UiRecordRequestEnvironment(context, mode);
  DmSetPropertyType(context, 0);
  const UiCompanions companions(context);
  const bool mayWrite = StateGetFlagC(context) == 0;
  if (OsIsWin2000PreSp4()) {
    // Before SP4 the write of one item decides whether the presets are refreshed: a refused write
    // skips it. Later systems go by the call source, and state flag C blocks both ways.
    if (mayWrite && PrnWriteItem(context->printer, context, ItemFindDescriptor(context, kItemSourceOptionTypeDuplex)))
      InstRefreshPresets(context, 0);
  } else if (DmGetCallSrc(context) == 1 && mayWrite) {
    InstRefreshPresets(context, 0);
  }
  // The request's own mode bits join the merge flags. A refused merge fails the whole sheet, so
  // the context and the snapshot are both released.
  if (!DmApplyIncoming(context, header->pdmIn, mergeFlags | mode)) {
    Release(context, *snapshot);
    *snapshot = nullptr;
    return nullptr;
  }
  // The merge may have taken the companion and user-code items from the caller's devmode; the
  // session's own values go back over them.
  companions.PutBack(context);
  info->UserData = reinterpret_cast<ULONG_PTR>(context);
  return context;
}

LONG Initialise(PROPSHEETUI_INFO *info, DOCUMENTPROPERTYHEADER *header) {
  BYTE *snapshot = nullptr;
  DriverContext *context = Build(info, header, &snapshot);
  if (!context) return kFailed;
  // The facts are read again after the merge and can differ from what Build saw, so both they and
  // the snapshot are tested below.
  const BidiFacts bidi = BidiFactsOf(context);
  if (UiModelFlag0(context) && !OsIsNt6OrLater()) PageComInit(context);
  LocaleApplyDefaults(context);
  if (bidi.FirstDefaults() && snapshot) {
    // The merge may have overwritten the tray defaults, so they are applied again before the copy.
    // The snapshot is thus the caller's settings plus those defaults, without any edit from the
    // dialog.
    BidiApplyTrayDefaults(context);
    std::memcpy(snapshot, context->settings, DmSettingsBufferSize());
  }
  UiSheetState &s = *UiSheet(context);
  s.devmodeIn = header->pdmIn;
  s.devmodeOut = header->pdmOut;
  s.docPropFlags = header->fMode;
  s.comPropSheetProc = info->pfnComPropSheet;
  s.comPropSheetHandle = info->hComPropSheet;
  s.sheetApplied = 0;
  s.sheetKind = SHEET_KIND_DOCUMENT;
  s.bidiSnapshot = bidi.FirstDefaults() ? snapshot : nullptr;
  // A buffer allocated by Build but no longer wanted has no owner in the sheet state, so it is
  // freed at once.
  if (!s.bidiSnapshot && snapshot) GlobalFree(snapshot);
  // No page at all is as much a failure as a refused page.
  if (PageCreateSheets(context, kSheetDocument) <= 0) {
    if (UiModelFlag0(context) && !OsIsNt6OrLater()) PageComUninit(context);
    // UiSheetEnd resets the sheet state, so the pointer is taken out first or the block would be
    // lost.
    BYTE *held = s.bidiSnapshot;
    UiSheetEnd(context);
    Release(context, held);
    info->UserData = 0;
    return kFailed;
  }
  return 1;
}

void TellHost(PROPSHEETUI_INFO *info, UiSheetState &s) {
  info->Result = 1;
  if (s.comPropSheetProc) s.comPropSheetProc(s.comPropSheetHandle, CPSFUNC_SET_RESULT, 0, 1);
}

// Four outcomes: an accepted dialog is exchanged and committed, an applied one only reports
// success, a first use that was cancelled commits the snapshot, and a plain cancel returns 0. All
// four end in the same clean-up.
void Destroy(PROPSHEETUI_INFO *info, DriverContext *context) {
  UiSheetState &s = *UiSheet(context);
  // Read before any branch sets the ex flag, since FirstDefaults would turn false afterwards.
  const BidiFacts bidi = BidiFactsOf(context);
  if (context->work->dialogAccepted == 1) {
    // The sends, the clearing of the identity and the fetch all stay between this call and
    // JobCtlEndChange.
    JobCtlBeginChange(context);
    JobCtlSendKinds(context, kKindsSheetEnd);
    const DWORD held = ItemHasIdentity(context, UI_IDENTITY_USER | UI_IDENTITY_PASSWORD);
    if (!(held & UI_IDENTITY_USER)) {
      // The forget call goes out while the user name is still in the item, and the name is blanked
      // after it.
      JobCtlCall(context, kJobCtlForgetUser);
      if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemAuthUser)) ItemSetString(context, d, u"");
    }
    if (!(held & UI_IDENTITY_PASSWORD)) {
      // Here the order is the other way round: the password is emptied first, so the kinds sent
      // next go out with the empty item.
      if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemAuthPassword)) ItemSetString(context, d, u"");
      JobCtlSendKinds(context, kKindsPassword);
    }
    JobCtlFetchKinds(context, JOBCTL_KINDS_FETCH);
    JobCtlEndChange(context);
    // The commit follows the job-control fetch, so fetched values are part of it. A request with
    // neither flag leaves the caller's devmode unwritten.
    if (s.docPropFlags & (DOCPROP_UPDATE | DOCPROP_COPY)) CommitDocumentSheet(context);
    if (bidi.FirstDefaults()) BidiSetExFlagOn(context);
    if (SaveDeviceSetupOn(context)) {
      RstWriteDefaultDeviceItems(context);
      RstWritePrinterItems(nullptr, 8, context);
    }
    TellHost(info, s);
  } else if (OsIsNt5OrLater() && s.sheetApplied == 1) {
    // Reached when the sheet was applied but not accepted at the end. Nothing is committed at this
    // point; the host is only told of success.
    if (bidi.FirstDefaults()) BidiSetExFlagOn(context);
    TellHost(info, s);
  } else if (bidi.FirstDefaults()) {
    // Cancelled on first use: the settings as right after the defaults.
    if (s.bidiSnapshot) {
      // Puts back the whole settings buffer, which discards the dialog's edits, and then commits
      // that state. The pointer is cleared after the free so that the clean-up below does not free
      // it a second time.
      std::memcpy(context->settings, s.bidiSnapshot, DmSettingsBufferSize());
      GlobalFree(s.bidiSnapshot);
      s.bidiSnapshot = nullptr;
      CommitDocumentSheet(context);
    }
    BidiSetExFlagOn(context);
    TellHost(info, s);
  } else {
    info->Result = 0;
  }
  if (UiModelFlag0(context) && !OsIsNt6OrLater()) PageComUninit(context);
  // Taken before UiSheetEnd empties the state. It is null when the first-use branch has already
  // freed the block.
  BYTE *snapshot = s.bidiSnapshot;
  UiSheetEnd(context);
  Release(context, snapshot);
  info->UserData = 0;
}

}  // namespace

LONG DocumentSheetReason(PROPSHEETUI_INFO *info, DOCUMENTPROPERTYHEADER *header, LPARAM parameter) {
  // Initialisation comes before the lookup, because UserData holds no context until Build has
  // stored one.
  if (info->Reason == PROPSHEETUI_REASON_INIT) return Initialise(info, header);
  auto *context = reinterpret_cast<DriverContext *>(info->UserData);
  if (!context || !UiSheet(context)) return kFailed;
  if (info->Reason != PROPSHEETUI_REASON_DESTROY) return SheetOtherReason(info, header->pszPrinterName, parameter);
  Destroy(info, context);
  return 1;
}

// Shared by the document and device sheets. Reasons that need no action report success, so the
// host carries on.
LONG SheetOtherReason(PROPSHEETUI_INFO *info, LPWSTR title, LPARAM parameter) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      SheetInfoHeader(reinterpret_cast<PROPSHEETUI_INFO_HEADER *>(parameter), title);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      // Passes on the result a page reported; without a SETRESULT_INFO the earlier result stays.
      if (const auto *r = reinterpret_cast<const SETRESULT_INFO *>(parameter)) info->Result = ULONG_PTR(r->Result);
      return 1;
    // The icon is named in the info header instead, so this request is declined.
    case PROPSHEETUI_REASON_GET_ICON: return kFailed;
    default: return 1;
  }
}

// The install defaults recorded for the printer in "KT00C170.ini".
void UiInstallDefaults(DriverContext *context) {
  WCHAR path[260] = {};
  if (!JoinSettingsDirPath(path, 260, u"KT00C170.ini", context) || !FileExists(path)) return;
  LPCWSTR printer = GetPrinterNameCached(context);
  // A missing entry reads as -1, which the BYTE cast turns into 255. That matches neither test
  // below, so a printer the INI doesn't list keeps its settings.
  const BYTE done = BYTE(GetPrivateProfileIntW(printer, u"VornInstDone", -1, path));
  // Value 1 means the defaults were applied before, so only the display language is taken again.
  // Value 0 still has the full set to apply.
  if (done == 1) ItemSetValue(context, kItemLanguageId, BYTE(GetPrivateProfileIntW(printer, u"DispLang", 0, path)));
  else if (done == 0) InstDefaultsApply(printer, context);
}

DriverContext *UiSheetContextOpen(HANDLE printer) {
  DriverContext *context = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  // A context without its image or sheet state can't carry a sheet, so it is released here and
  // callers need to test only for null.
  if (!context || !context->image || !UiSheet(context)) {
    if (context) ContextRelease(context);
    return nullptr;
  }
  UiCheckOwnDevmode(context);
  return context;
}

void UiRecordSession(DriverContext *context) {
  DmSetTerminalServerFlag(context, OsIsTerminalServer(context->printer) ? 1 : 0);
  DmSetAdminFlag(context, OsIsAdministratorCtx(context) ? 1 : 0);
}

void UiImportBidiCopy(DriverContext *context) {
  if (DmGetServerClientMode(context) != 1 && BidiIniFlagOn(context)) BidiIniImport(context);
}

void SheetInfoHeader(PROPSHEETUI_INFO_HEADER *out, LPWSTR title) {
  if (!out) return;
  // These flags remove the Apply button and let the host add "Properties" to the title. The title
  // is stored as a pointer, so the string must stay valid while the header is in use.
  out->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
  out->pTitle = title;
  out->hInst = UiModuleHandle();
  out->IconID = kSheetIconId;
}

// Resets what the pages left in a context that may be cached and used by a later sheet. It must
// run before the release, and after anything that still needs the sheet state, such as the host
// callback or the snapshot pointer.
void UiSheetEnd(DriverContext *context) {
  int count = 0;
  PageRecord *pages = UiPages(context, &count);
  for (int i = 0; i < count; ++i) {
    // The windows are gone with the sheet; a handle or window procedure kept here would be taken
    // for a live one next time. Pages without a control array are skipped.
    pages[i].PageWindow = nullptr;
    for (int j = 0; pages[i].Controls && j < pages[i].ControlCount; ++j) {
      pages[i].Controls[j].Window = nullptr;
      pages[i].Controls[j].SavedWndProc = nullptr;
    }
  }
  if (UiSheetState *s = UiSheet(context)) *s = UiSheetState{};
  if (UiWorkArea *ui = UiWork(context)) {
    ui->applyPageId = 0;
    ui->layoutPending = ui->refreshBusy = ui->applyInProgress = 0;
    ui->helpMenuTarget = ui->tipWindow = ui->tipTarget = ui->savedCursor = nullptr;
    ui->tipTimer = 0;
    ui->tipControlId = 0;
    ui->tipValue = 0;
    // A context the cache lets go is freed without this library: what the
    // pages made goes with the sheet.
    if (ui->chapterBuffer) GlobalFree(ui->chapterBuffer);
    ui->chapterBuffer = nullptr;
    // Each owned block or menu is cleared after it is freed, so running this twice on the same
    // context frees nothing twice.
    if (ui->presetDeviceValues) GlobalFree(ui->presetDeviceValues);
    ui->presetDeviceValues = nullptr;
    if (ui->helpMenu) DestroyMenu(static_cast<HMENU>(ui->helpMenu));
    ui->helpMenu = nullptr;
  }
}
