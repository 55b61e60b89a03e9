/*
 * Builds a device on a heap of its own and binds its record buffer to a sink in memory. Code under
 * test fills the buffer, a flush passes the bytes to the sink's write procedure, and the test
 * reads them from the sink, whole or with the record payloads cut out.
 */
#include "gr_device_fixture.h"

#include <cstring>

namespace grtest {
namespace {

BOOL SinkWrite(HANDLE spool, LPVOID bytes, DWORD count, LPDWORD written) {
  auto *sink = static_cast<Sink *>(spool);
  // The size is noted before the refusal, so refused calls are counted too.
  sink->calls.push_back(count);
  if (sink->refuse) return FALSE;
  const auto *p = static_cast<const uint8_t *>(bytes);
  // The sink keeps every byte even when it reports fewer as written.
  sink->bytes.insert(sink->bytes.end(), p, p + count);
  *written = count > sink->shortBy ? count - sink->shortBy : 0;
  return TRUE;
}

}  // namespace

GrPdev *MakeDevice(Sink *sink) {
  GrHeap *heap = GrHeapCreate();
  auto *device = static_cast<GrPdev *>(GrHeapAlloc(heap, sizeof(GrPdev)));
  std::memset(device, 0, sizeof *device);
  device->Magic = device->MagicEnd = GR_PDEV_MAGIC;
  device->Heap = heap;
  device->Resolution = 600;
  device->Records.Device = device;
  GrResetRecordBuffer(&device->Records);
  if (sink) {
    device->Records.Library = reinterpret_cast<HMODULE>(sink);
    device->Records.SpoolHandle = sink;
    device->Records.Write = SinkWrite;
  }
  return device;
}

void FreeDevice(GrPdev *device) {
  // The device is itself a block of this heap, so destroying the heap releases it as well.
  if (device) GrHeapDestroy(device->Heap);
}

void GrDeviceTest::SetUp() {
  MachineTest::SetUp();
  device_ = MakeDevice(&sink_);
}

void GrDeviceTest::TearDown() {
  FreeDevice(device_);
  MachineTest::TearDown();
}

const std::vector<uint8_t> &GrDeviceTest::Flushed() {
  EXPECT_TRUE(GrFlushRecordBuffer(Buffer()));
  return sink_.bytes;
}

std::vector<uint8_t> Bytes(const void *p, size_t n) {
  const auto *b = static_cast<const uint8_t *>(p);
  return std::vector<uint8_t>(b, b + n);
}

std::vector<uint8_t> RecordStream(const std::vector<uint8_t> &stream) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at + 8 <= stream.size();) {
    uint32_t length;
    std::memcpy(&length, &stream[at + 4], 4);
    // An element is an eight-byte header, with the payload's length at offset 4, then the payload.
    if (stream[at] == 0xF5) out.insert(out.end(), stream.begin() + at + 8, stream.begin() + at + 8 + length);
    at += 8 + length;
  }
  return out;
}

}  // namespace grtest
