/*
 * Carries the settings of a sheet outward when it is applied. CommitOnApply lets
 * CommitSheetSettings take the device or the document path, then reloads the context's base and
 * tells the host. The device path settles credentials, stores the device settings and reads them
 * back; the document path exchanges job-control kinds, refreshes the settings, merges them into
 * the caller's output devmode and stores the items. Both work on the context's settings buffer and
 * the sheet state, so the refresh has to come before the write-back that copies the buffer out.
 */
#include "ui/framework/commit_on_apply.h"

#include <cstring>

#include "data/model_tables.h"
#include "data/settings_sizes.h"
#include "plat/machine.h"
#include "plat/spooler.h"
#include "plat/window.h"
#include "settings/devmode_exchange.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "settings/devmode_outside.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/paper_setters.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "storage/job_control.h"
#include "ui/framework/common_block.h"
#include "ui/framework/export_services.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/ui_context.h"

namespace {

constexpr WORD kItemNetworkKey = 1143;       // wdmAuthenticationNetworkKey
constexpr WORD kItemAuthMode = 10354;        // qdmPrnFuncAuthenticationMode
constexpr WORD kItemAuthSecureMode = 10355;  // qdmPrnFuncAuthenticationSecureMode
constexpr DWORD kIdentityNetworkKey = 0x4;
constexpr size_t kCollateEnd = offsetof(DEVMODEW, dmCollate) + sizeof(SHORT);

bool DeviceSheet(const UiSheetState &s) { return (s.sheetKind & SHEET_KIND_DEVICE) != 0; }

void SetCollate(DEVMODEW *dm, bool available, bool sorted) {
  // A public part too short to hold the field has none.
  if (!dm || dm->dmSize < kCollateEnd) return;
  if (!available) {
    // The field bit goes as well as the value, so a reader of dmFields does not take the 0 for a
    // choice.
    dm->dmFields &= ~DM_COLLATE;
    dm->dmCollate = 0;
    return;
  }
  dm->dmFields |= DM_COLLATE;
  dm->dmCollate = sorted ? 1 : 0;
}

void SettleOutputCollate(DriverContext *context, const UiSheetState &s) {
  const bool available = CollateIsAvailable(context) != FALSE;
  const bool sorted = ItemGetValue(context, dmi::FuncSelectSort) != 0;
  const DEVMODEW *in = s.devmodeIn;
  // An application's own collate setting stands, where the system or the
  // caller lets it.
  const bool inCarries = in && DmOutsideExtent(in, 0) != 0 && (DmFieldsWithinSize(in->dmFields, in->dmSize) & DM_COLLATE);
  // Returning here leaves the collate that the merge put into the output, which is why this runs
  // after DmMergeSizes. With call source 1 on a later system the sort item decides, even over a
  // collate the caller set.
  if (available && inCarries && (UiOsIsWin2000PreSp4() || DmGetCallSrc(context) != 1)) return;
  SetCollate(s.devmodeOut, available, sorted);
}

void TellHost(const UiSheetState &s) {
  if (s.comPropSheetProc) s.comPropSheetProc(s.comPropSheetHandle, COMPROPSHEET_SET_RESULT, 0, 1);
}

}  // namespace

// TRUE only for version 5.0 with a service pack digit below 4 or with no "Service Pack " text at
// all; a failed version query gives FALSE.
BOOL UiOsIsWin2000PreSp4() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!OsGetVersionInfo(&v) || v.dwMajorVersion != 5 || v.dwMinorVersion != 0) return FALSE;
  constexpr char16_t kPrefix[] = u"Service Pack ";
  if (std::memcmp(v.szCSDVersion, kPrefix, sizeof kPrefix - sizeof(char16_t)) != 0) return TRUE;
  // kPrefix holds 14 units with its terminator, so this is index 13, the unit right after the 13
  // compared: '3' gives TRUE, '4' FALSE.
  const char16_t digit = v.szCSDVersion[sizeof kPrefix / sizeof(char16_t) - 1];
  return digit >= u'0' && digit < u'4';
}

// The device kinds are sent either way; without the network key's identity bit the key item is
// emptied first. Everything, the secure-mode reset included, stays between one begin and end of
// change.
void DeviceCredentialStep(DriverContext *context) {
  const DWORD held = ItemHasIdentity(context, 4);
  JobCtlBeginChange(context);
  if (held & kIdentityNetworkKey) {
    JobCtlSendKinds(context, JOBCTL_KINDS_DEVICE);
  } else {
    if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, kItemNetworkKey)) ItemSetString(context, d, u"");
    JobCtlSendKinds(context, JOBCTL_KINDS_DEVICE);
    // The pages show the emptied key when theirs is open.
    if (context->work) {
      context->work->textBuffer[0] = 0;
      const PageRecord *advanced = GroupFind(context, 4019);
      const ItemControl *key = advanced ? GroupFindOptionByKey(context, advanced, 2988) : nullptr;
      // The handle is null when the control has no window and may outlive one that was closed, so
      // it is tested before text is sent to it.
      HWND shown = key ? static_cast<HWND>(key->Window) : nullptr;
      if (shown && IsWindow(shown)) SetWindowTextW(shown, context->work->textBuffer);
    }
  }
  if (ItemGetValue(context, kItemAuthMode) == 0) ItemSetValue(context, kItemAuthSecureMode, 0);
  JobCtlEndChange(context);
}

