// An application's handle: VORNDrvEnable followed by VORNDrvDisable, beside
// its reference measured in the same run, a cold creation and release of a
// context of the same printer and kind (the cache emptied after each, as
// the disable empties it). The counter "x_cold" is the ratio of the pair to
// that reference; the goal is 2 or less.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_model_printer.h"
#include "exclude/include/vornexc.h"
#include "plat/modules.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"

namespace {

constexpr char kPrinter[] = "Api printer";
constexpr char16_t kPrinterW[] = u"Api printer";

// The model's machine with a printer whose configuration file is the
// printer-interface library, which the spooler asks for the devmode.
HANDLE PrepareMachine() {
  static HANDLE printer = [] {
    HANDLE opened = bench::InstallInterfacePrinter(kPrinterW, u"KESSO 6340 VORN API");
    // The first enable writes what a new printer lacks (stamp 256, entries).
    if (opened) VORNDrvDisable(VORNDrvEnable(kPrinter));
    return opened;
  }();
  return printer;
}

void ColdContext(HANDLE printer) {
  DriverContext *context = ContextCreate(printer, printer, const_cast<char16_t *>(kPrinterW), CONTEXT_KIND_DRVAPI);
  ContextRelease(context);
  ContextCachePurge(TRUE);
}

template <typename Fn>
double NanosecondsPer(int rounds, Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) fn();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_EnableDisable(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("no printer");
  for (auto _ : state) {
    DrvApiHandle handle = VORNDrvEnable(kPrinter);
    if (!handle) return state.SkipWithError("enable failed");
    VORNDrvDisable(handle);
  }
  const double pair = NanosecondsPer(20, [] { VORNDrvDisable(VORNDrvEnable(kPrinter)); });
  const double cold = NanosecondsPer(20, [&] { ColdContext(printer); });
  state.counters["x_cold"] = pair / cold;
}
BENCHMARK(BM_EnableDisable)->Unit(benchmark::kMillisecond);

void BM_ColdContext(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("no printer");
  for (auto _ : state) ColdContext(printer);
}
BENCHMARK(BM_ColdContext)->Unit(benchmark::kMillisecond);

}  // namespace
