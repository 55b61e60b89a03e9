// Quality sets, stamps and free sizes of the settings INI from the
// interface, and the refresh of every list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../ui_printer_fixture.h"
#include "plat/profile_ini.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"
#include "ui/setup/user_lists.h"

namespace vorntest {
namespace {

// Exercises the quality, stamp and free-size lists kept in the driver's settings INI, and the
// refresh that rewrites them together. The tests prepare INI text or slots in the work area, call
// the interface function, then read the keys back through the profile calls. Several functions use
// the context's settings as working storage, so the tests compare a byte snapshot from before and
// after to show that the settings are restored. The entry counts in the INI decide which numbered
// keys and sections belong to a list.
constexpr WORD kUserSetName = 947;

class UserListsTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    // Get and SetPrinter fall back on this path, so it has to be set before a test body uses them.
    ini_ = GetDriverIniPath(context_);
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    ASSERT_TRUE(plat::CreateDirectories(folder));
    folder_ = folder;
  }
  // The "<absent>" default separates a missing key from one that is present but empty, which a
  // plain empty default could not do.
  std::u16string Get(const char16_t *section, const std::u16string &key, const std::u16string &file = {}) {
    WCHAR text[300] = {};
    GetPrivateProfileStringW(section, key.c_str(), u"<absent>", text, 300, (file.empty() ? ini_ : file).c_str());
    return text;
  }
  std::u16string Printer(const std::u16string &key) { return Get(kUiTestPrinter, key); }
  void SetPrinter(const char16_t *key, const std::u16string &value) {
    ASSERT_TRUE(WritePrivateProfileStringW(kUiTestPrinter, key, value.c_str(), ini_.c_str()));
  }
  std::u16string ItemText(WORD id) {
    WCHAR text[300] = {};
    ItemGetString(context_, ItemFindDescriptor(context_, id), text, 300);
    return text;
  }
  // Copies the raw settings bytes, with the length taken from the work area, so that a change to
  // any item shows up in a single comparison.
  std::vector<BYTE> Settings() {
    return std::vector<BYTE>(context_->settings, context_->settings + context_->work->settingsBytes);
  }
  // Four character stamps whose texts tell them apart.
  void FourStamps() {
    // The sections carry no qdmWmID on purpose; an ID found later must have been written by the
    // code under test. WriteFile replaces the whole INI, which also resets the list between
    // passes.
    std::string text = "[us]\r\nStampCount=4\r\n";
    for (int n = 0; n < 4; ++n)
      text += "[Stamp" + std::to_string(n) + "us]\r\nqdmWmKind=1\r\nwdmWmChar=S" + std::to_string(n) + "\r\n";
    WriteFile(ini_, text);
  }
  std::u16string ini_, folder_;
};

TEST_F(UserListsTest, QualityEntriesAreAppendedWithTheirNames) {
  // The count is also the next free index: with 3 stored, the new entry goes to QualityList3 and
  // the count becomes 4.
  SetPrinter(u"QualityCount", u"3");
  QualityAdd(context_, u"C:\\_vorn\\q3.rsq", u"Photo");
  EXPECT_EQ(Printer(u"QualityList3"), u"C:\\_vorn\\q3.rsq");
  EXPECT_EQ(Printer(u"QualityList3Name"), u"Photo");
  EXPECT_EQ(Printer(u"QualityCount"), u"4");
  // A null and an empty name both become "NoName", and each call still takes an index of its own,
  // 4 and then 5.
  EXPECT_EQ(QualityAddNamed(u"C:\\_vorn\\q4.rsq", nullptr, context_), 1);
  EXPECT_EQ(QualityAddNamed(u"C:\\_vorn\\q5.rsq", u"", context_), 1);
  EXPECT_EQ(Printer(u"QualityList4Name"), u"NoName");
  EXPECT_EQ(Printer(u"QualityList5Name"), u"NoName");
  EXPECT_EQ(Printer(u"QualityCount"), u"6");
  QualityResetCount(context_);
  EXPECT_EQ(Printer(u"QualityCount"), u"0");

  WCHAR key[64];
  // The last argument selects the key: 0 gives the path key and 1 the name key of the same index.
  EXPECT_EQ(std::u16string(QualityFormatListKey(key, 12, 0)), u"QualityList12");
  EXPECT_EQ(std::u16string(QualityFormatListKey(key, 0, 1)), u"QualityList0Name");
}

