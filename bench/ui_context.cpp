// The interface library's context builder and release beside the settings
// library's own, on the same printer in the same run. Each iteration times
// one of ours and one reference pair on this thread's CPU clock, so that
// other work on the machine does not move them; the counter "x_library" is
// the ratio.
//   - Cold: a new context each time (released without the cache).
//   - Cache: taken back from the context cache and parked there again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "bench_model_printer.h"
#include "plat/machine.h"
#include "plat/spooler.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace {

// Nanoseconds of this thread's CPU time.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

HANDLE Prepare() {
  static bool settled = false;
  HANDLE printer = bench::PrepareModelMachine();
  plat::MachineSetTick(1000);  // cache entries never age during a run
  if (printer && !settled) {
    // One creation writes what a new printer lacks; the platform trusts
    // what it keeps of a file on its stamp alone once the file has not
    // changed for a second, as stored settings usually have not.
    ContextDestroy(ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr), CONTEXT_DISPOSE_NOW);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    settled = true;
  }
  return printer;
}

PRINTER_INFO_2W Info() {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Bench printer");
  info.pDriverName = const_cast<LPWSTR>(u"KESSO 6340 VORN");
  return info;
}

template <typename Ours, typename Reference>
void Compare(benchmark::State &state, Ours ours, Reference reference) {
  double oursTotal = 0, referenceTotal = 0;
  for (auto _ : state) {
    const double t0 = Now();
    ours();
    const double t1 = Now();
    reference();
    const double t2 = Now();
    oursTotal += t1 - t0;
    referenceTotal += t2 - t1;
  }
  const double n = double(state.iterations());
  state.counters["ours_us"] = oursTotal / 1e3 / n;
  state.counters["library_us"] = referenceTotal / 1e3 / n;
  state.counters["x_library"] = referenceTotal > 0 ? oursTotal / referenceTotal : 0;
}

void BM_UiContextCold(benchmark::State &state) {
  HANDLE printer = Prepare();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  PRINTER_INFO_2W info = Info();
  UiVariantsInstall();
  ContextCachePurge(TRUE);
  Compare(
      state,
      [&] {
        DriverContext *c = UiContextCreate(printer, printer, nullptr, 0, UI_KIND_SHEET, 0, &info);
        benchmark::DoNotOptimize(c != nullptr);
        UiContextClose(c, UI_RELEASE_NOW);
      },
      [&] {
        DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, UI_KIND_SHEET, 0, &info);
        benchmark::DoNotOptimize(c != nullptr);
        ContextDestroy(c, CONTEXT_DISPOSE_NOW);
      });
  UiVariantsRemove();
}
BENCHMARK(BM_UiContextCold)->Unit(benchmark::kMillisecond);

void BM_UiContextFromCache(benchmark::State &state) {
  HANDLE printer = Prepare();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  PRINTER_INFO_2W info = Info();
  // Ours under the interface library's variants, the reference under the
  // library's own: the two cache entries differ in their kinds.
  ContextCachePurge(TRUE);
  UiVariantsInstall();
  UiContextClose(UiContextCreate(printer, printer, nullptr, 0, UI_KIND_SHEET, 0, &info), UI_RELEASE_CACHE2);
  UiVariantsRemove();
  ContextDestroy(ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info), CONTEXT_DISPOSE_CACHE2);
  Compare(
      state,
      [&] {
        UiVariantsInstall();
        DriverContext *c = UiContextCreate(printer, printer, nullptr, 0, UI_KIND_SHEET, 0, &info);
        benchmark::DoNotOptimize(c != nullptr);
        UiContextClose(c, UI_RELEASE_CACHE2);
        UiVariantsRemove();
      },
      [&] {
        DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
        benchmark::DoNotOptimize(c != nullptr);
        ContextDestroy(c, CONTEXT_DISPOSE_CACHE2);
      });
  UiVariantsInstall();
  ContextCachePurge(TRUE);
  UiVariantsRemove();
}
BENCHMARK(BM_UiContextFromCache);

}  // namespace
