// A physical device built directly on its heap, its stream bound to an
// in-memory sink, on a fresh machine.
#pragma once

#include <cstdint>
#include <vector>

#include "gr_pdev.h"
#include "machine_fixture.h"
#include "record_buffer.h"

namespace grtest {

// What the write procedure saw: the bytes and the size of every call.
struct Sink {
  std::vector<uint8_t> bytes;
  std::vector<DWORD> calls;
  // The count reported written is this much short of the piece.
  DWORD shortBy = 0;
  bool refuse = false;
};

class GrDeviceTest : public vorntest::MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  GrRecordBuffer *Buffer() { return &device_->Records; }
  // Flushes the buffer and returns the stream written so far.
  const std::vector<uint8_t> &Flushed();

  GrPdev *device_ = nullptr;
  Sink sink_;
};

// Creates a device on a new heap as the enable step would leave it for the
// record code: zeroed, both magic words, the buffer reset and bound to the
// sink (null: unbound).
GrPdev *MakeDevice(Sink *sink);
void FreeDevice(GrPdev *device);

std::vector<uint8_t> Bytes(const void *p, size_t n);
// The concatenated payloads of the 0xF5 elements of a stream.
std::vector<uint8_t> RecordStream(const std::vector<uint8_t> &stream);

}  // namespace grtest
