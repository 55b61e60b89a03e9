// The print server's devmode of the queue, taken when a devmode is
// converted on a terminal server.
#include <cstring>

#include "data/settings_sizes.h"
#include "plat/memory.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_outside.h"
#include "settings/driver_context.h"
#include "storage/mgmt_services.h"
#include "ui/framework/export_services.h"
#include "ui/setup/mgmt_sync.h"

namespace {

constexpr BYTE kTypeDevmode = 18;

// The server's bytes come from outside: only a devmode of this driver, of
// its sizes and of a settings version it can take.
bool Acceptable(const BYTE *devmode, DWORD size) {
  const auto *dm = reinterpret_cast<const DEVMODEW *>(devmode);
  if (!DmIsOwnDevmodeNoVersion(devmode, size) || DmOutsideExtent(dm, size) != size) return false;
  const int version = DmOutsideVersionCheck(dm, size);
  return version == 0 || version == 1;
}

}  // namespace

int SyncFetchDevmode(DriverContext *context, BYTE *devmode, BYTE *serverType) {
  if (!devmode || !MgmtSyncEnabled(context)) return 0;
  MgmtOperation op;
  int result = 0;
  if (MgmtStart(&op, context)) {
    MgmtApiTable *t = op.table;
    if (serverType) *serverType = t->flag;
    const DWORD total = DmTotalSize();
    DWORD size = 0;
    BYTE *fetched = nullptr;
    if (t->flag == kTypeDevmode && MgmtConnect(&op) &&
        t->devmodeSize(t->connection, t->flag, t->serverPrinterName, &size) == 0 && size == total &&
        (fetched = static_cast<BYTE *>(ZeroAlloc(total))) != nullptr &&
        t->devmode(t->connection, t->flag, t->serverPrinterName, size, fetched) == 0 && Acceptable(fetched, total)) {
      std::memcpy(devmode, fetched, total);
      result = 1;
    }
    if (fetched) GlobalFree(fetched);
  }
  MgmtEnd(&op);
  return result;
}
