// A full load pass and a full store pass of one context on an installed
// printer, with the printer-data and INI calls each makes, beside a raw loop
// of the same number of spooler and profile calls. The counter "x_raw" is
// the ratio of a pass to that loop. A load pass may answer from the copy the
// context kept of its former pass; the loop then still makes the calls of a
// pass that reads (BM_LoadPassReading times such a pass).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "plat/files.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "storage/persist_snapshot.h"
#include "bench_model_printer.h"

namespace {

struct Bench {
  HANDLE printer = nullptr;
  DriverContext *context = nullptr;
};

// The benchmark runs on a machine of its own, with the model's printer (its
// data file installed as the other benchmarks install it) and its work
// folder. Null when no context could be made: the benchmark stops with an
// error instead of using it.
Bench *Prepare() {
  static Bench bench;
  if (bench.context) return &bench;
  bench.printer = bench::PrepareModelMachine();
  if (!bench.printer) return nullptr;
  plat::MachineSetTick(1000);
  CreateDirectoryW(u"C:\\_vorn", nullptr);
  bench.context = ContextCreateEx(bench.printer, bench.printer, nullptr, 0, 0, 0, nullptr);
  if (!bench.context) return nullptr;
  // Values that differ from the defaults, so that every store writes.
  ItemSetValue(bench.context, 10175, 9);
  ItemSetValue(bench.context, 209, 2);
  ItemsStoreAll(bench.printer, bench.context, 2, ITEMS_STORE_FORCE);
  ItemsStoreAreas3And1(bench.printer, bench.context);
  // Files changed within the last second are read again at every pass
  // (their stamps cannot vouch for them yet), as stored settings seldom are.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  return &bench;
}

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// The load passes and their raw calls are timed on this thread's CPU clock,
// so that other work on the machine does not move their ratio.
double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The same platform calls as a pass made, each as plainly as it can be
// made: single values read and written, the data key listed, a section
// read, several keys of a section written at once.
void RawCalls(HANDLE printer, LPCWSTR ini, const PersistCounters &calls) {
  BYTE value[4] = {9, 0, 0, 0};
  char16_t text[32];
  static std::vector<BYTE> block(1 << 16);
  static std::vector<char16_t> section(1 << 15);
  LPCWSTR keys[34], values[34];
  for (int i = 0; i < 34; ++i) keys[i] = u"PrnMethod", values[i] = u"2";
  DWORD type = 0, needed = 0, count = 0;
  for (DWORD i = 0; i < calls.printerDataReads; ++i) {
    GetPrinterDataW(printer, const_cast<LPWSTR>(u"Tray1Paper"), &type, value, 2, &needed);
  }
  for (DWORD i = 0; i < calls.printerDataKeyReads; ++i) {
    EnumPrinterDataExW(printer, u"PrinterDriverData", block.data(), DWORD(block.size()), &needed, &count);
  }
  for (DWORD i = 0; i < calls.printerDataWrites; ++i) {
    SetPrinterDataW(printer, const_cast<LPWSTR>(u"Tray1Paper"), REG_BINARY, value, 2);
  }
  for (DWORD i = 0; i < calls.iniReads; ++i) {
    GetPrivateProfileStringW(u"Bench printer", u"PrnMethod", u"", text, 32, ini);
  }
  for (DWORD i = 0; i < calls.iniSectionReads; ++i) {
    GetPrivateProfileSectionW(u"Bench printer", section.data(), DWORD(section.size()), ini);
  }
  for (DWORD i = 0; i < calls.iniWrites; ++i) WritePrivateProfileStringW(u"Bench printer", u"PrnMethod", u"2", ini);
  for (DWORD i = 0; i < calls.iniSectionWrites; ++i) plat::WritePrivateProfileKeys(u"Bench printer", keys, values, 34, ini);
}

// The pass's and the loop's time per round.
void Report(benchmark::State &state, double passNanos, double raw, const PersistCounters &calls) {
  state.counters["prndata_reads"] = calls.printerDataReads;
  state.counters["prndata_key_reads"] = calls.printerDataKeyReads;
  state.counters["prndata_writes"] = calls.printerDataWrites;
  state.counters["ini_reads"] = calls.iniReads;
  state.counters["ini_section_reads"] = calls.iniSectionReads;
  state.counters["ini_writes"] = calls.iniWrites;
  state.counters["ini_section_writes"] = calls.iniSectionWrites;
  state.counters["pass_us"] = passNanos / 1e3;
  state.counters["raw_us"] = raw / 1e3;
  state.counters["x_raw"] = raw > 0 ? passNanos / raw : 0;
}

// Load passes beside the raw calls of a pass that reads, one of each per
// round; with `reading`, the context's kept copy is dropped before each pass.
void LoadBeside(benchmark::State &state, bool reading) {
  Bench *prepared = Prepare();
  if (!prepared) return state.SkipWithError("no context: the model's printer could not be prepared");
  Bench &bench = *prepared;
  WorkArea &work = *bench.context->work;
  const WString ini = GetDriverIniPath(bench.context);
  auto dropKept = [&work] {
    PersistKeptFree(work.persistKept);
    work.persistKept = nullptr;
  };
  dropKept();
  work.persistCalls = {};
  ItemsLoadGroup(bench.printer, -1, bench.context);
  const PersistCounters calls = work.persistCalls;
  double pass = 0, raw = 0;
  for (auto _ : state) {
    if (reading) dropKept();
    const double t0 = ThreadNanoseconds();
    ItemsLoadGroup(bench.printer, -1, bench.context);
    const double t1 = ThreadNanoseconds();
    RawCalls(bench.printer, ini.c_str(), calls);
    const double t2 = ThreadNanoseconds();
    pass += t1 - t0;
    raw += t2 - t1;
  }
  const double n = double(state.iterations());
  Report(state, pass / n, raw / n, calls);
}

void BM_LoadPass(benchmark::State &state) { LoadBeside(state, false); }
void BM_LoadPassReading(benchmark::State &state) { LoadBeside(state, true); }
BENCHMARK(BM_LoadPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPassReading)->Unit(benchmark::kMillisecond);

void BM_StorePass(benchmark::State &state) {
  Bench *prepared = Prepare();
  if (!prepared) return state.SkipWithError("no context: the model's printer could not be prepared");
  Bench &bench = *prepared;
  PersistCounters calls{};
  Clock::duration total{};
  for (auto _ : state) {
    bench.context->work->persistCalls = {};
    auto start = Clock::now();
    ItemsStoreAll(bench.printer, bench.context, 2, ITEMS_STORE_FORCE);
    ItemsStoreAreas3And1(bench.printer, bench.context);
    total += Clock::now() - start;
    calls = bench.context->work->persistCalls;
  }
  const WString ini = GetDriverIniPath(bench.context);
  const auto start = Clock::now();
  RawCalls(bench.printer, ini.c_str(), calls);
  Report(state, Nanoseconds(total) / double(state.iterations()), Nanoseconds(Clock::now() - start), calls);
}
BENCHMARK(BM_StorePass)->Unit(benchmark::kMillisecond);

}  // namespace
