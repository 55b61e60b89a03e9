/*
 * Carries out the queue set-up, clean-up and job checks that printing needs when no dialog is
 * shown. UiPrinterEvent passes four events to helpers that open the queue by name with the first
 * rights granted. The set-up helpers run as the spooler itself and under a set-up mark, both
 * undone by scope objects. Where settings are needed, a DriverContext is built on the open printer
 * and released before that printer is closed. The document event and the job query work on the
 * caller's handle and leave it open.
 */
#include "ui/pages/feature_services.h"
#include "ui/framework/spooler_events.h"

#include "plat/memory.h"
#include "plat/machine.h"
#include "plat/printer_ui.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/ini_access.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/sync.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/page_form_strings.h"
#include "ui/framework/ui_context.h"
#include "ui/setup/setup_services.h"

namespace {

constexpr WORD kItemUserCode = 203;
constexpr DWORD kJobQueryMergeFlags = 0x8000008;
constexpr DWORD kKindsUserCode = 1;
constexpr UINT kMessageAfterStartDoc = 101;

// Opens by name and closes on every way out.
class OpenedPrinter {
 public:
  // The handle is null when none of the rights is granted, so users test get() first.
  OpenedPrinter(LPCWSTR name, const ACCESS_MASK *rights) : handle_(UiOpenPrinterTrying(name, rights)) {}
  ~OpenedPrinter() {
    if (handle_) ClosePrinter(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

void ClearText(DriverContext *context, WORD id) {
  if (ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id)) ItemSetString(context, d, u"");
}

BOOL AddConnection(LPWSTR name) {
  // Declared before the printer, so the queue is opened as the spooler and, as destructors run in
  // reverse order, closed before the client is impersonated again.
  SpoolerSelfScope self;
  static constexpr ACCESS_MASK kRights[] = {UI_RIGHTS_ALL, UI_RIGHTS_READ, 0};
  OpenedPrinter printer(name, kRights);
  if (!printer.get()) return FALSE;
  int setUp = 0;
  {
    SpoolerSetupScope setup;
    // The lock and the set-up mark cover just the set-up; the time stamp below comes after both
    // are gone.
    if (!SettingsLock(nullptr)) return FALSE;
    setUp = InstInitPrinter(printer.get(), nullptr, 2);
    SettingsUnlock(nullptr);
  }
  // Stamped even when the set-up failed; TRUE needs both answers to be 1.
  const int stamped = InstStampTime(printer.get(), 1, 0);
  return setUp == 1 && stamped == 1;
}

// Answers TRUE on every path, so a queue that cannot be opened is not reported as a failed
// removal.
BOOL DeleteConnection(LPWSTR name) {
  SpoolerSelfScope self;
  static constexpr ACCESS_MASK kRights[] = {UI_RIGHTS_ALL, UI_RIGHTS_ADMIN, UI_RIGHTS_USE, 0};
  OpenedPrinter printer(name, kRights);
  if (!printer.get()) return TRUE;
  DriverContext *context = UiContextOpen(printer.get(), printer.get(), nullptr, 0, UI_KIND_SHEET);
  if (!context) return TRUE;
  JobCtlBeginChange(context);
  // Cleared before JobCtlSendKinds, and inside the begin and end calls that bracket the whole
  // change.
  ClearText(context, kItemUserCode);
  JobCtlSendKinds(context, kKindsUserCode);
  for (DWORD command : {2, 3, 4, 5, 8, 9, 10}) JobCtlCall(context, command);
  JobCtlEndChange(context);
  // The ini path and section name come from the context, so these two steps must precede its
  // release.
  InstBatchMarkDone(GetDriverIniPath(context), GetIniSectionName(context), 0);
  IniWriteString(GetIniSectionName(context), u"DrvInstVersion", u"", GetDriverIniPath(context));
  ContextRelease(context);
  return TRUE;
}

BOOL Initialise(LPWSTR name) {
  static constexpr ACCESS_MASK kRights[] = {UI_RIGHTS_ALL, 0};
  // Opened before the switch to the spooler's own identity, so a client being impersonated needs
  // the full rights itself.
  OpenedPrinter printer(name, kRights);
  if (!printer.get()) return FALSE;
  SpoolerSelfScope self;
  SpoolerSetupScope setup;
  if (InstBatchIsDone(printer.get(), 0)) return TRUE;
  // Before NT 5 the set-up runs without the settings lock and without looking for a printer
  // section.
  if (!OsIsNt5OrLater()) {
    if (InstInitPrinter(printer.get(), nullptr, 1) != 1) return FALSE;
    return InstStampTime(printer.get(), 1, 0) == 1;
  }
  // A queue with a printer section in the batch counts as done here: no set-up and no time stamp.
  if (InstBatchHasPrinterSection(printer.get())) return TRUE;
  if (!SettingsLock(nullptr)) return FALSE;
  const int setUp = InstInitPrinter(printer.get(), nullptr, 1);
  SettingsUnlock(nullptr);
  if (setUp != 1) return FALSE;
  return InstStampTime(printer.get(), 1, 0) == 1;
}

// Answers TRUE throughout like DeleteConnection, but sends just its job-control commands and
// leaves items and ini entries alone.
BOOL Delete(LPWSTR name) {
  static constexpr ACCESS_MASK kRights[] = {UI_RIGHTS_ALL, UI_RIGHTS_ADMIN, UI_RIGHTS_USE, 0};
  OpenedPrinter printer(name, kRights);
  if (!printer.get()) return TRUE;
  DriverContext *context = UiContextOpen(printer.get(), printer.get(), nullptr, 0, UI_KIND_SHEET);
  if (!context) return TRUE;
  JobCtlBeginChange(context);
  for (DWORD command : {256, 257, 258}) JobCtlCall(context, command);
  JobCtlEndChange(context);
  ContextRelease(context);
  return TRUE;
}

}  // namespace

SpoolerSetupScope::SpoolerSetupScope() { SpoolerSetupSet(true); }
SpoolerSetupScope::~SpoolerSetupScope() { SpoolerSetupSet(false); }
// Clears the mark early; the destructor still clears it again later.
void SpoolerSetupScope::End() { SpoolerSetupSet(false); }

SpoolerSelfScope::SpoolerSelfScope() : token_(RevertToPrinterSelf()) {}
SpoolerSelfScope::~SpoolerSelfScope() {
  if (token_) ImpersonatePrinterClient(token_);
}

HANDLE UiOpenPrinterTrying(LPCWSTR name, const ACCESS_MASK *rights) {
  if (!name) return nullptr;
  // OpenPrinterW takes a writable name, hence the copy.
  WString copy(name);
  // Rights are tried in list order, so callers put the strongest first; a null list gives null.
  for (; rights && *rights; ++rights) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, *rights};
    HANDLE printer = nullptr;
    if (OpenPrinterW(copy.data(), &printer, &defaults)) return printer;
  }
  return nullptr;
}

