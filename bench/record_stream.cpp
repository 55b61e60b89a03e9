// The record stream: a 2000 × 2000 24-bit image through GrPutImage, the
// flush and the write path into an in-process sink, beside memcpy of the
// same bytes; and 100,000 state, rectangle and text-run records encoded and
// flushed, beside a loop writing the same bytes. "x_ref" is each pass's
// time over its reference's, measured in the same run; "writes_per_MiB" the
// write calls the sink saw per MiB of stream.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "gr_pdev.h"
#include "record_buffer.h"
#include "records_encode.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fixed-capacity destination in memory: the benchmarks size `bytes` before timing and zero
// `used` and `calls` at the start of each iteration, so every pass overwrites the same storage
// instead of growing it.
struct Sink {
  std::vector<uint8_t> bytes;
  size_t used = 0;
  size_t calls = 0;
};

BOOL SinkWrite(HANDLE spool, LPVOID data, DWORD count, LPDWORD written) {
  auto *sink = static_cast<Sink *>(spool);
  // A write that would not fit is refused whole, before any byte, counter or `*written` changes.
  if (sink->used + count > sink->bytes.size()) return FALSE;
  std::memcpy(sink->bytes.data() + sink->used, data, count);
  sink->used += count;
  sink->calls += 1;
  *written = count;
  return TRUE;
}

// The device lives in the heap it points to, so the benchmarks finish by destroying
// `device->Heap`. It keeps only the address of `sink`, which must outlive it.
GrPdev *Device(Sink *sink) {
  GrHeap *heap = GrHeapCreate();
  auto *device = static_cast<GrPdev *>(GrHeapAlloc(heap, sizeof(GrPdev)));
  std::memset(device, 0, sizeof *device);
  device->Magic = device->MagicEnd = GR_PDEV_MAGIC;
  device->Heap = heap;
  device->MachineTypeColor = 1;
  device->Color = 2;
  device->Records.Device = device;
  device->Records.Library = reinterpret_cast<HMODULE>(sink);
  // SinkWrite casts the handle it is given straight back to a Sink, so this has to be the sink's
  // own address.
  device->Records.SpoolHandle = sink;
  device->Records.Write = SinkWrite;
  GrResetRecordBuffer(&device->Records);
  return device;
}

double Nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

constexpr DWORD kSide = 2000, kRowBytes = kSide * 3;

void BM_ImageThroughStream(benchmark::State &state) {
  std::vector<uint8_t> pixels(size_t(kSide) * kRowBytes);
  // The product is shifted first and then cut to a byte: i = 3 gives 393 >> 3 = 49. The pattern
  // repeats every 2048 bytes.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 131 >> 3);
  Sink sink;
  // One MiB beyond the 12,000,000 pixel bytes leaves room for what the stream adds around them.
  sink.bytes.resize(pixels.size() + (1 << 20));
  GrPdev *device = Device(&sink);
  double ours = 0, reference = 0;
  size_t bytes = 0, calls = 0;
  for (auto _ : state) {
    sink.used = sink.calls = 0;
    auto start = Clock::now();
    GrPutImage(&device->Records, 0, 0, kSide, kSide, 0, 0, kSide, kSide, 4 | 0x80, pixels.data(), nullptr, FALSE);
    // Flushing inside the timed span charges buffered bytes to this pass and lets the sink's
    // totals be read right after it.
    GrFlushRecordBuffer(&device->Records);
    ours += Nanoseconds(Clock::now() - start);
    bytes = sink.used;
    calls = sink.calls;
    start = Clock::now();
    std::memcpy(sink.bytes.data(), pixels.data(), pixels.size());
    benchmark::ClobberMemory();
    reference += Nanoseconds(Clock::now() - start);
  }
  state.counters["ours_ms"] = ours / 1e6 / double(state.iterations());
  state.counters["ref_ms"] = reference / 1e6 / double(state.iterations());
  state.counters["x_ref"] = ours / reference;
  state.counters["writes_per_MiB"] = double(calls) / (double(bytes) / (1 << 20));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  GrHeapDestroy(device->Heap);
}
BENCHMARK(BM_ImageThroughStream)->Unit(benchmark::kMillisecond);

