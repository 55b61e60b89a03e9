// Compiling the shipped data file into a model image, beside loading the
// same image from its cache file: the compile's cost as a multiple of the
// cache load that spares it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_model_printer.h"
#include "model/model_image.h"
#include "model/model_image_cache.h"

namespace {

// Writes the cache file once; false when the machine cannot be prepared.
bool PrepareCache() {
  static bool ready = false;
  if (ready) return true;
  if (bench::PrepareModelMachine() == nullptr) return false;
  ModelImage *image = MdImageCompile(nullptr, bench::kDataFile, 1);
  if (image == nullptr) return false;
  MdImageFree(image);
  return ready = true;
}

// One load from the cache: the file's private copy, checked and relocated.
bool LoadFromCache() {
  uint64_t size = 0;
  ModelImage *image = MdImageMapCache(bench::kDataFile, &size);
  bool ok = image != nullptr && MdImageRelocate(image, size);
  benchmark::DoNotOptimize(ok);
  MdImageFree(image);
  return ok;
}

double CacheLoadNanoseconds() {
  constexpr int kRounds = 50;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) LoadFromCache();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_CompileShippedDataFile(benchmark::State &state) {
  if (!PrepareCache()) {
    state.SkipWithError("the model's machine cannot be prepared");
    return;
  }
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ModelImage *image = MdImageCompile(nullptr, bench::kDataFile, 0);
    // Kept alive through a value: the reference form of DoNotOptimize lets
    // this compiler clobber a pointer variable.
    benchmark::DoNotOptimize(image != nullptr);
    MdImageFree(image);
  }
  double perCompile =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / state.iterations();
  state.counters["x_cache_load"] = perCompile / CacheLoadNanoseconds();
}
BENCHMARK(BM_CompileShippedDataFile)->Unit(benchmark::kMicrosecond);

void BM_LoadShippedImageFromCache(benchmark::State &state) {
  if (!PrepareCache()) {
    state.SkipWithError("the model's machine cannot be prepared");
    return;
  }
  for (auto _ : state)
    if (!LoadFromCache()) state.SkipWithError("the cache file was refused");
}
BENCHMARK(BM_LoadShippedImageFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
