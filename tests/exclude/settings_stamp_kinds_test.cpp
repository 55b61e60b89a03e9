// The application's pattern stamp (kind 128) and stamps printed in the
// second colour of a printer with the red toner unit: what each needs, what
// the slot keeps, and what a refusal leaves.
#include <string>

#include "settings_fixture.h"

namespace vorntest {
namespace {

constexpr WORD kItemStampKind = 117, kItemRedTonerUnit = 10106;
constexpr DWORD kPattern = 128;

class StampKindsTest : public ApiSettingsTest {
 protected:
  LONG LastError() const { return VORNDrvGetLastError(handle_); }
  // A pattern stamp with a text, each field valid and none at its default.
  static std::vector<BYTE> PatternStamp(DWORD version) {
    std::vector<BYTE> s = Structure(version, {{4, kPattern}, {8, 0},    {12, 1},   {16, 0},   {20, 1},   {24, 2},
                                              {28, 4},       {32, 60},  {36, 48},  {40, 30},  {372, 120}, {376, 2},
                                              {380, 3},      {384, 5},  {388, 40}, {392, 1},  {396, 1},  {400, 2}},
                                    420);
    PutText(s, 44, "DRAFT");
    PutText(s, 77, "Arial");
    PutText(s, 109, "tiles.dat");
    return s;
  }
  static std::vector<BYTE> TextStamp(DWORD version, DWORD colour, DWORD twoPlane) {
    std::vector<BYTE> s = Structure(
        version, {{4, 1}, {12, 1}, {20, 1}, {24, 2}, {28, colour}, {32, 60}, {36, 48}, {412, twoPlane}}, 420);
    PutText(s, 44, "COPY");
    PutText(s, 77, "Arial");
    return s;
  }
};

TEST_F(StampKindsTest, PatternStampNeedsTheFeatureBitAndVersion2) {
  std::vector<BYTE> in = PatternStamp(2);
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Set(16, in), -1);  // the shipped feature word leaves pattern stamps out
  EXPECT_EQ(LastError(), 7);
  SetApiKey(u"VORNAPIFunc1", u"1");
  LONG kinds[4] = {};
  ASSERT_EQ(VORNDrvGetCaps(handle_, 30, kinds), 4);
  EXPECT_EQ(kinds[3], LONG(kPattern));
  std::vector<BYTE> first = PatternStamp(1);
  EXPECT_EQ(Set(16, first), -1);  // version 1 has no pattern fields
  ItemSetValue(Ctx(), kItemStampKind, 2);
  StoreAreas();
  ASSERT_EQ(Set(16, in), 0) << "error " << LastError();
  EXPECT_EQ(ItemGetValue(Ctx(), kItemStampKind), 2u);  // the settings in force keep their kind

  std::vector<BYTE> out = Structure(2, {{404, 7}, {408, 7}}, 420);
  ASSERT_EQ(Get(16, out, 2), 412);
  const DWORD expect[][2] = {{4, 128},   {8, 0},    {12, 1},   {16, 0},   {20, 1},   {24, 2},   {28, 4},
                             {32, 60},   {36, 48},  {40, 30},  {372, 120}, {376, 2},  {380, 3},  {384, 5},
                             {388, 40},  {392, 1},  {396, 1},  {400, 2},  {404, 0},  {408, 0}};
  for (const auto &f : expect) EXPECT_EQ(At(out, f[0]), f[1]) << "offset " << f[0];
  EXPECT_EQ(TextAt(out, 44), "DRAFT");
  EXPECT_EQ(TextAt(out, 77), "Arial");
  EXPECT_EQ(TextAt(out, 109), "tiles.dat");
  // A version-1 structure cannot describe it.
  std::vector<BYTE> old = Structure(1, {}, 420);
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Get(16, old, 1), -1);
  EXPECT_EQ(LastError(), 6);
}

