// The window system's hot paths beside plain references measured in the
// same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "plat/gdi.h"

namespace {

constexpr int kSide = 256;

// Reference: copying the bytes of a 256x256 32-bit bitmap.
void BM_MemcpyBitmapBytes(benchmark::State &state) {
  std::vector<uint32_t> src(kSide * kSide, 0x00123456), dst(kSide * kSide);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyBitmapBytes);

}  // namespace
