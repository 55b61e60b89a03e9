// The clip forms sent before drawing records, their cache, and complex
// regions sent as spans.
#include <gtest/gtest.h>

#include "clip_select.h"
#include "record_rules.h"
#include "vector_fixture.h"

namespace {

using grtest::VectorTest;
using TypeList = std::vector<uint8_t>;

class ClipTest : public VectorTest {
 protected:
  void TearDown() override {
    for (CLIPOBJ *c : clips_) plat::EngClipDelete(c);
    VectorTest::TearDown();
  }
  CLIPOBJ *Keep(CLIPOBJ *c) { return clips_.push_back(c), c; }
  std::vector<CLIPOBJ *> clips_;
};

TEST_F(ClipTest, RectanglesAndResetsAreSentWhenTheClipChanges) {
  CLIPOBJ *a = Keep(plat::EngClipRect({10, 20, 300, 400}, 7));
  CLIPOBJ *sameBounds = Keep(plat::EngClipRect({10, 20, 300, 400}, 8));
  CLIPOBJ *b = Keep(plat::EngClipRect({0, 0, 50, 50}, 9));
  CLIPOBJ *trivial = Keep(plat::EngClipTrivial({0, 0, 4960, 7016}));
  struct Step {
    CLIPOBJ *clip;
    bool newPage;
    bool record;  // a record now carries the clip (not 0)
  } steps[] = {
      {a, false, true},           // rectangle record
      {sameBounds, false, true},  // cached by bounds: nothing sent
      {trivial, false, false},    // clip reset
      {nullptr, false, false},    // nothing
      {a, false, true},           // rectangle again
      {a, true, true},            // a new page sends it again
      {b, false, true},           // another rectangle
      {nullptr, true, false},     // the kind survives the page start: reset
  };
  for (const Step &s : steps) {
    if (s.newPage) GrClipCacheInvalidate(device_->ClipState);
    const LONG_PTR r = GrSetClip(device_, s.clip);
    EXPECT_NE(r, -1);
    EXPECT_EQ(r != 0, s.record);
  }
  const auto records = Records();
  EXPECT_EQ(Types(), (TypeList{0x10, 0x37, 0x10, 0x10, 0x10, 0x37}));
  ASSERT_EQ(records[0].fault, "");
  EXPECT_EQ(records[0].bytes[2], 5);  // the clip kind of the rectangle record
  EXPECT_EQ(jobstream::ReadS32(&records[0].bytes[8]), 10);
  EXPECT_EQ(jobstream::ReadS32(&records[0].bytes[20]), 400);
}

TEST_F(ClipTest, ComplexClipsAreCachedByTheirUniq) {
  const RECTL two[2] = {{0, 0, 100, 50}, {0, 60, 100, 90}};
  CLIPOBJ *five = Keep(plat::EngClipRects(two, 2, 5));
  CLIPOBJ *zero = Keep(plat::EngClipRects(two, 2, 0));
  const LONG_PTR first = GrSetClip(device_, five);
  ASSERT_GT(first, 0);
  EXPECT_EQ(GrSetClip(device_, five), first);
  EXPECT_GT(GrSetClip(device_, zero), 0);
  EXPECT_GT(GrSetClip(device_, zero), 0);  // iUniq 0: sent on every call
  EXPECT_EQ(GrSetClip(device_, nullptr), 0);
  const auto records = Records();
  ASSERT_EQ(records.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].type, 0x12);
    EXPECT_EQ(records[i].fault, "");
    EXPECT_EQ(records[i].bytes[2], 5 | 0x10 | 0x08) << "clip mode, several sub-paths, closed";
  }
  EXPECT_EQ(records[3].type, 0x37);
  EXPECT_EQ(plat::EngLiveVectorObjects(), clips_.size()) << "the outline paths are deleted";
}

