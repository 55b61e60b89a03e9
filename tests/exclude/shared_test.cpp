// The routines the capability and setting handlers share: tables, option
// lists, companions, settings copies and the paper, file and
// terminal-server steps.
#include <functional>

#include "api_fixture.h"
#include "exclude/api_shared.h"
#include "plat/files.h"
#include "plat/fonts.h"
#include "plat/handles.h"
#include "settings/item_store.h"
#include "settings/state_flags.h"

namespace vorntest {
namespace {

// Each lookup is tried with keys the table has and, where it matters, one it lacks: the switch
// lookup answers 0 for a missing key, the colour lookup null. The row pointer is an optional
// second result, so null may be passed for it.
TEST(ApiSharedTables, Lookups) {
  const ApiFunctionSwitchRow *row = nullptr;
  EXPECT_EQ(ApiFunctionSwitchFind(12, &row), 65u);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->extra, 3u);
  EXPECT_EQ(ApiFunctionSwitchFind(79, nullptr), 543u);
  EXPECT_EQ(ApiFunctionSwitchFind(16, nullptr), 0u);
  int count = 0;
  const DWORD *values = ApiCapability30Values(&count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(values[3], 128u);
  const ApiStampColorRow *color = ApiStampColorFind(6);
  ASSERT_NE(color, nullptr);
  // Only the sum is checked: 510 is 2 × 255, as two full channels and an empty one give.
  EXPECT_EQ(color->red + color->green + color->blue, 510);
  EXPECT_EQ(ApiStampColorFind(7), nullptr);
  const LONG *trays = ApiTraySourceTable(&count);
  ASSERT_EQ(count, 32);
  // Pairs of slot and expected source. Slots 7 and 31 hold 0, and the count has to be asserted
  // first because slot 31 is the last of the 32.
  const std::pair<int, LONG> slots[] = {{0, 1}, {6, 263}, {7, 0}, {13, 298}, {19, 290}, {25, 11}, {27, 4}, {29, 286}, {31, 0}};
  for (auto [slot, source] : slots) EXPECT_EQ(trays[slot], source) << slot;
  // The four answers are added up: 1 and 3 lie at the ends of the range and count one each, 0 and
  // 4 lie just outside and count nothing.
  EXPECT_EQ(ApiIsTypeOneToThree(0) + ApiIsTypeOneToThree(1) + ApiIsTypeOneToThree(3) + ApiIsTypeOneToThree(4), 2);
}

// Gives each test an enabled handle. The assertion in SetUp is fatal, so a test body does not run
// with handle 0.
class ApiSharedTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    handle_ = Enable();
    ASSERT_NE(handle_, 0u);
  }
  DriverContext *Ctx() { return Context(handle_); }
  DrvApiHandle handle_ = 0;
};

// The companion depends on two stored items, 128 (adjust mode) and 129 (object), so both are
// written before each call. With mode 1, item 138 answers 990 for object 0 and 992 for object 2;
// with mode 0 it answers itself, and so does item 150 even with mode 1.
TEST_F(ApiSharedTest, QualityCompanionFollowsAdjustMode) {
  struct Case {
    ULONG_PTR adjustMode, object;
    WORD item, answer;
  };
  const Case cases[] = {{1, 2, 138, 992}, {1, 0, 138, 990}, {1, 1, 163, 1088}, {0, 2, 138, 138}, {1, 2, 150, 150}};
  for (const Case &c : cases) {
    ItemSetValue(Ctx(), 128, c.adjustMode);
    ItemSetValue(Ctx(), 129, c.object);
    EXPECT_EQ(ApiQualityCompanion(Ctx(), c.item), c.answer) << c.item << " " << c.adjustMode << " " << c.object;
  }
}

TEST_F(ApiSharedTest, LoadShareOptionLists) {
  SHORT values[8] = {};
  // A null buffer only asks for the count, which the caller needs to size its array; the second
  // call fills it.
  ASSERT_EQ(ApiOptionValuesAll(Ctx(), nullptr, 227), 6);
  ASSERT_EQ(ApiOptionValuesAll(Ctx(), values, 227), 6);
  const SHORT expected[] = {0, 1, 2, 16, 17, 18};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], expected[i]) << i;
  EXPECT_EQ(ApiOptionIdForValue(Ctx(), 227, 17), 2673);
  // 5 falls in the gap between the runs 0 to 2 and 16 to 18, so no option has it and the id is 0.
  EXPECT_EQ(ApiOptionIdForValue(Ctx(), 227, 5), 0);
  // Six slots of 64 characters laid end to end: name i starts at i × 64. The filler shows whether
  // a slot was written.
  std::vector<char16_t> names(6 * 64, u'#');
  EXPECT_EQ(ApiOptionNamesAll(Ctx(), names.data(), 64, 227), 6);
  for (int i = 0; i < 6; ++i) EXPECT_NE(names[size_t(i) * 64], u'#') << i;  // each slot written
  // An unknown item gives -1 here, which keeps it apart from a count.
  EXPECT_EQ(ApiOptionValuesAll(Ctx(), values, 9999), -1);
}

