// The devmode merge and the capability lists beside their references, each
// measured in the same loop; the counter "x_ref" is ours over the reference.
//  - DmMerge 0x10000008 (own and foreign devmode) beside the rule pass and
//    the repair pass alone on the same context (goal: 1.5 or less);
//  - DmMerge 0x2220000A beside that plus a raw loop of the spooler and
//    profile calls of its load pass (goal: 1.3 or less);
//  - CapsOption* of the papers beside a plain walk of the paper options
//    evaluating condition 1 (goal: 3 or less);
//  - DmBuildDefault beside a copy of the settings buffer (reported).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "bench_model_printer.h"
#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "plat/profile_ini.h"
#include "settings/checked_writes.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/names.h"
#include "settings/work_area.h"
#include "storage/persist_snapshot.h"

namespace {

// The merges are timed on this thread's CPU clock, so that other work on
// the machine does not move their ratios; the capability lists and the
// default build are too short for that clock's own cost and take the
// steady clock.
struct Clock {
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
  }
};
struct WallClock {
  static double now() {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};
double Nanos(double d) { return d; }

DriverContext *Context() {
  static DriverContext *context = nullptr;
  if (context) return context;
  HANDLE printer = bench::PrepareModelMachine();
  if (!printer || !bench::EnsureWorkDirectory()) return nullptr;
  context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr);
  if (context) {
    // The first creation and merge write what a new printer lacks; files
    // changed within the last second are read again at every pass (their
    // stamps cannot vouch for them yet), as stored settings seldom are.
    std::vector<BYTE> own(context->settings, context->settings + kDmTotalSize);
    DmMerge(context, own.data(), 0x2220000A);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  return context;
}

std::vector<BYTE> OwnDevmode(DriverContext *c) { return std::vector<BYTE>(c->settings, c->settings + kDmTotalSize); }

std::vector<BYTE> ForeignDevmode(DriverContext *c) {
  std::vector<BYTE> dm = OwnDevmode(c);
  std::memcpy(dm.data() + kDmPublicSize, "XXXX", 4);
  return dm;
}

void RulesAndRepair(DriverContext *c) {
  ItemRunAllRules(c);
  ItemsRepairPrivate(c->settings, c, REPAIR_KEEP);
}

void Ratio(benchmark::State &state, double ours, double reference) {
  state.counters["ours_us"] = ours / 1000.0 / double(state.iterations());
  state.counters["ref_us"] = reference / 1000.0 / double(state.iterations());
  state.counters["x_ref"] = reference > 0 ? ours / reference : 0;
}

void MergeBeside(benchmark::State &state, bool foreign) {
  DriverContext *c = Context();
  if (!c) return state.SkipWithError("no model printer");
  const std::vector<BYTE> dm = foreign ? ForeignDevmode(c) : OwnDevmode(c);
  double ours = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    DmMerge(c, dm.data(), 0x10000008);
    auto t1 = Clock::now();
    RulesAndRepair(c);
    auto t2 = Clock::now();
    ours += Nanos(t1 - t0);
    reference += Nanos(t2 - t1);
  }
  Ratio(state, ours, reference);
}

void BM_MergeOwn(benchmark::State &state) { MergeBeside(state, false); }
void BM_MergeForeign(benchmark::State &state) { MergeBeside(state, true); }
BENCHMARK(BM_MergeOwn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeForeign)->Unit(benchmark::kMicrosecond);

// The plain spooler and profile calls a load pass made: single values and
// keys, and the whole data key and INI sections it read at once (a pass
// reads the key and each section once and answers its items from them).
void RawLoadCalls(DriverContext *c, const PersistCounters &calls, std::vector<BYTE> &block,
                  std::vector<char16_t> &section) {
  BYTE value[4];
  char16_t text[64];
  DWORD type = 0, needed = 0, count = 0;
  LPCWSTR ini = GetDriverIniPath(c);
  LPCWSTR printerSection = GetPrinterNameCached(c);
  for (DWORD i = 0; i < calls.printerDataKeyReads; ++i) {
    EnumPrinterDataExW(c->printer, u"PrinterDriverData", block.data(), DWORD(block.size()), &needed, &count);
  }
  for (DWORD i = 0; i < calls.iniSectionReads; ++i) {
    GetPrivateProfileSectionW(printerSection, section.data(), DWORD(section.size()), ini);
  }
  for (DWORD i = 0; i < calls.printerDataReads; ++i) {
    GetPrinterDataW(c->printer, const_cast<LPWSTR>(u"Tray1Paper"), &type, value, sizeof value, &needed);
  }
  // Single keys stand in as the key the pass reads from the common INI (the
  // user information's file name).
  LPCWSTR common = GetCommonIniPath(c);
  for (DWORD i = 0; i < calls.iniReads; ++i) {
    GetPrivateProfileStringW(GetIniSectionName(c), u"UserInfomationFile", u"", text, 64, common);
  }
}

