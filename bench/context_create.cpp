// Building a driver context, beside a plain memcpy of the bytes a context
// holds (its item rows and extensions, model constants, work area and six
// settings buffers); the counter "x_memcpy" is the ratio of a creation to
// that copy. Three kinds of creation:
//   - taken back from the context cache;
//   - a cache miss (another handle or kind) while the printer's stored
//     settings are as they were at the last creation in this process;
//   - the first creation in a process: nothing kept by the platform and no
//     model image listed. Its counter "x_read" is the ratio to one plain
//     read of every file of the machine (the records, printer data, INI
//     files, data file and model cache the creation needs).
// The ratios are of this thread's processor time (system calls included):
// the machine is shared, and a ratio of two wall-clock times measures the
// neighbours as much as the code. "kept" is the share of creations that took
// the last load pass of the printer instead of running it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_constants.h"
#include "data/settings_layout.h"
#include "model/model_image_cache.h"
#include "plat/machine.h"
#include "settings/context_cache.h"
#include "settings/context_snapshot.h"
#include "settings/driver_context.h"
#include "plat/spooler.h"
#include "settings/work_area.h"
#include "bench_model_printer.h"

namespace {

double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The benchmark runs on a machine of its own, not the user's, with a
// printer of the model; returns its handle.
HANDLE PrepareMachine() {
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

// Nanoseconds of one plain read of every file under the machine root.
double ReadAllFilesNanoseconds() {
  std::vector<std::string> files;
  for (const auto &e : std::filesystem::recursive_directory_iterator(std::getenv("VORN_ROOT")))
    if (e.is_regular_file()) files.push_back(e.path().string());
  static std::vector<char> buffer(1 << 20);
  constexpr int kRounds = 20;
  double start = ThreadNanoseconds();
  for (int i = 0; i < kRounds; ++i) {
    for (const std::string &f : files) {
      int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  }
  return (ThreadNanoseconds() - start) / kRounds;
}

constexpr size_t kContextBytes = kItemCount * (sizeof(ItemRuntimeDescriptor) + sizeof(ItemExtension)) +
                                 sizeof(ModelConstants) + sizeof(WorkArea) + 6 * size_t(kDmSettingsBufferSize);

// Nanoseconds of one plain copy of a context's bytes.
double MemcpyNanoseconds() {
  static std::vector<char> from(kContextBytes, 1), to(kContextBytes);
  constexpr int kRounds = 200;
  double start = ThreadNanoseconds();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(to.data(), from.data(), kContextBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return (ThreadNanoseconds() - start) / kRounds;
}

PRINTER_INFO_2W Info() {
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Bench printer");
  info.pDriverName = const_cast<LPWSTR>(u"KESSO 6340 VORN");
  return info;
}

void ReportRatio(benchmark::State &state, double nanoseconds, DWORD keptBefore) {
  const double iterations = double(state.iterations());
  state.counters["x_memcpy"] = nanoseconds / iterations / MemcpyNanoseconds();
  state.counters["kept"] = double(ContextSnapshotHits() - keptBefore) / iterations;
}

void BM_ContextCreateMiss(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  const DWORD kept = ContextSnapshotHits();
  double start = ThreadNanoseconds();
  for (auto _ : state) {
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    benchmark::DoNotOptimize(c != nullptr);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  ReportRatio(state, ThreadNanoseconds() - start, kept);
}
BENCHMARK(BM_ContextCreateMiss);

void BM_ContextCreateFirstInProcess(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plat::MachineReload();  // drops what the platform keeps
    plat::MachineSetTick(1000);
    MdImageCacheFreeAll();
    ContextSnapshotForgetAll();
    state.ResumeTiming();
    double start = ThreadNanoseconds();
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    total += ThreadNanoseconds() - start;
    benchmark::DoNotOptimize(c != nullptr);
    ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  }
  double perCreate = total / double(state.iterations());
  state.counters["x_read"] = perCreate / ReadAllFilesNanoseconds();
}
BENCHMARK(BM_ContextCreateFirstInProcess);

void BM_ContextCreateFromCache(benchmark::State &state) {
  HANDLE printer = PrepareMachine();
  if (!printer) return state.SkipWithError("the model's printer could not be prepared");
  ContextCachePurge(TRUE);
  PRINTER_INFO_2W info = Info();
  ContextRelease(ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info));
  const DWORD kept = ContextSnapshotHits();
  double start = ThreadNanoseconds();
  for (auto _ : state) {
    DriverContext *c = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, &info);
    benchmark::DoNotOptimize(c != nullptr);
    ContextRelease(c);
  }
  ReportRatio(state, ThreadNanoseconds() - start, kept);
  ContextCachePurge(TRUE);
}
BENCHMARK(BM_ContextCreateFromCache);

void BM_MemcpyContextBytes(benchmark::State &state) {
  std::vector<char> from(kContextBytes, 1), to(kContextBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kContextBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContextBytes));
}
BENCHMARK(BM_MemcpyContextBytes);

}  // namespace
