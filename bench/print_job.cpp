// An empty page of a job on the model's printer (DrvStartPage and
// DrvSendPage: the PageStart and PageEnd texts composed from the model, the
// page records, the elements written), its stream going to a sink, beside
// GrWriteSpool of the same bytes into the same sink in the same run; the
// counter "x_write" is the ratio of one page to one write of its bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench_model_printer.h"
#include "device_enable.h"
#include "doc_flow.h"
#include "plat/machine.h"
#include "record_buffer.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"

namespace {

std::vector<BYTE> g_sink;
bool g_keep = false;
// The sink copies what it is given, as an output library's buffer would.
BYTE g_ring[1 << 16];
size_t g_ringAt = 0;

BOOL SinkWrite(HANDLE, LPVOID bytes, DWORD count, LPDWORD written) {
  if (g_keep) g_sink.insert(g_sink.end(), static_cast<BYTE *>(bytes), static_cast<BYTE *>(bytes) + count);
  const size_t n = count < sizeof g_ring ? count : sizeof g_ring;
  if (g_ringAt + n > sizeof g_ring) g_ringAt = 0;
  std::memcpy(g_ring + g_ringAt, bytes, n);
  g_ringAt += n;
  benchmark::DoNotOptimize(g_ring);
  *written = count;
  return TRUE;
}
void SinkCall(HANDLE) {}
BOOL SinkEndPage(HANDLE) { return TRUE; }

FilterInterface g_filter = {0, nullptr, SinkCall, nullptr, SinkCall, SinkCall, SinkEndPage, SinkWrite};

double Nanoseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

void BM_EmptyPage(benchmark::State &state) {
  HANDLE printer = bench::PrepareModelMachine();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  plat::MachineSetTick(1000);
  static int module;
  GrSetModuleHandle(reinterpret_cast<HMODULE>(&module));
  GrVariantsInstall();
  GDIINFO gdi;
  DEVINFO dev;
  auto *device = static_cast<GrPdev *>(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi,
                                                     reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr,
                                                     nullptr, printer));
  if (device == nullptr) return state.SkipWithError("no device");
  // The stream goes to the sink, as it would through a filter.
  static int library;
  device->Records.Library = reinterpret_cast<HMODULE>(&library);
  device->Records.Write = SinkWrite;
  device->FiltersOn = 1;
  device->Filter = &g_filter;
  device->Flags |= GR_FLAG_DOC_STARTED;
  SURFOBJ surface{};
  surface.dhpdev = device;
  // The first page carries the job start; the bytes of a later page are
  // the reference's.
  DrvStartPage(&surface);
  DrvSendPage(&surface);
  g_sink.clear();
  g_keep = true;
  DrvStartPage(&surface);
  DrvSendPage(&surface);
  g_keep = false;
  const std::vector<BYTE> page = g_sink;

  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!DrvStartPage(&surface) || !DrvSendPage(&surface)) return state.SkipWithError("a page failed");
    total += std::chrono::steady_clock::now() - start;
  }
  constexpr int kRounds = 100000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) GrWriteSpool(&device->Records, page.data(), DWORD(page.size()));
  const double write = Nanoseconds(std::chrono::steady_clock::now() - start) / kRounds;
  state.counters["x_write"] = Nanoseconds(total) / double(state.iterations()) / write;
  state.counters["page_bytes"] = double(page.size());

  device->Records.Library = nullptr;
  device->Filter = nullptr;
  device->FiltersOn = 0;
  DrvDisablePDEV(device);
  ContextCachePurge(TRUE);
}
BENCHMARK(BM_EmptyPage);

}  // namespace