TEST_F(UserListsTest, QualityNamesComeFromTheFiles) {
  WriteFile(u"C:\\_vorn\\q0.rsq", "[us]\r\nqualityname=Fine text\r\n");
  WCHAR name[260] = {u'x'};
  EXPECT_EQ(QualityReadFileName(u"C:\\_vorn\\q0.rsq", u"us", name), 0);
  EXPECT_EQ(std::u16string(name), u"Fine text");
  // A section that is not in the file also returns 0, so the return value does not tell whether a
  // name was found. The buffer still holds "Fine text" here and has to be emptied.
  EXPECT_EQ(QualityReadFileName(u"C:\\_vorn\\q0.rsq", u"gm", name), 0);
  EXPECT_EQ(std::u16string(name), u"");

  // The list's name reads the companion file of the entry's work copy.
  SetPrinter(u"QualityList0", u"C:\\_vorn\\q0.rst");
  // No none.rsq exists beside this entry. Reading it second shows that the name left by entry 0 is
  // cleared instead of being shown for entry 1.
  SetPrinter(u"QualityList1", u"C:\\_vorn\\none.rst");
  SetPrinter(u"QualityCount", u"2");
  QualityListReadNameAt(context_, 0);
  EXPECT_EQ(ItemText(kUserSetName), u"Fine text");
  QualityListReadNameAt(context_, 1);
  EXPECT_EQ(ItemText(kUserSetName), u"");
}

TEST_F(UserListsTest, AQualitySetIsSavedWithItsName) {
  SetPrinter(u"QualityList0", u"C:\\_vorn\\mine.rsq");
  ItemSetString(context_, ItemFindDescriptor(context_, kUserSetName), u"My set");
  EXPECT_EQ(UiQualityListSaveKey(context_, u"QualityList0"), 1);
  EXPECT_TRUE(Exists(u"C:\\_vorn\\mine.rsq"));
  const std::string file = ReadFile(u"C:\\_vorn\\mine.rsq");
  // The version key shows that the settings themselves went into the file, and the name key below
  // is stored separately in the INI.
  EXPECT_NE(file.find("RstVersion"), std::string::npos) << file;
  EXPECT_EQ(Printer(u"QualityList0Name"), u"My set");
}

