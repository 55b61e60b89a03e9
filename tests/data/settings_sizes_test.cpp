// Devmode and settings-buffer sizes follow the platform of the machine.
#include <gtest/gtest.h>

#include "data/settings_sizes.h"
#include "machine_fixture.h"

namespace {

// Built on the shared machine fixture, whose SetMachine lets a test replace the profile that the
// size functions answer for.
class SettingsSizesTest : public vorntest::MachineTest {};

// There is no SetMachine call here, so these numbers rest on the fixture's starting profile. The
// parts add up: 220 + 1016 = 1236, and 1236 + 5264 + 4184 = 10684.
TEST_F(SettingsSizesTest, NtFamilySizes) {
  EXPECT_EQ(DmPublicSize(), 220);
  EXPECT_EQ(DmPrivateSize(), 1016);
  EXPECT_EQ(DmTotalSize(), 1236);
  EXPECT_EQ(DmSection2Size(), 5264);
  EXPECT_EQ(DmSection3Size(), 4184);
  EXPECT_EQ(DmSettingsBufferSize(), 10684);
}

TEST_F(SettingsSizesTest, Windows9xSizes) {
  SetMachine([](plat::MachineProfile &p) {
    p.platformId = VER_PLATFORM_WIN32_WINDOWS;
    p.osMajor = 4;
    p.osMinor = 10;
  });
  EXPECT_EQ(DmPublicSize(), 148);
  // The private part grows by 8 bytes while the public part loses 72, so total and buffer both
  // shrink by 64.
  EXPECT_EQ(DmPrivateSize(), 1024);
  EXPECT_EQ(DmTotalSize(), 1172);
  EXPECT_EQ(DmSection2Size(), 5264);
  EXPECT_EQ(DmSection3Size(), 4184);
  EXPECT_EQ(DmSettingsBufferSize(), 10620);
}

}  // namespace
