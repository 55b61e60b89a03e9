// The driver's default settings files at install: the common INI's default
// settings file by absolute or relative name, the further files it lists
// (only older targets replaced) and the quality sets with each installer
// flag, a failed copy reported whichever entry it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model_printer.h"
#include "plat/files.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "ui/setup/default_settings_files.h"

namespace {



const char kQualityText[] =
    "[us]\nqualityname=%NAME%\nRstVersion=330\nRstMachine=106\nRstLanguage=1\nRstOSKind=3\nqdmBrightness=0\n";

class DefaultFilesTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = vorntest::OpenModelPrinter();
    ASSERT_NE(printer_, nullptr);
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    CreateDirectoryW(folder, nullptr);
    settings_ = WString(folder) + u"\\";
    driver_ = GetDriverDirectory(context_);
    WCHAR system[260] = {};
    JoinSystemDirPath(system, 260, u"");
    system_ = system;
  }
  static std::string Quality(const std::string &name) {
    std::string text = kQualityText;
    text.replace(text.find("%NAME%"), 6, name);
    return text;
  }
  // Sets the key of the common INI's language section in the driver directory.
  void SetCommon(const char16_t *key, const char16_t *value) {
    ASSERT_TRUE(IniWriteString(u"us", key, value, (driver_ + u"KT5AE172.ini").c_str()));
  }
  WString Key(const WString &file, const char16_t *section, const char16_t *key) {
    WCHAR value[260] = {};
    IniGetString(section, key, u"<absent>", value, 260, file.c_str());
    return value;
  }
  WString Listed(const char16_t *key) { return Key(GetDriverIniPath(context_), GetIniSectionName(context_), key); }
  // Moves a file's last-write time by seconds.
  void Age(const WString &file, int seconds) {
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(file.c_str(), host));
    const auto now = std::filesystem::last_write_time(host);
    std::filesystem::last_write_time(host, now + std::chrono::seconds(seconds));
  }

  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
  WString settings_, driver_, system_;
};

TEST_F(DefaultFilesTest, InstallBringsTheShippedFilesAndLeavesTheDriversSetupFileAlone) {
  const std::string setupBefore = ReadFile(driver_ + u"VORNDEF.rst");
  ASSERT_EQ(InstApplyDefaultSettingsFiles(context_, 0), 1);
  // "Installfiles1" of the common INI: the install INI in the system directory.
  EXPECT_EQ(ReadFile(system_ + u"KTINST.INI"), ReadFile(driver_ + u"KTINST.INI"));
  // The relative "DefaultRst" is the driver directory's: every preset has its work copy.
  for (const char16_t *work : {u"VORNP01.rsr", u"VORNP02.rsr", u"VORNP03.rsr"})
    EXPECT_TRUE(Exists(settings_ + work)) << std::string(work, work + 11);
  // Not an install pass: no done markers in the driver's file.
  EXPECT_EQ(ReadFile(driver_ + u"VORNDEF.rst"), setupBefore);
}