int CommitOnApply(DriverContext *context) {
  UiSheetState *s = UiSheet(context);
  if (!s || !context->settings) return 0;
  // Kept across the commit and the base reload, which work on the same settings buffer, and put
  // back once both are done.
  const BYTE presentUiMode = context->settings[DM_OFS_PRESENT_UI_MODE];
  s->sheetApplied = 1;
  const int result = CommitSheetSettings(context);
  ContextFreeBaseFonts(context);
  ContextLoadBase(context);
  JcExchangeChanged(context, JOBCTL_KINDS_EXCHANGE);
  context->settings[DM_OFS_PRESENT_UI_MODE] = presentUiMode;
  // With no host callback the work ends here, and a device sheet does not publish either.
  if (!s->comPropSheetProc) return result;
  if (DeviceSheet(*s)) {
    // Level 7 with DSPRINT_UPDATE asks the spooler to refresh the printer's entry in the directory
    // service.
    PRINTER_INFO_7W publish{nullptr, DSPRINT_UPDATE};
    SetPrinterW(context->printer, 7, reinterpret_cast<LPBYTE>(&publish), 0);
    TellHost(*s);
  } else if (s->docPropFlags & (DOCPROP_UPDATE | DOCPROP_COPY)) {
    TellHost(*s);
  }
  return result;
}

int CommitSheetSettings(DriverContext *context) {
  UiSheetState *s = UiSheet(context);
  if (!s) return 0;
  if (DeviceSheet(*s)) {
    DeviceCredentialStep(context);
    InstRefreshPresets(context, 1);
    CommitDeviceSheet(context);
    return 1;
  }
  // The apply kinds go out before the fetch, both inside one change bracket, and the refresh in
  // DocumentCommit follows when the exchange is over.
  JobCtlBeginChange(context);
  JobCtlSendKinds(context, JOBCTL_KINDS_DOCUMENT_APPLY);
  JobCtlFetchKinds(context, JOBCTL_KINDS_FETCH);
  JobCtlEndChange(context);
  DocumentCommit(context, 4);
  return 1;
}

// The document commit without the job-control exchange, and with refresh mode 3 where the applied
// sheet uses 4.
int CommitDocumentSheet(DriverContext *context) { return DocumentCommit(context, 3); }
// The sheet's device settings go to the printer before the device side is
// read back from it; otherwise the reload would drop them. A print
// server's queue keeps the server's.
int CommitDeviceSheet(DriverContext *context) {
  if (!PrnIsOnServer(context)) UiStoreDeviceSettings(context->printer, context);
  return DeviceReload(context, 3);
}

int DeviceReload(DriverContext *context, DWORD mode) {
  UserCodeReload(context);
  DmRefreshAll(context->settings, context, mode);
  UiReloadDeviceSettings(context->printer, context);
  return 1;
}

// The refresh comes first because the write-back merges the settings buffer out as it stands.
int DocumentCommit(DriverContext *context, DWORD mode) {
  DmRefreshAll(context->settings, context, mode);
  return DocumentWriteBackAndStore(context);
}

// The items are stored even when the write-back stops early because neither update nor copy was
// asked for.
int DocumentWriteBackAndStore(DriverContext *context) {
  DocumentWriteBack(context);
  ItemsStoreAreas3And1(context->printer, context);
  return 1;
}

int DocumentWriteBack(DriverContext *context) {
  UiSheetState *s = UiSheet(context);
  if (!s || !context->settings) return 1;
  const DWORD flags = s->docPropFlags;
  // Without either flag the caller expects nothing back, and its output devmode stays untouched.
  if (!(flags & (DOCPROP_UPDATE | DOCPROP_COPY))) return 1;
  // Done ahead of the merge, so that whatever it changes in the settings reaches the output as
  // well.
  if (flags & DOCPROP_COPY) DmExportCommonBlock(context);
  JobCtlClearKinds(context, JOBCTL_KINDS_EXCHANGE);
  const auto *own = reinterpret_cast<const DEVMODEW *>(context->settings);
  const bool noDialog = context->work && (context->work->kind & UI_KIND_DOCPROPS);
  if ((flags & DOCPROP_COPY) || noDialog) {
    DmMergeSizes(own, s->devmodeIn, s->devmodeOut);
    if (s->devmodeOut) SettleOutputCollate(context, *s);
    return 1;
  }
  if (s->devmodeOut) DmMergeSizes(own, s->devmodeIn, s->devmodeOut);
  // Reached by an update without copy and without the UI_KIND_DOCPROPS bit. Collate is set in the
  // context's own devmode, after the merge, so the output keeps what the merge gave it.
  SetCollate(reinterpret_cast<DEVMODEW *>(context->settings), CollateIsAvailable(context) != FALSE,
             ItemGetValue(context, dmi::FuncSelectSort) != 0);
  return 1;
}
