// API levels: what the shipped defaults INI asks for, what VORNDrvInit
// lowers it to, and the maps and masks that follow from them.
#include <chrono>
#include <thread>
#include <vector>

#include "api_fixture.h"
#include "exclude/api_ini.h"
#include "model/hook_modules.h"

namespace vorntest {
namespace {

TEST(ApiLevelTables, RangesPerLevelAndBeyond) {
  struct Case {
    LONG level;
    LONG settingLow, settingHigh, capLow, capHigh;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},       {1, 35, 35, 55, 55},     {3, 35, 35, 56, 56},     {5, 36, 36, 57, 57},
      {6, 45, 264, 69, 275}, {9, 47, 264, 71, 275},   {10, 54, 269, 83, 282},  {14, 72, 269, 117, 282},
      {18, 79, 269, 127, 282}, {25, 79, 269, 127, 282}, {-4, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(ApiSettingIdRange(c.level, 0), c.settingLow);
    EXPECT_EQ(ApiSettingIdRange(c.level, 1), c.settingHigh);
    EXPECT_EQ(ApiCapIdRange(c.level, 0), c.capLow);
    EXPECT_EQ(ApiCapIdRange(c.level, 1), c.capHigh);
  }
  EXPECT_EQ(ApiCapIdRange(18, 2), 3);
  EXPECT_EQ(ApiSettingIdRange(18, -1), 3);
}

TEST(ApiLevelTables, VisibilityOfTheTwoBlocks) {
  EXPECT_TRUE(ApiSettingVisible(3, 35));
  EXPECT_FALSE(ApiSettingVisible(3, 36));
  EXPECT_FALSE(ApiSettingVisible(5, 257));  // levels 1-5 have no ids from 257
  EXPECT_TRUE(ApiSettingVisible(6, 264));
  EXPECT_FALSE(ApiSettingVisible(6, 265));
  EXPECT_FALSE(ApiSettingVisible(18, 0));
  EXPECT_FALSE(ApiSettingVisible(18, 100));  // between the blocks
  EXPECT_TRUE(ApiCapabilityVisible(10, 282));
}

TEST(ApiLevelTables, MaskBitOrderIsMostSignificantFirst) {
  BYTE mask[64] = {};
  ApiMaskSet(mask, 1);
  ApiMaskSet(mask, 8);
  ApiMaskSet(mask, 9);
  ApiMaskSet(mask, 257);
  EXPECT_EQ(mask[0], 0x81);
  EXPECT_EQ(mask[1], 0x80);
  EXPECT_EQ(mask[32], 0x80);
  EXPECT_TRUE(ApiMaskHas(mask, 257));
  EXPECT_FALSE(ApiMaskHas(mask, 2));
}

TEST(ApiLevelTables, SpecialCapabilitiesAreAlwaysSupported) {
  ApiResetLevels();
  for (DWORD id : {0x30000u, 0x40000u, 0x50000u}) {
    EXPECT_NE(ApiFindSpecialCapability(id), nullptr);
    EXPECT_EQ(ApiIsSupported(0, id), 1);
  }
  EXPECT_EQ(ApiFindSpecialCapability(0), nullptr);
  EXPECT_EQ(ApiFindSpecialCapability(0x60000), nullptr);
  EXPECT_EQ(ApiIsSupported(0, 283), 0);
  EXPECT_EQ(ApiIsSupported(1, 270), 0);
  EXPECT_EQ(ApiIsSupported(1, 0), 0);
}

// The maps each level builds, visited up, down and beyond the table: an id
// is supported where its row at that level is, the build marks it and it is
// not an unsupported row; levels past either end answer as the end does.
TEST(ApiLevelTables, TheMapsFollowTheLevelEachTime) {
  const BYTE *capabilityBuild = ApiBuildSupportMasks(0);
  std::vector<BYTE> capabilityMarks(capabilityBuild, capabilityBuild + kApiMapBytes);
  const BYTE *settingBuild = ApiBuildSupportMasks(1);
  std::vector<BYTE> settingMarks(settingBuild, settingBuild + kApiMapBytes);
  for (LONG level : {18, 0, 6, 25, 3, 10, -4, 14, 5, 18, 9}) {
    SCOPED_TRACE(level);
    ApiSetLevel(level);
    ApiCapabilityBitmaps();
    int capabilities = 0, settings = 0;
    for (DWORD id = 1; id <= kApiMaxCapabilityId; ++id) {
      const ApiCapabilityRow *row = ApiFindCapability(id);
      const bool wanted = row && row->supported && ApiMaskHas(capabilityMarks.data(), id);
      EXPECT_EQ(ApiIsSupported(0, id), wanted ? 1 : 0) << id;
      capabilities += wanted;
    }
    for (DWORD id = 1; id <= kApiMaxSettingId; ++id) {
      const ApiSettingRow *row = ApiFindSetting(id);
      const bool wanted = row && row->supported && ApiMaskHas(settingMarks.data(), id);
      EXPECT_EQ(ApiIsSupported(1, id), wanted ? 1 : 0) << id;
      settings += wanted;
    }
    EXPECT_EQ(capabilities == 0, level <= 0);
    EXPECT_EQ(settings == 0, level <= 0);
  }
  ApiResetLevels();
}

class ApiLevelsTest : public ApiTest {};

TEST_F(ApiLevelsTest, CheckApiVerFollowsTheIni) {
  struct Case {
    const char16_t *value;  // null: key absent
    LONG answer, requested, effective;
  };
  const Case cases[] = {
      {nullptr, 3, 3, 3}, {u"25", 18, 18, 3}, {u"18", 18, 18, 3}, {u"2", 2, 2, 2},
      {u"0", 0, 0, 0},    {u"-1", 3, 3, 3},   {u"-7", 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value ? std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)) : "absent");
    ApiResetLevels();
    SetApiKey(u"VORNAPIVer", c.value);
    EXPECT_EQ(VORNDrvCheckAPIVer(kApiPrinter), c.answer);
    EXPECT_EQ(ApiGetRequestedLevel(), c.requested);
    EXPECT_EQ(ApiGetLevel(), c.effective);
  }
}

