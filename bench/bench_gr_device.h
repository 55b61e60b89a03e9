// A rendering device of the model's printer for the drawing benchmarks: its
// stream goes to a sink that copies what it is given, as an output
// library's buffer would, and keeps the bytes while asked to.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_model_printer.h"
#include "device_enable.h"
#include "gr_pdev.h"
#include "plat/machine.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"

namespace bench {

struct GrSink {
  std::vector<BYTE> kept;
  bool keep = false;
  BYTE ring[1 << 16];
  size_t ringAt = 0;
};

inline GrSink &TheSink() {
  static GrSink sink;
  return sink;
}

inline BOOL GrSinkWrite(HANDLE, LPVOID bytes, DWORD count, LPDWORD written) {
  GrSink &s = TheSink();
  if (s.keep) s.kept.insert(s.kept.end(), static_cast<BYTE *>(bytes), static_cast<BYTE *>(bytes) + count);
  const size_t n = count < sizeof s.ring ? count : sizeof s.ring;
  if (s.ringAt + n > sizeof s.ring) s.ringAt = 0;
  std::memcpy(s.ring + s.ringAt, bytes, n);
  s.ringAt += n;
  benchmark::DoNotOptimize(s.ring);
  *written = count;
  return TRUE;
}
inline void GrSinkCall(HANDLE) {}
inline BOOL GrSinkEndPage(HANDLE) { return TRUE; }

// A device with its document started, writing to the sink; null when the
// machine or the device cannot be made.
inline GrPdev *GrBenchDevice(GDIINFO *gdi) {
  static FilterInterface filter = {0, nullptr, GrSinkCall, nullptr, GrSinkCall, GrSinkCall, GrSinkEndPage, GrSinkWrite};
  HANDLE printer = PrepareModelMachine();
  if (!printer) return nullptr;
  plat::MachineSetTick(1000);
  static int module;
  GrSetModuleHandle(reinterpret_cast<HMODULE>(&module));
  GrVariantsInstall();
  DEVINFO dev;
  auto *device = static_cast<GrPdev *>(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof *gdi,
                                                     reinterpret_cast<ULONG *>(gdi), sizeof dev, &dev, nullptr,
                                                     nullptr, printer));
  if (device == nullptr) return nullptr;
  // The stream goes to the sink, as it would through a filter.
  static int library;
  device->Records.Library = reinterpret_cast<HMODULE>(&library);
  device->Records.Write = GrSinkWrite;
  device->FiltersOn = 1;
  device->Filter = &filter;
  device->Flags |= GR_FLAG_DOC_STARTED;
  return device;
}

inline void GrBenchDeviceFree(GrPdev *device) {
  device->Records.Library = nullptr;
  device->Filter = nullptr;
  device->FiltersOn = 0;
  DrvDisablePDEV(device);
  ContextCachePurge(TRUE);
}

}  // namespace bench