TEST_F(StampKindsTest, PatternStampChecksThatRefuse) {
  SetApiKey(u"VORNAPIFunc1", u"1");
  std::vector<BYTE> kept = PatternStamp(2);
  ASSERT_EQ(Set(16, kept), 0) << "error " << LastError();
  struct Case {
    const char *what;
    std::initializer_list<StructField> change;
    std::string file;
  };
  const Case cases[] = {
      {"a text colour other than 0, 4 and 5", {{28, 1}}, "tiles.dat"},
      {"a line pitch of 1000", {{372, 1000}}, "tiles.dat"},
      {"a tile colour the table lacks", {{384, 7}}, "tiles.dat"},
      {"a tile density above 100", {{388, 101}}, "tiles.dat"},
      {"a hidden pattern the model lacks", {{400, 4}}, "tiles.dat"},
      {"a corner position with an angle", {{8, 4}}, "tiles.dat"},
      {"a file name of 33 characters", {}, std::string(33, 'f')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = PatternStamp(2);
    for (const StructField &f : c.change) std::memcpy(in.data() + f.offset, &f.value, 4);
    std::memset(in.data() + 109, 0, 260);
    PutText(in, 109, c.file);
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(16, in), -1);
    EXPECT_EQ(LastError(), 7);
    std::vector<BYTE> out = Structure(2, {}, 420);
    ASSERT_EQ(Get(16, out, 2), 412);
    EXPECT_EQ(At(out, 372), 120u);  // the slot keeps the last definition
    EXPECT_EQ(TextAt(out, 109), "tiles.dat");
  }
  // Without a text only the hidden pattern and the file are read: a text
  // colour or pitch out of range does not matter.
  std::vector<BYTE> bare = Structure(2, {{4, kPattern}, {28, 1}, {372, 5000}, {400, 3}}, 420);
  PutText(bare, 109, std::string(32, 'f'));
  ASSERT_EQ(Set(16, bare), 0) << "error " << LastError();
  std::vector<BYTE> out = Structure(2, {}, 420);
  ASSERT_EQ(Get(16, out, 2), 412);
  EXPECT_EQ(At(out, 4), kPattern);
  EXPECT_EQ(At(out, 28), 0u);
  EXPECT_EQ(At(out, 372), 0u);
  EXPECT_EQ(At(out, 400), 3u);
  EXPECT_EQ(TextAt(out, 44), "");
  EXPECT_EQ(TextAt(out, 109), std::string(32, 'f'));
}

TEST_F(StampKindsTest, TheRedTonerUnitPrintsStampsInTheSecondColour) {
  // Without the unit no stamp kind prints on two planes, and a text stamp
  // keeps its colour.
  EXPECT_EQ(VORNDrvGetCaps(handle_, 77, nullptr), 0);
  std::vector<BYTE> plain = TextStamp(3, 3, 1);
  ASSERT_EQ(Set(16, plain), 0) << "error " << LastError();
  EXPECT_EQ(At(plain, 28), 3u);
  std::vector<BYTE> out = Structure(3, {}, 420);
  ASSERT_EQ(Get(16, out, 3), 420);
  EXPECT_EQ(At(out, 28), 3u);
  EXPECT_EQ(At(out, 412), 0u);

  ItemSetValue(Ctx(), kItemRedTonerUnit, 1);
  LONG kinds[2] = {};
  ASSERT_EQ(VORNDrvGetCaps(handle_, 77, kinds), 2);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 2);
  struct Case {
    const char *what;
    DWORD version, colour, twoPlane;
    LONG result;
    DWORD colourAfter;  // in the caller's structure and in the slot
    DWORD twoPlaneAfter;
  };
  const Case cases[] = {
      {"second colour on: the colour code is the plane's", 3, 3, 1, 0, 0, 1},
      {"second colour off: still the plane's colour", 3, 5, 0, 0, 0, 0},
      {"two-plane neither 0 nor 1", 3, 3, 2, -1, 0, 0},
      // Version 2 knows no second colour: the code is checked and kept.
      {"version 2", 2, 3, 1, 0, 3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = TextStamp(c.version, c.colour, c.twoPlane);
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(16, in), c.result) << "error " << LastError();
    if (c.result == 0) { EXPECT_EQ(At(in, 28), c.colourAfter); }
    std::vector<BYTE> got = Structure(3, {}, 420);
    ASSERT_EQ(Get(16, got, 3), 420);
    EXPECT_EQ(At(got, 28), c.colourAfter);
    EXPECT_EQ(At(got, 412), c.twoPlaneAfter);
  }
}

}  // namespace
}  // namespace vorntest
