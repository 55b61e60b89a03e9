/*
 * Builds engine paths for drawing tests and reads back the records the drawing wrote. Records()
 * flushes the device, extracts the record stream and cuts it up with the decoder's own rule table,
 * so tests see each record as the decoder judges it. SetUp runs the base fixture first because the
 * clip state and the surface both need its device.
 */
#include "vector_fixture.h"

#include <gtest/gtest.h>

#include "record_rules.h"

namespace grtest {

std::vector<Record> SplitRecords(const std::vector<uint8_t> &records) {
  std::vector<Record> out;
  for (size_t at = 0; at < records.size();) {
    Record r;
    r.type = records[at];
    const jobstream::RecordRule *rule = jobstream::FindRecordRule(r.type);
    uint32_t lengthAt = 0;
    const uint64_t length =
        rule && records.size() - at >= rule->headBytes ? rule->length(&records[at], &lengthAt) : 0;
    // An unknown type or a head cut short gives length 0 and ends the list here; going on with 0
    // would loop forever.
    if (length < 4 || length > records.size() - at) {
      r.fault = "no length";
      out.push_back(r);
      break;
    }
    r.bytes.assign(records.begin() + at, records.begin() + at + length);
    const jobstream::RecordFault f = rule->check(r.bytes.data(), length, r.summary);
    if (f.found) r.fault = f.reason;
    out.push_back(r);
    if (f.found) break;
    at += length;
  }
  return out;
}

PATHOBJ *MakePath(const std::vector<Figure> &figures) {
  PATHOBJ *path = EngCreatePath();
  for (const Figure &f : figures) {
    if (f.points.empty()) continue;
    // Path coordinates are 28.4 fixed point, so x = 10 device units goes in as 160.
    PATHOBJ_bMoveTo(path, {f.points[0].x * 16, f.points[0].y * 16});
    std::vector<POINTFIX> rest;
    for (size_t i = 1; i < f.points.size(); ++i) rest.push_back({f.points[i].x * 16, f.points[i].y * 16});
    if (!rest.empty()) PATHOBJ_bPolyLineTo(path, rest.data(), ULONG(rest.size()));
    if (f.closed) PATHOBJ_bCloseFigure(path);
  }
  return path;
}

void VectorTest::SetUp() {
  GrDeviceTest::SetUp();
  device_->ClipState = GrClipCacheCreate(device_);
  surface_.dhpdev = device_;
  surface_.iType = STYPE_DEVICE;
  surface_.sizlBitmap = {4960, 7016};
  surface_.iBitmapFormat = BMF_24BPP;
}

void VectorTest::TearDown() {
  // A path from MakePath belongs to the test, which must have deleted it by now.
  EXPECT_EQ(plat::EngLiveVectorObjects(), 0u) << "an engine object was not deleted";
  GrDeviceTest::TearDown();
}

std::vector<Record> VectorTest::Records() { return SplitRecords(RecordStream(Flushed())); }

std::vector<uint8_t> VectorTest::Types() {
  std::vector<uint8_t> types;
  for (const Record &r : Records()) types.push_back(r.type);
  return types;
}

void VectorTest::StarveRecords() {
  Buffer()->Current->end = Buffer()->Current->fill;
  Buffer()->Bytes = GR_FLUSH_PENDING + 1;
  sink_.refuse = true;
}

}  // namespace grtest