void BM_MergeApplication(benchmark::State &state) {
  DriverContext *c = Context();
  if (!c) return state.SkipWithError("no model printer");
  const std::vector<BYTE> dm = OwnDevmode(c);
  // As large as the pass's own first guesses, so one call does.
  std::vector<BYTE> block(16384);
  std::vector<char16_t> section(4096);
  double ours = 0, reference = 0;
  // The calls of a pass that reads: one made without the copy the context
  // keeps between passes. The reference replays them every round, whether
  // or not a round's pass could take the kept copy.
  PersistKeptFree(c->work->persistKept);
  c->work->persistKept = nullptr;
  c->work->persistCalls = {};
  DmMerge(c, dm.data(), 0x2220000A);
  const PersistCounters calls = c->work->persistCalls;
  for (auto _ : state) {
    auto t0 = Clock::now();
    DmMerge(c, dm.data(), 0x2220000A);
    auto t1 = Clock::now();
    auto t2 = Clock::now();
    RulesAndRepair(c);
    RawLoadCalls(c, calls, block, section);
    auto t3 = Clock::now();
    ours += Nanos(t1 - t0);
    reference += Nanos(t3 - t2);
  }
  Ratio(state, ours, reference);
  state.counters["key_reads"] = calls.printerDataKeyReads;
  state.counters["section_reads"] = calls.iniSectionReads;
  state.counters["value_reads"] = calls.printerDataReads + calls.iniReads;
}
BENCHMARK(BM_MergeApplication)->Unit(benchmark::kMicrosecond);

// The paper options whose condition 1 does not hold, as a list walks them.
LONG PlainPaperWalk(DriverContext *c) {
  const MdImKeyword *k = MdFindKeyword(8, c);
  LONG n = 0;
  for (const void *o = k ? MdPtr<const void>(k->options) : nullptr; o; o = MdNextOption(o)) {
    if (!MdEvalOptionCond(k, MdOptionId(o), c)) ++n;
  }
  return n;
}

void BM_CapsPapers(benchmark::State &state) {
  DriverContext *c = Context();
  if (!c) return state.SkipWithError("no model printer");
  const LONG n = CapsOptionValues(c, nullptr, 8);
  std::vector<WORD> values(size_t(n > 0 ? n : 1));
  std::vector<LONG> sizes(2 * values.size());
  std::vector<char16_t> names(64 * values.size());
  double ours = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = WallClock::now();
    CapsOptionValues(c, values.data(), 8);
    CapsOptionSizes(c, sizes.data(), 8);
    CapsOptionNames(c, names.data(), 64, 8);
    auto t1 = WallClock::now();
    for (int i = 0; i < 3; ++i) benchmark::DoNotOptimize(PlainPaperWalk(c));
    auto t2 = WallClock::now();
    ours += Nanos(t1 - t0);
    reference += Nanos(t2 - t1);
  }
  Ratio(state, ours, reference);
}
BENCHMARK(BM_CapsPapers)->Unit(benchmark::kMicrosecond);

void BM_BuildDefault(benchmark::State &state) {
  DriverContext *c = Context();
  if (!c) return state.SkipWithError("no model printer");
  std::vector<BYTE> copy(DmSettingsBufferSize());
  double ours = 0, reference = 0;
  for (auto _ : state) {
    auto t0 = WallClock::now();
    BYTE *built = DmBuildDefault(c, 0);
    auto t1 = WallClock::now();
    std::memcpy(copy.data(), c->settings, copy.size());
    benchmark::DoNotOptimize(copy.data());
    auto t2 = WallClock::now();
    GlobalFree(built);
    ours += Nanos(t1 - t0);
    reference += Nanos(t2 - t1);
  }
  Ratio(state, ours, reference);
}
BENCHMARK(BM_BuildDefault)->Unit(benchmark::kMicrosecond);

}  // namespace