TEST_F(UserListsTest, BrokenQualityEntriesAreNeverWritten) {
  // The .rsq extension is an accepted one, so this row can only be refused because of its folder.
  const std::u16string driverFile = std::u16string(GetDriverDirectory(context_)) + u"q.rsq";
  const std::u16string userFolder = [] {
    WCHAR folder[260] = {};
    GetUserWorkDirectory(folder, 260);
    return std::u16string(folder);
  }();
  // The folder must exist, or the row for it would pass merely because no file could be created
  // there.
  ASSERT_TRUE(plat::CreateDirectories(userFolder.c_str()));
  // The rows vary location and extension separately. "C:\_vorn\..\Windows\q.rst" starts with the
  // settings folder, so a bare prefix comparison would accept it, and "ok.RSD" shows that the
  // extension check ignores case.
  struct Case {
    const char *what;
    std::u16string path;
    bool written;
  } cases[] = {
      {"settings folder", u"C:\\_vorn\\ok.rst", true},
      {"the per-user folder of another context", userFolder + u"\\ok.rsr", false},
      {"each known extension", u"C:\\_vorn\\ok.RSD", true},
      {"outside", u"C:\\Windows\\q.rst", false},
      {"climbing out", u"C:\\_vorn\\..\\Windows\\q.rst", false},
      {"a dot folder", u"C:\\_vorn\\.\\q.rst", false},
      {"another extension", u"C:\\_vorn\\q.ini", false},
      {"no extension", u"C:\\_vorn\\q", false},
      {"the driver directory", driverFile, false},
      {"relative", u"q.rst", false},
      {"a share", u"\\\\srv\\share\\q.rst", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetPrinter(u"QualityList0", c.path);
    // The old name in the INI and the new one in the item differ, so a refused save that still
    // updated the name key would be seen.
    SetPrinter(u"QualityList0Name", u"before");
    ItemSetString(context_, ItemFindDescriptor(context_, kUserSetName), u"after");
    EXPECT_EQ(UserListPathWritable(c.path.c_str(), context_), c.written ? TRUE : FALSE);
    EXPECT_EQ(UiQualityListSaveKey(context_, u"QualityList0"), c.written ? 1 : 0);
    EXPECT_EQ(Exists(c.path), c.written);
    EXPECT_EQ(Printer(u"QualityList0Name"), c.written ? u"after" : u"before");
  }
}

TEST_F(UserListsTest, DeletingAStampMovesTheLaterOnesDown) {
  FourStamps();
  const std::vector<BYTE> before = Settings();
  // With four stamps, removing index 1 copies section 2 to 1 and section 3 to 2, then lowers the
  // count to 3.
  ASSERT_EQ(StampDeleteAt(context_, 1), 1);
  EXPECT_EQ(Get(u"us", u"StampCount"), u"3");
  EXPECT_EQ(Get(u"Stamp0us", u"wdmWmChar"), u"S0");
  EXPECT_EQ(Get(u"Stamp1us", u"wdmWmChar"), u"S2");
  EXPECT_EQ(Get(u"Stamp2us", u"wdmWmChar"), u"S3");
  // The ID is written to match the new position, so the stamp that was at index 2 now carries 1.
  EXPECT_EQ(Get(u"Stamp1us", u"qdmWmID"), u"1");
  // The former last section stays beyond the count.
  EXPECT_EQ(Get(u"Stamp3us", u"wdmWmChar"), u"S3");
  // Moving stamps must not leave the last one moved in the user's current settings.
  EXPECT_EQ(Settings(), before);
}

TEST_F(UserListsTest, DeletingAStampThatIsNotThereChangesNothing) {
  // Valid indexes are 0 to 3. The value 4 equals the count and tests the upper edge, -1 the lower
  // one.
  for (int n : {-1, 4, 7}) {
    SCOPED_TRACE(n);
    FourStamps();
    const std::string file = ReadFile(ini_);
    EXPECT_EQ(StampDeleteAt(context_, n), 0);
    // Comparing the whole file also catches a rewritten count or an added key, not just a lost
    // stamp.
    EXPECT_EQ(ReadFile(ini_), file);
  }
  // A missing count is read as no stamps, and the refused delete must not create the key.
  WriteFile(ini_, "[us]\r\n");
  EXPECT_EQ(StampDeleteAt(context_, 0), 0);
  EXPECT_EQ(Get(u"us", u"StampCount"), u"<absent>");
}

TEST_F(UserListsTest, StampsComeFromAnotherFilesSections) {
  WriteFile(u"C:\\_vorn\\batch.rst",
            "[us]\r\nStampCount=2\r\n[Stamp1us]\r\nqdmWmKind=1\r\nwdmWmChar=From file\r\n");
  // The count comes from the key alone: it is 2 although the file has a section for stamp 1 only.
  EXPECT_EQ(StampCountInFile(u"C:\\_vorn\\batch.rst", u"us", context_), 2);
  EXPECT_EQ(StampCountInFile(u"C:\\_vorn\\missing.rst", u"us", context_), 0);
  // Loading reads sections for the language suffix from the given file and puts the stamp into the
  // context's items, 949 being its text.
  StampLoadFromFileAt(u"C:\\_vorn\\batch.rst", 1, context_);
  EXPECT_EQ(ItemText(949), u"From file");
  // The printer's name is back.
  EXPECT_EQ(std::u16string(GetPrinterNameCached(context_)), kUiTestPrinter);
}

TEST_F(UserListsTest, FreeSizeDefaultsFromStringsAndTheShippedFile) {
  const std::u16string shipped = GetCommonIniPath(context_);
  // A null key removes the whole section. Writing back only the width then splits the sources:
  // 2100 comes from the file, while length, tray and orientation come from the built-in defaults.
  ASSERT_TRUE(WritePrivateProfileStringW(u"FreeSize0us", nullptr, nullptr, shipped.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"FreeSize0us", u"wdmFreeSizeWidth", u"2100", shipped.c_str()));
  FreeSizeLoadDefaults(context_);
  const FreeSizeRecord &slot0 = context_->work->freeSizes[0];
  EXPECT_EQ(slot0.width, 2100);
  EXPECT_EQ(slot0.length, 14031);
  EXPECT_EQ(slot0.tray, 4);
  EXPECT_EQ(slot0.orientation, 1);
  EXPECT_STREQ(slot0.displayName, "User Paper Size 1");
  EXPECT_STREQ(slot0.userName, "User Paper Size 1");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // allows for text after the name.
  EXPECT_EQ(std::string(slot0.displayName2).rfind("User Paper Size 1", 0), 0u);
  // The tenth slot has a name of its own, not the preset lists' "None".
  EXPECT_STREQ(context_->work->freeSizes[9].userName, "User Paper Size 10");
  // The shipped slot 1 as it stands.
  EXPECT_EQ(context_->work->freeSizes[1].width, 8598);
  EXPECT_EQ(context_->work->freeSizes[1].length, 12142);

  // Without the shipped file every slot is A4 from the manual tray.
  std::string host;
  // The C library's remove knows nothing of drive-letter paths, so the path is translated to the
  // host's form first.
  ASSERT_TRUE(plat::ToHostPath(shipped.c_str(), host));
  ASSERT_EQ(std::remove(host.c_str()), 0);
  // The second load runs over slots that are already filled, so the width of 2100 and the shipped
  // sizes have to be replaced.
  FreeSizeLoadDefaults(context_);
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    const FreeSizeRecord &slot = context_->work->freeSizes[n];
    EXPECT_EQ(slot.width, 9921);
    EXPECT_EQ(slot.length, 14031);
    EXPECT_EQ(slot.tray, 4);
    EXPECT_EQ(slot.orientation, 1);
  }
}

