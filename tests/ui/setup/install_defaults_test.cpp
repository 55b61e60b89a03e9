// Install defaults of a printer: KT00C170.ini applied once, the locale
// rule, the help file's language, the sheets' open step and the user-code
// keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../ui_printer_fixture.h"
#include "data/model_constants.h"
#include "plat/profile_ini.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "ui/framework/property_sheets.h"
#include "ui/setup/install_defaults.h"

namespace vorntest {
namespace {

// Drives the install defaults through the item store and the printer's section of KT00C170.ini,
// and checks both sides after each call. A test first sets the inputs (INI keys, locale and
// country, help file name), then calls an Inst function or the sheets' open step, then reads items
// and keys back. VornInstDone steers the flow: with 0 and a DispLang the keys are applied and it
// becomes 1, after which the locale decides. The help file's language can override either source.
constexpr WORD kPaper = 8, kLanguage = 169, kDspLanguage = 170, kUnit = 171, kLocale = 172, kBodyPrint = 697,
               kFinishedSize = 707, kLogCodeUse = 10002, kLogCode = 10003;

class InstallDefaultsTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    // The work directory the install made.
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(folder));
  }
  std::u16string Ini() {
    WCHAR path[260] = {};
    JoinSettingsDirPath(path, 260, u"KT00C170.ini", context_);
    return path;
  }
  void WriteIni(const std::string &section) {
    WriteFile(Ini(), "[Ui Test Printer]\r\n" + section);
  }
  // The file with the printer's keys given, or no file (null).
  void StartIni(const char *section) {
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(Ini().c_str(), host));
    // The code under test records its results in this file, so the previous case's keys would
    // steer the next one. With a null section the call starts without a file.
    std::remove(host.c_str());
    if (section) WriteIni(section);
  }
  int Key(const char16_t *key, int absent = -99) {
    // No test here expects -99 as a stored value, so an absent key or file cannot pass for a
    // recorded 0.
    return int(GetPrivateProfileIntW(kUiTestPrinter, key, absent, Ini().c_str()));
  }
  std::u16string Text(const char16_t *section, const char16_t *key) {
    WCHAR text[64] = {};
    GetPrivateProfileStringW(section, key, u"<absent>", text, 64, Ini().c_str());
    return text;
  }
  std::u16string Item(WORD id) {
    WCHAR text[64] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 64);
    return text;
  }
  // The driver's help file, whose name carries a language code.
  void SetHelpFile(const char16_t *name) {
    plat::DriverSpec driver;
    driver.name = kTestDriverName;
    driver.driverPath = u"vorngr.dll";
    driver.dataFile = u"KT5AE100.VRD";
    driver.configFile = u"vornui.dll";
    driver.helpFile = name;
    ASSERT_EQ(plat::SpoolerInstallDriver(driver), DWORD(ERROR_SUCCESS));
  }
  void SetLocale(DWORD lcid, DWORD country) {
    SetMachine([&](plat::MachineProfile &p) {
      p.locale = lcid;
      p.country = country;
    });
  }
  struct Values {
    ULONG_PTR language, paper, unit, countryClass;
  };
  void ExpectItems(const Values &v) {
    EXPECT_EQ(ItemGetValue(context_, kLanguage), v.language);
    EXPECT_EQ(ItemGetValue(context_, kDspLanguage), v.language);
    EXPECT_EQ(ItemGetValue(context_, kUnit), v.unit);
    EXPECT_EQ(ItemGetValue(context_, kLocale), v.countryClass);
    // One paper value has to reach all three paper items, as one language has to reach both
    // language items above.
    for (WORD paper : {kPaper, kFinishedSize, kBodyPrint}) EXPECT_EQ(ItemGetValue(context_, paper), v.paper) << paper;
  }
};

TEST_F(InstallDefaultsTest, WaitingKeysAreAppliedOnceThenTheLocaleRules) {
  SetHelpFile(u"KT5AE1dn.chm");  // language 3
  // The keys ask for paper 1 and unit 1, where the locale set below gives 9 and 0. The first call
  // must therefore show the file's values and the second the locale's.
  WriteIni("VornInstDone=0\r\nDispLang=3\r\nDefPaper=1\r\nDefUnit=1\r\nUserCode=1\r\nUserCodeFIX=1\r\n"
           "UserCodeString=123456789\r\n");
  SetLocale(0x0407, 49);  // German: language 4, A4
  ASSERT_EQ(InstDefaultsApply(nullptr, context_), 1);
  // The class is 0, that of country 49, even while the keys win: they carry language, paper and
  // unit but no class.
  ExpectItems({3, 1, 1, 0});
  EXPECT_EQ(ItemGetValue(context_, kLogCodeUse), 1u);
  EXPECT_EQ(Item(kLogCode), u"12345678");  // eight characters and the terminator
  EXPECT_EQ(Key(u"VornInstDone"), 1);

  // Applied: the next time the locale decides, and the help file still wins
  // the language.
  ASSERT_EQ(InstDefaultsApply(nullptr, context_), 1);
  ExpectItems({3, 9, 0, 0});
  EXPECT_EQ(Key(u"DispLang"), 3);
  EXPECT_EQ(Key(u"DefPaper"), 9);
  EXPECT_EQ(Key(u"DefUnit"), 0);
  EXPECT_EQ(Key(u"VornInstDone"), 1);
}

