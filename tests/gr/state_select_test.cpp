// The per-page state cache: each state record only when its value changes.
#include <gtest/gtest.h>

#include "gr_device_fixture.h"
#include "records_encode.h"
#include "state_select.h"

namespace {

using Bytes = std::vector<uint8_t>;

class StateSelectTest : public grtest::GrDeviceTest {
 protected:
  Bytes Stream() { return grtest::RecordStream(Flushed()); }
  // Clears only the validity flags. The remembered values stay, but a selection equal to one of
  // them is written again.
  void NewPage() { device_->RopValid = device_->KindValid = device_->BrushValid = device_->AttrValid = 0; }
};

// A repeated value writes nothing. No record carries 0xF0: the seven selections leave 0xCC, 0x88,
// 0xCC, 0xCC and 0xAA. Kind 0x102 straight after 2 adds no record either, so the two count as the
// same kind.
TEST_F(StateSelectTest, RasterOperationsAndColourKinds) {
  for (int rop : {0xCC, 0xCC, 0x88, 0xF0, 0xCC, 0xCCAA, 0xAA}) ASSERT_EQ(GrSelectRop(device_, rop), 1);
  for (int kind : {1, 1, 2, 0x102}) ASSERT_EQ(GrSelectColourKind(device_, kind), 1);
  NewPage();
  ASSERT_EQ(GrSelectRop(device_, 0xAA), 1);  // a new page writes it again
  EXPECT_EQ(Stream(), (Bytes{0x31, 0xCC, 0, 0, 0x31, 0x88, 0, 0, 0x31, 0xCC, 0, 0, 0x31, 0xCC, 0, 0, 0x31, 0xAA, 0, 0,
                             0x32, 1, 0, 0, 0x32, 2, 0, 0, 0x31, 0xAA, 0, 0}));
  EXPECT_EQ(device_->LastRop, 0xAA);
}

// For a solid brush only the change of kind matters: a new foreground or origin adds no record,
// though the origin is still remembered. A pattern brush is written at each selection, even when
// the same one comes twice running.
TEST_F(StateSelectTest, SolidBrushesOncePatternBrushesAlways) {
  static DeviceBrush solid, pattern;
  solid.Kind = 0;
  solid.Size = 32;
  solid.Foreground = 0xFF;
  pattern.Kind = 2;
  pattern.BitsPerPixel = 1;
  pattern.Size = 32;
  ASSERT_EQ(GrSelectBrush(device_, &solid), 1);
  solid.Foreground = 0xFF00;
  solid.OriginX = 5;
  ASSERT_EQ(GrSelectBrush(device_, &solid), 1);
  EXPECT_EQ(device_->LastBrushOrigin[0], 5);
  EXPECT_EQ(device_->Records.Count, 1);
  ASSERT_EQ(GrSelectBrush(device_, &pattern), 1);
  ASSERT_EQ(GrSelectBrush(device_, &pattern), 1);
  EXPECT_EQ(device_->Records.Count, 3);
  ASSERT_EQ(GrSelectBrush(device_, &solid), 1);  // kind changed back to solid
  EXPECT_EQ(device_->Records.Count, 4);
  EXPECT_EQ(GrSelectBrush(device_, nullptr), 0);
}

// The steps change one set of attributes in turn, so their order matters: the pattern colour is
// tried before and after the outline is switched on, and only counts with it. A change of Rop2 or
// HostIcm alone writes nothing.
TEST_F(StateSelectTest, AttributesAreWrittenWhenWhatTheyCarryChanges) {
  DrawAttributes a{13, 1, 0xFFFFFF, 0x10, 0x20, 0, 0, 0};
  struct Step {
    const char *name;
    void (*change)(DrawAttributes &);
    bool written;
  } steps[] = {
      {"first", [](DrawAttributes &) {}, true},
      {"same", [](DrawAttributes &) {}, false},
      {"host ICM only", [](DrawAttributes &x) { x.HostIcm = 1; }, false},
      {"pattern colour without outline", [](DrawAttributes &x) { x.PatternColour = 0x30; }, false},
      {"outline", [](DrawAttributes &x) { x.Outline = 1; }, true},
      {"pattern colour with outline", [](DrawAttributes &x) { x.PatternColour = 0x40; }, true},
      {"usage", [](DrawAttributes &x) { x.Usage = 2; }, true},
      {"background", [](DrawAttributes &x) { x.Background = 0; }, true},
      {"colour kind", [](DrawAttributes &x) { x.ColourKind = 2; }, true},
      {"rop2 alone", [](DrawAttributes &x) { x.Rop2 = 7; }, false},
  };
  for (const Step &s : steps) {
    const LONG before = device_->Records.Count;
    s.change(a);
    ASSERT_EQ(GrSelectAttributes(device_, &a), 1) << s.name;
    EXPECT_EQ(device_->Records.Count - before, s.written ? 1 : 0) << s.name;
  }
  EXPECT_EQ(GrSelectAttributes(device_, nullptr), 0);
}

TEST_F(StateSelectTest, ASelectionThatCannotBeWrittenKeepsTheState) {
  // Fill the first chunk so that the next record needs a chunk the heap cannot give.
  ASSERT_NE(GrAllocRecord(Buffer(), GR_CHUNK_UNIT - 4), nullptr);
  GrHeap *heap = device_->Heap;
  device_->Heap = nullptr;
  EXPECT_EQ(GrSelectRop(device_, 0x88), 0);
  // Had the failed call marked the rop as valid, the retry below would be taken for a repeat and
  // its record would never be written.
  EXPECT_EQ(device_->RopValid, 0);
  device_->Heap = heap;
  EXPECT_EQ(GrSelectRop(device_, 0x88), 1);
  EXPECT_EQ(device_->RopValid, 1);
}

TEST_F(StateSelectTest, ClipRectangleRecord) {
  const RECTL clip = {10, 20, 30, 25};
  BYTE *r = GrPutClipRect(device_, &clip);
  ASSERT_NE(r, nullptr);
  // The type is in byte 0 and the length, 24, in bytes 4 to 7: 8 bytes of header and four 32-bit
  // edges in the order left, top, right, bottom, low byte first.
  EXPECT_EQ(grtest::Bytes(r, 24), (Bytes{0x10, 0, 5, 0, 24, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 25, 0, 0, 0}));
}

}  // namespace