TEST_F(UserListsTest, TheSlotsAreSavedIntoTheSettingsIni) {
  FreeSizeLoadDefaults(context_);
  // The slot is edited in memory only; nothing reaches the INI until FreeSizeSaveAll runs.
  FreeSizeRecord &slot = context_->work->freeSizes[3];
  std::strcpy(slot.userName, "Postcard");
  slot.width = 4724;
  slot.length = 6992;
  slot.tray = 2;
  slot.orientation = 2;
  const std::vector<BYTE> before = Settings();
  FreeSizeSaveAll(context_);
  EXPECT_EQ(Get(u"FreeSize3us", u"wdmFreeSizeName"), u"Postcard");
  EXPECT_EQ(Get(u"FreeSize3us", u"wdmFreeSizeWidth"), u"4724");
  EXPECT_EQ(Get(u"FreeSize3us", u"wdmFreeSizeLength"), u"6992");
  EXPECT_EQ(Get(u"FreeSize3us", u"wdmFreeSizeTray"), u"2");
  EXPECT_EQ(Get(u"FreeSize3us", u"wdmFreeSizeOrient"), u"2");
  // Slot 9 was not edited, yet its section is written as well, because saving covers untouched
  // slots too.
  EXPECT_EQ(Get(u"FreeSize9us", u"wdmFreeSizeWidth"), u"4252");
  EXPECT_EQ(Settings(), before);
}