TEST_F(InstallDefaultsTest, ByCountryCodeAndHelpFileLanguage) {
  // A row's items and its recorded keys are listed apart because the keys must be written back
  // also where the file was missing or held other values. For the row with waiting keys and a
  // Japanese help file, DispLang=6, DefPaper=1 and DefUnit=1 end as 0, 9 and 0, while the class
  // stays 1 from country 1.
  struct Case {
    const char *what;
    const char *ini;  // null: no file
    DWORD lcid, country;  // 0x0409 is not listed (its sublanguage); 0x0009 is language 1
    const char16_t *helpFile;  // null: none (language 1)
    Values items;
    int dispLang, defPaper, defUnit;  // recorded afterwards
  } cases[] = {
      {"no file: the locale (44)", nullptr, 0x0409, 44, nullptr, {1, 9, 0, 0}, 1, 9, 0},
      {"country 1", nullptr, 0x0409, 1, nullptr, {1, 1, 1, 1}, 1, 1, 1},
      {"country 55", nullptr, 0x0409, 55, nullptr, {1, 1, 1, 5}, 1, 1, 1},
      {"country 7", nullptr, 0x0409, 7, nullptr, {1, 9, 0, 0}, 1, 9, 0},
      {"waiting without DispLang is not applied", "VornInstDone=0\r\nDefPaper=1\r\n", 0x0409, 44, nullptr,
       {1, 9, 0, 0}, 1, 9, 0},
      {"a Japanese help file brings A4 and millimetres", "VornInstDone=1\r\nDispLang=1\r\n", 0x0009, 1,
       u"KT5AE1jp.chm", {0, 9, 0, 1}, 0, 9, 0},
      {"waiting keys lose the language to the help file", "VornInstDone=0\r\nDispLang=6\r\nDefPaper=1\r\nDefUnit=1\r\n",
       0x0409, 1, u"KT5AE1jp.chm", {0, 9, 0, 1}, 0, 9, 0},
      {"another help language keeps paper and unit", nullptr, 0x0409, 1, u"KT5AE1fr.chm", {6, 1, 1, 1}, 6, 1, 1},
      {"a locale not listed takes the help file's", nullptr, 0x0436, 358, u"KT5AE1it.chm", {7, 9, 0, 0}, 7, 9, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StartIni(c.ini);
    SetLocale(c.lcid, c.country);
    // An empty name replaces the help file of the row before; otherwise its language would carry
    // over into rows that expect none.
    SetHelpFile(c.helpFile ? c.helpFile : u"");
    ASSERT_EQ(InstDefaultsApply(nullptr, context_), 1);
    ExpectItems(c.items);
    EXPECT_EQ(Key(u"DispLang"), c.dispLang);
    EXPECT_EQ(Key(u"DefPaper"), c.defPaper);
    EXPECT_EQ(Key(u"DefUnit"), c.defUnit);
    // The loaded record has to agree with the items, not just with the file.
    const InstallDefaults *d = InstDefaultsOf(context_);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->displayLanguage, c.items.language);
    EXPECT_EQ(d->countryClass, c.items.countryClass);
  }
}

TEST_F(InstallDefaultsTest, AModelWithoutLetterPaperForcesA4) {
  SetLocale(0x0409, 1);
  // With country 1 the table above expects paper 1 and unit 1. With this slot at 0 the paper alone
  // turns to 9; the unit stays 1.
  context_->constants->slot[kMcDriverType].value = 0;
  ASSERT_EQ(InstDefaultsApply(nullptr, context_), 1);
  ExpectItems({1, 9, 1, 1});
  EXPECT_EQ(Key(u"DefPaper"), 9);
  EXPECT_EQ(Key(u"DefUnit"), 1);
}

