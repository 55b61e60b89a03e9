// The batch-install INI's keys against the items, the INI and printer data
// they leave, and the common INI's default settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "plat/profile_ini.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "setup_fixture.h"
#include "storage/settings_files.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/export_services.h"
#include "ui/framework/state_items.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_work_area.h"
#include "ui/setup/batch_install.h"
#include "ui/setup/setup_services.h"

namespace vorntest {
namespace {

// Item ids the tests read back after a step has run. The batch's user code lands in two items,
// kUserCode and kLogCode, so the user code cases set and compare both.
constexpr WORD kUserID = 202, kUserCode = 203, kOwner = 204, kUserName = 1141, kNetworkKey = 1143;
constexpr WORD kLogCodeUse = 10002, kLogCode = 10003, kAuthMode = 10354, kSecureMode = 10355;
constexpr char16_t kPrinter[] = u"Setup Printer";

// Opens one driver context on the fixture's printer and keeps it for the whole test. A test writes
// the printer's section of the batch INI, runs one install step, then compares what the step left
// in the items, the INI files, the printer data and the UI work area. The rows of a table share
// this context, so a loop has to put back whatever an earlier row may have changed.
class BatchInstallTest : public SetupTest {
 protected:
  // The order matters: the base fixture supplies printer_, the context is opened on it, and only
  // then can the driver INI's path be asked for. gtest calls TearDown even when an assertion fails
  // here.
  void SetUp() override {
    SetupTest::SetUp();
    ui_ = UiContextOpen(printer_, printer_, nullptr, 0, UI_KIND_SHEET);
    ASSERT_NE(ui_, nullptr);
    WCHAR path[260] = {};
    ASSERT_NE(InstBatchIniPathFill(path)[0], 0);
    batchIni_ = path;
    const std::u16string ini = GetDriverIniPath(ui_);
    // Cuts the path at its last backslash and creates that folder, because the profile functions
    // create a missing INI file but not a missing directory.
    MakeDir(ini.substr(0, ini.rfind(u'\\')));
  }
  void TearDown() override {
    // ui_ is still null when SetUp stopped at its first assertion. The context is released before
    // the base fixture takes down the printer it was opened on.
    if (ui_) UiContextClose(ui_, UI_RELEASE_NOW);
    SetupTest::TearDown();
  }
  // VORN.ini with the printer's section holding these lines.
  void Batch(const std::string &lines) { WriteFile(batchIni_, "[Setup Printer]\r\n" + lines); }
  // Reads one key, by default from the printer's section of the batch INI. The "<absent>" default
  // separates a key that is gone from one present with an empty value, which reads as "". The
  // tests for consumed keys depend on that difference.
  std::u16string Key(LPCWSTR key, LPCWSTR file = nullptr, LPCWSTR section = kPrinter) {
    WCHAR value[300] = {};
    GetPrivateProfileStringW(section, key, u"<absent>", value, 300, file ? file : batchIni_.c_str());
    return value;
  }
  std::u16string Text(WORD id) {
    char16_t text[160] = {};
    ItemGetString(ui_, ItemFindDescriptor(ui_, id), text, 160);
    return text;
  }
  void SetText(WORD id, const char16_t *text) { ItemSetString(ui_, ItemFindDescriptor(ui_, id), text); }
  std::u16string DriverIni() { return GetDriverIniPath(ui_); }
  UiWorkArea &Ui() { return *ui_->work->ui; }