// Each saved copy is handed to one restore call and not used afterwards. The last argument decides
// whether the saved bytes go back into the settings or the present ones stay.
TEST_F(ApiSharedTest, CopiesComeBackOnlyWhenAsked) {
  BYTE *copy = ApiSaveDevmodeCopy(Ctx());
  ASSERT_NE(copy, nullptr);
  const BYTE kept = Ctx()->settings[100];
  // Adding one changes the byte whatever it held, since 255 wraps to 0; otherwise the restore
  // could not be told from doing nothing.
  Ctx()->settings[100] = BYTE(kept + 1);
  ApiRestoreDevmodeCopy(Ctx(), copy, TRUE);
  EXPECT_EQ(Ctx()->settings[100], kept);
  copy = ApiSaveWorkSettings(Ctx());
  ASSERT_NE(copy, nullptr);
  Ctx()->settings[DmSettingsBufferSize() - 1] ^= 0xFF;
  const BYTE changed = Ctx()->settings[DmSettingsBufferSize() - 1];
  ApiRestoreWorkSettings(Ctx(), copy, FALSE);
  EXPECT_EQ(Ctx()->settings[DmSettingsBufferSize() - 1], changed);
  ApiRestoreDevmodeCopy(Ctx(), nullptr, TRUE);  // nothing for none
}

TEST_F(ApiSharedTest, CustomPaperFromTheStructure) {
  // The structure's numbers are little-endian, at offsets 4 (paper), 8 (width) and 12 (length):
  // the bytes DC 05 make 0x05DC, which is 1500.
  BYTE structure[16] = {};
  structure[4] = 0x00;
  structure[5] = 0x01;  // 256
  structure[8] = 0xDC;
  structure[9] = 0x05;  // 1500
  structure[12] = 0xC4;
  structure[13] = 0x09;  // 2500
  auto *dm = reinterpret_cast<DEVMODEW *>(Ctx()->settings);
  // The paper-size bit is set first so that its clearing can be seen. Of the mask 0xE, only length
  // (0x4) and width (0x8) may remain, giving 0xC: the devmode then describes the sheet by its
  // measures and not by a standard size.
  dm->dmFields |= 0x2;
  ApiApplyCustomPaper(Ctx(), structure);
  EXPECT_EQ(ItemGetValue(Ctx(), 8), 256u);
  EXPECT_EQ(dm->dmPaperWidth, 1500);
  EXPECT_EQ(dm->dmPaperLength, 2500);
  EXPECT_EQ(dm->dmFields & 0xE, 0xCu);
}

// Both conditions are needed, and each is taken away alone: 16 is refused while item 67 is on, and
// 14 is refused once it is off.
TEST_F(ApiSharedTest, MarginResetNeedsSettings14Or15WithMarginsOn) {
  ItemSetValue(Ctx(), 67, 1);
  EXPECT_EQ(ApiMarginResetNeeded(Ctx(), 14, nullptr), 1);
  EXPECT_EQ(ApiMarginResetNeeded(Ctx(), 15, nullptr), 1);
  EXPECT_EQ(ApiMarginResetNeeded(Ctx(), 16, nullptr), 0);
  ItemSetValue(Ctx(), 67, 0);
  EXPECT_EQ(ApiMarginResetNeeded(Ctx(), 14, nullptr), 0);
}

TEST_F(ApiSharedTest, TerminalServerTests) {
  struct Case {
    DWORD server, admin;
    int onServer, noAdmin;
  };
  // The second answer needs the server flag as well as a missing admin flag: with both flags 0 it
  // stays 0, because the context is not on a terminal server.
  for (const Case &c : {Case{0, 0, 0, 0}, Case{1, 1, 1, 0}, Case{1, 0, 1, 1}}) {
    DmSetTerminalServerFlag(Ctx(), c.server);
    DmSetAdminFlag(Ctx(), c.admin);
    EXPECT_EQ(ApiOnTerminalServer(Ctx()), c.onServer);
    EXPECT_EQ(ApiOnTerminalServerNoAdmin(Ctx()), c.noAdmin);
  }
}

