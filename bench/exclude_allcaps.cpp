// The aggregate capability record at API level 18 on the model printer
// (VORNDrvGetCaps 0x80000001, then its release), beside its reference in
// the same run: a raw loop of as many OpenPrinterW/ClosePrinter pairs as
// the record's capability dispatches open the printer. The counter
// "x_open_close" is the ratio (goal 3 or less); "dispatches" and
// "list_loads" tell what one record asks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "bench_model_printer.h"
#include "exclude/api_levels.h"
#include "exclude/include/vornexc.h"
#include "plat/modules.h"

namespace {

constexpr char kPrinter[] = "Caps printer";
constexpr char16_t kPrinterW[] = u"Caps printer";

// The first enable writes what a new printer lacks; the platform vouches
// for a file only once it has not changed for a second, as stored settings
// usually have not, so the measured records see a settled machine.
HANDLE PrepareMachine() {
  static HANDLE printer = [] {
    HANDLE opened = bench::InstallInterfacePrinter(kPrinterW, u"KESSO 6340 VORN CAPS");
    if (opened) {
      VORNDrvDisable(VORNDrvEnable(kPrinter));
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    return opened;
  }();
  return printer;
}

// The handle at level 18, where the record asks every capability whose
// setting the table supports.
DrvApiHandle EnableAll() {
  DrvApiHandle handle = VORNDrvEnable(kPrinter);
  VornApiLevelRecord record{sizeof record, 18};
  VORNDrvInit(handle, &record);
  return handle;
}

// Dispatches and list fills that one record made, read back from it.
void CountWork(const VornAllCapsRecord *record, int *dispatches, int *lists) {
  const BYTE *bytes = reinterpret_cast<const BYTE *>(record);
  *dispatches = *lists = 0;
  for (const VornAllCapsField &field : kVornAllCapsFields) {
    if (!ApiMaskHas(record->settingMask, field.setting)) continue;
    const VornCapForm form = VornCapFormOf(field.id);
    ++*dispatches;
    if (form.form != VORN_CAP_FORM_VALUES && form.form != VORN_CAP_FORM_NAMES) continue;
    int32_t count = 0;
    std::memcpy(&count, bytes + field.offset, sizeof count);
    if (count > 0) ++*dispatches, ++*lists;
  }
  // Capabilities that ask another through the exports: 86 (85), 277-279 (276).
  *dispatches += 2 * 4;
}

using Clock = std::chrono::steady_clock;
double Nanos(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

void BM_AllCaps(benchmark::State &state) {
  if (!PrepareMachine()) return state.SkipWithError("no printer");
  const DrvApiHandle handle = EnableAll();
  if (!handle) return state.SkipWithError("enable failed");
  auto once = [&] {
    const int32_t address = VORNDrvGetCaps(handle, VORN_CAP_AGGREGATE, nullptr);
    VORNDrvGetCaps(handle, VORN_CAP_AGGREGATE_FREE, reinterpret_cast<void *>(uintptr_t(uint32_t(address))));
    return address;
  };
  const int32_t address = VORNDrvGetCaps(handle, VORN_CAP_AGGREGATE, nullptr);
  int dispatches = 0, lists = 0;
  CountWork(reinterpret_cast<const VornAllCapsRecord *>(uintptr_t(uint32_t(address))), &dispatches, &lists);
  VORNDrvGetCaps(handle, VORN_CAP_AGGREGATE_FREE, reinterpret_cast<void *>(uintptr_t(uint32_t(address))));
  // Each iteration times one record and then its reference, so that both
  // see the same load of the machine.
  double record = 0, pairs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!once()) return state.SkipWithError("no record");
    const auto t1 = Clock::now();
    for (int i = 0; i < dispatches; ++i) {
      HANDLE printer = nullptr;
      OpenPrinterW(const_cast<LPWSTR>(kPrinterW), &printer, nullptr);
      ClosePrinter(printer);
    }
    const auto t2 = Clock::now();
    record += Nanos(t1 - t0);
    pairs += Nanos(t2 - t1);
  }
  state.counters["dispatches"] = dispatches;
  state.counters["list_loads"] = lists;
  state.counters["record_us"] = record / 1000.0 / double(state.iterations());
  state.counters["pairs_us"] = pairs / 1000.0 / double(state.iterations());
  state.counters["x_open_close"] = pairs > 0 ? record / pairs : 0;
  VORNDrvDisable(handle);
}
BENCHMARK(BM_AllCaps)->Unit(benchmark::kMillisecond);

}  // namespace
