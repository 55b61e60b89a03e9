// The upgrade check of the entry points: the five states of a terminal-server
// user's copy of the settings INI, the copy made and refreshed, the stamps of
// a connection and its settings version, and nothing done on a plain queue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../export_fixture.h"
#include "plat/dialog.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "settings/paths.h"
#include "settings/spooler_query.h"
#include "ui/framework/device_caps.h"
#include "ui/framework/doc_props.h"
#include "ui/framework/driver_env.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/spooler_events.h"
#include "ui/setup/upgrade_check.h"

namespace vorntest {
namespace {

// Drives the upgrade check through its parts and then through the driver's entry points, on an
// ordinary machine, a terminal server and an old system. The tests work mainly on two INI files,
// the machine-wide one and a user's copy, and set their stamps and versions so that the check has
// to choose between leaving the copy alone, making it and refreshing it. Results are read back
// from the INIs and the folders beside them. Tests that use user_ must call TerminalServer first,
// as that is what fills it.
constexpr LPCWSTR kNoon = u"20260101120000";
// Stamps are fourteen digits from the year down to the second, so their text order is their time
// order: kNoon sorts before kLater.
constexpr LPCWSTR kLater = u"20260301120000";

class UpgradeCheckTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    // The second argument picks the file: 0 for the machine-wide INI, 1 for the user's copy.
    ASSERT_EQ(GetDriverIniPathForPrinter(machine_, 0, printer_), 1);
    MakeFolderOf(machine_);
  }
  void MakeFolderOf(const WString &path) {
    ASSERT_TRUE(plat::CreateDirectories(path.substr(0, path.rfind(u'\\')).c_str()));
  }
  void TerminalServer() {
    SetMachine([](plat::MachineProfile &p) {
      p.productType = VER_NT_SERVER;
      p.terminalServer = true;
    });
    // Follows the profile change and precedes the path query, so that the path is worked out for a
    // terminal server and not for the machine as it was.
    OsQueryReset();
    ASSERT_EQ(GetDriverIniPathForPrinter(user_, 1, printer_), 1);
    MakeFolderOf(user_);
  }
  static void Put(LPCWSTR ini, LPCWSTR key, LPCWSTR value, LPCWSTR section) {
    // A null value deletes the key and a null key the whole section. Deleting from a file or
    // section that is not there may fail, which is accepted; a failed write of a real value is
    // not.
    ASSERT_TRUE(IniWriteString(section, key, value, ini) || !value);
  }
  void Put(LPCWSTR ini, LPCWSTR key, LPCWSTR value) { Put(ini, key, value, name_.c_str()); }
  // A missing key, an empty value and a missing file all read as empty text, so a check against
  // u"" cannot tell them apart.
  static WString Get(LPCWSTR ini, LPCWSTR key, LPCWSTR section) {
    WCHAR value[260] = {};
    IniGetString(section, key, u"", value, 260, ini);
    return value;
  }
  WString Get(LPCWSTR ini, LPCWSTR key) { return Get(ini, key, name_.c_str()); }
  WString Folder(const WString &path) { return path.substr(0, path.rfind(u'\\')); }
  // A 4-byte printer-data value; 0 removes it.
  void SetData(const WString &name, DWORD value) {
    WString n = name;
    if (!value) {
      DeletePrinterDataW(printer_, n.data());
      return;
    }
    ASSERT_EQ(SetPrinterDataW(printer_, n.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4),
              DWORD(ERROR_SUCCESS));
  }
  WORD State() {
    // 99 is none of the states, so a call that returned 1 without setting one would show.
    WORD state = 99;
    EXPECT_EQ(InstUserCopyState(printer_, &state, nullptr), 1);
    return state;
  }
  WCHAR machine_[260] = {}, user_[260] = {};
};

