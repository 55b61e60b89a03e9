// The device's colour transform and the profile it was made for.
#include <gtest/gtest.h>

#include <vector>

#include "colour_transform.h"
#include "gr_device_fixture.h"

namespace {

// Builds small profiles by hand, creates transforms from them on the fixture's device and checks
// what the device holds after each create and delete. The returned handle must equal the device's
// ColorTransform, with ColorProfile set beside it only on success. Counts of open profiles and
// transforms, read before the first create, show whether anything stays open.
class ColourTransformTest : public grtest::GrDeviceTest {
 protected:
  HANDLE Create(std::vector<BYTE> &profile) {
    return DrvIcmCreateColorTransform(device_, &space_, nullptr, 0, profile.data(), ULONG(profile.size()), nullptr,
                                      0, 0);
  }
  LOGCOLORSPACEW space_{};
};

// The size goes into bytes 0 to 3, high byte first, so 300 is stored as 0, 0, 1, 44. The signature
// ends at byte 39, so size must be at least 40.
std::vector<BYTE> Profile(DWORD size) {
  std::vector<BYTE> b(size, 0);
  b[0] = BYTE(size >> 24), b[1] = BYTE(size >> 16), b[2] = BYTE(size >> 8), b[3] = BYTE(size);
  b[36] = 'a', b[37] = 'c', b[38] = 's', b[39] = 'p';
  return b;
}

TEST_F(ColourTransformTest, CreateAndDelete) {
  const size_t profiles = plat::OpenColorProfiles(), transforms = plat::OpenColorTransforms();
  struct Case {
    const char *name;
    std::vector<BYTE> profile;
    bool made;
  } cases[] = {
      {"a valid profile", Profile(300), true},
      {"an empty profile", std::vector<BYTE>(1, 0), false},
      {"a damaged signature", [] { auto b = Profile(300); b[36] = 'x'; return b; }(), false},
  };
  for (Case &c : cases) {
    HANDLE t = Create(c.profile);
    EXPECT_EQ(t != nullptr, c.made) << c.name;
    EXPECT_EQ(t, device_->ColorTransform) << c.name;
    EXPECT_EQ(device_->ColorProfile != nullptr, c.made) << c.name;
    // After a refused create t is null, and deleting it must still succeed.
    EXPECT_TRUE(DrvIcmDeleteColorTransform(device_, t)) << c.name;
    EXPECT_TRUE(DrvIcmDeleteColorTransform(device_, t)) << "a second delete does nothing";
    EXPECT_EQ(device_->ColorTransform, nullptr);
    EXPECT_EQ(device_->ColorProfile, nullptr);
    EXPECT_EQ(plat::OpenColorProfiles(), profiles) << c.name;
    EXPECT_EQ(plat::OpenColorTransforms(), transforms) << c.name;
  }
}

TEST_F(ColourTransformTest, ASecondCreateReleasesTheFirst) {
  const size_t profiles = plat::OpenColorProfiles(), transforms = plat::OpenColorTransforms();
  std::vector<BYTE> profile = Profile(200);
  ASSERT_NE(Create(profile), nullptr);
  HANDLE second = Create(profile);
  ASSERT_NE(second, nullptr);
  // The first handle is never deleted here, so a rise of one, not two, proves the second create
  // released it.
  EXPECT_EQ(plat::OpenColorProfiles(), profiles + 1);
  EXPECT_EQ(plat::OpenColorTransforms(), transforms + 1);
  EXPECT_TRUE(DrvIcmDeleteColorTransform(device_, second));
  EXPECT_EQ(plat::OpenColorTransforms(), transforms);
}

TEST_F(ColourTransformTest, OtherDevicesAreRefused) {
  int stranger = 0;
  std::vector<BYTE> profile = Profile(200);
  // Cleared so that the error read below comes from this create.
  SetLastError(0);
  EXPECT_EQ(DrvIcmCreateColorTransform(&stranger, &space_, nullptr, 0, profile.data(), 200, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvIcmDeleteColorTransform(&stranger, nullptr));
}

}  // namespace
