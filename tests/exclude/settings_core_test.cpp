// The set and get cores: structure versions, the sizes they report, and
// refusals that leave the handle's settings, the machine's files and the
// changed-setting map as they were.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exclude/api_setting_handlers.h"
#include "settings_fixture.h"

namespace vorntest {
namespace {

TEST_F(ApiSettingsTest, SizesAreTheHeadersStructures) {
  struct Size {
    DWORD id, version;
    LONG size;
  };
  // Version 0 of a setting with a version table is its row 0.
  const Size cases[] = {
      {1, 1, sizeof(VornSettingImport)}, {2, 1, sizeof(VornSetting32)},   {7, 1, sizeof(VornSetting32)},
      {7, 2, sizeof(VornSetting32)},     {7, 0, 0},                        {8, 3, sizeof(VornSetting32)},
      // This model's passwords have 8 digits: version 1 (and 0, which
      // reads as version 1) cannot carry them.
      {10, 1, -1},                       {10, 2, 408},                     {10, 3, sizeof(VornSettingPrintMethod)},
      {10, 0, -1},                        {11, 2, sizeof(VornSetting32)},   {14, 2, sizeof(VornSetting32)},
      {19, 2, sizeof(VornSetting32)},    {26, 1, sizeof(VornSettingUserId)}, {28, 3, sizeof(VornSetting32)},
      {50, 1, sizeof(VornSettingMisc)},  {51, 1, sizeof(VornSetting32)},   {53, 1, sizeof(VornSetting32)},
  };
  for (const Size &c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.id << " version " << c.version);
    EXPECT_EQ(VORNDrvGetStatus(handle_, c.id, nullptr, c.version), c.size);
  }
}

TEST_F(ApiSettingsTest, VersionRulesOfSetAndGet) {
  struct Case {
    const char *what;
    bool set;
    DWORD id, version, mode;
    LONG level;
    LONG result;
    DWORD error;    // 99 stored before
    DWORD written;  // the first u32 afterwards
    ULONG_PTR copies;
  };
  const Case cases[] = {
      {"set, version 0 counts as not newer", true, 9, 0, 0, 18, 0, 99, 0, 4},
      {"set, newer under mode 2: nothing", true, 7, 3, 2, 18, 2, 99, 3, 4},
      {"set, newer under mode 0: applied", true, 9, 5, 0, 18, 1, 99, 5, 6},
      {"set, version above the level", true, 7, 2, 0, 11, -1, 7, 2, 6},
      {"get, version 0 names the row's", false, 7, 0, 0, 18, 0, 99, 2, 6},
      {"get, older version stays", false, 7, 1, 0, 18, 32, 99, 1, 6},
      {"get, newer than the driver's", false, 9, 2, 0, 18, -1, 6, 2, 6},
      {"get, version above the level", false, 14, 2, 0, 9, -1, 6, 2, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    VornApiLevelRecord record{sizeof record, c.level};
    ASSERT_EQ(VORNDrvInit(handle_, &record), 1);
    ApiSetLastError(handle_, 99);
    std::vector<BYTE> s = Structure(c.version, {{4, DWORD(c.set ? c.copies : 0)}});
    if (c.id == 7) s = Structure(c.version, {{4, 11}});
    const LONG result = c.set ? Set(c.id, s, nullptr, c.mode) : Get(c.id, s, c.version);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_EQ(At(s, 0), c.written);
    if (c.id == 9) { EXPECT_EQ(ItemGetValue(Ctx(), 12), c.copies); }
  }
}

TEST_F(ApiSettingsTest, RefusalsChangeNothing) {
  struct Case {
    const char *what;
    DWORD id;
    LONG level;
    DWORD version, mode;
    bool structure;
    std::vector<StructField> fields;
    LONG result;
    DWORD error;
  };
  const Case cases[] = {
      {"id 0", 0, 18, 1, 0, true, {}, -1, 2},
      {"between the blocks", 100, 18, 1, 0, true, {}, -1, 2},
      {"above the high block", 270, 18, 1, 0, true, {}, -1, 2},
      {"not in this driver", 37, 18, 1, 0, true, {}, -1, 2},
      // The support maps follow the requested level; the level in force
      // finds no row.
      {"beyond the level's block", 50, 9, 1, 0, true, {}, -1, 100},
      // Below level 9 no code is kept; the map has 32 bytes.
      {"beyond the level's block, level 5", 40, 5, 1, 0, true, {}, -1, 0xFFFFFFFF},
      {"no handlers", 36, 18, 1, 0, true, {}, -1, 100},
      {"no structure", 9, 18, 1, 0, false, {}, -1, 5},
      {"newer under mode 2", 9, 18, 2, 2, true, {{4, 7}}, 1, 99},
      {"version 2 of paper below level 12", 7, 11, 2, 0, true, {{4, 11}}, -1, 7},
      {"value the model refuses", 9, 18, 1, 0, true, {{4, 5000}}, -1, 7},
      {"rules forbid duplex without the unit", 15, 18, 1, 0, true, {{4, 3}, {28, 1}}, -1, 7},
      {"n-up line the model does not list", 14, 18, 2, 0, true, {{4, 2}, {8, 7}, {28, 1}}, -1, 7},
      {"method 4 is never taken", 10, 18, 1, 0, true, {{4, 4}}, -1, 7},
      {"sub-code 248 on set", 50, 18, 1, 0, true, {{4, 248}}, -1, 12},
      // Item 724 has no keyword in this model: sub-code 254 is refused by
      // the value check.
      {"sub-code 254 without a keyword", 50, 18, 1, 0, true, {{4, 254}, {24, 1}}, -1, 7},
      {"a print area the model lacks", 27, 18, 1, 0, true, {{4, 9}}, -1, 7},
  };
  ItemSetValue(Ctx(), 10014, 0);  // no duplex unit for the rule case
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    VornApiLevelRecord record{sizeof record, c.level};
    ASSERT_EQ(VORNDrvInit(handle_, &record), 1);
    ApiSetLastError(handle_, 99);
    std::vector<BYTE> s = Structure(c.version, {});
    for (const StructField &f : c.fields) std::memcpy(s.data() + f.offset, &f.value, 4);
    const auto files = FilesUnder(Root(), false);
    const std::vector<BYTE> before = Buffer();
    BYTE map[64];
    std::memset(map, 0xEE, sizeof map);
    const LONG result = VORNDrvSetStatus(handle_, c.id, c.structure ? s.data() : nullptr, map, c.mode);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_TRUE(Buffer() == before);
    EXPECT_TRUE(FilesUnder(Root(), false) == files);
    // The map is written at the size of the level in force.
    const size_t bytes = c.level < 6 ? 32 : 64;
    EXPECT_EQ(Marked(map, bytes), std::vector<DWORD>{}) << "newer under mode 2 clears it too";
    if (bytes == 32) { EXPECT_EQ(map[32], 0xEE); }
  }
}

TEST_F(ApiSettingsTest, WithoutAMapTheSetStillApplies) {
  ItemSetValue(Ctx(), 37, 1);
  std::vector<BYTE> s = Structure(1, {{4, 2}});
  EXPECT_EQ(Set(9, s), 0);
  EXPECT_EQ(ItemGetValue(Ctx(), 12), 2u);
  // A successful set leaves no preset selected.
  EXPECT_EQ(ItemGetOptionId(Ctx(), 37), 118u);
}

TEST_F(ApiSettingsTest, RefusedVerifyRollsBackWithTheMapZero) {
  // Version 3 of page rotation under version mode 1 writes the rotation
  // mode; under mode 0 it writes nothing, and the verify finds the mode the
  // caller asked for missing.
  std::vector<BYTE> one = Structure(3, {{8, 1}});
  ASSERT_EQ(Set(28, one, nullptr, 1), 0) << VORNDrvGetLastError(handle_);
  ASSERT_EQ(ItemGetValue(Ctx(), 602), 1u);
  std::vector<BYTE> zero = Structure(3, {{8, 0}});
  const std::vector<BYTE> before = Buffer();
  BYTE map[64];
  std::memset(map, 0xEE, sizeof map);
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Set(28, zero, map, 0), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 7);
  EXPECT_TRUE(Buffer() == before);
  EXPECT_EQ(Marked(map), std::vector<DWORD>{});
  EXPECT_EQ(ItemGetValue(Ctx(), 602), 1u);
}

}  // namespace
}  // namespace vorntest