TEST_F(InstallDefaultsTest, WriteRecordsTheCurrentValuesAndLoadsThemBack) {
  SetLocale(0x0409, 1);
  ItemSetValue(context_, kLanguage, 6);
  // Class 2 is recorded as paper 1 although the paper item below holds 9. The unit is taken from
  // its own item and stays 0.
  ItemSetValue(context_, kLocale, 2);
  ItemSetValue(context_, kUnit, 0);
  ItemSetValue(context_, kPaper, 9);  // the paper follows the class, not this
  ItemSetValue(context_, kLogCodeUse, 1);
  ItemSetString(context_, ItemFindDescriptor(context_, kLogCode), u"4711");
  WriteIni("UserCodeString=old\r\n");
  ASSERT_EQ(InstDefaultsWrite(nullptr, context_), 1);
  EXPECT_EQ(Key(u"DispLang"), 6);
  EXPECT_EQ(Key(u"DefPaper"), 1);
  EXPECT_EQ(Key(u"DefUnit"), 0);
  EXPECT_EQ(Key(u"UserCode"), 1);
  EXPECT_EQ(Key(u"UserCodeFIX"), 1);
  EXPECT_EQ(Text(kUiTestPrinter, u"UserCodeString"), u"4711");
  EXPECT_EQ(Key(u"VornInstDone"), 1);
  const InstallDefaults *d = InstDefaultsOf(context_);
  EXPECT_EQ(d->displayLanguage, 6);
  EXPECT_EQ(d->defaultPaper, 1);
  EXPECT_EQ(d->userCodeOn, 1);
  EXPECT_EQ(std::u16string(d->userCode), u"4711");
  // The write is never the MRU's.
  EXPECT_EQ(Text(u"TAVEN UserCode", u"MRUUserCode"), u"<absent>");
}

TEST_F(InstallDefaultsTest, UserCodeKeysByMode) {
  // The expected result is 1 where the mode writes and 0 where it leaves the keys alone. Mode 1
  // without a code is given as use 0 with the text "42", so the switch counts and not just the
  // text.
  struct Case {
    const char *what;
    int mode;
    ULONG_PTR use;
    const char16_t *code;
    int result;
    int userCode, fixed;
    const char16_t *text, *mru;
  } cases[] = {
      {"mode 0 with a code", 0, 1, u"42", 1, 1, 1, u"42", u"<absent>"},
      {"mode 0 without a code clears", 0, 1, u"", 1, 0, 0, u"", u"<absent>"},
      {"mode 0 switched off clears", 0, 0, u"42", 1, 0, 0, u"", u"<absent>"},
      {"mode 1 with a code, and the MRU", 1, 1, u"42", 1, 1, 1, u"42", u"42"},
      {"mode 1 without a code writes nothing", 1, 0, u"42", 0, 7, 7, u"keep", u"<absent>"},
      {"mode 2 switches off, the text stays", 2, 1, u"42", 1, 0, 0, u"keep", u"<absent>"},
      {"no such mode", 3, 1, u"42", 0, 7, 7, u"keep", u"<absent>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The values 7 and "keep" are written by no mode, so finding them afterwards proves that a key
    // was not touched. Writing the file anew also drops the MRU section that the mode 1 row adds;
    // the rows after it expect it absent.
    WriteIni("UserCode=7\r\nUserCodeFIX=7\r\nUserCodeString=keep\r\n");
    ItemSetValue(context_, kLogCodeUse, c.use);
    ItemSetString(context_, ItemFindDescriptor(context_, kLogCode), c.code);
    EXPECT_EQ(InstUserCodeDefaultsWrite(nullptr, c.mode, context_), c.result);
    EXPECT_EQ(Key(u"UserCode"), c.userCode);
    EXPECT_EQ(Key(u"UserCodeFIX"), c.fixed);
    EXPECT_EQ(Text(kUiTestPrinter, u"UserCodeString"), c.text);
    EXPECT_EQ(Text(u"TAVEN UserCode", u"MRUUserCode"), c.mru);
  }
}

TEST_F(InstallDefaultsTest, SheetsApplyWaitingKeysAndOtherwiseTakeTheLanguage) {
  // This name stands for language 6 in the table of InstDefaultsApply. The row with VornInstDone=1
  // and DispLang=4 still expects 4, so on that path the recorded language wins over the help file.
  SetHelpFile(u"KT5AE1fr.chm");
  struct Case {
    const char *what;
    const char *ini;  // null: no file
    ULONG_PTR language;
    int doneAfter;
  } cases[] = {
      {"no file: nothing", nullptr, 2, -99},
      {"applied: the recorded language", "VornInstDone=1\r\nDispLang=4\r\n", 4, 1},
      {"waiting: applied once", "VornInstDone=0\r\nDispLang=6\r\nDefPaper=9\r\n", 6, 1},
      {"neither: nothing", "VornInstDone=2\r\nDispLang=4\r\n", 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StartIni(c.ini);
    // Language 2 is recorded in none of the rows, so still reading 2 after the call means that
    // nothing was applied.
    ItemSetValue(context_, kLanguage, 2);
    UiInstallDefaults(context_);
    EXPECT_EQ(ItemGetValue(context_, kLanguage), c.language);
    EXPECT_EQ(Key(u"VornInstDone"), c.doneAfter);
  }
}

}  // namespace
}  // namespace vorntest
