// A rendering device of the fuzz machine's model printer for targets that
// drive the library's entry points: the library installed as the engine
// would, the output library shipped, one device enabled for the whole
// process, and a spooled job for its documents. Aborts when any of it fails.
// Also a devmode as the engine hands it over.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The engine hands over as many bytes as the header claims: what the input
// lacks of that is zero, what it has beyond is cut off; at least the header
// up to its fields word.
inline std::vector<uint8_t> GrFuzzDevmode(const uint8_t *data, size_t size) {
  DEVMODEW head{};
  std::memcpy(&head, data, std::min(size, offsetof(DEVMODEW, dmFields)));
  const size_t stated = size_t(head.dmSize) + head.dmDriverExtra;
  std::vector<uint8_t> devmode(std::max<size_t>(stated, offsetof(DEVMODEW, dmFields)), 0);
  std::memcpy(devmode.data(), data, std::min(size, devmode.size()));
  return devmode;
}

}  // namespace vornfuzz
