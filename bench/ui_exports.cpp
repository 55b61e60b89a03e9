// The printer-interface exports the spooler and applications call most,
// each beside its reference measured in the same loop; the counter "x_ref"
// is ours over the reference.
//  - The capability pair of a printer (papers): the data call, which takes
//    the count call's context back from the cache, beside the count call,
//    which builds it (goal: 0.25 or less);
//  - DevQueryPrintEx on a job devmode beside DmApplyIncoming of the same
//    devmode into a cached context (goal: 2 or less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_model_printer.h"
#include "data/settings_sizes.h"
#include "plat/printer_ui.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/incoming_devmode.h"
#include "ui/framework/spooler_events.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace {

using Clock = std::chrono::steady_clock;
double Nanos(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

HANDLE Printer() {
  static HANDLE printer = [] {
    HANDLE h = bench::PrepareModelMachine();
    if (h) {
      UiVariantsInstall();
      plat::SpoolerSetForms({{u"Letter", 215900, 279400}, {u"Legal", 215900, 355600}, {u"A4", 210000, 297000}});
    }
    return h;
  }();
  return printer;
}

void Ratio(benchmark::State &state, double ours, double reference) {
  state.counters["ours_us"] = ours / 1000.0 / double(state.iterations());
  state.counters["ref_us"] = reference / 1000.0 / double(state.iterations());
  state.counters["x_ref"] = reference > 0 ? ours / reference : 0;
}

// Each call of the pair stays a call of its own, so that an instruction
// count (callgrind) can take the two apart.
[[gnu::noinline]] DWORD CountCall(HANDLE printer) { return UiDeviceCapabilities(printer, nullptr, 2, nullptr, nullptr); }
[[gnu::noinline]] DWORD DataCall(HANDLE printer, WORD *ids) {
  return UiDeviceCapabilities(printer, nullptr, 2, ids, nullptr);
}

void CapabilityPair(benchmark::State &state) {
  HANDLE printer = Printer();
  if (!printer) return state.SkipWithError("no model printer");
  std::vector<WORD> ids(256);
  double data = 0, count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ContextCachePurge(TRUE);
    state.ResumeTiming();
    auto t0 = Clock::now();
    const DWORD n = CountCall(printer);
    auto t1 = Clock::now();
    DataCall(printer, ids.data());
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(n);
    count += Nanos(t1 - t0);
    data += Nanos(t2 - t1);
  }
  Ratio(state, data, count);
}
BENCHMARK(CapabilityPair)->Unit(benchmark::kMillisecond);

void JobQuery(benchmark::State &state) {
  HANDLE printer = Printer();
  if (!printer) return state.SkipWithError("no model printer");
  DriverContext *c = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  if (!c) return state.SkipWithError("no context");
  std::vector<BYTE> job(c->settings, c->settings + DmTotalSize());
  ContextRelease(c);
  auto *dm = reinterpret_cast<DEVMODEW *>(job.data());
  DEVQUERYPRINT_INFO info{sizeof info, 1, printer, dm, nullptr, 0, 0};
  DriverContext *cached = UiContextOpen(printer, printer, nullptr, 0, UI_KIND_SHEET);
  double ours = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    UiDevQueryPrintEx(&info);
    auto t1 = Clock::now();
    DmApplyIncoming(cached, dm, 0x8000008);
    auto t2 = Clock::now();
    ours += Nanos(t1 - t0);
    reference += Nanos(t2 - t1);
  }
  ContextRelease(cached);
  Ratio(state, ours, reference);
}
BENCHMARK(JobQuery)->Unit(benchmark::kMillisecond);

}  // namespace