TEST_F(DefaultFilesTest, DefaultRstByEachFormOfItsName) {
  // {name, where the presets' setup file is found}: present or missing,
  // absolute (brought there from the driver directory) or relative.
  const WString absolute = settings_ + u"VORNDEF.rst";
  const struct {
    const char *label;
    WString name;
    bool worked;
  } cases[] = {
      {"relative", u"VORNDEF.rst", true},
      {"absolute", absolute, true},
      {"absent", u"", false},
      {"not shipped", u"NOPE.rst", false},
      {"absolute, not shipped", settings_ + u"NOPE.rst", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    for (const char16_t *work : {u"VORNP01.rsr", u"VORNP02.rsr", u"VORNP03.rsr", u"VORNDEF.rst"})
      DeleteFileW((settings_ + work).c_str());
    SetCommon(u"DefaultRst", c.name.empty() ? nullptr : c.name.c_str());
    EXPECT_EQ(InstApplyDefaultSettingsFiles(context_, DEFAULT_FILES_REFRESH), 1);
    EXPECT_EQ(Exists(settings_ + u"VORNP01.rsr"), c.worked);
    EXPECT_EQ(Exists(absolute), c.name == absolute);
  }
}

TEST_F(DefaultFilesTest, InstallFilesReplaceOnlyOlderTargets) {
  WriteFile(driver_ + u"EXTRA.txt", "shipped");
  const WString ini = u"C:\\Data\\inst.ini";
  WriteFile(ini, "[us]\nNumInstallfiles=3\nInstallfiles1=\nInstallfiles2=C:\\Data\\out\\EXTRA.txt\n"
                 "Installfiles3=%sysdir%\\EXTRA.txt\n");
  CreateDirectoryW(u"C:\\Data\\out", nullptr);
  // {state of the targets before, content after}
  const struct {
    const char *label;
    int age;  // seconds against the shipped file; 0: no target
    const char *after;
  } cases[] = {
      {"missing", 0, "shipped"},
      {"older", -3600, "shipped"},
      {"newer", 3600, "mine"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    for (const WString &target : {WString(u"C:\\Data\\out\\EXTRA.txt"), system_ + u"EXTRA.txt"}) {
      DeleteFileW(target.c_str());
      if (c.age) {
        WriteFile(target, "mine");
        Age(target, c.age);
      }
    }
    EXPECT_EQ(InstInstallFiles(ini.c_str(), u"us", context_), 1);
    EXPECT_EQ(ReadFile(u"C:\\Data\\out\\EXTRA.txt"), c.after);
    EXPECT_EQ(ReadFile(system_ + u"EXTRA.txt"), c.after);
  }
  // No count, or none: nothing is brought.
  for (const char *text : {"[us]\nInstallfiles1=C:\\Data\\out\\EXTRA.txt\n",
                           "[us]\nNumInstallfiles=0\nInstallfiles1=C:\\Data\\out\\EXTRA.txt\n"}) {
    DeleteFileW(u"C:\\Data\\out\\EXTRA.txt");
    WriteFile(ini, text);
    EXPECT_EQ(InstInstallFiles(ini.c_str(), u"us", context_), 1);
    EXPECT_FALSE(Exists(u"C:\\Data\\out\\EXTRA.txt")) << text;
  }
}

class QualityFilesTest : public DefaultFilesTest {
 protected:
  void SetUp() override {
    DefaultFilesTest::SetUp();
    WriteFile(driver_ + u"Q1.rsq", Quality("Fine lines"));
    WriteFile(driver_ + u"Q2.rsq", Quality("Photos"));
    setup_ = settings_ + u"setup.rst";
    // The second lies in the settings folder and is brought there.
    WriteFile(setup_, "[us]\nNumDefqualityfiles=3\nDefqualityfiles1=%windir%\\Q1.rsq\nDefqualityfiles2=\n"
                      "Defqualityfiles3=%sysdir%\\Q2.rsq\n");
  }
  int Run(DWORD flags) { return InstQualityFiles(setup_.c_str(), u"us", flags, context_); }
  WString setup_;
};

TEST_F(QualityFilesTest, RegisterListsEachSetByItsNameFromAnEmptyList) {
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"QualityCount", u"5", GetDriverIniPath(context_)));
  EXPECT_EQ(Run(QUALITY_INST_REGISTER), 1);
  EXPECT_EQ(QualityGetCount(context_), 2);
  EXPECT_EQ(Listed(u"QualityList0"), settings_ + u"Q1.rsr");
  EXPECT_EQ(Listed(u"QualityList0Name"), u"Fine lines");
  EXPECT_EQ(Listed(u"QualityList1"), settings_ + u"Q2.rsr");
  EXPECT_EQ(Listed(u"QualityList1Name"), u"NoName");  // its file is not brought yet
  // Nothing is copied without the copy flag.
  EXPECT_FALSE(Exists(settings_ + u"Q2.rsq"));
  EXPECT_FALSE(Exists(settings_ + u"Q1.rsr"));
}

TEST_F(QualityFilesTest, TheListTakesEightSetsAndTheRestAreStillBrought) {
  std::string text = "[us]\nNumDefqualityfiles=10\n";
  for (int i = 1; i <= 10; ++i) {
    const std::string name = "QS" + std::to_string(i) + ".rsq";
    WriteFile(driver_ + std::u16string(name.begin(), name.end()), Quality("Set " + std::to_string(i)));
    text += "Defqualityfiles" + std::to_string(i) + "=%windir%\\" + name + "\n";
  }
  WriteFile(setup_, text);
  EXPECT_EQ(Run(QUALITY_INST_REGISTER | QUALITY_INST_COPY | QUALITY_INST_INSTALL), 1);
  EXPECT_EQ(QualityGetCount(context_), 8);
  EXPECT_EQ(Listed(u"QualityList7Name"), u"Set 8");
  EXPECT_TRUE(Exists(settings_ + u"QS10.rsr"));
}

