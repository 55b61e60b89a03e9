// Reads through the remote-management component's connection.
#include "storage/mgmt_services.h"

#include <cstring>

#include "plat/codepage.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"

namespace {

// The destination must hold MGMT_NAME_BYTES. The length of -1 converts the terminator too, so an
// empty text counts as 1 and succeeds, while text that does not fit gives 0 and fails.
bool ToAnsi(LPCWSTR text, char *destination) {
  std::memset(destination, 0, MGMT_NAME_BYTES);
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, destination, int(MGMT_NAME_BYTES), nullptr, nullptr);
  destination[MGMT_NAME_BYTES - 1] = 0;
  return n > 0;
}

}  // namespace

// The header's assertion checks only the number of pointer fields, so two swapped names would
// still compile; keep this order in step with the record.
const char *const kMgmtEntryNames[MGMT_ENTRY_COUNT] = {
    "XMRegFileGetSize", "XMRegFileGetData",  "XMGetPrinterData",        "XMGetPrinterDataSize",
    "XMDevmode",        "XMDevmodeSize",     "XMSetDevmode",            "XMSaveDevmodeClear",
    "XMGetDataFile",    "XMPrintConfigDisConnect", "XMPrintConfigConnect", "XMPrintConfigConnectEx",
    "XMSaveInformationClear", "XMClientOSType", "XMGetServerType",
};

int PrnDataReadRemote(HANDLE printer, LPCWSTR valueName, DWORD *type, void *buffer, DWORD size, DWORD *needed,
                      DWORD localType, MgmtApiTable *remote) {
  if (!remote || !remote->getPrinterDataSize || !remote->getPrinterData || !valueName || !buffer || !size) return 0;
  if (!ToAnsi(u"PrinterDriverData", remote->keyScratch) || !ToAnsi(valueName, remote->valueScratch)) return 0;
  // The component takes this name as a plain C string, so its end is forced before the first call.
  remote->serverPrinterName[MGMT_NAME_BYTES - 1] = 0;
  DWORD remoteSize = 0;
  if (remote->getPrinterDataSize(remote->connection, remote->flag, remote->serverPrinterName, remote->keyScratch,
                                 remote->valueScratch, &remoteSize) != 0) {
    return 0;
  }
  // Only a value of exactly the asked size is taken, so a larger answer is
  // refused before anything is allocated for it.
  if (remoteSize != size) return 0;
  // A temporary buffer keeps the caller's buffer, type and needed untouched until the local write
  // has succeeded.
  auto *data = static_cast<BYTE *>(ZeroAlloc(size));
  if (!data) return 0;
  int result = 0;
  // The local printer is written only after the server read returned 0. The type recorded and
  // reported is the caller's localType, as these entries return none.
  if (remote->getPrinterData(remote->connection, remote->flag, remote->serverPrinterName, remote->keyScratch,
                             remote->valueScratch, size, data) == 0 &&
      SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), localType, data, size) == ERROR_SUCCESS) {
    std::memcpy(buffer, data, size);
    if (needed) *needed = size;
    if (type) *type = localType;
    result = 1;
  }
  GlobalFree(data);
  return result;
}
