// The upgrade check that every printer-interface entry point makes first,
// beside what it cannot avoid, measured in the same loop; the counter
// "x_ref" is ours over the reference.
//  - On a local queue of a machine that is no terminal server, beside the
//    one level-2 printer information it must fetch (goal: 1.5 or less);
//  - on a terminal server with the user's copy current, beside that fetch
//    and the two reads of "DrvInstTime" under the settings lock (goal: 2 or
//    less).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_model_printer.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/spooler_query.h"
#include "settings/sync.h"
#include "ui/setup/upgrade_check.h"

namespace {

using Clock = std::chrono::steady_clock;
double Nanos(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

constexpr char16_t kPrinterName[] = u"Bench printer";

void Ratio(benchmark::State &state, double ours, double reference) {
  state.counters["ours_us"] = ours / 1000.0 / double(state.iterations());
  state.counters["ref_us"] = reference / 1000.0 / double(state.iterations());
  state.counters["x_ref"] = reference > 0 ? ours / reference : 0;
}

HANDLE Printer() {
  static HANDLE printer = [] {
    HANDLE h = bench::PrepareModelMachine();
    if (h && !plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "KT00C150.dll")) h = nullptr;
    if (h && !bench::EnsureWorkDirectory()) h = nullptr;
    return h;
  }();
  return printer;
}

bool MakeTerminalServer(bool on) {
  plat::MachineProfile profile = plat::MachineGet();
  profile.productType = on ? VER_NT_SERVER : VER_NT_WORKSTATION;
  profile.terminalServer = on;
  if (!plat::MachineSave(profile)) return false;
  OsQueryReset();
  return true;
}

[[gnu::noinline]] int Check(HANDLE printer) { return InstUpgradeCheckEntry(printer); }

[[gnu::noinline]] void FetchInfo(HANDLE printer) {
  void *info = PrnGetPrinterInfo(printer, 2);
  benchmark::DoNotOptimize(info);
  if (info) GlobalFree(info);
}

[[gnu::noinline]] void FetchAndReadStamps(HANDLE printer, LPCWSTR userIni, LPCWSTR machineIni) {
  FetchInfo(printer);
  WCHAR user[64], machine[64];
  if (!SettingsLock(nullptr)) return;
  GetPrivateProfileStringW(kPrinterName, u"DrvInstTime", u"", user, 64, userIni);
  GetPrivateProfileStringW(kPrinterName, u"DrvInstTime", u"", machine, 64, machineIni);
  SettingsUnlock(nullptr);
  benchmark::DoNotOptimize(user);
  benchmark::DoNotOptimize(machine);
}

void LocalQueue(benchmark::State &state) {
  HANDLE printer = Printer();
  if (!printer || !MakeTerminalServer(false)) return state.SkipWithError("no model printer");
  if (Check(printer) != 1 || OsIsTerminalServerCached(printer)) return state.SkipWithError("the check fails");
  double ours = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(Check(printer));
    auto t1 = Clock::now();
    FetchInfo(printer);
    auto t2 = Clock::now();
    ours += Nanos(t1 - t0);
    reference += Nanos(t2 - t1);
  }
  Ratio(state, ours, reference);
}
BENCHMARK(LocalQueue)->Unit(benchmark::kMicrosecond);

void TerminalServerCurrentCopy(benchmark::State &state) {
  HANDLE printer = Printer();
  if (!printer || !MakeTerminalServer(true)) return state.SkipWithError("no model printer");
  WCHAR userIni[260] = {}, machineIni[260] = {};
  if (!OsIsTerminalServerCached(printer) || GetDriverIniPathForPrinter(userIni, 1, printer) != 1 ||
      GetDriverIniPathForPrinter(machineIni, 0, printer) != 1) {
    MakeTerminalServer(false);
    return state.SkipWithError("no terminal server");
  }
  // Installed on the terminal server, and the user's copy made at the
  // first entry point.
  WritePrivateProfileStringW(kPrinterName, u"DrvInstTime", u"20260101120000", machineIni);
  WORD copy = 99;
  if (Check(printer) != 1 || !InstUserCopyState(printer, &copy, nullptr) || copy != USER_COPY_CURRENT) {
    MakeTerminalServer(false);
    return state.SkipWithError("the user's copy is not current");
  }
  double ours = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(Check(printer));
    auto t1 = Clock::now();
    FetchAndReadStamps(printer, userIni, machineIni);
    auto t2 = Clock::now();
    ours += Nanos(t1 - t0);
    reference += Nanos(t2 - t1);
  }
  Ratio(state, ours, reference);
  MakeTerminalServer(false);
}
BENCHMARK(TerminalServerCurrentCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
