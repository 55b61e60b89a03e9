// The environment state bytes of a context's devmode: who made it, on which
// system, with which rights and printer. Every context refreshes them when
// its defaults are set, so that a devmode never carries another process's
// environment.
#include "settings/devmode_layout.h"

#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/devmode_exchange.h"
#include "settings/state_flags.h"
#include "storage/registry_access.h"

namespace {
constexpr WORD kItemUIModeChange = 36;   // qdmUIModeChange
constexpr WORD kItemLogCodeUse = 10002;  // qdmLogCodeUse
}  // namespace


namespace {

// The rows of the environment in their order; the companion products are
// asked for only by the libraries that show them.
void RecordEnvironment(DriverContext *context, bool companions) {
  // A context without a settings buffer has no state bytes to refresh.
  if (!context || !context->settings) return;
  DmSetCallSrc(context, 1);
  DmSetOsKind(context, OsIsNt5OrLater() ? 2 : 1);
  DmSetTerminalServerFlag(context, OsIsTerminalServer(context->printer) ? 1 : 0);
  DmSetAdminFlag(context, OsIsAdministratorCtx(context) ? 1 : 0);
  DmSetBatchInst(context, 1);
  DmSetPrintLog(context, 0);
  DmSetBiDirect(context, 0);
  DmSetNoPermission(context, 0);
  DmRefreshStateBytes(context);
  DmSetUserCodeFIX(context, ItemGetValue(context, kItemLogCodeUse) != 0 ? 1 : 0);
  DmSetUserCodeGet(context, 0);
  BOOL jobBinder = FALSE, preview = FALSE;
  if (companions) ProductSuiteCheckBoth(context, &jobBinder, &preview);
  DmSetJBInstalled(context, jobBinder ? 1 : 0);
  DmSetHMInstalled(context, preview ? 1 : 0);
  DmSetPropertyType(context, 0);
  DmSetUserCodeDLL(context, 0);
}

}  // namespace

void DmEnvRefresh(DriverContext *context) { RecordEnvironment(context, false); }
void DmRecordEnvironment(DriverContext *context) { RecordEnvironment(context, true); }

void DmRefreshStateBytes(DriverContext *context) {
  if (!context || !context->settings) return;
  DmSetPresentUIMode(context, ItemGetValue(context, kItemUIModeChange) != 0 ? 1 : 0);
  DmSetBidiSupport(context, PrnIsBidiEnabled(context) ? 1 : 0);
  DmSetServerClientMode(context, PrnIsOnServer(context) ? 1 : 0);
}
