// Covers, chapters and finishing details through the setting interface:
// the chapter operations over the chapter list, folding switched off by
// 255, the cover types and the refusals that change nothing.
#include "settings_fixture.h"

namespace vorntest {
namespace {

// Drives the settings for chapters, folding, back cover and margin details end to end: a structure
// is built from offset and value pairs, passed to Set, and the outcome is read back through Get or
// straight from the items. The constants are item numbers behind those settings. Items a case
// needs are written first and followed by StoreAreas before the set. Rows of a table share one
// handle, so what one set stores is where the next begins.
constexpr WORD kDuplex = 58, kBackCover = 66, kBackCoverType = 126, kChapters = 69, kChapterCount = 1016;
constexpr WORD kMargin = 67, kEdgeCorner = 537, kCreepInside = 691;
constexpr WORD kFolding = 543, kFoldType = 693;

class CoverSettingsTest : public ApiSettingsTest {
 protected:
  // The printer keeps room for ten chapters on two trays (the limits'
  // items are stored with the others).
  void SetUp() override {
    ApiSettingsTest::SetUp();
    ItemSetValue(Ctx(), 1014, 10);
    ItemSetValue(Ctx(), 1015, 2);
    StoreAreas();
  }
  // Fills the structure of setting 67 and sets it. Offset 12 is left out, as it is where a get
  // reports the chapter count. The end page at 36 is written for version 1 too, although that
  // version's structure is only 36 bytes long, which lets a test show that it is not read.
  LONG Chapter(DWORD version, DWORD on, DWORD op, DWORD number, DWORD page, DWORD kind, DWORD tray = 1,
               DWORD print = 0, DWORD end = 0) {
    std::vector<BYTE> in = Structure(version, {{4, on}, {8, op}, {16, number}, {20, page}, {24, kind}, {28, tray},
                                               {32, print}, {36, end}});
    return Set(67, in);
  }
  // Number 0 is accepted even with an empty list and serves for the totals; chapters count from 1.
  // The result of the get goes to last_, so check it before the next Describe.
  std::vector<BYTE> Describe(DWORD version, DWORD number) {
    std::vector<BYTE> out = Structure(version, {{16, number}});
    last_ = Get(67, out, version);
    return out;
  }
  LONG last_ = 0;
};

TEST_F(CoverSettingsTest, ChapterOperations) {
  ItemSetValue(Ctx(), kDuplex, 1);
  StoreAreas();
  // Switching chapters on while there is none leaves them off.
  EXPECT_EQ(Chapter(2, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(ItemGetValue(Ctx(), kChapters), 0u);
  struct Step {
    const char *what;
    DWORD version, on, op, number, page, kind, tray, print, end;
    LONG result;
    DWORD error, count, chaptersOn;
  };
  // The rows build on one another, since nothing resets the list: two adds bring the count to 2,
  // six refusals keep it there, switching off keeps both chapters, and the single deletes go from
  // 2 to 1 to 0. Moving a row changes what the later ones must expect.
  const Step steps[] = {
      {"add page 5, kind 0", 1, 1, 1, 0, 5, 0, 1, 1, 0, 0, 99, 1, 1},
      {"add a range 10-12", 2, 1, 1, 0, 10, 3, 1, 0, 12, 0, 99, 2, 1},
      {"range ending before it starts", 2, 1, 1, 0, 20, 3, 1, 0, 19, -1, 7, 2, 1},
      {"page 0", 2, 1, 1, 0, 0, 1, 1, 0, 0, -1, 7, 2, 1},
      {"page 30001", 2, 1, 1, 0, 30001, 1, 1, 0, 0, -1, 7, 2, 1},
      {"kind 2", 2, 1, 1, 0, 7, 2, 1, 0, 0, -1, 7, 2, 1},
      {"print choice 3", 2, 1, 1, 0, 7, 0, 1, 3, 0, -1, 7, 2, 1},
      {"delete chapter 3 of 2", 2, 1, 2, 3, 0, 0, 0, 0, 0, -1, 7, 2, 1},
      {"switch off", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 2, 0},
      {"switch on again", 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 99, 2, 1},
      {"delete chapter 1", 2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 99, 1, 1},
      {"delete the only chapter: chapters off", 2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 99, 0, 0},
      {"add one more", 2, 1, 1, 0, 3, 1, 0, 0, 0, 0, 99, 1, 1},
      {"delete all", 2, 1, 3, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0},
      {"unknown operation", 2, 1, 4, 0, 0, 0, 0, 0, 0, -1, 7, 0, 0},
      {"on value 2", 2, 2, 0, 0, 0, 0, 0, 0, 0, -1, 7, 0, 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    // A successful set leaves the code alone, so 99 afterwards means that no refusal was stored.
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Chapter(s.version, s.on, s.op, s.number, s.page, s.kind, s.tray, s.print, s.end), s.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), s.error);
    std::vector<BYTE> out = Describe(2, 0);
    EXPECT_EQ(last_, 40);
    EXPECT_EQ(At(out, 12), s.count);
    EXPECT_EQ(At(out, 4), s.chaptersOn);
  }
}

TEST_F(CoverSettingsTest, ChapterDescriptionsAndLevels) {
  ItemSetValue(Ctx(), kDuplex, 1);
  StoreAreas();
  ASSERT_EQ(Chapter(2, 1, 1, 0, 4, 0, 1, 2), 0) << VORNDrvGetLastError(handle_);
  ASSERT_EQ(Chapter(2, 1, 1, 0, 9, 3, 1, 0, 11), 0) << VORNDrvGetLastError(handle_);
  // Version 1 has no end page: one below the start page is not read, and
  // the range is the single start page.
  ASSERT_EQ(Chapter(1, 1, 1, 0, 15, 3, 1, 0, 2), 0) << VORNDrvGetLastError(handle_);
  // The version 1 call passed end page 2. Had it been read, the range 15 to 2 would have been
  // refused as one ending before it starts; instead the end is stored as 15.
  EXPECT_EQ(At(Describe(2, 3), 36), 15u);
  std::vector<BYTE> first = Describe(2, 1);
  EXPECT_EQ(last_, 40);
  EXPECT_EQ(At(first, 20), 4u);
  EXPECT_EQ(At(first, 24), 0u);
  EXPECT_EQ(At(first, 32), 2u);
  std::vector<BYTE> range = Describe(2, 2);
  EXPECT_EQ(At(range, 20), 9u);
  EXPECT_EQ(At(range, 24), 3u);
  EXPECT_EQ(At(range, 36), 11u);
  // Version 1 leaves the end page as the caller passed it.
  std::vector<BYTE> old = Structure(1, {{16, 2}, {36, 77}});
  EXPECT_EQ(Get(67, old, 1), 36);
  EXPECT_EQ(At(old, 36), 77u);
  ApiSetLastError(handle_, 99);
  Describe(2, 4);
  EXPECT_EQ(last_, -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 7);
  // Version 2 and kind 3 below level 15.
  VornApiLevelRecord record{sizeof record, 14};
  VORNDrvInit(handle_, &record);
  Describe(2, 1);
  EXPECT_EQ(last_, -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 6);
  const std::vector<BYTE> before = Buffer();
  EXPECT_EQ(Chapter(2, 1, 1, 0, 20, 1), -1);
  // Version 1 with kind 3 was accepted for page 15 above, so here it is level 14 that stands in
  // the way.
  EXPECT_EQ(Chapter(1, 1, 1, 0, 20, 3), -1);
  EXPECT_EQ(Buffer(), before);
}

TEST_F(CoverSettingsTest, PrintChoiceTwoNeedsDuplex) {
  ItemSetValue(Ctx(), kDuplex, 0);
  StoreAreas();
  const std::vector<BYTE> before = Buffer();
  // ChapterDescriptionsAndLevels makes the same call with duplex on and gets 0, so code 15 here is
  // down to duplex.
  EXPECT_EQ(Chapter(2, 1, 1, 0, 4, 0, 1, 2), -1);
  EXPECT_EQ(VORNDrvGetLastError(handle_), 15);
  EXPECT_EQ(Buffer(), before);
}

TEST_F(CoverSettingsTest, FoldingOffBy255ReadsNothingElse) {
  std::vector<BYTE> on = Structure(1, {{4, 1}});
  ASSERT_EQ(Set(79, on), 0) << VORNDrvGetLastError(handle_);
  EXPECT_EQ(ItemGetValue(Ctx(), kFolding), 1u);
  EXPECT_EQ(ItemGetValue(Ctx(), kFoldType), 1u);
  // Garbage in the other fields does not matter when folding goes off.
  std::vector<BYTE> off = Structure(1, {{4, 255}, {8, 0xDEAD}, {12, 0xFF}});
  EXPECT_EQ(Set(79, off), 0);
  EXPECT_EQ(ItemGetValue(Ctx(), kFolding), 0u);
  EXPECT_EQ(ItemGetValue(Ctx(), kFoldType), 1u);
  std::vector<BYTE> out = Structure(1, {{8, 5}});
  EXPECT_EQ(Get(79, out, 1), 32);
  EXPECT_EQ(At(out, 4), 255u);
  // The get clears this field while folding is off; the 5 put in above shows that it was written.
  EXPECT_EQ(At(out, 8), 0u);
  const std::vector<BYTE> before = Buffer();
  std::vector<BYTE> bad = Structure(1, {{4, 9}});
  EXPECT_EQ(Set(79, bad), -1);
  EXPECT_EQ(Buffer(), before);
}

TEST_F(CoverSettingsTest, BackCoverTypesAndTheirGets) {
  struct Case {
    const char *what;
    DWORD duplex, value, tray;
    LONG result;
    DWORD error, on, type;
  };
  // The refused type 3 still finds type 2 from the row before, and off clears the switch but not
  // the type. Value 4 runs with duplex on, so its code is the 7 for a bad value and cannot be the
  // 15 for missing duplex.
  const Case cases[] = {
      {"type 0", 0, 1, 1, 0, 99, 1, 0},
      {"type 2", 0, 2, 1, 0, 99, 1, 2},
      {"type 3 without duplex", 0, 3, 1, -1, 15, 1, 2},
      {"off", 0, 0, 1, 0, 99, 0, 2},
      {"value 4", 1, 4, 1, -1, 7, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(Ctx(), kDuplex, c.duplex);
    StoreAreas();
    std::vector<BYTE> in = Structure(1, {{4, c.value}, {8, c.tray}});
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(64, in), c.result);
    EXPECT_EQ(DWORD(VORNDrvGetLastError(handle_)), c.error);
    EXPECT_EQ(ItemGetValue(Ctx(), kBackCover), c.on);
    EXPECT_EQ(ItemGetValue(Ctx(), kBackCoverType), c.type);
  }
  // A stored type the interface has no value for leaves offset 4 alone.
  ItemSetValue(Ctx(), kBackCover, 1);
  ItemSetValue(Ctx(), kBackCoverType, 1);
  std::vector<BYTE> out = Structure(1, {{4, 42}});
  EXPECT_EQ(Get(64, out, 1), 32);
  EXPECT_EQ(At(out, 4), 42u);
}

TEST_F(CoverSettingsTest, MarginDetailsSwitchTheMarginFunctionOn) {
  struct Case {
    const char *what;
    DWORD id;
    std::initializer_list<StructField> set;
    DWORD marginAfter;
  };
  const Case cases[] = {
      {"edge corner off: margin untouched", 68, {{4, 1}, {28, 0}}, 0},
      {"edge corner on", 68, {{4, 1}, {28, 1}}, 1},
      {"overlap", 69, {{4, 1}}, 1},
      {"crop marks", 70, {{4, 1}, {8, 1}}, 1},
      {"creep margins", 71, {{4, 50}, {8, 20}}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset a row after the second would find the function already on and prove
    // nothing.
    ItemSetValue(Ctx(), kMargin, 0);
    StoreAreas();
    std::vector<BYTE> in = Structure(1, c.set);
    EXPECT_EQ(Set(c.id, in), 0) << VORNDrvGetLastError(handle_);
    EXPECT_EQ(ItemGetValue(Ctx(), kMargin), c.marginAfter);
  }
  EXPECT_EQ(ItemGetValue(Ctx(), kEdgeCorner), 1u);
  std::vector<BYTE> creep = Structure(1, {});
  EXPECT_EQ(Get(71, creep, 1), 32);
  EXPECT_EQ(At(creep, 4), 50u);
  EXPECT_EQ(At(creep, 8), 20u);
  // With the margin function off the creep margins read 0, whatever the
  // items hold.
  ItemSetValue(Ctx(), kMargin, 0);
  // The item still holds its margin, so the zeros read next come from the switch. The structure
  // also still carries 50 and 20 from the get before, so the zeros must have been written.
  EXPECT_NE(ItemGetValue(Ctx(), kCreepInside), 0u);
  EXPECT_EQ(Get(71, creep, 1), 32);
  EXPECT_EQ(At(creep, 4), 0u);
  EXPECT_EQ(At(creep, 8), 0u);
  // Below level 15 the set core refuses crop marks and creep margins.
  VornApiLevelRecord record{sizeof record, 14};
  VORNDrvInit(handle_, &record);
  for (DWORD id : {70u, 71u}) {
    std::vector<BYTE> in = Structure(1, {{4, 1}});
    EXPECT_EQ(Set(id, in), -1) << id;
    EXPECT_EQ(VORNDrvGetLastError(handle_), 2) << id;
  }
}

}  // namespace
}  // namespace vorntest
