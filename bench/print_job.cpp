// An empty page of a job on the model's printer (DrvStartPage and
// DrvSendPage: the PageStart and PageEnd texts composed from the model, the
// page records, the elements written), its stream going to a sink, beside
// GrWriteSpool of the same bytes into the same sink in the same run; the
// counter "x_write" is the ratio of one page to one write of its bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench_gr_device.h"
#include "doc_flow.h"
#include "plat/machine.h"
#include "record_buffer.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"

namespace {

double Nanoseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

void BM_EmptyPage(benchmark::State &state) {
  GDIINFO gdi;
  GrPdev *device = bench::GrBenchDevice(&gdi);
  if (device == nullptr) return state.SkipWithError("no device on the model's printer");
  SURFOBJ surface{};
  surface.dhpdev = device;
  // The first page carries the job start; the bytes of a later page are
  // the reference's.
  DrvStartPage(&surface);
  DrvSendPage(&surface);
  bench::GrSink &sink = bench::TheSink();
  sink.kept.clear();
  sink.keep = true;
  DrvStartPage(&surface);
  DrvSendPage(&surface);
  sink.keep = false;
  const std::vector<BYTE> page = sink.kept;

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

  bench::GrBenchDeviceFree(device);
}
BENCHMARK(BM_EmptyPage);

}  // namespace