TEST_F(ApiLevelsTest, NullOrEmptyNameStoresNothing) {
  SetApiKey(u"VORNAPIVer", u"2");
  EXPECT_EQ(VORNDrvCheckAPIVer(nullptr), 0);
  EXPECT_EQ(VORNDrvCheckAPIVer(""), 0);
  EXPECT_EQ(ApiGetRequestedLevel(), kApiInitialRequested);
  EXPECT_EQ(ApiGetLevel(), kApiInitialEffective);
}

TEST_F(ApiLevelsTest, InitLowersToTheRecordNeverAboveTheRequest) {
  SetApiKey(u"VORNAPIVer", u"18");
  DrvApiHandle h = Enable();
  ASSERT_NE(h, 0u);
  struct Case {
    LONG record, effective;
  };
  for (const Case &c : {Case{12, 12}, Case{20, 18}, Case{0, 0}, Case{18, 18}}) {
    VornApiLevelRecord record{sizeof record, c.record};
    EXPECT_EQ(VORNDrvInit(h, &record), 1);
    EXPECT_EQ(ApiGetLevel(), c.effective) << c.record;
  }
  VornApiLevelRecord record{sizeof record, 5};
  EXPECT_EQ(VORNDrvInit(0, &record), 0);
  EXPECT_EQ(VORNDrvInit(h, nullptr), 0);
  EXPECT_EQ(VORNDrvInit(h, &record), 1);  // the level is process-wide
  EXPECT_EQ(ApiGetLevel(), 5);
}

// An id that was never issued or was disabled acts as 0: it must not move
// the level every open handle works at.
TEST_F(ApiLevelsTest, InitOnAStaleIdChangesNothing) {
  SetApiKey(u"VORNAPIVer", u"18");
  DrvApiHandle live = Enable();
  DrvApiHandle gone = Enable();
  ASSERT_NE(live, 0u);
  ASSERT_NE(gone, 0u);
  VornApiLevelRecord full{sizeof full, 18};
  ASSERT_EQ(VORNDrvInit(live, &full), 1);
  ASSERT_EQ(VORNDrvDisable(gone), 1);
  ASSERT_EQ(VORNDrvGetCaps(live, 0, nullptr), 64);
  VornApiLevelRecord low{sizeof low, 5};
  for (DrvApiHandle stale : {gone, live + gone + 1000, DrvApiHandle(0xFFFFFFFFu)}) {
    SCOPED_TRACE(stale);
    EXPECT_EQ(VORNDrvInit(stale, &low), 0);
    EXPECT_EQ(ApiGetLevel(), 18);
    EXPECT_EQ(VORNDrvGetCaps(live, 0, nullptr), 64);
  }
}

TEST_F(ApiLevelsTest, LastErrorIsKeptFromLevelNine) {
  DrvApiHandle h = EnableAt(8);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(ApiSetLastError(h, 7), 0);
  EXPECT_EQ(VORNDrvGetLastError(h), -1);
  VornApiLevelRecord record{sizeof record, 9};
  VORNDrvInit(h, &record);
  EXPECT_EQ(VORNDrvGetLastError(h), 0);
  EXPECT_EQ(ApiSetLastError(h, 7), 1);
  EXPECT_EQ(VORNDrvGetLastError(h), 7);
  EXPECT_EQ(VORNDrvGetLastError(0), -1);
  EXPECT_EQ(ApiSetLastError(0, 7), 0);
}

