// When the sheets ask the printer and when they keep its stored answer,
// and the query itself with the please-wait window around it.
#include "ui/setup/bidi_ui.h"

#include <cstring>

#include "model/hook_modules.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/spooler_query.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/bidi_switches.h"
#include "ui/framework/export_services.h"
#include "ui/framework/message_box.h"

namespace {

constexpr DWORD kEventForceQuery = 65;

}  // namespace

// The interface has no application-interface state, so a failed call
// records no error code: the settings library's query does just that here.
int BidiQueryPrinter(DWORD flags, DriverContext *context) { return BidiQueryDevice(0, flags, context); }

int BidiQueryPrinterWithUi(DWORD flags, void *uiState, DriverContext *context) {
  if (!(flags & BIDI_REFRESH_UI)) return BidiQueryPrinter(flags, context);
  HWND owner = static_cast<HWND>(uiState);
  HWND dialog = BidiWaitDialogOpen(context, owner);
  const int result = BidiQueryPrinter(flags, context);
  BidiWaitDialogClose(owner, dialog);
  return result;
}

HWND BidiWaitDialogOpen(DriverContext *context, HWND) { return UiWaitDialogOpen(context, 0, BIDI_WAIT_MESSAGE); }

void BidiWaitDialogClose(HWND, HWND dialog) {
  if (dialog) UiWaitDialogClose(0, dialog);
}

int BidiShowQueryMessage(DriverContext *context, HWND owner) { return UiWarnBox(context, owner, BIDI_FAILED_MESSAGE); }

int HookBidiRefresh(DriverContext *context, HWND owner) {
  HookDeviceRefreshEvent record{owner, 0};
  HookBroadcastEvent(context, HOOK_EVT_DEVICE_REFRESH, &record);
  return int(record.result);
}

int HookBidiForceQuery(DriverContext *context) {
  BYTE record[8] = {};
  HookBroadcastEvent(context, kEventForceQuery, record);
  DWORD first = 0;
  std::memcpy(&first, record, 4);
  return int(first);
}

int BidiRefreshOnOpen(DriverContext *context, HWND owner) {
  if (!context || !BidiIsSupported(context)) return 1;
  // The copy in KT00C171.ini speaks for a printer that is not a server's.
  if (DmGetServerClientMode(context) != 1 && BidiIniHasFlag(context)) {
    return BidiIniFlagOn(context) ? BidiMarkResultBySupport(context) : HookBidiRefresh(context, owner);
  }
  if (BidiDataFlagOn(context->printer, context) && HookBidiForceQuery(context) == 0) {
    const int result = BidiMarkResultBySupport(context);
    BYTE func = 0;
    if (!PrnDataGetBidiFunc(context->printer, &func)) func = 0;
    DmSetBidiFunc(context, func);
    return result;
  }
  return HookBidiRefresh(context, owner);
}

int BidiRefreshSilent(DriverContext *context) { return BidiRefresh(context, nullptr, BIDI_REFRESH_SILENT); }

int BidiRefreshVersions(DriverContext *context, HWND owner) {
  if (!context) return 0;
  if (!BidiIsSupported(context)) return 1;
  int result = 0;
  if (PrnIsBidiEnabled(context) && BidiProbeDll(context, BIDI_REFRESH_SHORT)) {
    HWND dialog = BidiWaitDialogOpen(context, owner);
    result = BidiQueryPrinter(BIDI_REFRESH_SHORT, context);
    BidiWaitDialogClose(owner, dialog);
  }
  if (result == 0) BidiClearVersions(context);
  return result;
}
