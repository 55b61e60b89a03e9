// Images through the transfer calls. A 256 × 256 24-bit bitmap stretched
// to 2000 × 2000 pixels is sent as it is (the device scales): the call and
// the flush of its record into an in-process sink, beside memcpy of the
// source bytes; "x_ref" is the call's time over the reference's, measured
// in the same run. A 2000 × 2000 24-bit image drawn into 1000 × 1000 on a
// plain page is reduced on the host: its rate is the source bytes per
// second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "images.h"
#include "record_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sink {
  std::vector<uint8_t> bytes;
  size_t used = 0;
  bool copy = false;
};

BOOL SinkWrite(HANDLE spool, LPVOID data, DWORD count, LPDWORD written) {
  auto *sink = static_cast<Sink *>(spool);
  if (sink->used + count > sink->bytes.size()) sink->used = 0;  // keeps the last bytes only
  if (sink->copy) std::memcpy(sink->bytes.data() + sink->used, data, count);
  sink->used += count;
  *written = count;
  return TRUE;
}

struct Page {
  Sink sink;
  GrPdev *device = nullptr;
  SURFOBJ target{};
  Page() {
    sink.bytes.resize(size_t(16) << 20);
    GrHeap *heap = GrHeapCreate();
    device = static_cast<GrPdev *>(GrHeapAlloc(heap, sizeof(GrPdev)));
    std::memset(device, 0, sizeof *device);
    device->Magic = device->MagicEnd = GR_PDEV_MAGIC;
    device->Heap = heap;
    device->EngineDevice = device;
    device->MachineTypeColor = 1;
    device->Color = 2;
    device->ColorProcess = 2;
    device->Records.Device = device;
    device->Records.Library = reinterpret_cast<HMODULE>(&sink);
    device->Records.SpoolHandle = &sink;
    device->Records.Write = SinkWrite;
    GrResetRecordBuffer(&device->Records);
    target.dhpdev = device;
    target.iType = STYPE_DEVICE;
  }
  ~Page() {
    GrFreeRecordChunks(&device->Records);
    GrHeapDestroy(device->Heap);
  }
};

struct Source {
  HSURF handle;
  SURFOBJ *so;
  Source(LONG side) {
    handle = EngCreateBitmap({side, side}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    so = EngLockSurface(handle);
    auto *bits = static_cast<uint8_t *>(so->pvBits);
    for (ULONG i = 0; i < so->cjBits; ++i) bits[i] = uint8_t(i * 131 >> 3);
  }
  ~Source() {
    EngUnlockSurface(so);
    EngDeleteSurface(handle);
  }
};

double Nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

void BM_StretchSentUnchanged(benchmark::State &state) {
  Page page;
  Source source(256);
  std::vector<uint8_t> copy(source.so->cjBits);
  RECTL from{0, 0, 256, 256}, to{100, 100, 2100, 2100};
  POINTL zero{0, 0};
  double ours[2] = {0, 0}, reference = 0;
  for (auto _ : state) {
    for (int copying = 0; copying < 2; ++copying) {
      page.sink.copy = copying;
      auto start = Clock::now();
      const BOOL done = DrvStretchBlt(&page.target, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to,
                                      &from, &zero, COLORONCOLOR);
      GrFlushRecordBuffer(&page.device->Records);
      ours[copying] += Nanoseconds(Clock::now() - start);
      if (!done) state.SkipWithError("the image was not sent");
    }
    auto start = Clock::now();
    std::memcpy(copy.data(), source.so->pvBits, copy.size());
    benchmark::ClobberMemory();
    reference += Nanoseconds(Clock::now() - start);
  }
  state.counters["x_ref"] = ours[0] / reference;
  state.counters["x_ref_with_copy"] = ours[1] / reference;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
}
BENCHMARK(BM_StretchSentUnchanged)->Unit(benchmark::kMicrosecond);

void BM_ReducedOnTheHost(benchmark::State &state) {
  Page page;
  page.device->PlainPage = 1;
  Source source(2000);
  RECTL from{0, 0, 2000, 2000}, to{0, 0, 1000, 1000};
  POINTL zero{0, 0};
  for (auto _ : state) {
    if (!DrvStretchBlt(&page.target, source.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from, &zero,
                       COLORONCOLOR))
      state.SkipWithError("the image was not sent");
    GrFlushRecordBuffer(&page.device->Records);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.so->cjBits));
}
BENCHMARK(BM_ReducedOnTheHost)->Unit(benchmark::kMillisecond);

}  // namespace
