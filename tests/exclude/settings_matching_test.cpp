// Quality macros, toner economy and colour matching of the application
// interface on the model printer: which values each takes, what a refusal
// leaves, and the saved quality set behind the custom macro.
#include "settings_fixture.h"
#include "data/model_tables.h"
#include "settings/item_store.h"
#include "storage/saved_lists.h"

namespace vorntest {
namespace {

constexpr WORD kUseUserMacro = 176, kPrintMacro = 177, kBalanceMacro = 178, kUserPrintMacro = 179;
constexpr WORD kTonerSwitch = 68, kTonerLevel = 200, kBrightness = 138, kPrinterSide = 196;

class MatchingSettingsTest : public ApiSettingsTest {
 protected:
  void Macro(DWORD use, DWORD user) {
    ItemSetValue(Ctx(), kUseUserMacro, use);
    ItemSetValue(Ctx(), kUserPrintMacro, user);
    StoreAreas();
  }
  LONG LastError() const { return VORNDrvGetLastError(handle_); }
};

TEST_F(MatchingSettingsTest, UserMacroOnAndOff) {
  struct Case {
    const char *what;
    DWORD print, balance, user, on;
    LONG result;
    DWORD use, printAfter, balanceAfter, userAfter;  // items afterwards
  };
  const Case cases[] = {
      {"the custom set", 0, 0, 160, 1, 0, 1, 0, 17, 160},
      // The model offers saved sets 0-7; loading one the printer has not
      // saved leaves the quality as it is, and the macro is still taken.
      {"saved set 1, never saved", 0, 0, 33, 1, 0, 1, 0, 17, 33},
      {"a saved set past the eighth", 0, 0, 40, 1, -1, 0, 0, 17, 0},
      {"a user macro the model lacks", 0, 0, 7, 1, -1, 0, 0, 17, 0},
      {"off: draft print, 600 balance", 2, 17, 0, 0, 0, 0, 2, 17, 0},
      // The model's rules keep the 1200 balance from this state.
      {"off: a balance the rules refuse", 1, 18, 0, 0, -1, 0, 0, 17, 0},
      {"off: a print macro the model lacks", 5, 17, 0, 0, -1, 0, 0, 17, 0},
      {"off: a saved-set balance the model lacks", 1, 32, 0, 0, -1, 0, 0, 17, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(Ctx(), kPrintMacro, 0);
    ItemSetValue(Ctx(), kBalanceMacro, 17);
    Macro(0, 0);
    std::vector<BYTE> in = Structure(1, {{4, c.print}, {8, c.balance}, {12, c.user}, {28, c.on}});
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(262, in), c.result) << "error " << LastError();
    EXPECT_EQ(DWORD(LastError()), c.result == 0 ? 99u : 7u);
    EXPECT_EQ(ItemGetValue(Ctx(), kUseUserMacro), c.use);
    EXPECT_EQ(ItemGetValue(Ctx(), kPrintMacro), c.printAfter);
    EXPECT_EQ(ItemGetValue(Ctx(), kBalanceMacro), c.balanceAfter);
    if (c.result == 0 && c.on) { EXPECT_EQ(ItemGetValue(Ctx(), kUserPrintMacro), c.userAfter); }
    std::vector<BYTE> out = Structure(1, {});
    ASSERT_EQ(Get(262, out, 1), 32);
    EXPECT_EQ(At(out, 28), c.use);
    EXPECT_EQ(At(out, 8), c.balanceAfter);
  }
}

TEST_F(MatchingSettingsTest, TheCustomMacroSavesTheQualityInForceAsSet128) {
  // The file of quality set 128, in the printer's settings folder.
  const std::u16string ini = DriverIni(handle_);
  const std::u16string file = ini.substr(0, ini.find_last_of(u'\\') + 1) + u"quality128.rsy";
  WritePrivateProfileStringW(SectionName(handle_).c_str(), u"QualityList128", file.c_str(), ini.c_str());
  ItemSetValue(Ctx(), kBrightness, 7);
  StoreAreas();
  std::vector<BYTE> in = Structure(1, {{12, 160}, {28, 1}});
  ASSERT_EQ(Set(262, in), 0) << "error " << LastError();
  ItemSetValue(Ctx(), kBrightness, 0);
  PrinterLent lent(Ctx(), printer_);
  ASSERT_TRUE(QualityListLoad(Ctx(), 128));
  EXPECT_EQ(SHORT(ItemGetValue(Ctx(), kBrightness)), 7);
}

TEST_F(MatchingSettingsTest, SavedSetOneIsLoadedByMacro33) {
  // Quality set 1 holds brightness 5; the settings in force hold 0.
  const std::u16string ini = DriverIni(handle_);
  const std::u16string file = ini.substr(0, ini.find_last_of(u'\\') + 1) + u"quality1.rsy";
  WritePrivateProfileStringW(SectionName(handle_).c_str(), u"QualityList1", file.c_str(), ini.c_str());
  WritePrivateProfileStringW(SectionName(handle_).c_str(), u"QualityCount", u"2", ini.c_str());
  {
    PrinterLent lent(Ctx(), printer_);
    ItemSetValue(Ctx(), kBrightness, 5);
    ASSERT_TRUE(QualityListSave(Ctx(), 1));
  }
  ItemSetValue(Ctx(), kBrightness, 0);
  Macro(0, 0);
  std::vector<BYTE> in = Structure(1, {{12, 33}, {28, 1}});
  ASSERT_EQ(Set(262, in), 0) << "error " << LastError();
  EXPECT_EQ(SHORT(ItemGetValue(Ctx(), kBrightness)), 5);
  std::vector<BYTE> out = Structure(1, {});
  ASSERT_EQ(Get(262, out, 1), 32);
  EXPECT_EQ(At(out, 12), 33u);
  EXPECT_EQ(At(out, 28), 1u);
  // The set is now in use, but it is not the custom set: the quality
  // settings stay closed to the application.
  std::vector<BYTE> brightness = Structure(1, {{8, 9}});
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Set(40, brightness), -1);
  EXPECT_EQ(LastError(), 1000);
  EXPECT_EQ(SHORT(ItemGetValue(Ctx(), kBrightness)), 5);
}

TEST_F(MatchingSettingsTest, TonerEconomyWithASingleLevelTakesOnlyTheLevelInForce) {
  ASSERT_EQ(VORNDrvGetCaps(handle_, 274, nullptr), 1);  // on the print-quality page
  ASSERT_EQ(VORNDrvGetCaps(handle_, 275, nullptr), 1);  // one level listed
  struct Case {
    const char *what;
    DWORD level, on;
    LONG result;
    DWORD switchAfter, levelAfter;
  };
  const Case cases[] = {
      {"on at the level in force", 0, 1, 0, 1, 0},
      {"on at another level", 1, 1, -1, 0, 0},
      {"off: the level is not read", 2, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(Ctx(), kTonerSwitch, 0);
    ItemSetValue(Ctx(), kTonerLevel, 0);
    StoreAreas();
    std::vector<BYTE> in = Structure(1, {{4, c.level}, {28, c.on}});
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(264, in), c.result) << "error " << LastError();
    EXPECT_EQ(DWORD(LastError()), c.result == 0 ? 99u : 7u);
    std::vector<BYTE> out = Structure(1, {});
    ASSERT_EQ(Get(264, out, 1), 32);
    EXPECT_EQ(At(out, 28), c.switchAfter);
    EXPECT_EQ(At(out, 4), c.levelAfter);
  }
}

TEST_F(MatchingSettingsTest, TonerEconomyOnTheCustomQualityDialogBelongsToTheCustomSet) {
  // A model whose print-quality page lacks the switch: toner economy is left
  // on the custom set's dialog, with the level beside it.
  PageRecord *quality = GroupFind(Ctx(), 1006);
  ASSERT_NE(quality, nullptr);
  int hidden = 0;
  for (int i = 0; i < quality->ControlCount; ++i) {
    if (quality->Controls[i].Symbol != 10000 + kTonerSwitch) continue;
    quality->Controls[i].Symbol = 0;
    ++hidden;
  }
  ASSERT_EQ(hidden, 1);
  ASSERT_EQ(VORNDrvGetCaps(handle_, 274, nullptr), 2);
  LONG levels[8] = {};
  ASSERT_EQ(VORNDrvGetCaps(handle_, 275, levels), 3);  // the levels offered on that dialog
  EXPECT_EQ(levels[2], 2);
  struct Case {
    const char *what;
    DWORD use, user;  // the user macro in force
    DWORD level, on;
    LONG result;
    DWORD error, switchAfter, levelAfter;
  };
  const Case cases[] = {
      {"outside the custom set", 0, 0, 2, 1, -1, 1000, 0, 0},
      {"a saved set is not the custom set", 1, 33, 2, 1, -1, 1000, 0, 0},
      {"the custom set, level 2", 1, 160, 2, 1, 0, 99, 1, 2},
      {"the custom set, a level the model lacks", 1, 160, 3, 1, -1, 7, 0, 0},
      {"the custom set, off: the level is kept", 1, 160, 3, 0, 0, 99, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(Ctx(), kTonerSwitch, 0);
    ItemSetValue(Ctx(), kTonerLevel, 0);
    Macro(c.use, c.user);
    std::vector<BYTE> in = Structure(1, {{4, c.level}, {28, c.on}});
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(264, in), c.result);
    EXPECT_EQ(DWORD(LastError()), c.error);
    std::vector<BYTE> out = Structure(1, {});
    ASSERT_EQ(Get(264, out, 1), 32);
    EXPECT_EQ(At(out, 28), c.switchAfter);
    EXPECT_EQ(At(out, 4), c.levelAfter);
  }
  // On neither page: no toner economy, even with the custom set.
  PageRecord *others = GroupFind(Ctx(), 1029);
  ASSERT_NE(others, nullptr);
  for (int i = 0; i < others->ControlCount; ++i)
    if (others->Controls[i].Symbol == 10000 + kTonerSwitch) others->Controls[i].Symbol = 0;
  EXPECT_EQ(VORNDrvGetCaps(handle_, 274, nullptr), 0);
  EXPECT_EQ(VORNDrvGetCaps(handle_, 275, nullptr), 0);
  std::vector<BYTE> in = Structure(1, {{4, 1}, {28, 1}});
  ApiSetLastError(handle_, 99);
  EXPECT_EQ(Set(264, in), -1);
  EXPECT_EQ(LastError(), 7);
  EXPECT_EQ(ItemGetValue(Ctx(), kTonerSwitch), 0u);
}

TEST_F(MatchingSettingsTest, ColourMatchingFollowsTheCustomSetAndTheCapabilities) {
  struct Case {
    const char *what;
    DWORD id;
    DWORD use, user;  // the user macro in force
    std::initializer_list<StructField> set;
    LONG result;
    DWORD error;
    LONG got;
  };
  const Case cases[] = {
      {"printer-side matching", 268, 1, 160, {{4, 1}}, 0, 99, 32},
      {"printer-side matching, value 2", 268, 1, 160, {{4, 2}}, -1, 7, 32},
      {"printer-side matching outside the custom set", 268, 0, 0, {{4, 1}}, -1, 1000, 32},
      // The model matches no colours: capabilities 276-278 and 281 answer 0.
      {"colour matching", 265, 1, 160, {{4, 1}}, -1, 7, -1},
      {"ICM type", 266, 1, 160, {{4, 1}}, -1, 7, -1},
      {"ICM intent", 267, 1, 160, {{8, 1}}, -1, 7, -1},
      {"matching mode of the first profile", 269, 1, 160, {{8, 200}}, -1, 7, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ItemSetValue(Ctx(), kPrinterSide, 0);
    Macro(c.use, c.user);
    std::vector<BYTE> in = Structure(1, c.set);
    ApiSetLastError(handle_, 99);
    EXPECT_EQ(Set(c.id, in), c.result);
    EXPECT_EQ(DWORD(LastError()), c.error);
    std::vector<BYTE> out = Structure(1, {});
    EXPECT_EQ(Get(c.id, out, 1), c.got);
    if (c.id == 268) { EXPECT_EQ(At(out, 4), c.result == 0 ? 1u : 0u); }
  }
}

}  // namespace
}  // namespace vorntest
