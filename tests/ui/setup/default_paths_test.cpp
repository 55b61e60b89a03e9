// The job-merge and preview keys of the settings INI by mode and operating
// system, the per-user form, full paths and the install-time server sync.
#include <gtest/gtest.h>

#include <string>

#include "../ui_printer_fixture.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "ui/setup/default_paths.h"
#include "ui/setup/setup_services.h"

namespace vorntest {
namespace {

// Two INI files take part. shipped_ is the common INI with its section "us", which the fixture
// fills through Ship as the source of the defaults. ini_ is the driver INI with the printer's own
// section, which the code under test writes and which SetKey and Key prepare and read back.
class DefaultPathsTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    shipped_ = GetCommonIniPath(context_);
    ini_ = GetDriverIniPath(context_);
    WCHAR folder[260] = {};
    // The folder is created up front because the profile writes create the INI file itself but not
    // the directories above it.
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(folder));
    // The shipped values: one for each system's folder key, none for
    // "MergeSubKey".
    Ship(u"MergeKey", u"SOFTWARE\\Merge");
    Ship(u"DrvDefJobMergePath2k", u"C:\\merge2k");
    Ship(u"DrvDefJobMergePathnt", u"C:\\mergent");
    Ship(u"DrvDefPreviewPath2k", u"C:\\preview2k");
    Ship(u"DrvDefPreviewPathnt", u"C:\\previewnt");
    // A null value removes the key, so "MergeSubKey" has nothing shipped in each test, whatever
    // the common INI held before.
    Ship(u"MergeSubKey", nullptr);
  }
  void TearDown() override {
    // The system version set by a case must not stay behind in the OS query for the next test.
    OsQueryReset();
    UiPrinterTest::TearDown();
  }
  void Ship(const char16_t *key, const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"us", key, value, shipped_.c_str()));
  }
  // The default text tells a missing key from an empty one: a key present with no value reads as
  // "", a key that was never written as "<absent>".
  std::u16string Key(const char16_t *key) {
    WCHAR text[260] = {};
    GetPrivateProfileStringW(kUiTestPrinter, key, u"<absent>", text, 260, ini_.c_str());
    return text;
  }
  void SetKey(const char16_t *key, const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(kUiTestPrinter, key, value, ini_.c_str()));
  }
  std::u16string shipped_, ini_;
};

