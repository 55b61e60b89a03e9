// Answers whether the machine runs as a terminal server: 1 when it does,
// 0 when it does not, -1 when the query fails (the failure switch "query"
// of component "KT00C150", for tests).
#include "plat/machine.h"
#include "plat/modules.h"

extern "C" __attribute__((visibility("default"))) int _IsTSE_WMICOM_VORN_Printer_Driver() {
  if (plat::ComponentShouldFail("KT00C150", "query")) return -1;
  return plat::MachineGet().terminalServer ? 1 : 0;
}