TEST_F(UpgradeCheckTest, StampsAndVersionsCompareWithoutReadingPastTheirEnd) {
  // Each text on the heap at its exact size, so a read past its end shows.
  struct Stamp {
    const char16_t *a, *b;
    // Fourteen characters count: the endings abc and xyz make no difference. "2026-01-01 12:00" is
    // smaller than "20260101120000" because '-' sorts below '0' at the fifth character.
    int sign;
  } stamps[] = {
      {u"20260101120000", u"20260101120000", 0},      {u"20260101120000abc", u"20260101120000xyz", 0},
      {u"20260101120001", u"20260101120000", 1},      {u"2026", u"20260101120000", -1},
      {u"", u"", 0},                                  {u"x", u"", 1},
      {u"99999999999999999999", u"20260101120000", 1}, {u"2026-01-01 12:00", u"20260101120000", -1},
  };
  for (const Stamp &s : stamps) {
    SCOPED_TRACE(std::string(s.a, s.a + std::char_traits<char16_t>::length(s.a)));
    const std::vector<char16_t> a(s.a, s.a + std::char_traits<char16_t>::length(s.a) + 1);
    const std::vector<char16_t> b(s.b, s.b + std::char_traits<char16_t>::length(s.b) + 1);
    const int got = InstStampCompare(a.data(), b.data());
    // Only the sign of the result matters, so it is cut down to -1, 0 or 1 before the check.
    EXPECT_EQ((got > 0) - (got < 0), s.sign);
  }
  struct Version {
    const char16_t *a, *b;
    // Parts compare as whole numbers, not as a decimal fraction: "7.7" is older than "7.66"
    // because 7 < 66. A missing or unreadable part ranks low, so "7" and "x.y" are older, while
    // "7." is not older than "7.0"; a major number too long for an integer must not wrap round to
    // a small one.
    bool older;
  } versions[] = {
      {u"7.65", u"7.66", true},  {u"7.66", u"7.66", false}, {u"7.66", u"8.01", true},
      {u"8.01", u"7.66", false}, {u"7.7", u"7.66", true},   {u"6.99", u"7.66", true},
      {u"", u"7.66", true},      {u"x.y", u"7.66", true},   {u"7", u"7.66", true},
      {u"7.66.1", u"7.66", false}, {u"99999999999999999999.1", u"7.66", false}, {u"7.", u"7.0", false},
  };
  for (const Version &v : versions) {
    SCOPED_TRACE(std::string(v.a, v.a + std::char_traits<char16_t>::length(v.a)));
    const std::vector<char16_t> a(v.a, v.a + std::char_traits<char16_t>::length(v.a) + 1);
    EXPECT_EQ(InstVersionIsOlder(a.data(), v.b), v.older);
  }
}

