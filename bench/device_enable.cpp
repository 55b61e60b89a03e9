// Enabling and disabling a physical device for a job's devmode, beside the
// library's context creation and destruction on the same printer measured
// in the same run; the counter "x_context" is the ratio of one enable and
// disable to one creation and destruction. Each iteration times one of each
// in turn, on this thread's CPU clock, so that both see the same machine and
// other work on it does not move the ratio; the cost of reading the clock is
// taken off both. Cold: the context cache is emptied before each enable;
// warm: the device gets its parked context.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "bench_model_printer.h"
#include "data/settings_sizes.h"
#include "device_enable.h"
#include "plat/machine.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"

namespace {

HANDLE Prepare() {
  HANDLE printer = bench::PrepareModelMachine();
  plat::MachineSetTick(1000);  // cache entries never age during a run
  static int module;
  GrSetModuleHandle(reinterpret_cast<HMODULE>(&module));
  GrVariantsInstall();
  return printer;
}

std::vector<BYTE> JobDevmode(HANDLE printer) {
  DriverContext *context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr);
  std::vector<BYTE> devmode(context->settings, context->settings + DmTotalSize());
  ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  return devmode;
}

// Nanoseconds of this thread's CPU time.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// One library creation and destruction of a context of the printer.
void CreateDestroy(HANDLE printer) {
  ContextDestroy(ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr), CONTEXT_DISPOSE_NOW);
}

// Nanoseconds that two reads of the clock take, the least of many.
double ClockCost() {
  double least = 1e9;
  for (int i = 0; i < 1000; ++i) {
    const double start = Now();
    const double d = Now() - start;
    if (d < least) least = d;
  }
  return least;
}

void EnableDisable(HANDLE printer, std::vector<BYTE> &devmode) {
  GDIINFO gdi;
  DEVINFO dev;
  DHPDEV device = DrvEnablePDEV(reinterpret_cast<DEVMODEW *>(devmode.data()), nullptr, 0, nullptr, sizeof gdi,
                                reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr, nullptr, printer);
  // Kept through a value: the reference form of DoNotOptimize lets this
  // compiler clobber a pointer variable under the sanitizers.
  benchmark::DoNotOptimize(device != nullptr);
  DrvDisablePDEV(device);
}

void Run(benchmark::State &state, bool cold) {
  HANDLE printer = Prepare();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  std::vector<BYTE> devmode = JobDevmode(printer);
  ContextCachePurge(TRUE);
  // The first enable writes what the printer's stored files lack; the
  // platform trusts what it keeps of a file on its stamp alone once the
  // file has not changed for a second, as stored settings usually have not.
  static bool settled = false;
  EnableDisable(printer, devmode);
  if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  settled = true;
  const double clock = ClockCost();
  double ours = 0, context = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      ContextCachePurge(TRUE);
      state.ResumeTiming();
    }
    double start = Now();
    EnableDisable(printer, devmode);
    ours += Now() - start - clock;
    // The parked context of a cold run is of another kind: the creation
    // never takes it.
    start = Now();
    CreateDestroy(printer);
    context += Now() - start - clock;
  }
  ContextCachePurge(TRUE);
  const double n = double(state.iterations());
  state.counters["ours_us"] = ours / n / 1e3;
  state.counters["context_us"] = context / n / 1e3;
  state.counters["x_context"] = ours / context;
}

void BM_DeviceEnableCold(benchmark::State &state) { Run(state, true); }
BENCHMARK(BM_DeviceEnableCold);

void BM_DeviceEnableWarm(benchmark::State &state) { Run(state, false); }
BENCHMARK(BM_DeviceEnableWarm);

}  // namespace