// The complex clip sent last is found without sending it again only while
// it is the clip in force: after a rectangle, a reset, another region or a
// new page it is sent again.
TEST_F(ClipTest, AComplexClipIsFoundOnlyWhileInForce) {
  const RECTL two[2] = {{0, 0, 100, 50}, {0, 60, 100, 90}};
  const RECTL three[3] = {{0, 0, 10, 10}, {20, 20, 30, 30}, {40, 40, 50, 50}};
  CLIPOBJ *five = Keep(plat::EngClipRects(two, 2, 5));
  CLIPOBJ *six = Keep(plat::EngClipRects(three, 3, 6));
  CLIPOBJ *rect = Keep(plat::EngClipRect({0, 0, 50, 50}, 9));
  struct Step {
    CLIPOBJ *clip;
    bool newPage;
    TypeList sent;
  } steps[] = {
      {five, false, {0x12}}, {five, false, {}},     {rect, false, {0x10}}, {five, false, {0x12}},
      {nullptr, false, {0x37}}, {five, false, {0x12}}, {six, false, {0x12}},  {five, false, {0x12}},
      {five, true, {0x12}},  {five, false, {}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const Step &s = steps[i];
    if (s.newPage) GrClipCacheInvalidate(device_->ClipState);
    sink_.bytes.clear();
    const LONG_PTR r = GrSetClip(device_, s.clip);
    EXPECT_EQ(r == 0, s.clip == nullptr);
    EXPECT_NE(r, -1);
    EXPECT_EQ(Types(), s.sent);
  }
}

// A complex clip sent on an earlier page goes out again as the same bytes,
// counted in the buffer as its first writing was; another region (another
// id) is its own record, and a region whose id is 0 is never kept.
TEST_F(ClipTest, AComplexClipIsSentAgainOnLaterPagesAsTheSameRecord) {
  const RECTL two[2] = {{0, 0, 100, 50}, {0, 60, 100, 90}};
  const RECTL three[3] = {{10, 10, 40, 20}, {10, 30, 80, 40}, {10, 50, 20, 90}};
  CLIPOBJ *a = Keep(plat::EngClipRects(two, 2, 5));
  CLIPOBJ *b = Keep(plat::EngClipRects(three, 3, 6));
  CLIPOBJ *sameAsB = Keep(plat::EngClipRects(three, 3, 0));
  struct Step {
    CLIPOBJ *clip;
    char region;  // the record's region
  } steps[] = {{a, 'a'}, {a, 'a'}, {b, 'b'}, {a, 'a'}, {b, 'b'}, {b, 'b'}, {sameAsB, 'b'}, {sameAsB, 'b'}};
  std::vector<uint8_t> first[2];
  DWORD reserved[2] = {0, 0};
  for (const Step &s : steps) {
    GrClipCacheInvalidate(device_->ClipState);  // each on a page of its own
    const DWORD bytesBefore = Buffer()->Bytes;
    const LONG countBefore = Buffer()->Count;
    const LONG_PTR r = GrSetClip(device_, s.clip);
    ASSERT_GT(r, 0);
    EXPECT_EQ(Buffer()->Count, countBefore + 1);
    const BYTE *record = reinterpret_cast<const BYTE *>(r);
    const std::vector<uint8_t> bytes = grtest::Bytes(record, jobstream::Read32(record + 4));
    const int i = s.region - 'a';
    if (first[i].empty()) first[i] = bytes, reserved[i] = Buffer()->Bytes - bytesBefore;
    EXPECT_EQ(bytes, first[i]) << s.region;
    EXPECT_EQ(Buffer()->Bytes - bytesBefore, reserved[i]) << "the same room counted";
  }
  EXPECT_NE(first[0], first[1]);
  const auto records = Records();
  ASSERT_EQ(records.size(), std::size(steps));
  for (const auto &r : records) EXPECT_EQ(r.fault, "");
}

// Refused the heap for its copy, the region is simply sent afresh later.
TEST_F(ClipTest, AClipNotKeptIsSentAfresh) {
  const RECTL two[2] = {{0, 0, 100, 50}, {0, 60, 100, 90}};
  CLIPOBJ *a = Keep(plat::EngClipRects(two, 2, 5));
  GrHeapFailAfter(device_->Heap, 0, 1);
  const LONG_PTR first = GrSetClip(device_, a);
  ASSERT_GT(first, 0);
  const auto bytes = grtest::Bytes(reinterpret_cast<const BYTE *>(first), 28);
  EXPECT_FALSE(GrClipCacheKeeps(device_->ClipState, 5));
  GrClipCacheInvalidate(device_->ClipState);
  const LONG_PTR again = GrSetClip(device_, a);
  ASSERT_GT(again, 0);
  EXPECT_EQ(grtest::Bytes(reinterpret_cast<const BYTE *>(again), 28), bytes);
  EXPECT_TRUE(GrClipCacheKeeps(device_->ClipState, 5));
}

// A clip that cannot be sent fails the drawing call instead of letting it
// draw unclipped.
TEST_F(ClipTest, AClipThatCannotBeSentFails) {
  const RECTL one = {0, 0, 10, 10};
  CLIPOBJ *rect = Keep(plat::EngClipRect(one, 1));
  CLIPOBJ *region = Keep(plat::EngClipRects(&one, 1, 2));
  ASSERT_GT(GrSetClip(device_, region), 0);
  StarveRecords();
  EXPECT_EQ(GrSetClip(device_, rect), -1);
  GrClipCacheInvalidate(device_->ClipState);
  StarveRecords();
  EXPECT_EQ(GrSetClip(device_, region), -1);
  StarveRecords();
  EXPECT_EQ(GrSetClip(device_, nullptr), -1);  // the reset, too
}

struct Span {
  LONG y, x0, x1;
};

// The spans of span records, with each record's flag byte.
void ReadSpans(const std::vector<grtest::Record> &records, std::vector<BYTE> *flags, std::vector<Span> *spans) {
  for (const grtest::Record &r : records) {
    ASSERT_EQ(r.type, 0x13);
    ASSERT_EQ(r.fault, "");
    flags->push_back(r.bytes[2]);
    const bool wide = r.bytes[2] & 0x10;
    const size_t size = wide ? 12 : 6;
    const size_t count = (jobstream::Read32(&r.bytes[4]) - 24) / size;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t *p = &r.bytes[24 + i * size];
      if (wide)
        spans->push_back({jobstream::ReadS32(p), jobstream::ReadS32(p + 4), jobstream::ReadS32(p + 8)});
      else
        spans->push_back({int16_t(jobstream::Read16(p)), int16_t(jobstream::Read16(p + 2)),
                          int16_t(jobstream::Read16(p + 4))});
    }
  }
}

