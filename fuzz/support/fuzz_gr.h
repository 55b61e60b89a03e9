// What the rendering library's fuzz targets share: the library set up as
// the engine loads it, and a devmode as the engine hands it over.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "device_enable.h"
#include "fuzz_machine.h"
#include "plat/spooler.h"
#include "rendering_variants.h"

namespace vornfuzz {

// The model's machine, the library's variants and a module handle.
inline void GrFuzzInit() {
  ModelContext();
  GrVariantsInstall();
  static int module;
  GrSetModuleHandle(reinterpret_cast<HMODULE>(&module));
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
