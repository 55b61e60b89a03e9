// Buffer views follow the header words of the buffer they look into.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/settings_layout.h"
#include "data/settings_views.h"
#include "settings/driver_context.h"

namespace {

// Copies the word in the machine's own byte order, with memcpy so that the offset needs no
// alignment. Nothing checks the range: at + 2 must not pass the end of the vector.
void PutWord(std::vector<uint8_t> &b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

TEST(SettingsViewsTest, ViewsFollowTheHeaderWords) {
  std::vector<uint8_t> buffer(kDmSettingsBufferSize, 0);
  // The word at 68 is the public size, and with an area 1 base of 0 the private part starts right
  // behind it, at 220.
  PutWord(buffer, 68, kDmPublicSize);
  PutWord(buffer, kArea1BaseWordOffset, 0);
  PutWord(buffer, kArea2BaseWordOffset, kArea2Base);
  PutWord(buffer, kArea3BaseWordOffset, kArea3Base);
  DriverContext context = {};
  context.settings = buffer.data();
  EXPECT_EQ(DmGetBuffer(&context), buffer.data());
  EXPECT_EQ(DmGetPrivatePart(&context), buffer.data() + 220);
  EXPECT_EQ(DmGetPrivateBytes(&context), buffer.data() + 220);
  EXPECT_EQ(DmGetSection2(&context), buffer.data() + 1236);
  // Section 3 follows section 2 directly: 1236 + 5264 = 6500.
  EXPECT_EQ(DmGetSection3(&context), buffer.data() + 6500);

  // A buffer laid out for the 9x platform says so in its own words.
  PutWord(buffer, 68, kDmPublicSize9x);
  // The context still points to the same buffer, so the new results can come only from reading the
  // words again on each call.
  PutWord(buffer, kArea2BaseWordOffset, kArea2Base9x);
  PutWord(buffer, kArea3BaseWordOffset, kArea3Base9x);
  EXPECT_EQ(DmGetPrivatePart(&context), buffer.data() + 148);
  EXPECT_EQ(DmGetSection2(&context), buffer.data() + 1172);
  EXPECT_EQ(DmGetSection3(&context), buffer.data() + 6436);
}

// The zeroed context has a null settings pointer; a null context is tried with DmGetBuffer alone.
TEST(SettingsViewsTest, NoBufferNoView) {
  DriverContext context = {};
  EXPECT_EQ(DmGetBuffer(&context), nullptr);
  EXPECT_EQ(DmGetPrivatePart(&context), nullptr);
  EXPECT_EQ(DmGetSection2(&context), nullptr);
  EXPECT_EQ(DmGetSection3(&context), nullptr);
  EXPECT_EQ(DmGetBuffer(nullptr), nullptr);
}

}  // namespace
