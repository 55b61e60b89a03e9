// VORNDrvSetStatus at API level 18 on the model printer, of copies (9) and
// of a paper size (7), each set to alternating values, beside the floor
// every set pays, measured in the same run: one reload of the items of
// areas 3 and 1 from their stores plus one write to the printer's settings
// INI. The counter "x_floor" is the ratio (goal 3 or less).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_model_printer.h"
#include "exclude/api_handles.h"
#include "exclude/include/vornexc.h"
#include "plat/profile_ini.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "storage/item_persistence.h"

namespace {

constexpr char kPrinter[] = "Set printer";
constexpr char16_t kPrinterW[] = u"Set printer";

HANDLE PrepareMachine() {
  static HANDLE printer = [] {
    HANDLE p = bench::InstallInterfacePrinter(kPrinterW, u"KESSO 6340 VORN SET");
    return p && bench::EnsureWorkDirectory() ? p : nullptr;
  }();
  return printer;
}

template <typename Fn>
double NanosecondsPer(int rounds, Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) fn();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// The floor: the reload and the INI write of the same printer, with its
// own printer handle as the set core opens one.
double Floor(DrvApiHandle handle, int rounds) {
  DriverContext *context = ApiContextOf(handle);
  HANDLE printer = nullptr;
  OpenPrinterW(const_cast<LPWSTR>(kPrinterW), &printer, nullptr);
  context->printer = context->printer2 = printer;
  const std::u16string ini = GetDriverIniPath(context);
  const std::u16string section = GetIniSectionName(context);
  int n = 0;
  const double ns = NanosecondsPer(rounds, [&] {
    ItemsLoadGroup(printer, 1, context);
    WritePrivateProfileStringW(section.c_str(), u"BenchFloor", (++n & 1) ? u"1" : u"2", ini.c_str());
  });
  context->printer = context->printer2 = nullptr;
  ClosePrinter(printer);
  return ns;
}

void Run(benchmark::State &state, uint32_t id, const uint32_t (&values)[2], uint32_t version) {
  if (!PrepareMachine()) return state.SkipWithError("no printer");
  const DrvApiHandle handle = VORNDrvEnable(kPrinter);
  if (!handle) return state.SkipWithError("enable failed");
  VornApiLevelRecord record{sizeof record, 18};
  VORNDrvInit(handle, &record);
  VornSetting32 setting{};
  setting.version = version;
  int n = 0;
  auto once = [&] {
    setting.value = values[++n & 1];
    uint8_t map[64];
    return VORNDrvSetStatus(handle, id, &setting, map, 0);
  };
  for (auto _ : state) {
    if (once() != 0) return state.SkipWithError("set refused");
  }
  const double set = NanosecondsPer(20, once);
  const double floor = Floor(handle, 20);
  state.counters["set_us"] = set / 1e3;
  state.counters["floor_us"] = floor / 1e3;
  state.counters["x_floor"] = set / floor;
  VORNDrvDisable(handle);
}

void BM_SetCopies(benchmark::State &state) { Run(state, 9, {2, 3}, 1); }
void BM_SetPaperSize(benchmark::State &state) { Run(state, 7, {9, 11}, 1); }
BENCHMARK(BM_SetCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPaperSize)->Unit(benchmark::kMillisecond);

}  // namespace