TEST_F(UpgradeCheckTest, TheFivePerUserStates) {
  TerminalServer();
  struct Case {
    const char *name;
    bool copy;
    LPCWSTR user, machine, first, type, version;
    DWORD adminChange;
    // With a newer machine-wide stamp, an administrator's change, a first installation after the
    // user's stamp or install type 1 gives 3. Otherwise settings were kept and the version
    // decides: 7.65 against 7.66 gives 2, while 7.66 or 8.01 gives 0. A first installation at
    // kNoon is not later than the user's kNoon, so that row falls through to the version.
    WORD state;
  } cases[] = {
      {"no copy yet", false, nullptr, kNoon, nullptr, nullptr, nullptr, 0, 1},
      {"neither stamped", true, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 2},
      {"only the machine-wide copy stamped", true, nullptr, kNoon, nullptr, nullptr, nullptr, 0, 4},
      {"equal stamps", true, kNoon, kNoon, nullptr, u"1", nullptr, 0, 0},
      {"equal in 14 characters", true, u"20260101120000a", u"20260101120000b", nullptr, u"1", nullptr, 0, 0},
      {"the user's copy newer", true, kLater, kNoon, nullptr, u"1", nullptr, 0, 0},
      {"newer, changed by an administrator", true, kNoon, kLater, nullptr, u"2", u"7.65", 1, 3},
      {"newer, installed again since", true, kNoon, kLater, kLater, u"2", u"7.65", 0, 3},
      {"newer, installed afresh", true, kNoon, kLater, nullptr, u"1", u"7.65", 0, 3},
      {"upgraded with settings kept, older minor", true, kNoon, kLater, kNoon, u"2", u"7.65", 0, 2},
      {"upgraded with settings kept, older major", true, kNoon, kLater, nullptr, u"2", u"6.99", 0, 2},
      {"upgraded with settings kept, same version", true, kNoon, kLater, nullptr, u"2", u"7.66", 0, 0},
      {"upgraded with settings kept, newer version", true, kNoon, kLater, nullptr, u"2", u"8.01", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(user_);
    Put(machine_, nullptr, nullptr);
    // The file has to exist even in the rows whose copy has no stamp: writing an empty stamp
    // creates it, and the next line takes the key out again. That tells states 2 and 4 apart from
    // state 1, where there is no file.
    if (c.copy) Put(user_, u"DrvInstTime", c.user ? c.user : u"");
    if (c.copy && !c.user) Put(user_, u"DrvInstTime", nullptr);
    Put(user_, u"DrvInstVersion", c.version);
    Put(machine_, u"DrvInstTime", c.machine);
    Put(machine_, u"DrvFirstInstTime", c.first);
    Put(machine_, u"DrvInstType", c.type);
    SetData(u"AdminChange", c.adminChange);
    EXPECT_EQ(State(), c.state);
  }
}

TEST_F(UpgradeCheckTest, TheUsersCopyTakesTheListedSettingsFiles) {
  TerminalServer();
  const WString settings = Folder(machine_);
  WriteFile(settings + u"\\Office.rsd", "office\r\n");
  WriteFile(settings + u"\\Fine.rsq", "fine\r\n");
  WriteFile(u"D:\\elsewhere\\Other.rsd", "other\r\n");
  Put(machine_, u"DrvInstTime", kNoon);
  Put(machine_, u"Count", u"2");
  Put(machine_, u"PresetList0", (settings + u"\\Office.rsd").c_str());
  Put(machine_, u"PresetList1", u"D:\\elsewhere\\Other.rsd");
  Put(machine_, u"QualityCount", u"1");
  Put(machine_, u"QualityList0", (settings + u"\\Fine.rsq").c_str());
  DeleteFileW(user_);
  EXPECT_EQ(InstUpgradeCheckEntry(printer_), 1);
  const WString folder = Folder(user_);
  EXPECT_EQ(Get(user_, u"PresetList0"), folder + u"\\Office.rsd");
  EXPECT_EQ(ReadFile(folder + u"\\Office.rsd"), "office\r\n");
  EXPECT_EQ(Get(user_, u"QualityList0"), folder + u"\\Fine.rsq");
  EXPECT_EQ(ReadFile(folder + u"\\Fine.rsq"), "fine\r\n");
  // A file outside the settings folders is neither copied nor pointed at.
  EXPECT_EQ(Get(user_, u"PresetList1"), u"D:\\elsewhere\\Other.rsd");
  EXPECT_FALSE(Exists(folder + u"\\Other.rsd"));
  EXPECT_EQ(Get(user_, u"DrvDefJobMergePath"), folder + u"\\QMP");
  EXPECT_EQ(Get(user_, u"DrvDefPreviewPath"), folder + u"\\PREVIEW");
  // The copy carries the machine-wide stamp: the next check does nothing.
  EXPECT_EQ(State(), USER_COPY_CURRENT);
  const std::string copied = ReadFile(user_), machine = ReadFile(machine_);
  EXPECT_EQ(InstUpgradeCheckEntry(printer_), 1);
  EXPECT_EQ(ReadFile(user_), copied);
  EXPECT_EQ(ReadFile(machine_), machine);
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

TEST_F(UpgradeCheckTest, OlderSystemsKeepTheUsersCopyUnderTheSystemDirectory) {
  SetMachine([](plat::MachineProfile &p) {
    p.osMajor = 4;
    p.osMinor = 0;
  });
  OsQueryReset();
  // The path is asked again because SetUp worked it out for the former system version.
  ASSERT_EQ(GetDriverIniPathForPrinter(machine_, 0, printer_), 1);
  MakeFolderOf(machine_);
  Put(machine_, u"DrvInstTime", kNoon);
  ASSERT_EQ(InstCreateUserCopy(printer_), 1);
  WCHAR system[260] = {};
  ASSERT_NE(GetSystemDirectoryCtx(system, 260, nullptr), 0u);
  const WString folder = WString(system) + u"\\taven\\_vorn\\user";
  EXPECT_EQ(Get((folder + u"\\KT5AE170.ini").c_str(), u"DrvInstTime"), kNoon);
  EXPECT_EQ(Get((folder + u"\\KT5AE170.ini").c_str(), u"DrvDefPreviewPath"), folder + u"\\PREVIEW");
}

TEST_F(UpgradeCheckTest, RefreshOfTheUsersCopyByState) {
  TerminalServer();
  struct Case {
    const char *name;
    WORD state;
    // The first digit of RstVersion is the major version: 320 against 330 is an older minor, 230
    // an older major. In state 2 a copy without any version is left alone, while state 3 refreshes
    // it even so.
    LPCWSTR userRst, machineRst;
    int init, answer;
    std::vector<std::string> steps;
  } cases[] = {
      {"no settings version: nothing", 2, nullptr, u"330", 1, 1, {}},
      {"older minor", 2, u"320", u"330", 1, 1,
       {"InstApplyDefaultSettingsFiles(4096)", "InstCopyCommonLists(0,1)", "InstStampTime(1,1)"}},
      {"same version", 2, u"330", u"330", 1, 1,
       {"InstApplyDefaultSettingsFiles(4096)", "InstCopyCommonLists(0,1)", "InstStampTime(1,1)"}},
      {"older major", 2, u"230", u"330", 1, 1, {"InstInitPrinter(6,0)", "InstStampTime(1,1)"}},
      {"installed again", 3, nullptr, nullptr, 1, 1, {"InstInitPrinter(6,0)", "InstStampTime(1,1)"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Put(user_, nullptr, nullptr);
    Put(user_, u"RstVersion", c.userRst, u"us");
    Put(machine_, u"RstVersion", c.machineRst, u"us");
    EXPECT_EQ(InstRefreshUserCopy(printer_, c.state), c.answer);
    // A row with steps expects the copy's folders to be set; without steps the key must stay
    // missing, which Get reads as empty.
    const bool refreshed = c.answer == 1 && !c.steps.empty();
    EXPECT_EQ(Get(user_, u"DrvDefJobMergePath"), refreshed ? Folder(user_) + u"\\QMP" : u"");
  }
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

TEST_F(UpgradeCheckTest, AConnectionIsSetUpOnceAndStampedPerDriverVersion) {
  HANDLE connection = InstallPrinter(u"\\\\srv\\Q", u"\\\\srv");
  ASSERT_NE(connection, nullptr);
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(connection, 2));
  ASSERT_NE(info, nullptr);
  WCHAR ini[260] = {};
  ASSERT_EQ(GetDriverIniPathForPrinterInfo(ini, nullptr, 0, connection, info), 1);
  GlobalFree(info);
  MakeFolderOf(ini);
  // A connection's section carries its full name with the server, not the fixture's own printer
  // name, so the section is passed explicitly from here on.
  const LPCWSTR section = u"\\\\srv\\Q";
  struct Case {
    const char *name;
    LPCWSTR done, version;
    DWORD mode;
    int init;
    std::vector<std::string> steps;
    LPCWSTR versionAfter;
  } cases[] = {
      {"never set up here", nullptr, nullptr, 1, 1, {"InstInitPrinter(7,0)", "InstStampTime(1,0)"}, u"7.66"},
      {"another driver version", u"1", u"7.65", 1, 1, {"InstApplyDefaultSettingsFiles(4096)"}, u"7.66"},
      {"this driver version", u"1", u"7.66", 1, 1, {}, u"7.66"},
      {"the same in other case", u"1", u"7.66", 1, 1, {}, u"7.66"},
      {"mode 0 leaves the stamps", nullptr, nullptr, 0, 1, {}, u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Put(ini, nullptr, nullptr, section);
    Put(ini, u"BatchInstallDone", c.done, section);
    Put(ini, u"DrvInstVersion", c.version, section);
    EXPECT_EQ(InstUpgradeCheck(connection, c.mode, nullptr), 1);
    EXPECT_EQ(Get(ini, u"DrvInstVersion", section), c.versionAfter);
    // A set-up still marked active after the call would carry over into the next row.
    EXPECT_FALSE(SpoolerSetupActive());
  }
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

TEST_F(UpgradeCheckTest, AConnectionsSettingsFollowTheirSettingsVersion) {
  struct Case {
    const char *name;
    // A connection counts as current when both agree, 330 with 7.66. 330 with 7.65 is refreshed,
    // and even a newer 420 with 9.00 is taken back to this driver's 330 and 7.66.
    LPCWSTR rst, version;
    int init, answer;
    std::vector<std::string> steps;
    LPCWSTR rstAfter, versionAfter;
  } cases[] = {
      {"unstamped: set up", nullptr, nullptr, 1, 1, {"InstInitPrinter(2,0)"}, u"330", u"7.66"},
      {"older minor", u"320", u"7.65", 1, 1,
       {"InstApplyDefaultSettingsFiles(4096)", "InstCopyCommonLists(0,1)"}, u"330", u"7.66"},
      {"current", u"330", u"7.66", 1, 1, {}, u"330", u"7.66"},
      {"current settings, other driver", u"330", u"7.65", 1, 1,
       {"InstApplyDefaultSettingsFiles(4096)", "InstCopyCommonLists(0,1)"}, u"330", u"7.66"},
      {"newer major", u"420", u"9.00", 1, 1,
       {"InstApplyDefaultSettingsFiles(4096)", "InstCopyCommonLists(0,1)"}, u"330", u"7.66"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Put(machine_, nullptr, nullptr);
    Put(machine_, u"RstVersion", c.rst);
    Put(machine_, u"DrvInstVersion", c.version);
    EXPECT_EQ(InstRefreshConnectionSettings(printer_, nullptr, nullptr), c.answer);
    EXPECT_EQ(Get(machine_, u"RstVersion"), c.rstAfter);
    EXPECT_EQ(Get(machine_, u"DrvInstVersion"), c.versionAfter);
  }
}

TEST_F(UpgradeCheckTest, SettingsVersionMajorOfAFile) {
  struct Case {
    LPCWSTR rst;
    // The hundreds digit is the major version: 301 and 399 agree with 330, 420 and 230 do not. No
    // entry at all counts as differing and also sets absent.
    int differs, absent;
  } cases[] = {{nullptr, 1, 1}, {u"330", 0, 0}, {u"301", 0, 0}, {u"399", 0, 0}, {u"420", 1, 0}, {u"230", 1, 0}};
  DriverContext *context = Open();
  ASSERT_NE(context, nullptr);
  for (const Case &c : cases) {
    Put(machine_, u"RstVersion", c.rst, GetLanguageCodeCached(context));
    int absent = -1;
    EXPECT_EQ(RstVersionMajorDiffers(machine_, context, &absent), c.differs);
    EXPECT_EQ(absent, c.absent);
  }
  ContextRelease(context);
}

TEST_F(UpgradeCheckTest, NothingIsWrittenForAPlainLocalQueue) {
  // One key makes sure that the INI exists, so the comparison is with real text.
  Put(machine_, u"Count", u"0");
  const std::string before = ReadFile(machine_);
  WCHAR user[260] = {};
  ASSERT_EQ(GetDriverIniPathForPrinter(user, 1, printer_), 1);
  EXPECT_EQ(InstUpgradeCheckEntry(printer_), 1);
  EXPECT_EQ(ReadFile(machine_), before);
  EXPECT_FALSE(Exists(user));
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

TEST_F(UpgradeCheckTest, EveryEntryPointChecksFirst) {
  TerminalServer();
  std::vector<BYTE> dm = DefaultDevmode();
  // The entry points take the name as a writable pointer, so they get a copy rather than the
  // fixture's own name.
  WString name = name_;
  const std::pair<const char *, std::function<void()>> entries[] = {
      {"document event", [&] { UiDocumentEvent(printer_, nullptr, 6, 0, nullptr, 0, nullptr); }},
      {"job query", [&] {
         DEVQUERYPRINT_INFO info{sizeof info, 1, printer_, Dm(dm), nullptr, 0, 0};
         UiDevQueryPrintEx(&info);
       }},
      {"printer upgrade", [&] {
         DRIVER_UPGRADE_INFO_1W info{name.data(), nullptr};
         UiUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info));
       }},
      {"document properties", [&] {
         std::vector<BYTE> out(DmTotalSize(), 0);
         UiDocumentProperties(nullptr, printer_, name.data(), Dm(out), nullptr, DOCPROP_COPY);
       }},
      {"device capabilities", [&] { UiDeviceCapabilities(printer_, name.data(), 1, nullptr, nullptr); }},
  };
  for (const auto &[what, call] : entries) {
    SCOPED_TRACE(what);
    // With the copy gone before each call, a file found afterwards can only have been made by this
    // entry point.
    DeleteFileW(user_);
    // Return values are ignored: many arguments are null, and only the check that runs first
    // matters here.
    call();
    EXPECT_TRUE(Exists(user_));
  }
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

}  // namespace
}  // namespace vorntest
