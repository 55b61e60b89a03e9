// The window system's hot paths beside plain references measured in the
// same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "plat/gdi.h"

namespace {

constexpr int kSide = 256;

// A memory DC holding a 32-bit top-down DIB section of kSide x kSide.
struct DibDc {
  explicit DibDc(uint32_t fill) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kSide;
    bi.bmiHeader.biHeight = -kSide;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    auto *p = static_cast<uint32_t *>(bits);
    std::fill(p, p + kSide * kSide, fill);
  }
  ~DibDc() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  void *bits = nullptr;
};

// Reference: copying the bytes of a 256x256 32-bit bitmap.
void BM_MemcpyBitmapBytes(benchmark::State &state) {
  std::vector<uint32_t> src(kSide * kSide, 0x00123456), dst(kSide * kSide);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_MemcpyBitmapBytes);

// The AND combination of a picture with its mask, as transparent pictures
// are drawn (goal: at most 4 times the reference).
void BM_BitBltAnd256(benchmark::State &state) {
  DibDc src(0x00F0F0F0), dst(0x00123456);
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, SRCAND);
    benchmark::DoNotOptimize(dst.bits);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_BitBltAnd256);

}  // namespace
