// Devmode conversion for the spooler, and the queue set-up it triggers:
// the default devmode of a queue, and a devmode converted to this driver's
// version (with the queue brought up to it).
#include <cstring>

#include "data/settings_sizes.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/default_section.h"
#include "settings/devmode_exchange.h"
#include "settings/devmode_items.h"
#include "settings/devmode_merge.h"
#include "settings/devmode_outside.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_rules.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/spooler_query.h"
#include "settings/sync.h"
#include "storage/item_persistence.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/spooler_events.h"
#include "ui/framework/ui_context.h"

namespace {

constexpr WORD kOpenDefault = 0x1B00;
constexpr WORD kOpenConvert = 0x300;
constexpr DWORD kRefreshFlags = 0x4000008;
constexpr DWORD kStoreFlags = 0x80000004;
constexpr DWORD kDefaultSettingsFiles = 4096;
constexpr DWORD kServerTypeClient = 17;

// What a path holds until it returns: the printer and a context.
struct PathState {
  HANDLE printer = nullptr;
  DriverContext *context = nullptr;
  // Runs on each return of the two paths. The context was opened on this printer handle, so it is
  // released before the handle is closed.
  ~PathState() {
    if (context) ContextRelease(context);
    if (printer) ClosePrinter(printer);
  }
};

HANDLE OpenWith(LPCWSTR name, ACCESS_MASK rights) {
  const ACCESS_MASK list[] = {rights, 0};
  return UiOpenPrinterTrying(name, list);
}

// Copies the full driver size without looking at the header of out, so it suits only buffers of at
// least DmTotalSize bytes. A null out is skipped.
void CopyOwn(DriverContext *context, DEVMODEW *out) {
  if (out) std::memcpy(out, context->settings, DmTotalSize());
}

// Into a caller's devmode of its own shape (a conversion's output), within
// the sizes its header declares.
void CopyOwnShaped(DriverContext *context, DEVMODEW *out) {
  if (DmOutsideExtent(out, 0)) DmMergeSizes(reinterpret_cast<const DEVMODEW *>(context->settings), out, out);
}

// The caller's converted devmode becomes the context's, as far as it holds.
void CopyOwnFrom(DriverContext *context, const DEVMODEW *out) {
  const DWORD extent = DmOutsideExtent(out, 0);
  // The smaller size wins: an extent of 700 against a driver size of 1000 replaces the first 700
  // bytes and keeps the context's last 300. An extent of 0 changes nothing.
  if (extent) std::memcpy(context->settings, out, extent < DmTotalSize() ? extent : DmTotalSize());
}

// Finds "\Client" at any position, with case respected: "\\SRV\Client1" matches and
// "\\SRV\client1" does not. A null or empty name gives false.
bool IsClientName(LPCWSTR name) {
  static constexpr char16_t kClient[] = u"\\Client";
  for (; name && *name; ++name) {
    size_t i = 0;
    while (kClient[i] && name[i] == kClient[i]) ++i;
    if (!kClient[i]) return true;
  }
  return false;
}

void SetCustomFunc1(DriverContext *context) {
  // Going through DWORD keeps a negative keyword value from being sign-extended when it is
  // widened: -1 is stored as 0xFFFFFFFF.
  ItemSetValue(context, dmi::CustomFunc1, ULONG_PTR(DWORD(MdKeywordValue(dmi::CustomFunc1, context))));
}

// A server's devmode of this driver, taken into the output devmode.
void TakeServerDevmode(DriverContext *context, DEVMODEW *out, BYTE *serverType) {
  auto *fetched = static_cast<BYTE *>(GlobalAlloc(GPTR, DmTotalSize()));
  if (!fetched) return;
  if (SyncFetchDevmode(context, fetched, serverType)) {
    const int state = DmVersionCheck(fetched);
    // State 1 is converted into the context's settings, upgraded and merged before it reaches out.
    // State 2 leaves out as it was, and any other state is copied unchanged.
    if (state == 1) {
      LONG size = LONG(DmTotalSize());
      if (DmConvert(nullptr, reinterpret_cast<DEVMODEW *>(fetched), reinterpret_cast<DEVMODEW *>(context->settings),
                    &size, DM_CONVERT_VERSION) == DM_CONVERT_DONE) {
        DmUpgradeVersion(fetched, context);
        DmApplyIncoming(context, nullptr, kRefreshFlags);
        CopyOwn(context, out);
      }
    } else if (state != 2 && out) {
      std::memcpy(out, fetched, DmTotalSize());
    }
  }
  GlobalFree(fetched);
}

// The queue is opened for reading first, just to learn where it lives. A queue on a server keeps
// that handle, and a local one is reopened with full rights because it may have to be set up.
BOOL DefaultPath(LPWSTR name, DEVMODEW *out) {
  PathState s;
  s.printer = OpenWith(name, UI_RIGHTS_READ);
  if (!s.printer) return FALSE;
  const bool onServer = PrnIsOnServerFor(s.printer) != FALSE;
  if (!onServer) {
    // The old handle is closed before the field is overwritten. If the second open fails, the
    // field holds null and PathState does not close the first handle twice.
    ClosePrinter(s.printer);
    s.printer = OpenWith(name, UI_RIGHTS_ALL);
    if (!s.printer) return FALSE;
  }
  // Declared after the path state, so on an early return it is destroyed before the context and
  // the printer handle.
  SpoolerSetupScope setup;
  // Nothing needs setting up for a server's queue, or for one whose batch is done and which
  // already has a devmode: the driver's defaults are the answer.
  if (onServer || (InstBatchIsDone(s.printer, 0) && QueueHasDevmode(s.printer))) {
    s.context = UiContextOpen(s.printer, s.printer, nullptr, kOpenDefault, UI_KIND_SHEET);
    if (!s.context) return FALSE;
    DmSetDefaults(s.context);
    CopyOwn(s.context, out);
    return TRUE;
  }
  if (!SettingsLock(nullptr)) return FALSE;
  const int setUp = InstInitPrinter(s.printer, out, 0);
  // Unlocked before the result is tested, so a failed set-up does not keep the settings lock.
  SettingsUnlock(nullptr);
  if (setUp != 1) return FALSE;
  setup.End();
  BYTE serverType = 0;
  s.context = UiContextOpen(s.printer, s.printer, nullptr, kOpenConvert, UI_KIND_SHEET);
  if (!s.context) return FALSE;
  TakeServerDevmode(s.context, out, &serverType);
  // Decided after TakeServerDevmode, which may fill serverType. A name with "\Client" or type 17
  // stamps code 0; otherwise, also when nothing was fetched and the type is still 0, the code is
  // 2.
  const DWORD code = IsClientName(name) || serverType == kServerTypeClient ? 0 : 2;
  return InstStampTime(s.printer, 1, code) == 1;
}

// Returns the install type that ConvertPath stamps on the queue: 3 for INI work, 1 for a fresh
// set-up, 2 for an update, and 0 for failure, which is not stamped.
int ConvertSetUp(DriverContext *context, HANDLE printer, LPWSTR name, const DEVMODEW *in, DEVMODEW *out,
                 int state) {
  // Pending work in either INI goes before the devmode's state, so the branches below run only
  // when neither has any.
  if (InstBatchIniHasWork(name) || InstCommonIniHasWork(name)) {
    return InstInitPrinter(printer, out, 5) == 1 ? 3 : 0;
  }
  if (state == 1) {
    InstCheckModelRegistration(context);
    // The converted devmode goes in first, so the default settings files, the stored items and the
    // merge that follow all start from it.
    CopyOwnFrom(context, out);
    InstApplyDefaultSettingsFiles(context, kDefaultSettingsFiles);
    HookQueryFlag(context);
    SetCustomFunc1(context);
    ItemsStoreAll(printer, context, 2, kStoreFlags);
    DmUpgradeVersion(reinterpret_cast<const BYTE *>(in), context);
    PrintNotifyQuery(context, 1);
    DmApplyIncoming(context, nullptr, kRefreshFlags);
    ReloadUserLists(printer, context);
    // Copied only after the upgrade, the merge and the reload of the user lists, so the caller
    // receives their effect as well.
    CopyOwnShaped(context, out);
    InstCopyCommonLists(printer, nullptr, 1, context);
    WorkDirReset(context);
    if (ItemLockInfoOn(context) && LockDefaultActive(context)) LockDefaultsRebuild(context);
    return 2;
  }
  if (state == 2) {
    if (InstInitPrinter(printer, out, 1) != 1) return 0;
    // The set-up is complete at this point. A caller without an output buffer skips only the
    // defaults.
    if (out) {
      DmSetDefaults(context);
      PrintNotifyQuery(context, 0);
      CopyOwnShaped(context, out);
    }
    return 1;
  }
  // For the remaining states the queue's stored data is brought up to date, while out keeps what
  // DmConvert wrote.
  InstCheckModelRegistration(context);
  InstApplyDefaultSettingsFiles(context, kDefaultSettingsFiles);
  InstCopyCommonLists(printer, nullptr, 1, context);
  SetCustomFunc1(context);
  ItemsStoreAll(printer, context, 2, kStoreFlags);
  WorkDirReset(context);
  return 2;
}

BOOL ConvertPath(LPWSTR name, const DEVMODEW *in, DEVMODEW *out, LONG limit) {
  // The limit is the byte count the caller gave; zero or a negative count is passed on as 0.
  const int state = DmOutsideVersionCheck(in, limit > 0 ? DWORD(limit) : 0);
  PathState s;
  s.printer = OpenWith(name, PrnNameIsOnServer(name) ? UI_RIGHTS_READ : UI_RIGHTS_ALL);
  if (!s.printer) return FALSE;
  WCHAR ini[260] = {};
  // A queue without its settings INI is set up by its initialise event.
  if (GetDriverIniPathForPrinter(ini, 0, s.printer) && ini[0] && !FileExists(ini)) return TRUE;
  SpoolerSetupScope setup;
  s.context = UiContextOpen(s.printer, s.printer, nullptr, kOpenConvert, UI_KIND_SHEET);
  if (!s.context) return FALSE;
  JobCtlInitPrinter(s.context);
  PrnStorePrinterName(s.printer);
  const int installType = ConvertSetUp(s.context, s.printer, name, in, out, state);
  // Ended before the stamp and before the failure test, so both outcomes leave the set-up scope
  // the same way.
  setup.End();
  if (installType == 0) return FALSE;
  return InstStampTime(s.printer, DWORD(installType), 0) == 1;
}

}  // namespace

BOOL UiConvertDevMode(LPWSTR printerName, DEVMODEW *in, DEVMODEW *out, LONG *size, DWORD mode) {
  // Saved before the call, because DmConvert receives the pointer and may replace the caller's
  // size, which ConvertPath needs as its limit.
  const LONG given = size ? *size : 0;
  const int answer = DmConvert(printerName, in, out, size, mode);
  BOOL result = FALSE;
  // Only these two pairs of mode and answer touch the queue. Any other mode succeeds exactly when
  // DmConvert reports that it is done.
  if (mode == DM_CONVERT_DEFAULT && answer == DM_CONVERT_WANTS_DEFAULT) {
    result = DefaultPath(printerName, out);
  } else if (mode == DM_CONVERT_VERSION && answer == DM_CONVERT_DONE) {
    result = ConvertPath(printerName, in, out, given);
  } else {
    result = answer == DM_CONVERT_DONE;
  }
  SpoolerSetupSet(false);
  return result;
}
