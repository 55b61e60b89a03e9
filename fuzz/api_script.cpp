// Any script text for "vorn api", run by its script reader against the
// application interface linked in: commands, comments and separators of
// any shape, handle names and numbers, levels, mode words and capability
// ids. Every handle a script leaves enabled is disabled after it, so runs
// do not pile up contexts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "api_script.h"
#include "fuzz_machine.h"
#include "model_printer.h"

namespace {

using vornfuzz::Check;

FILE *g_out = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vornfuzz::ModelContext();
  vornfuzz::ApiSetUp();
  // A printer a script can name in one word.
  Check(vorntest::OpenModelPrinter(u"Office") != nullptr);
  g_out = std::fopen("/dev/null", "w");
  Check(g_out != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ApiSession session;
  session.x = {VORNDrvCheckAPIVer,  VORNDrvEnable,         VORNDrvInit,       VORNDrvDisable,
               VORNDrvGetLastError, VORNDrvGetCaps,        VORNDrvSetStatus,  VORNDrvGetStatus,
               VORNDrvGetDevmode,   VORNDrvGetDevmodeEx,   VORNDrvSaveQualityData, VORNDrvRestoreQualityData};
  session.e = {ExcGetExclusive,    ExcFreeExclusive,   ExcSetCommandBase,  ExcGetCommandBase,
               ExcUpdateCommand,   ExcGetCommandChange, ExcGetCommandValue, ExcGetPrinterOption,
               ExcGetPrinterValue, ExcGetWaterMarkList, ExcGetDriverDevmode, ExcGetIniFileName};
  session.out = g_out;
  const int rc = ApiScriptRun(session, std::string(reinterpret_cast<const char *>(data), size));
  Check(rc == 0 || rc == 1);
  for (const auto &[name, handle] : session.handles) VORNDrvDisable(handle);
  // Freeing twice is harmless: a freed handle acts as none.
  for (const auto &[name, handle] : session.excHandles) ExcFreeExclusive(handle);
  return 0;
}