  DriverContext *ui_ = nullptr;
  // Filled from InstBatchIniPathFill, so it names the same file that InstBatchIniHasWork finds
  // without being given a path.
  std::u16string batchIni_;
};

// An empty value counts as work for SetUserCode, SetAuthenticationMode and
// SetAuthenticationNetworkKey, where it clears something, but not for DefaultRst, SetUserID or
// SetOwnerID. A user code of "*", the spool directory and the done markers are no work either. The
// three functions, asked by path, by section and by printer handle, must agree on each row.
TEST_F(BatchInstallTest, WorkIsAnyConsumedKeyAndADefaultFileOrIdentityWithAValue) {
  struct Case {
    const char *lines;
    BOOL work;
  } cases[] = {
      {"DefaultRst=C:\\a.rsb\r\n", TRUE},     {"DefaultRst=\r\n", FALSE},
      {"SetUserCode=\r\n", TRUE},             {"SetUserID=\r\n", FALSE},
      {"SetUserID=ab\r\n", TRUE},             {"SetOwnerID=\r\n", FALSE},
      {"SetAuthenticationMode=\r\n", TRUE},   {"SetAuthenticationSecureMode=1\r\n", TRUE},
      {"SetAuthenticationNetworkKey=\r\n", TRUE}, {"SetAuthenticationUserName=x\r\n", TRUE},
      {"VORNDirectory=C:\\w\r\n", TRUE},      {"VORNDirectoryClient=C:\\w\r\n", TRUE},
      {"SpoolDirectory=C:\\s\r\n", FALSE},    {"BatchInstallDone=1\r\nDrvInstSet=1\r\n", FALSE},
      {"SetUserCode=*\r\n", FALSE},           {"", FALSE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    Batch(c.lines);
    EXPECT_EQ(InstBatchHasWork(batchIni_.c_str(), kPrinter), c.work);
    EXPECT_EQ(InstBatchIniHasWork(kPrinter), c.work);
    EXPECT_EQ(InstBatchHasPrinterSection(printer_), c.work);
  }
  // A null section makes GetPrivateProfileString list the file's section names instead of reading
  // a value. The [Setup Printer] header is still in the file here, so such a list would not be
  // empty and could pass for a key's value.
  EXPECT_FALSE(InstBatchHasWork(batchIni_.c_str(), u""));
  EXPECT_FALSE(InstBatchHasWork(batchIni_.c_str(), nullptr));
}

// The applied answer tells only that the key was there; batchCodeFlag tells that its value was
// taken. Nine digits therefore give applied 1 and batchCode 0, with both texts still "old" and no
// printer data written. The last row's section holds another key, which gives applied 0 although
// the section exists.
TEST_F(BatchInstallTest, UserCodeKeyByValue) {
  struct Case {
    const char *what;
    const char *lines;
    int applied;
    DWORD batchCode;
    ULONG_PTR use;
    const char16_t *code;
    BYTE printLog;
    const char *useData;  // printer data "UserCodeUse"; null: not written
  } cases[] = {
      {"eight digits", "SetUserCode=12345678\r\n", 1, 1, 1, u"12345678", 1, "\x01"},
      {"nine digits are refused, never cut", "SetUserCode=123456789\r\n", 1, 0, 1, u"old", 0, nullptr},
      {"other characters", "SetUserCode=12a4\r\n", 1, 0, 1, u"old", 0, nullptr},
      {"empty clears", "SetUserCode=\r\n", 1, 1, 0, u"", 0, "\x00"},
      {"absent", "SetUserID=\r\n", 0, 0, 1, u"old", 0, nullptr},
  };
  // Each row starts from a code in use, "old" in both texts and no UserCodeUse data, so a refused
  // value shows as nothing changed and no row passes on what the one before it left.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Batch(c.lines);
    WString name = u"UserCodeUse";
    DeletePrinterDataW(printer_, name.data());
    ItemSetValue(ui_, kLogCodeUse, 1);
    SetText(kLogCode, u"old");
    SetText(kUserCode, u"old");
    DmSetPrintLog(ui_, 1);
    // No row expects 7, so the 0 in the absent row proves that the call wrote its answer.
    int applied = 7;
    EXPECT_EQ(InstUserCode(batchIni_.c_str(), kPrinter, &applied, ui_), 1);
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(Ui().batchCodeFlag, c.batchCode);
    EXPECT_EQ(ItemGetValue(ui_, kLogCodeUse), c.use);
    EXPECT_EQ(Text(kLogCode), c.code);
    EXPECT_EQ(Text(kUserCode), c.code);
    EXPECT_EQ(StateGetFlagA(ui_), c.printLog);
    // The length 1 is given explicitly because "\x00" taken as a C string would be empty, and then
    // a written zero byte would look the same as data that was not written.
    EXPECT_EQ(Data(u"UserCodeUse"), c.useData ? std::string(c.useData, 1) : std::string());
    EXPECT_EQ(Key(u"SetUserCode"), u"<absent>");
  }
  // An empty code also switches the install defaults' user code off.
  WCHAR defaults[260] = {};
  JoinSettingsDirPath(defaults, 260, u"KT00C170.ini", ui_);
  // Read after the loop, so the 0 has also outlasted the row without the key, which ran after the
  // clearing one.
  EXPECT_EQ(Key(u"UserCode", defaults), u"0");
}

// A user ID takes up to 8 ASCII letters and digits. An owner is limited to 16 bytes in the
// machine's ANSI code page, not to a number of characters: under 932, eight double-byte characters
// are 16 bytes and fit, nine are 18, and seven with three single-byte ones are 7 * 2 + 3 = 17,
// both refused. A refused value leaves the item at "keep".
TEST_F(BatchInstallTest, UserIDAndOwnerFollowTheirLengthAndCharacterRules) {
  struct Case {
    const char *what;
    UINT codePage;
    const char16_t *key;
    const char16_t *value;
    const char16_t *userID;
    const char16_t *owner;
    int answer;
  } cases[] = {
      {"user ID of 8", 1252, u"SetUserID", u"Abcd1234", u"Abcd1234", u"keep", 1},
      {"user ID of 9", 1252, u"SetUserID", u"Abcd12345", u"keep", u"keep", 1},
      {"user ID with punctuation", 1252, u"SetUserID", u"ab.cd", u"keep", u"keep", 1},
      {"user ID of a letter outside ASCII", 1252, u"SetUserID", u"ab\u00e9", u"keep", u"keep", 1},
      {"owner of 16 bytes", 1252, u"SetOwnerID", u"0123456789abcdef", u"keep", u"0123456789abcdef", 1},
      {"owner of 17 bytes", 1252, u"SetOwnerID", u"0123456789abcdefg", u"keep", u"keep", 1},
      {"owner of 8 double-byte characters", 932, u"SetOwnerID", u"日本語の名前です", u"keep", u"日本語の名前です", 1},
      {"owner of 9 double-byte characters", 932, u"SetOwnerID", u"日本語の名前ですね", u"keep", u"keep", 1},
      {"owner of 7 double-byte and 3 single", 932, u"SetOwnerID", u"日本語の名前で123", u"keep", u"keep", 1},
      {"empty user ID is no work", 1252, u"SetUserID", u"", u"keep", u"keep", 0},
      {"empty owner is no work", 1252, u"SetOwnerID", u"", u"keep", u"keep", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Set in each row, since the byte length of an owner depends on the code page and a row must
    // not inherit the one before it.
    SetMachine([&](plat::MachineProfile &p) { p.ansiCodePage = c.codePage; });
    Batch("");
    // Batch takes narrow text, so it writes only the section header and the value goes in through
    // the wide profile call, which can carry the Japanese names.
    ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, c.key, c.value, batchIni_.c_str()));
    SetText(kUserID, u"keep");
    SetText(kOwner, u"keep");
    EXPECT_EQ(InstUserIdentity(batchIni_.c_str(), kPrinter, ui_), c.answer);
    EXPECT_EQ(Text(kUserID), c.userID);
    EXPECT_EQ(Text(kOwner), c.owner);
    // A value taken is told to the plug-in at the next context.
    const bool taken = std::u16string(c.userID) != u"keep" || std::u16string(c.owner) != u"keep";
    EXPECT_EQ(InstIsDrvInstSet(batchIni_.c_str(), kPrinter), taken);
    // Refused values are consumed too; empty ones stay.
    EXPECT_EQ(Key(c.key) == u"<absent>", c.answer == 1);
  }
}

// The bits add up: 0x01 mode, 0x02 secure mode, 0x04 network key, 0x08 key cleared, 0x10 user
// name, 0x20 user name cleared. A network key brings the mode and the secure mode with it, hence
// 0x07, and 0x0F when it clears. A secure mode or a user name forces the mode to 1 even against
// SetAuthenticationMode=0. A refused value records no bits, yet the mode still ends at 1.
TEST_F(BatchInstallTest, AuthenticationKeysAndTheModeTheyOverride) {
  struct Case {
    const char *what;
    const char *lines;
    ULONG_PTR mode, secure;
    const char16_t *key, *user;
    BYTE bits;
  } cases[] = {
      {"network key", "SetAuthenticationNetworkKey=Key123\r\n", 1, 1, u"Key123", u"olduser", 0x07},
      {"network key cleared", "SetAuthenticationNetworkKey=\r\n", 1, 1, u"", u"olduser", 0x0F},
      {"network key refused", "SetAuthenticationNetworkKey=bad key!\r\n", 1, 1, u"oldkey", u"olduser", 0},
      {"secure mode 0", "SetAuthenticationSecureMode=0\r\n", 1, 0, u"oldkey", u"olduser", 0x03},
      {"secure mode 1", "SetAuthenticationSecureMode=1\r\n", 1, 1, u"oldkey", u"olduser", 0x03},
      {"secure mode empty", "SetAuthenticationSecureMode=\r\n", 1, 0, u"oldkey", u"olduser", 0x03},
      {"secure mode refused", "SetAuthenticationSecureMode=2\r\n", 1, 0, u"oldkey", u"olduser", 0},
      {"user name", "SetAuthenticationUserName=alice7\r\n", 1, 0, u"oldkey", u"alice7", 0x11},
      {"user name cleared", "SetAuthenticationUserName=\r\n", 1, 0, u"oldkey", u"", 0x31},
      {"user name refused", "SetAuthenticationUserName=al ice\r\n", 1, 0, u"oldkey", u"olduser", 0},
      {"mode alone", "SetAuthenticationMode=1\r\n", 1, 0, u"oldkey", u"olduser", 0x01},
      {"mode empty", "SetAuthenticationMode=\r\n", 0, 0, u"oldkey", u"olduser", 0x01},
      {"mode made ineffective by the secure mode", "SetAuthenticationMode=0\r\nSetAuthenticationSecureMode=0\r\n",
       1, 0, u"oldkey", u"olduser", 0x03},
      {"mode made ineffective by the key", "SetAuthenticationMode=0\r\nSetAuthenticationNetworkKey=K1\r\n", 1, 1,
       u"K1", u"olduser", 0x07},
      {"mode made ineffective by the user name", "SetAuthenticationMode=0\r\nSetAuthenticationUserName=bob\r\n",
       1, 0, u"oldkey", u"bob", 0x11},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Batch(c.lines);
    // Both modes start at 0, so a 1 afterwards comes from the call. For an empty mode, which also
    // gives 0, only the 0x01 bit shows that the key was taken.
    ItemSetValue(ui_, kAuthMode, 0);
    ItemSetValue(ui_, kSecureMode, 0);
    SetText(kNetworkKey, u"oldkey");
    SetText(kUserName, u"olduser");
    EXPECT_EQ(InstUserIdentity(batchIni_.c_str(), kPrinter, ui_), 1);
    EXPECT_EQ(ItemGetValue(ui_, kAuthMode), c.mode);
    EXPECT_EQ(ItemGetValue(ui_, kSecureMode), c.secure);
    EXPECT_EQ(Text(kNetworkKey), c.key);
    EXPECT_EQ(Text(kUserName), c.user);
    // The test does not reset the bits between rows. The refused network key expects 0 straight
    // after a row that left 0x0F, so the call has to start from nothing each time.
    EXPECT_EQ(Ui().batchIdentityBits, c.bits);
    // Every key consumed; no secret left in the file.
    const std::string file = ReadFile(batchIni_);
    // The common prefix covers each authentication key at once. The two values are searched for on
    // their own, so a copy of them under some other key would be found as well.
    EXPECT_EQ(file.find("SetAuthentication"), std::string::npos) << file;
    EXPECT_EQ(file.find("Key123"), std::string::npos);
    EXPECT_EQ(file.find("alice7"), std::string::npos);
  }
}

// Setup answers 1 only when a default file is left for the apply step. The done marker goes to
// three places, the batch INI, the driver's INI and the printer data, and the test checks each.
TEST_F(BatchInstallTest, SetUpWithoutADefaultFileMarksTheSectionDone) {
  // No batch INI: nothing to take up, nothing written.
  EXPECT_EQ(InstBatchSetup(ui_), 0);
  // Writing a profile key creates a missing file, so a marker written without a batch INI would
  // show up as a new file here.
  EXPECT_FALSE(Exists(batchIni_));
  EXPECT_EQ(Data(u"BatchInstallDone"), "");
  EXPECT_EQ(InstBatchApply(0, ui_, 1), 0);
  EXPECT_FALSE(Exists(batchIni_));
  // A section of identity keys alone: done at once, the keys consumed.
  Batch("SetUserCode=42\r\nSetUserID=Kim\r\n");
  EXPECT_EQ(InstBatchSetup(ui_), 0);
  EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
  EXPECT_EQ(Key(u"BatchInstallDone", DriverIni().c_str()), u"1");
  // The marker is a four-byte little-endian 1. The length is passed because the literal contains
  // zero bytes.
  EXPECT_EQ(Data(u"BatchInstallDone"), std::string("\x01\x00\x00\x00", 4));
  EXPECT_TRUE(InstBatchIsDone(printer_, 0));
  EXPECT_EQ(Key(u"SetUserCode"), u"<absent>");
  EXPECT_EQ(Text(kLogCode), u"42");
  EXPECT_EQ(Text(kUserID), u"Kim");
  EXPECT_EQ(Ui().batchUserCodeApplied, 1u);
  // Nothing is left as work; the apply step has nothing to do.
  EXPECT_FALSE(InstBatchIniHasWork(kPrinter));
  EXPECT_EQ(InstBatchApply(0, ui_, 1), 0);
}

// Setup takes the identity first and answers 1 because a default file is waiting; apply then loads
// that file. The file was saved with "FromFile" as its user ID, so "Batch1" after the apply shows
// that the batch's value wins over the loaded one.
TEST_F(BatchInstallTest, ApplyLoadsTheFileButKeepsTheBatchIdentity) {
  // A settings file whose user ID differs from the batch's.
  SetText(kUserID, u"FromFile");
  const WString file = u"C:\\_vorn\\batch.rsb";
  MakeDir(u"C:\\_vorn");
  ASSERT_NE(RstSaveSettingsFile(printer_, file.c_str(), 0, ui_), 0);
  // Emptied after the save, so that "Batch1" below can come only from the setup step.
  SetText(kUserID, u"");
  Batch("DefaultRst=C:\\_vorn\\batch.rsb\r\nSetUserID=Batch1\r\n");
  ASSERT_EQ(InstBatchSetup(ui_), 1);
  EXPECT_EQ(Text(kUserID), u"Batch1");
  EXPECT_EQ(InstBatchApply(0, ui_, 1), 1);
  EXPECT_EQ(Text(kUserID), u"Batch1");
  // The path moves from DefaultRst to DefaultRstName. The name stays on record, but the key that
  // counts as work is gone.
  EXPECT_EQ(Key(u"DefaultRst"), u"<absent>");
  EXPECT_EQ(Key(u"DefaultRstName"), u"C:\\_vorn\\batch.rsb");
  EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
  EXPECT_EQ(Key(u"DrvInstSet"), u"1");
  EXPECT_TRUE(InstBatchIsDone(printer_, 0));
}

// A file that cannot be loaded still ends the batch: its name moves to DefaultRstName and the done
// markers are set, so it is not tried again. DrvInstSet stays absent because nothing was loaded.
TEST_F(BatchInstallTest, AMissingOrMisnamedDefaultFileIsStillMarkedDone) {
  MakeDir(u"C:\\_vorn");
  // This file exists, so its row is turned down for the extension: ".rsbx" only begins like
  // ".rsb".
  WriteFile(u"C:\\_vorn\\long.rsbx", "[x]\r\n");
  for (const char16_t *name : {u"C:\\_vorn\\missing.rsb", u"C:\\_vorn\\long.rsbx"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    WString data = u"BatchInstallDone";
    DeletePrinterDataW(printer_, data.data());
    Batch("");
    ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"DefaultRst", name, batchIni_.c_str()));
    // A copy of the settings, compared byte for byte after the call, shows that a failed load
    // leaves no partial change behind.
    const std::vector<BYTE> before(ui_->settings, ui_->settings + 10684);
    EXPECT_EQ(InstBatchApply(0, ui_, 1), 0);
    EXPECT_EQ(Key(u"DefaultRst"), u"<absent>");
    EXPECT_EQ(Key(u"DefaultRstName"), name);
    EXPECT_EQ(Key(u"BatchInstallDone"), u"1");
    EXPECT_EQ(Key(u"DrvInstSet"), u"<absent>");
    EXPECT_TRUE(InstBatchIsDone(printer_, 0));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ui_->settings));
  }
}