TEST_F(DefaultPathsTest, InstallCopiesEveryShippedKeyOfTheSystem) {
  // Major versions 5 and 6 take the shipped keys ending in "2k", version 4 those ending in "nt".
  // The target key has no suffix in either case.
  struct Case {
    const char *what;
    DWORD osMajor;
    const char16_t *mergePath, *previewPath;
  } cases[] = {
      {"version 6", 6, u"C:\\merge2k", u"C:\\preview2k"},
      {"version 5", 5, u"C:\\merge2k", u"C:\\preview2k"},
      {"version 4", 4, u"C:\\mergent", u"C:\\previewnt"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetMachine([&](plat::MachineProfile &p) { p.osMajor = c.osMajor; });
    // The reset has to follow the change of the machine and precede the path lookup, otherwise the
    // previous case's system could still decide both the folder and the suffix.
    OsQueryReset();
    ini_ = GetDriverIniPath(context_);  // the settings folder follows the system too
    // A user's value is put in first, so that the empty result below shows that install overwrites
    // it.
    SetKey(u"MergeSubKey", u"user's");
    ASSERT_EQ(SettingsWriteDefaultPaths(context_, DEFAULT_PATHS_INSTALL, nullptr), 1);
    EXPECT_EQ(Key(u"DrvDefJobMergePath"), c.mergePath);
    EXPECT_EQ(Key(u"DrvDefPreviewPath"), c.previewPath);
    EXPECT_EQ(Key(u"MergeKey"), u"SOFTWARE\\Merge");
    // Written also when the shipped value is empty.
    EXPECT_EQ(Key(u"MergeSubKey"), u"");
    EXPECT_EQ(Key(u"APIAPLInfo"), u"");
    // The suffixed names stay the shipped file's own.
    EXPECT_EQ(Key(u"DrvDefJobMergePath2k"), u"<absent>");
    EXPECT_EQ(Key(u"DefaultRst"), u"<absent>");
  }
}

// Refresh treats the keys by whether a value is shipped. "MergeKey" and the job-merge path have
// one, so the user's own values stay, while "MergeSubKey" has none and is emptied. "DefaultRst" is
// not touched in this mode.
TEST_F(DefaultPathsTest, RefreshKeepsWhatTheModelShips) {
  SetKey(u"MergeKey", u"user key");
  SetKey(u"MergeSubKey", u"user sub key");
  SetKey(u"DrvDefJobMergePath", u"D:\\mine");
  SetKey(u"DefaultRst", u"C:\\_vorn\\a.rst");
  ASSERT_EQ(SettingsWriteDefaultPaths(context_, DEFAULT_PATHS_REFRESH, nullptr), 1);
  EXPECT_EQ(Key(u"MergeKey"), u"user key");
  EXPECT_EQ(Key(u"DrvDefJobMergePath"), u"D:\\mine");
  EXPECT_EQ(Key(u"MergeSubKey"), u"");
  EXPECT_EQ(Key(u"PresetRefresh"), u"1");
  EXPECT_EQ(Key(u"DefaultRst"), u"C:\\_vorn\\a.rst");
}

TEST_F(DefaultPathsTest, ThePresetRefreshFlagFollowsThePrinterDataAtInstall) {
  struct Case {
    const char *what;
    const void *data;  // null: no value
    DWORD size;
    const char16_t *flag;
  } cases[] = {
      {"absent", nullptr, 0, u"0"},
      {"zero", "\0\0\0\0", 4, u"0"},
      {"set", "\2\0\0\0", 4, u"1"},
      {"a shorter value counts", "\1", 1, u"1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WString name = u"PresetRefresh";
    // The previous case's value is removed first. The result is not checked, since there may be
    // nothing to delete.
    DeletePrinterDataW(printer_, name.data());
    if (c.data) {
      ASSERT_EQ(SetPrinterDataW(printer_, name.data(), REG_BINARY,
                                static_cast<LPBYTE>(const_cast<void *>(c.data)), c.size),
                DWORD(ERROR_SUCCESS));
    }
    ASSERT_EQ(SettingsWriteDefaultPaths(context_, DEFAULT_PATHS_INSTALL, nullptr), 1);
    EXPECT_EQ(Key(u"PresetRefresh"), c.flag);
  }
}

TEST_F(DefaultPathsTest, TheDefaultSettingsFileModeWritesOnlyItsKey) {
  ASSERT_EQ(SettingsWriteDefaultPaths(context_, DEFAULT_PATHS_RST, u"C:\\_vorn\\def.rst"), 1);
  EXPECT_EQ(Key(u"DefaultRst"), u"C:\\_vorn\\def.rst");
  EXPECT_EQ(Key(u"MergeKey"), u"<absent>");
  // The three refused calls lack a path, use mode 3 or lack a context. The last check shows that
  // the refused install wrote no keys either.
  EXPECT_EQ(SettingsWriteDefaultPaths(context_, DEFAULT_PATHS_RST, nullptr), 0);
  EXPECT_EQ(SettingsWriteDefaultPaths(context_, 3, nullptr), 0);
  EXPECT_EQ(SettingsWriteDefaultPaths(nullptr, DEFAULT_PATHS_INSTALL, nullptr), 0);
  EXPECT_EQ(Key(u"MergeKey"), u"<absent>");
}

TEST_F(DefaultPathsTest, PerUserPathsGoToTheUsersWorkFolder) {
  WCHAR ini[260] = {}, folder[260] = {};
  // The per-user INI has its own path and is read directly, since Key looks only into ini_.
  ASSERT_EQ(GetDriverIniPathForPrinter(ini, 1, printer_), 1);
  ASSERT_NE(GetUserWorkDirectory(folder, 260), 0u);
  ASSERT_TRUE(plat::CreateDirectories(folder));
  ASSERT_EQ(SettingsWriteUserDefaultPaths(printer_), 1);
  WCHAR text[260] = {};
  GetPrivateProfileStringW(kUiTestPrinter, u"DrvDefJobMergePath", u"", text, 260, ini);
  // The empty default makes a missing key fail here too, because the expected text is never empty.
  EXPECT_EQ(std::u16string(text), std::u16string(folder) + u"\\QMP");
  GetPrivateProfileStringW(kUiTestPrinter, u"DrvDefPreviewPath", u"", text, 260, ini);
  EXPECT_EQ(std::u16string(text), std::u16string(folder) + u"\\PREVIEW");
  EXPECT_EQ(SettingsWriteUserDefaultPaths(nullptr), 0);
}

TEST_F(DefaultPathsTest, FullPathsTakeTheDriverDirectory) {
  const std::u16string driverDir = GetDriverDirectory(context_);
  // 259 characters and the terminator fill a 260-character buffer exactly, so no directory can be
  // put in front.
  const std::u16string tooLong(259, u'a');
  // A drive letter with its colon is enough to count as a full path, even without a backslash as
  // in "d:x.rst". A backslash alone is not: "sub\b.rst" still gets the driver directory.
  struct Case {
    std::u16string path, expected;
  } cases[] = {
      {u"C:\\_vorn\\a.rst", u"C:\\_vorn\\a.rst"},
      {u"d:x.rst", u"d:x.rst"},
      {u"VORNDEF.rst", driverDir + u"VORNDEF.rst"},
      {u"sub\\b.rst", driverDir + u"sub\\b.rst"},
      {u"", u""},
      {tooLong, tooLong},  // does not fit behind the directory: kept
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    WCHAR path[260] = {};
    lstrcpynW(path, c.path.c_str(), 260);
    // This compares pointers: the path is changed in the caller's buffer and that same buffer is
    // returned.
    EXPECT_EQ(SettingsMakeFullPath(path, context_), path);
    EXPECT_EQ(std::u16string(path), c.expected);
  }
}

TEST_F(DefaultPathsTest, ServerSyncRunsOnlyForFeatureSeven) {
  EXPECT_EQ(ServerSyncAtInstall(3, context_), 0);
  EXPECT_EQ(ServerSyncAtInstall(0, context_), 0);
  // The expected value comes from a direct call, so the test holds whatever the sync returns on
  // this set-up.
  EXPECT_EQ(ServerSyncAtInstall(7, context_), MgmtSyncAtInstall(context_));
}

}  // namespace
}  // namespace vorntest
