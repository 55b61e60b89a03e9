// A rendering device of the fuzz machine's model printer for targets that
// drive the library's entry points: the library installed as the engine
// would, the output library shipped, one device enabled for the whole
// process, and a spooled job for its documents. Aborts when any of it fails.
#pragma once

#include <cstdlib>

#include "device_enable.h"
#include "fuzz_machine.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "rendering_variants.h"
#include "settings/driver_context.h"

namespace vornfuzz {

// The library as the engine loads it.
inline void RenderingSetUp() {
  ModelContext();
  GrVariantsInstall();
  static int module;
  GrSetModuleHandle(reinterpret_cast<HMODULE>(&module));
}

// A device without EMF spooling whose output reaches a job of the model
// printer; the job's id goes to `job`.
inline GrPdev *RenderingDevice(DWORD *job) {
  RenderingSetUp();
  if (!plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll")) std::abort();
  GDIINFO gdi;
  DEVINFO dev;
  auto *device = static_cast<GrPdev *>(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi,
                                                     reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr,
                                                     nullptr, ModelContext()->printer));
  if (device == nullptr) std::abort();
  device->EmfSpool = 0;
  plat::JobSpec spec;
  spec.document = u"Fuzz";
  if (plat::SpoolerAddJob(u"Model Printer", spec, job) != ERROR_SUCCESS) std::abort();
  return device;
}

}  // namespace vornfuzz
