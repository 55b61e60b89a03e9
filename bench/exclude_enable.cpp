// An application's handle: VORNDrvEnable followed by VORNDrvDisable, beside
// its reference measured in the same loop, a cold creation and release of a
// context of the same printer and kind (the cache emptied after each, as
// the disable empties it). The counter "x_cold" is the ratio of the pair to
// that reference, both on this thread's CPU clock so that other work on the
// machine does not move it (its goal is in goals.tsv).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "bench_model_printer.h"
#include "exclude/api_ini.h"
#include "exclude/api_profile_kept.h"
#include "exclude/include/vornexc.h"
#include "model/chapter_kept.h"
#include "plat/modules.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/os_query.h"
#include "storage/registry_access.h"

namespace {

constexpr char kPrinter[] = "Api printer";
constexpr char16_t kPrinterW[] = u"Api printer";

// The model's machine with a printer whose configuration file is the
// printer-interface library, which the spooler asks for the devmode, and
// the folder of the driver INI.
HANDLE PrepareMachine() {
  static HANDLE printer = [] {
    HANDLE opened = bench::InstallInterfacePrinter(kPrinterW, u"KESSO 6340 VORN API");
    // The driver INI's folder, as an installed driver has it: without it
    // every INI write of an enable fails and the next enable redoes it.
    if (opened && !bench::EnsureWorkDirectory()) opened = nullptr;
    // The first enable writes what a new printer lacks (stamp 256, entries).
    // The platform vouches for a file only once it has not changed for a
    // second, as stored settings usually have not: the enable after the
    // pause leaves the loads the measured ones may take.
    if (opened) {
      VORNDrvDisable(VORNDrvEnable(kPrinter));
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      VORNDrvDisable(VORNDrvEnable(kPrinter));
    }
    return opened;
  }();
  return printer;
}

void ColdContext(HANDLE printer) {
  DriverContext *context = ContextCreate(printer, printer, const_cast<char16_t *>(kPrinterW), CONTEXT_KIND_DRVAPI);
  ContextRelease(context);
  ContextCachePurge(TRUE);
}

double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

void BM_EnableDisable(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("no printer");
  double pair = 0, cold = 0;
  const DWORD levelsKept = ApiLevelReadsKept();
  const DWORD registryKept = RegDriverValuesKept();
  const DWORD libraryKept = OsTerminalServerMissingKept();
  const DWORD chaptersKept = ChapterLoadsKept();
  const DWORD profileKept = ApiProfileReadsKept();
  for (auto _ : state) {
    const double t0 = ThreadNanoseconds();
    DrvApiHandle handle = VORNDrvEnable(kPrinter);
    if (!handle) return state.SkipWithError("enable failed");
    VORNDrvDisable(handle);
    const double t1 = ThreadNanoseconds();
    ColdContext(printer);
    const double t2 = ThreadNanoseconds();
    pair += t1 - t0;
    cold += t2 - t1;
  }
  const double n = double(state.iterations());
  state.counters["pair_us"] = pair / 1000.0 / n;
  state.counters["cold_us"] = cold / 1000.0 / n;
  state.counters["x_cold"] = cold > 0 ? pair / cold : 0;
  // The share of enables whose level read was answered without the printer.
  state.counters["levels_kept"] = double(ApiLevelReadsKept() - levelsKept) / n;
  // Reads of the driver's registry key answered so, per enable.
  state.counters["registry_kept"] = double(RegDriverValuesKept() - registryKept) / n;
  // Terminal-server tests answered from a kept look-up of the missing library.
  state.counters["library_kept"] = double(OsTerminalServerMissingKept() - libraryKept) / n;
  // Chapter loads answered from the kept one, per enable.
  state.counters["chapters_kept"] = double(ChapterLoadsKept() - chaptersKept) / n;
  // Driver INI keys answered from the kept reads, per enable.
  state.counters["profile_kept"] = double(ApiProfileReadsKept() - profileKept) / n;
}
BENCHMARK(BM_EnableDisable)->Unit(benchmark::kMillisecond);

void BM_ColdContext(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("no printer");
  for (auto _ : state) ColdContext(printer);
}
BENCHMARK(BM_ColdContext)->Unit(benchmark::kMillisecond);

}  // namespace