TEST_F(ClipTest, RegionsAsSpans) {
  struct Case {
    const char *name;
    std::vector<RECTL> rects;
    RECTL destination;
    std::vector<BYTE> flags;
    size_t spans;
    Span first, last;
  } cases[] = {
      {"one rectangle", {{10, 20, 30, 25}}, {0, 0, 100, 100}, {10}, 5, {20, 10, 29}, {24, 10, 29}},
      {"top below bottom", {{30, 25, 10, 20}}, {0, 0, 100, 100}, {10}, 5, {20, 10, 29}, {24, 10, 29}},
      {"cut to the destination", {{0, 0, 100, 100}}, {40, 50, 60, 53}, {10}, 3, {50, 40, 59}, {52, 40, 59}},
      {"outside the destination", {{0, 0, 10, 10}}, {20, 20, 30, 30}, {}, 0, {}, {}},
      {"2500 spans", {{0, 0, 5, 2000}, {0, 2000, 5, 2500}}, {0, 0, 100, 3000}, {2, 12}, 2500, {0, 0, 4}, {2499, 0, 4}},
      {"32-bit spans", {{39990, 7, 40000, 9}}, {0, 0, 40000, 10}, {10 | 0x10}, 2, {7, 39990, 39999}, {8, 39990, 39999}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sink_.bytes.clear();
    CLIPOBJ *clip = Keep(plat::EngClipRects(c.rects.data(), ULONG(c.rects.size()), 3));
    BYTE *last = GrEnumClip(Buffer(), clip, &c.destination);
    EXPECT_EQ(last != nullptr, !c.flags.empty());
    std::vector<BYTE> flags;
    std::vector<Span> spans;
    ReadSpans(Records(), &flags, &spans);
    EXPECT_EQ(flags, c.flags);
    ASSERT_EQ(spans.size(), c.spans);
    if (spans.empty()) continue;
    EXPECT_EQ(spans.front().y, c.first.y);
    EXPECT_EQ(spans.front().x0, c.first.x0);
    EXPECT_EQ(spans.front().x1, c.first.x1);
    EXPECT_EQ(spans.back().y, c.last.y);
    EXPECT_EQ(spans.back().x0, c.last.x0);
    EXPECT_EQ(spans.back().x1, c.last.x1);
  }
  EXPECT_EQ(GrPutClipRects(Buffer(), 0, 10, &cases[0].destination, nullptr), nullptr);
  StarveRecords();
  CLIPOBJ *clip = Keep(plat::EngClipRects(cases[0].rects.data(), 1, 3));
  EXPECT_EQ(GrEnumClip(Buffer(), clip, &cases[0].destination), nullptr);
}

}  // namespace