BOOL PrnNameIsOnServer(LPCWSTR name) {
  static constexpr ACCESS_MASK kRead[] = {UI_RIGHTS_READ, 0};
  OpenedPrinter printer(name, kRead);
  return printer.get() && PrnIsOnServerFor(printer.get());
}

BOOL QueueHasDevmode(HANDLE printer) {
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (!info) return FALSE;
  // Read before the free, because pDevMode lies in the block being released.
  const BOOL has = info->pDevMode != nullptr;
  GlobalFree(info);
  return has;
}

INT UiDocumentEvent(HANDLE printer, HANDLE deviceContext, INT event, ULONG, void *, ULONG, void *) {
  // Only the low word selects the event, so 0x10005 is handled as 5.
  switch (WORD(event)) {
    case 1:
    case 2:
      return 1;
    case 5:
      // The answer is ignored: the strings are sent even if the upgrade check fails.
      InstUpgradeCheckEntry(printer);
      UiSendStringsToGraphics(printer, static_cast<HDC>(deviceContext));
      return 1;
    case 6:
      InstUpgradeCheckEntry(printer);
      return 1;
    case 13:
      PageInitHook(nullptr, nullptr, nullptr, kMessageAfterStartDoc, reinterpret_cast<WPARAM>(deviceContext),
                   reinterpret_cast<LPARAM>(printer));
      return 1;
    default:
      return 0;
  }
}

BOOL UiPrinterEvent(LPWSTR printerName, INT event, DWORD, LONG_PTR) {
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: return AddConnection(printerName);
    case PRINTER_EVENT_DELETE_CONNECTION: return DeleteConnection(printerName);
    case PRINTER_EVENT_INITIALIZE: return Initialise(printerName);
    case PRINTER_EVENT_DELETE: return Delete(printerName);
    // Other events need no work and must not look like failures.
    default: return TRUE;
  }
}

BOOL UiUpgradePrinter(DWORD level, LPBYTE info) {
  const auto *upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1W *>(info);
  static constexpr ACCESS_MASK kRights[] = {UI_RIGHTS_ALL, 0};
  // A wrong level or null info becomes a null name, which UiOpenPrinterTrying answers with null;
  // the one test below thus covers bad arguments and a refused open.
  OpenedPrinter printer(level == 1 && upgrade ? upgrade->pPrinterName : nullptr, kRights);
  if (!printer.get()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (InstUpgradeCheckEntry(printer.get()) != 1) return FALSE;
  DriverContext *context = UiContextOpen(printer.get(), printer.get(), nullptr, 0, UI_KIND_SHEET);
  if (!context) return FALSE;
  const BOOL written = InstWriteDriverFileNames(printer.get(), context);
  ContextRelease(context);
  return written ? TRUE : FALSE;
}

BOOL UiDevQueryPrintEx(DEVQUERYPRINT_INFO *info) {
  if (!info) return FALSE;
  if (!info->pDevMode) return TRUE;
  // TRUE lets the job print, so a failed upgrade check does not hold it back, while a context that
  // cannot be built does.
  if (InstUpgradeCheckEntry(info->hPrinter) != 1) return TRUE;
  DriverContext *context = UiContextOpen(info->hPrinter, info->hPrinter, nullptr, 0, UI_KIND_SHEET);
  if (!context) return FALSE;
  BOOL answer = FALSE;
  if (DmApplyIncoming(context, info->pDevMode, kJobQueryMergeFlags)) {
    FormRecord form;
    // The match has no say in the answer; once the devmode is merged the job may print.
    FormsMatchSize(info->hPrinter, info->pDevMode, &form);
    answer = TRUE;
  }
  ContextRelease(context);
  return answer;
}