TEST_F(QualityFilesTest, InstallPassMakesWorkCopiesAndMarksDone) {
  EXPECT_EQ(Run(QUALITY_INST_COPY | QUALITY_INST_INSTALL), 1);
  EXPECT_EQ(ReadFile(settings_ + u"Q2.rsq"), Quality("Photos"));
  EXPECT_TRUE(Exists(settings_ + u"Q1.rsr"));
  EXPECT_TRUE(Exists(settings_ + u"Q2.rsr"));
  EXPECT_EQ(Key(setup_, u"us", u"DrvInstQualityDone"), u"1");
  // Again with everything in place: the copies are current, not failed.
  ASSERT_TRUE(IniWriteString(u"us", u"DrvInstQualityDone", nullptr, setup_.c_str()));
  EXPECT_EQ(Run(QUALITY_INST_COPY | QUALITY_INST_INSTALL), 1);
  EXPECT_EQ(Key(setup_, u"us", u"DrvInstQualityDone"), u"1");
}

TEST_F(QualityFilesTest, AnyFailedCopyFailsThePassButTheOthersAreDone) {
  // The first entry's file is not shipped; the last one copies well.
  WriteFile(setup_, "[us]\nNumDefqualityfiles=2\nDefqualityfiles1=%sysdir%\\GONE.rsq\n"
                    "Defqualityfiles2=%sysdir%\\Q2.rsq\n");
  EXPECT_EQ(Run(QUALITY_INST_COPY | QUALITY_INST_INSTALL), 0);
  EXPECT_EQ(Key(setup_, u"us", u"DrvInstQualityDone"), u"<absent>");
  EXPECT_TRUE(Exists(settings_ + u"Q2.rsq"));
  EXPECT_TRUE(Exists(settings_ + u"Q2.rsr"));
  EXPECT_FALSE(Exists(settings_ + u"GONE.rsr"));
}

TEST_F(QualityFilesTest, AnExistingWorkCopyIsMergedUnlessAskedNotTo) {
  // {flags, the work copy kept byte for byte}
  const struct {
    DWORD flags;
    bool kept;
  } cases[] = {
      {QUALITY_INST_COPY | QUALITY_INST_NO_MERGE, true},
      {QUALITY_INST_COPY, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string mine = "[us]\nRstVersion=330\nqdmBrightness=7\n";
    WriteFile(settings_ + u"Q1.rsr", mine);
    Run(c.flags);
    EXPECT_EQ(ReadFile(settings_ + u"Q1.rsr") == mine, c.kept);
  }
}

TEST_F(QualityFilesTest, DeleteRemovesTheWorkCopies) {
  ASSERT_EQ(Run(QUALITY_INST_COPY | QUALITY_INST_INSTALL), 1);
  EXPECT_EQ(Run(QUALITY_INST_DELETE), 1);
  EXPECT_FALSE(Exists(settings_ + u"Q1.rsr"));
  EXPECT_FALSE(Exists(settings_ + u"Q2.rsr"));
  EXPECT_TRUE(Exists(settings_ + u"Q2.rsq"));  // the listed file stays
}

TEST_F(QualityFilesTest, NothingListedIsNothingToDo) {
  for (const char *text : {"[us]\n", "[us]\nNumDefqualityfiles=0\nDefqualityfiles1=%sysdir%\\Q2.rsq\n"}) {
    SCOPED_TRACE(text);
    WriteFile(setup_, text);
    EXPECT_EQ(Run(QUALITY_INST_COPY | QUALITY_INST_INSTALL), 1);
    EXPECT_FALSE(Exists(settings_ + u"Q2.rsq"));
    EXPECT_EQ(Key(setup_, u"us", u"DrvInstQualityDone"), u"<absent>");
  }
}

TEST_F(QualityFilesTest, EntriesOutsideTheSettingsFoldersAreLeftAlone) {
  WriteFile(setup_, "[us]\nNumDefqualityfiles=1\nDefqualityfiles1=C:\\Data\\Q2.rsq\n");
  EXPECT_EQ(Run(QUALITY_INST_REGISTER | QUALITY_INST_COPY | QUALITY_INST_INSTALL), 1);
  EXPECT_FALSE(Exists(u"C:\\Data\\Q2.rsq"));
  EXPECT_EQ(QualityGetCount(context_), 0);
}

}  // namespace