constexpr int kRecords = 100000;
const RECTL kBox = {100, 200, 300, 400};
const WORD kText[8] = {'r', 'e', 'c', 'o', 'r', 'd', 's', '!'};
const SHORT kAdvances[8] = {20, 21, 22, 23, 24, 25, 26, 0};

// The remainder picks the record kind, so 100,000 records are 33,334 raster operations, 33,333
// rectangles and 33,333 text runs. WriteByHand switches the same way; change both together.
void Encode(GrRecordBuffer *b, int i) {
  switch (i % 3) {
    case 0: GrPutRop(b, BYTE(i)); break;
    case 1: GrPutRect(b, &kBox, &kBox, GR_RECT_FILL); break;
    default: GrPutTextRun(b, &kBox, i, i, kText, kAdvances, 8, 8); break;
  }
}

// The same bytes, written field by field into a flat block.
size_t WriteByHand(uint8_t *out, int i) {
  auto put32 = [](uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); };
  switch (i % 3) {
    case 0:
      // The byte 0xF0 is written as 0xCC: i = 240 takes this branch and gives 0xCC, while i = 3
      // stays 3.
      out[0] = 0x31, out[1] = BYTE(i) == 0xF0 ? 0xCC : BYTE(i), out[2] = out[3] = 0;
      return 4;
    case 1:
      out[0] = 0x10, out[1] = 0, out[2] = 1, out[3] = 0;
      put32(out + 4, 40);
      std::memcpy(out + 8, &kBox, 16);
      std::memcpy(out + 24, &kBox, 16);
      return 40;
    default:
      out[0] = 0x52, out[1] = 0, out[2] = 0x80, out[3] = 0;
      // The length counts the whole record: 8 bytes of head, 16 of box, two 4-byte positions, a
      // 4-byte count, then 16 each of advances and text, 68 in all.
      put32(out + 4, 68);
      std::memcpy(out + 8, &kBox, 16);
      put32(out + 24, uint32_t(i));
      put32(out + 28, uint32_t(i));
      out[32] = 8, out[33] = out[34] = out[35] = 0;
      std::memcpy(out + 36, kAdvances, 16);
      std::memcpy(out + 52, kText, 16);
      return 68;
  }
}

void BM_RecordsThroughStream(benchmark::State &state) {
  Sink sink;
  sink.bytes.resize(16 << 20);
  GrPdev *device = Device(&sink);
  // WriteByHand checks no bounds. Its records total 3,733,300 bytes here, well inside 16 MiB, but
  // `kRecords` above roughly 449,000 would overrun this block.
  std::vector<uint8_t> flat(sink.bytes.size());
  double ours = 0, reference = 0;
  size_t bytes = 0, calls = 0;
  for (auto _ : state) {
    sink.used = sink.calls = 0;
    auto start = Clock::now();
    for (int i = 0; i < kRecords; ++i) Encode(&device->Records, i);
    GrFlushRecordBuffer(&device->Records);
    ours += Nanoseconds(Clock::now() - start);
    bytes = sink.used;
    calls = sink.calls;
    start = Clock::now();
    size_t at = 0;
    for (int i = 0; i < kRecords; ++i) at += WriteByHand(flat.data() + at, i);
    // Composing in `flat` and then copying gives the reference a final transfer into the sink's
    // storage, as the record path has.
    std::memcpy(sink.bytes.data(), flat.data(), at);
    benchmark::ClobberMemory();
    reference += Nanoseconds(Clock::now() - start);
  }
  state.counters["ours_ms"] = ours / 1e6 / double(state.iterations());
  state.counters["ref_ms"] = reference / 1e6 / double(state.iterations());
  state.counters["x_ref"] = ours / reference;
  state.counters["writes_per_MiB"] = double(calls) / (double(bytes) / (1 << 20));
  GrHeapDestroy(device->Heap);
}
BENCHMARK(BM_RecordsThroughStream)->Unit(benchmark::kMillisecond);

}  // namespace