TEST_F(ApiSharedTest, OverlayPathsAndFileKinds) {
  // The first path needs an existing folder, so that only the file is probed. The later paths name
  // folders this test does not create: one missing level is made for the probe and removed again,
  // two missing levels are refused.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\ov", nullptr));
  char full[260] = {};
  EXPECT_EQ(ApiPrepareOverlayPath("C:\\ov\\a.ovl", full), 1);
  EXPECT_STREQ(full, "C:\\ov\\a.ovl");
  EXPECT_EQ(GetFileAttributesW(u"C:\\ov\\a.ovl"), INVALID_FILE_ATTRIBUTES);  // probed, not left
  EXPECT_EQ(ApiPrepareOverlayPath("C:\\new\\b.ovl", nullptr), 1);
  EXPECT_EQ(GetFileAttributesW(u"C:\\new"), INVALID_FILE_ATTRIBUTES);  // the folder goes again
  EXPECT_EQ(ApiPrepareOverlayPath("C:\\x\\y\\c.ovl", nullptr), 0);
  EXPECT_EQ(ApiPrepareOverlayPath("c.ovl", nullptr), 0);

  // The file stays empty, so kind 3 is accepted here without any content. It is opened with no
  // sharing and must be closed before the checks, or another open of it would fail.
  HANDLE f = CreateFileW(u"C:\\ov\\set.QPO", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  EXPECT_EQ(ApiFileKindValid(Ctx(), 3, "C:\\ov\\set.QPO"), 1);
  EXPECT_EQ(ApiFileKindValid(Ctx(), 3, "C:\\ov\\none.qpo"), 0);
  EXPECT_EQ(ApiFileKindValid(Ctx(), 3, "ov\\set.QPO"), 0);  // not absolute
  EXPECT_EQ(ApiFileKindValid(Ctx(), 2, "C:\\ov\\set.QPO"), 0);  // not a bitmap
  EXPECT_EQ(ApiFileKindValid(Ctx(), 4, "C:\\ov\\set.QPO"), 0);
}

// The model's rules as the availability tests read them: the duplex
// switch is disabled without its unit (second condition), punching hidden
// without a punching unit (first condition), tray 3 without the bank, and
// labels disabled while printing on both sides.
TEST_F(ApiSharedTest, AvailabilityFollowsTheInstalledOptions) {
  struct Case {
    const char *what;
    // The call is stored and not its answer, so that one table can be evaluated afresh in each of
    // the three states.
    std::function<int()> call;
    int bare;       // nothing installed, one-sided
    int equipped;   // duplex unit, finisher with punching and bank
    int twoSided;   // equipped and printing on both sides
  };
  DriverContext *c = Ctx();
  // The last argument of the availability calls is a mask of the rules to ask: 0x1 the first, 0x2
  // the second, 0x3 both, 0 none. The duplex switch without its unit therefore answers 1 for 0x1
  // and 0 for 0x2. It still counts as offered then, whereas punching, which fails its first rule,
  // does not.
  const Case cases[] = {
      {"duplex, first rule", [c] { return ItemAvailable(c, 58, 0, 0x1); }, 1, 1, 1},
      {"duplex, second rule", [c] { return ItemAvailable(c, 58, 0, 0x2); }, 0, 1, 1},
      {"duplex, no rule asked", [c] { return ItemAvailable(c, 58, 0, 0); }, 1, 1, 1},
      {"punch, first rule", [c] { return ItemAvailable(c, 62, 0, 0x1); }, 0, 1, 1},
      {"tray 3", [c] { return ItemAvailable(c, 13, 6404, 0x1); }, 0, 1, 1},
      {"tray 1", [c] { return ItemAvailable(c, 13, 6402, 0x3); }, 1, 1, 1},
      {"labels, second rule", [c] { return ItemAvailable(c, 54, 3103, 0x2); }, 1, 1, 0},
      {"labels, first rule", [c] { return ItemAvailable(c, 54, 3103, 0x1); }, 1, 1, 1},
      {"item without keyword", [c] { return ItemAvailable(c, 9999, 0, 0); }, 0, 0, 0},
      {"duplex offered", [c] { return ApiItemOffered(c, 58); }, 1, 1, 1},
      {"punch offered", [c] { return ApiItemOffered(c, 62); }, 0, 1, 1},
      {"duplex on its page", [c] { return ApiItemOfferedInGroup(c, 58, 1003); }, 1, 1, 1},
      {"duplex on another page", [c] { return ApiItemOfferedInGroup(c, 58, 1004); }, 0, 0, 0},
      {"no page", [c] { return ApiItemOfferedInGroup(c, 58, 0); }, 0, 0, 0},
      {"duplex control, second rule", [c] { return ApiGroupOptionAvailable(c, 1003, 3307, 0x2); }, 0, 1, 1},
      {"duplex control, no rule", [c] { return ApiGroupOptionAvailable(c, 1003, 3307, 0); }, 1, 1, 1},
      {"punch control, first rule", [c] { return ApiGroupOptionAvailable(c, 1004, 3324, 0x1); }, 0, 1, 1},
      {"control not on the page", [c] { return ApiGroupOptionAvailable(c, 1004, 3307, 0); }, 0, 0, 0},
  };
  // Writes all three units in both directions, so the bare column does not rely on what the model
  // starts with.
  auto install = [c](ULONG_PTR on) {
    for (WORD unit : {WORD(10014), WORD(10091), WORD(10020)}) ItemSetValue(c, unit, on);  // duplex, punch, bank
  };
  for (int column = 0; column < 3; ++column) {
    install(column > 0);
    // Item 58 is the duplex switch itself. It is on only in the last column, where the labels'
    // second rule turns from 1 to 0 while the equipment stays the same.
    ItemSetValue(c, 58, column == 2);
    for (const Case &k : cases) {
      const int expected = column == 0 ? k.bare : column == 1 ? k.equipped : k.twoSided;
      EXPECT_EQ(k.call(), expected) << k.what << ", column " << column;
    }
  }
}

// The reverse of reading an option's number: 6402, 6404 and 3103 are the option ids the
// availability test uses for tray 1, tray 3 and labels. An unknown number and an unknown item both
// give 0.
TEST_F(ApiSharedTest, OptionIdForAnApiNumber) {
  // The paper source's rows carry the API numbers of the sources.
  EXPECT_EQ(ApiOptionIdForValue(Ctx(), 13, 1), 6402);
  EXPECT_EQ(ApiOptionIdForValue(Ctx(), 13, 2), 6404);
  EXPECT_EQ(ApiOptionIdForValue(Ctx(), 54, 262), 3103);
  EXPECT_EQ(ApiOptionIdForValue(Ctx(), 54, 9999), 0);
  EXPECT_EQ(ApiOptionIdForValue(Ctx(), 9999, 1), 0);  // no governing node
}

TEST_F(ApiSharedTest, FontCheckFindsTrueTypeFamiliesByTheirExactName) {
  // This has to come before the save below, which replaces the machine's font list; the same name
  // is expected to be missing afterwards.
  EXPECT_EQ(ApiFontInstalled(Ctx(), "Arial"), 1);  // the machine's standard set
  // 31 characters is the longest face name, since the Windows field holds 32 with its terminator.
  const std::u16string face31(31, u'F');
  ASSERT_TRUE(plat::MachineFontsSave({{u"Vorn Sans", TRUETYPE_FONTTYPE, 0, 0},
                                      {u"Vorn Bitmap", RASTER_FONTTYPE, 0, 0},
                                      {u"Vorn Device", DEVICE_FONTTYPE | TRUETYPE_FONTTYPE, 0, 0},
                                      {u"@Vorn Gothic", TRUETYPE_FONTTYPE, 0, 0},
                                      {face31, TRUETYPE_FONTTYPE, 0, 0}}));
  const struct {
    const char *face;
    int installed;
  } cases[] = {
      {"Vorn Sans", 1},
      {"vorn sans", 0},     // the exact name only
      {"Vorn", 0},          // nor a part of one
      {"Vorn Bitmap", 0},   // not a TrueType family
      {"Vorn Device", 1},   // a TrueType family that the device also has
      {"@Vorn Gothic", 0},  // vertical faces are passed over
      {"Arial", 0},         // no longer installed
      {"", 0},
      {nullptr, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(ApiFontInstalled(Ctx(), c.face), c.installed) << (c.face ? c.face : "null");
  EXPECT_EQ(ApiFontInstalled(Ctx(), std::string(31, 'F').c_str()), 1);
  // 32 characters do not fit a face name, so no face is meant, even one
  // whose first 31 characters match.
  EXPECT_EQ(ApiFontInstalled(Ctx(), std::string(32, 'F').c_str()), 0);
}

}  // namespace
}  // namespace vorntest
