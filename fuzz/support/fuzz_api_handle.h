// The model printer enabled through the application interface for the
// whole run, for targets that link that library.
#pragma once

#include <cstdlib>

#include "exclude/include/vornexc.h"
#include "fuzz_machine.h"

namespace vornfuzz {

// Sets up the machine and the model, enables "Model Printer" once and
// disables it at exit.
inline DrvApiHandle EnableModelPrinterForTheRun() {
  ModelContext();
  ApiSetUp();
  static const DrvApiHandle handle = VORNDrvEnable("Model Printer");
  Check(handle != 0);
  std::atexit([] { VORNDrvDisable(handle); });
  return handle;
}

}  // namespace vornfuzz
