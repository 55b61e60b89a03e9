// Zero-initialised global allocation of a settings buffer, beside plain
// calloc of the same size: the ratio is the cost of the block header.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "plat/memory.h"

static void BM_GlobalAllocSettingsBuffer(benchmark::State &state) {
  for (auto _ : state) {
    void *p = GlobalAlloc(GPTR, 10684);
    benchmark::DoNotOptimize(p != nullptr);
    GlobalFree(p);
  }
}
BENCHMARK(BM_GlobalAllocSettingsBuffer);

static void BM_CallocReference(benchmark::State &state) {
  for (auto _ : state) {
    void *p = std::calloc(1, 10684);
    benchmark::DoNotOptimize(p != nullptr);
    std::free(p);
  }
}
BENCHMARK(BM_CallocReference);