TEST_F(ApiLevelsTest, SettingMaskSizeAndContent) {
  DrvApiHandle h = EnableAt(5);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(VORNDrvGetCaps(h, 0, nullptr), 32);
  std::vector<BYTE> mask(64, 0xEE);
  EXPECT_EQ(VORNDrvGetCaps(h, 0, mask.data()), 32);
  // The maps follow the requested level; the mask tells what the level in
  // force lets an application use.
  for (DWORD id = 1; id <= 256; ++id)
    EXPECT_EQ(ApiMaskHas(mask.data(), id), ApiIsSupported(1, id) && ApiSettingVisible(ApiGetLevel(), id)) << id;
  EXPECT_EQ(mask[32], 0xEE);  // nothing written past the mask
  VornApiLevelRecord record{sizeof record, 6};
  VORNDrvInit(h, &record);
  EXPECT_EQ(VORNDrvGetCaps(h, 0, nullptr), 64);
  EXPECT_EQ(VORNDrvGetCaps(0, 0, nullptr), -1);
}

TEST_F(ApiLevelsTest, UnsupportedCapabilityAnswersZeroWithoutACode) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  ApiSetLastError(h, 15);
  EXPECT_EQ(VORNDrvGetCaps(h, 58, nullptr), 0);   // a row without handler
  EXPECT_EQ(VORNDrvGetCaps(h, 273, nullptr), 0);  // not in this build's map
  EXPECT_EQ(VORNDrvGetCaps(h, 5000, nullptr), 0);
  EXPECT_EQ(VORNDrvGetLastError(h), 15);
}

TEST_F(ApiLevelsTest, SpecialCapabilitiesFollowLevelAndFeatureBits) {
  SetApiKey(u"VORNAPIFunc1", u"1024");
  DrvApiHandle h = EnableAt(17);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(VORNDrvGetCaps(h, 0x40000, nullptr), 1);
  VornApiLevelRecord record{sizeof record, 16};
  VORNDrvInit(h, &record);
  EXPECT_EQ(VORNDrvGetCaps(h, 0x40000, nullptr), 0);
  EXPECT_EQ(VORNDrvGetCaps(h, 0x50000, nullptr), 0);  // below 18
  EXPECT_EQ(VORNDrvGetCaps(h, 0x30000, nullptr), 0);  // a monochrome machine
}

TEST_F(ApiLevelsTest, UnsupportedSettingStoresCodeTwo) {
  DrvApiHandle h = EnableAt(18);
  ASSERT_NE(h, 0u);
  BYTE structure[64] = {};
  EXPECT_EQ(VORNDrvGetStatus(h, 300, structure, 1), -1);
  EXPECT_EQ(VORNDrvGetLastError(h), 2);
  EXPECT_EQ(VORNDrvSetStatus(h, 0, structure, nullptr, 1), -1);
  EXPECT_EQ(VORNDrvGetLastError(h), 2);
  EXPECT_EQ(VORNDrvSetStatus(0, 1, structure, nullptr, 1), -1);
  EXPECT_EQ(VORNDrvGetStatus(0, 1, structure, 1), -1);
}

// A level read again while the INI and the printer are as they were is
// answered from the last read; a write by another process or by this one,
// and another printer's name, read the file again.
TEST_F(ApiLevelsTest, ARepeatedLevelReadSeesEveryChange) {
  SetApiKey(u"VORNAPIVer", u"7");
  // The platform vouches for a file only once it has not changed for a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(VORNDrvCheckAPIVer(kApiPrinter), 7);
  DWORD kept = ApiLevelReadsKept();
  EXPECT_EQ(VORNDrvCheckAPIVer(kApiPrinter), 7);
  EXPECT_EQ(ApiLevelReadsKept(), kept + 1);

  ASSERT_EQ(RunInChild([] { return WritePrivateProfileStringW(u"VORNAPI", u"VORNAPIVer", u"11", kDefaultsIni) ? 0 : 1; }),
            0);
  kept = ApiLevelReadsKept();
  EXPECT_EQ(VORNDrvCheckAPIVer(kApiPrinter), 11);
  EXPECT_EQ(ApiGetRequestedLevel(), 11);
  EXPECT_EQ(ApiLevelReadsKept(), kept);

  SetApiKey(u"VORNAPIVer", nullptr);
  EXPECT_EQ(VORNDrvCheckAPIVer(kApiPrinter), 3);
  EXPECT_EQ(ApiGetIniLevel(kApiPrinter), -1);
  EXPECT_EQ(ApiGetIniLevel("No such printer"), -1);  // the bare file name, which is nowhere
  EXPECT_EQ(ApiLevelReadsKept(), kept);
}

}  // namespace
}  // namespace vorntest
