// Drawing calls on a device built directly: a surface that names the
// device, the engine's objects, and the record stream read back record by
// record with the decoder's rules.
#pragma once

#include <string>
#include <vector>

#include "clip_cache.h"
#include "gr_device_fixture.h"
#include "plat/engine_vector.h"

namespace grtest {

struct Record {
  uint8_t type = 0;
  std::vector<uint8_t> bytes;
  std::string summary;
  std::string fault;  // empty when the decoder's rule accepts it
};

// Splits a record stream into records; a record the rules refuse ends the
// list with its fault.
std::vector<Record> SplitRecords(const std::vector<uint8_t> &records);

// A path of figures: each figure a start point and line points (whole
// device units), closed or not.
struct Figure {
  std::vector<POINTL> points;
  bool closed = true;
};
PATHOBJ *MakePath(const std::vector<Figure> &figures);

class VectorTest : public GrDeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The records written since the start (the buffer is flushed).
  std::vector<Record> Records();
  std::vector<uint8_t> Types();
  // Every later record reservation fails: the current chunk is full and the
  // flush a new chunk needs is refused.
  void StarveRecords();

  SURFOBJ surface_{};
};

}  // namespace grtest