// The common INI names its file in a section per language, not per printer, and the bare name is
// looked up in the driver's directory, where the test saves it. The call answers 1 in each row, so
// only the markers tell whether the file was applied. With type 2 the settings INI is marked but
// the printer data is not.
TEST_F(BatchInstallTest, TheCommonFileAppliesWhenNoBatchDoes) {
  WCHAR common[260] = {};
  ASSERT_NE(GetCommonIniPathFor(printer_, common, 0), nullptr);
  const std::u16string lang = GetRsdSectionName(ui_);
  WCHAR driverDir[260] = {};
  DriverDirPathFor(printer_, driverDir, u"common.rsb");
  ASSERT_NE(RstSaveSettingsFile(printer_, driverDir, 0, ui_), 0);
  struct Case {
    const char *what;
    const char16_t *name;  // DefaultRst of the common INI; null: absent
    int type;
    const char16_t *marker;  // BatchInstallDone of the settings INI
    std::string data;        // the printer data marker
  } cases[] = {
      {"no file named: nothing written", nullptr, 1, u"<absent>", ""},
      {"not an rsb file", u"common.rsd", 1, u"<absent>", ""},
      {"applied", u"common.rsb", 1, u"1", std::string("\x01\x00\x00\x00", 4)},
      {"a connection keeps printer data", u"common.rsb", 2, u"1", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WString data = u"BatchInstallDone";
    DeletePrinterDataW(printer_, data.data());
    WritePrivateProfileStringW(kPrinter, u"BatchInstallDone", nullptr, DriverIni().c_str());
    // A null value deletes the key, so the first row gets its absent name from the same call that
    // sets the others.
    ASSERT_TRUE(WritePrivateProfileStringW(lang.c_str(), u"DefaultRst", c.name, common));
    // Leftovers of an earlier batch. They must be gone after the call in each row, including those
    // where no file is applied.
    Batch("DefaultRstName=C:\\old.rsb\r\nBatchInstallDone=1\r\n");
    EXPECT_EQ(InstApplyCommonDefaultRst(0, c.type, ui_), 1);
    EXPECT_EQ(Key(u"BatchInstallDone", DriverIni().c_str()), c.marker);
    EXPECT_EQ(Data(u"BatchInstallDone"), c.data);
    EXPECT_EQ(Key(u"DefaultRstName"), u"<absent>");
    EXPECT_EQ(Key(u"BatchInstallDone"), u"<absent>");
  }
  WritePrivateProfileStringW(lang.c_str(), u"DefaultRst", nullptr, common);
}

// Runs the example INI through the real steps, so a change to its keys or values, or to the rules
// that accept them, has to be matched here.
TEST_F(BatchInstallTest, TheShippedExampleTakesEveryIdentityKey) {
  std::ifstream in(VORN_SOURCE_DIR "/tools/examples/VORN.ini", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed to open gives an empty text, so a wrong source path stops the test here.
  ASSERT_FALSE(text.empty());
  const size_t at = text.find("[VORN Demo]");
  ASSERT_NE(at, std::string::npos);
  // "[VORN Demo]" is 11 characters long. Only the header is replaced, which makes the example's
  // section the test printer's.
  text.replace(at, 11, "[Setup Printer]");
  WriteFile(batchIni_, text);
  EXPECT_TRUE(InstBatchHasWork(batchIni_.c_str(), kPrinter));
  int applied = 0;
  EXPECT_EQ(InstUserCode(batchIni_.c_str(), kPrinter, &applied, ui_), 1);
  EXPECT_EQ(InstUserIdentity(batchIni_.c_str(), kPrinter, ui_), 1);
  EXPECT_EQ(Text(kLogCode), u"12345678");
  EXPECT_EQ(Text(kUserID), u"Sales01");
  EXPECT_EQ(Text(kOwner), u"Front Desk");
  EXPECT_EQ(Text(kNetworkKey), u"ChangeMe2024");
  EXPECT_EQ(Text(kUserName), u"frontdesk");
  EXPECT_EQ(ItemGetValue(ui_, kAuthMode), 1u);
  EXPECT_EQ(ItemGetValue(ui_, kSecureMode), 1u);
  // 0x17 is 0x01 + 0x02 + 0x04 + 0x10: mode, secure mode, network key and user name, with neither
  // of the cleared bits.
  EXPECT_EQ(Ui().batchIdentityBits, 0x17);
  // What stays for the other steps: the default file and the directories.
  const std::string left = ReadFile(batchIni_);
  // The leading newline ties a key to the start of its line, so a mention inside a comment line
  // does not count. The network key's value has none and must be gone from the whole file.
  for (const char *key : {"\nSetUser", "\nSetOwner", "\nSetAuthentication", "ChangeMe2024"})
    EXPECT_EQ(left.find(key), std::string::npos) << key;
  // The equals sign keeps VORNDirectoryClient from being taken for VORNDirectory.
  for (const char *key : {"\nDefaultRst=", "\nVORNDirectory=", "\nVORNDirectoryClient=", "\nSpoolDirectory="})
    EXPECT_NE(left.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace vorntest