TEST_F(UserListsTest, TheRefreshRewritesEveryListAndKeepsTheItems) {
  // The input is deliberately sparse: the stamp lacks its ID and angle, q0.rsq does not exist and
  // there are no free-size sections. Whatever is found afterwards was added by the refresh.
  WriteFile(ini_,
            "[us]\r\nStampCount=1\r\n[Stamp0us]\r\nqdmWmKind=1\r\nwdmWmChar=Draft\r\n"
            "[Ui Test Printer]\r\nQualityCount=1\r\nQualityList0=C:\\_vorn\\q0.rsq\r\nQualityList0Name=Set\r\n");
  // A changed device item goes to printer data.
  WString use = u"UserCodeUse";
  // The value is removed first, so that finding it later proves the refresh wrote it.
  DeletePrinterDataW(printer_, use.data());
  ItemSetValue(context_, 10002, 1);
  // Taken after the item change, since the refresh must keep the changed value, not the one from
  // before it.
  const std::vector<BYTE> before = Settings();
  EXPECT_EQ(ReloadUserLists(printer_, context_), 1);
  EXPECT_EQ(Settings(), before);
  // Device settings, default paths, the quality file, every stamp key and
  // every free-size section.
  DWORD type = 0, needed = 0;
  // With no buffer the call reports a lack of space when the value exists, so the check excludes
  // only "not found" instead of expecting success.
  EXPECT_NE(GetPrinterDataW(printer_, use.data(), &type, nullptr, 0, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Printer(u"PresetRefresh"), u"1");
  EXPECT_TRUE(Exists(u"C:\\_vorn\\q0.rsq"));
  EXPECT_EQ(Get(u"Stamp0us", u"wdmWmChar"), u"Draft");
  EXPECT_EQ(Get(u"Stamp0us", u"qdmWmID"), u"0");
  EXPECT_NE(Get(u"Stamp0us", u"wdmWmAngle"), u"<absent>");
  // The digit is added as a character, which gives the sections FreeSize0us to FreeSize9us.
  for (char16_t n = u'0'; n <= u'9'; ++n) {
    const std::u16string section = std::u16string(u"FreeSize") + n + u"us";
    EXPECT_NE(Get(section.c_str(), u"wdmFreeSizeWidth"), u"<absent>") << int(n);
  }
}

TEST_F(UserListsTest, APrintServersPrinterKeepsItsDeviceSettings) {
  HANDLE remote = InstallPrinter(u"Remote", u"\\\\srv");
  // The remote queue needs a context of its own, as the fixture's belongs to the local printer.
  DriverContext *context = UiContextOpen(remote, remote, nullptr, 0, UI_KIND_SHEET);
  ASSERT_NE(context, nullptr);
  WString use = u"UserCodeUse";
  DeletePrinterDataW(remote, use.data());
  // This is the same change that the local queue's refresh stores; here the value has to stay
  // absent although the refresh again returns 1.
  ItemSetValue(context, 10002, 1);
  EXPECT_EQ(ReloadUserLists(remote, context), 1);
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(remote, use.data(), &type, nullptr, 0, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  // The lists are still rewritten.
  WCHAR text[8] = {};
  GetPrivateProfileStringW(u"FreeSize0us", u"wdmFreeSizeWidth", u"", text, 8, GetDriverIniPath(context));
  // The default is empty, so a first character other than zero means the key was found in the
  // remote context's INI.
  EXPECT_NE(text[0], 0);
  UiContextClose(context, UI_RELEASE_NOW);
}

}  // namespace
}  // namespace vorntest
