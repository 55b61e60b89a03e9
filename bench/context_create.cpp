// Building a driver context, cold and taken back from the cache, beside a
// plain memcpy of the bytes a context holds (its item rows and extensions,
// model constants, work area and six settings buffers). The counter
// "x_memcpy" is the ratio of a creation to that copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "data/settings_layout.h"
#include "plat/machine.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "plat/spooler.h"
#include "settings/work_area.h"
#include "bench_model_printer.h"

namespace {

// The benchmark runs on a machine of its own, not the user's, with a
// printer of the model; returns its handle.
HANDLE PrepareMachine() {
  HANDLE printer = bench::PrepareModelMachine();
  plat::MachineSetTick(1000);  // cache entries never age during a run
  return printer;
}

constexpr size_t kContextBytes = kItemCount * (sizeof(ItemRuntimeDescriptor) + sizeof(ItemExtension)) +
                                 sizeof(ModelConstants) + sizeof(WorkArea) + 6 * size_t(kDmSettingsBufferSize);

// Nanoseconds of one plain copy of a context's bytes.
double MemcpyNanoseconds() {
  static std::vector<char> from(kContextBytes, 1), to(kContextBytes);
  constexpr int kRounds = 200;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(to.data(), from.data(), kContextBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / kRounds;
}

PRINTER_INFO_2W Info() {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Bench printer");
  info.pDriverName = const_cast<LPWSTR>(u"KESSO 6340 VORN");
  return info;
}

void ReportRatio(benchmark::State &state, std::chrono::steady_clock::duration elapsed) {
  double perCreate = std::chrono::duration<double, std::nano>(elapsed).count() / double(state.iterations());
  state.counters["x_memcpy"] = perCreate / MemcpyNanoseconds();
}

void BM_ContextCreateCold(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    benchmark::DoNotOptimize(c != nullptr);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  ReportRatio(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_ContextCreateCold);

void BM_ContextCreateFromCache(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  ContextRelease(ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info));
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    benchmark::DoNotOptimize(c != nullptr);
    ContextRelease(c);
  }
  ReportRatio(state, std::chrono::steady_clock::now() - start);
  ContextCachePurge(TRUE);
}
BENCHMARK(BM_ContextCreateFromCache);

void BM_MemcpyContextBytes(benchmark::State &state) {
  std::vector<char> from(kContextBytes, 1), to(kContextBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kContextBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContextBytes));
}
BENCHMARK(BM_MemcpyContextBytes);

}  // namespace
