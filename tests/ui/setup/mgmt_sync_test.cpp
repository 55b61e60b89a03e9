// Synchronisation with the print server through the scripted management
// component (platform/components/mgmt): the download at install, the merge
// when a sheet opens, the server's devmode, and how every refused step
// leaves printer data and INI values.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/components/mgmt/include/mgmt_server.h"
#include "bidi_fixture.h"
#include "data/settings_sizes.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "settings/devmode_layout.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "storage/bidi_switches.h"
#include "storage/mgmt_services.h"
#include "ui/framework/export_services.h"
#include "ui/setup/mgmt_sync.h"
#include "ui/setup/setup_services.h"

namespace {

using vorntest::BidiTest;

// A server queue "SRVQ" with a settings INI of two presets (one beside the
// driver) and a quality set, its bidi INI and a device setting.
const std::string kServerFiles =
    "printer SRVQ\n"
    "data Tray1Paper 1001\n"
    "file %SystemDrive%\\_vorn\\KT00C171.ini\n[SRVQ]\nBidiFlag=1\nBidiFunc=3\nend\n"
    "file %SystemDrive%\\_vorn\\KT5AE170.ini\n"
    "[SRVQ]\nCount=2\nPresetList0=C:\\_vorn\\Office.rsd\nPresetList0Name=Office\nPresetList0Comment=Two-sided\n"
    "PresetList1=%%Driver%%\\Draft.rsd\nPresetList1Name=Draft\n"
    "QualityCount=1\nQualityList0=C:\\_vorn\\Fine.rsq\nQualityList0Name=Fine\n"
    "[us]\nFreeSizeCount=1\nStampCount=1\n[FreeSize0us]\nwdmFreeSizeName=Card\n[Stamp0us]\nwdmWmChar=DRAFT\n"
    "end\n"
    "file C:\\_vorn\\Office.rsd\noffice\nend\n"
    "file %%Driver%%\\Draft.rsd\ndraft\nend\n"
    "file C:\\_vorn\\Fine.rsq\nfine\nend\n";

// Runs the synchronisation against a scripted server: a test writes a description file, the
// component answers from it and logs each call, and the test then reads the log, the printer data
// and the INI files. MgmtSyncAtInstall has to come before MgmtSyncFromServer, because the second
// applies what the first put into the printer's folder under the work directory.
class MgmtSyncTest : public BidiTest {
 protected:
  void SetUp() override {
    BidiTest::SetUp();
    HoldManagementConnection(false, 0);
    // A context of the terminal server: its settings INI is the user's.
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
    const std::u16string ini = GetDriverIniPath(context_);
    // Only the folder is made here, by cutting the path at its last backslash; the user's INI
    // itself is left to the code under test or to StampCopies.
    ASSERT_TRUE(plat::CreateDirectories(ini.substr(0, ini.rfind(u'\\')).c_str()));
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "XMBIDISS.dll", plat::kSystemDirectory));
    Server("type 18\nos 5 2 2\n" + kServerFiles);
  }
  void TearDown() override {
    BidiTest::TearDown();
  }
  // Replaces the whole description, so a test that calls this again must repeat everything it
  // still needs, including the type and os lines.
  void Server(const std::string &description) { WriteFile(MGMT_SERVER_FILE, description); }
  // A failure point stays set until it is cleared with false, which is why the loops below clear
  // theirs at the end of each round.
  void FailServer(const std::string &point, bool fail = true) {
    ASSERT_TRUE(plat::ComponentSetFailure(MGMT_SERVER_COMPONENT, point, fail));
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(MGMT_SERVER_LOG));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Counts the log lines that start with the entry. A bare name gets an opening parenthesis added,
  // so that it cannot also match a longer name that begins the same way. An entry that already has
  // a parenthesis is used as it stands, which lets a caller match on the first arguments too.
  int Calls(const std::string &entry) {
    int n = 0;
    const std::string prefix = entry.find('(') == std::string::npos ? entry + "(" : entry;
    for (const std::string &line : Log()) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  void ClearLog() { WriteFile(MGMT_SERVER_LOG, ""); }
  // Reads from the P1 folder, where the download puts its files, and not from the work directory
  // above it, where the applied lists point.
  std::string Downloaded(const std::u16string &name, const std::u16string &work = u"C:\\_vorn") {
    return ReadFile(work + u"\\P1\\" + name);
  }
  std::u16string LocalIni() { return GetDriverIniPath(context_); }
  // A missing key and an empty value both come back as an empty string.
  std::u16string LocalValue(LPCWSTR key) {
    WCHAR value[260] = {};
    IniGetString(GetIniSectionName(context_), key, u"", value, 260, LocalIni().c_str());
    return value;
  }
  // The install stamps of the user's and the machine-wide settings INI
  // (null: none).
  void StampCopies(LPCWSTR user, LPCWSTR machine) {
    WCHAR machineIni[260] = {};
    ASSERT_EQ(GetDriverIniPathForPrinter(machineIni, 0, printer_), 1);
    IniWriteString(GetIniSectionName(context_), u"DrvInstTime", user, LocalIni().c_str());
    IniWriteString(GetIniSectionName(context_), u"DrvInstTime", machine, machineIni);
  }
  static constexpr LPCWSTR kStamp = u"20260101120000";
  // Set up, with the user's copy as current as the machine-wide one.
  void Install() {
    ASSERT_EQ(MgmtSyncAtInstall(context_), 1);
    // Equal stamps let a later MgmtSyncFromServer apply the download. With an older or absent
    // user's stamp it returns 0, as SyncGates shows.
    StampCopies(kStamp, kStamp);
  }
};

TEST_F(MgmtSyncTest, InstallDownloadsTheQueuesFilesAndDeviceSettings) {
  Install();
  EXPECT_EQ(PrinterDataDword(u"DurnelConnection"), 1u);
  EXPECT_EQ(PrinterDataDword(u"DurnelIni"), 1u);
  EXPECT_EQ(PrinterDataDword(u"PresetRefresh"), 1u);
  // The description has plain line feeds, while the delivered files end their lines with carriage
  // return and line feed.
  EXPECT_EQ(Downloaded(u"KT00C171.ini"), "[SRVQ]\r\nBidiFlag=1\r\nBidiFunc=3\r\n");
  EXPECT_EQ(Downloaded(u"Office.rsd"), "office\r\n");
  EXPECT_EQ(Downloaded(u"Draft.rsd"), "draft\r\n");
  EXPECT_EQ(Downloaded(u"Fine.rsq"), "fine\r\n");
  // The downloaded settings INI carries its own progress mark: 1 after the download, 2 once it has
  // been applied. DurnelIni in printer data follows the same two steps.
  EXPECT_EQ(IniGetInt(u"durnel", u"DurnelFlg", 0, u"C:\\_vorn\\P1\\KT5AE170.ini"), 1u);
  // The server's device setting, copied into the local printer data.
  BYTE paper[2] = {};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"Tray1Paper"), &type, paper, 2, &needed),
            DWORD(ERROR_SUCCESS));
  // The description's "Tray1Paper 1001" is read as hex bytes in order, so 10 comes first and 01
  // second.
  EXPECT_EQ(paper[0], 0x10);
  EXPECT_EQ(paper[1], 0x01);
  // The component is told where the interface library lies.
  const std::vector<std::string> log = Log();
  // Without this flag a log that lacks the call would pass, because the check inside the loop
  // would never run.
  bool setDevmode = false;
  for (const std::string &line : log)
    if (line.rfind("XMSetDevmode(18,\"P1\",", 0) == 0) {
      setDevmode = true;
      EXPECT_NE(line.find("KT5AE130.DLL\",\"DrvConvertDevMode\",0,0) = 0"), std::string::npos) << line;
    }
  EXPECT_TRUE(setDevmode);
  // Connections must balance; each successful connect needs its disconnect.
  EXPECT_EQ(Calls("XMPrintConfigConnectEx"), Calls("XMPrintConfigDisConnect"));
  // Connected: a second install asks nothing.
  ClearLog();
  // DurnelConnection is now 1, and that alone makes the install return 1 without calling the
  // component.
  EXPECT_EQ(MgmtSyncAtInstall(context_), 1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(MgmtSyncTest, EachServerType) {
  struct Case {
    unsigned type;
    int result;
    int connects;
  };
  // Types 17 and 18 connect and succeed. Type 19 is sent the clear call but no connect and yields
  // 0, while 20 and 0 get neither call.
  const Case cases[] = {{17, 1, 1}, {18, 1, 1}, {19, 0, 0}, {20, 0, 0}, {0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    // Success in the round before leaves this at 1, and the install would then return at once
    // without looking at the new type.
    SetPrinterDataDword(u"DurnelConnection", 0);
    ClearLog();
    Server("type " + std::to_string(c.type) + "\nos 5 2 2\n" + kServerFiles);
    EXPECT_EQ(MgmtSyncAtInstall(context_), c.result);
    EXPECT_EQ(PrinterDataDword(u"DurnelConnection"), c.result ? 1u : 0u);
    EXPECT_EQ(Calls("XMPrintConfigConnectEx"), c.connects);
    EXPECT_EQ(Calls("XMSaveInformationClear"), c.type >= 17 && c.type <= 19 ? 1 : 0);
    // Comes after the counts, so that whatever this call logs cannot change them.
    EXPECT_EQ(MgmtClearServerInfo(context_), c.result);
  }
}

TEST_F(MgmtSyncTest, AnOlderServerIsAskedUnderItsSystemRoot) {
  // Version 4.0 moves the files: the same INI that a 5.2 server keeps under %SystemDrive%\_vorn is
  // looked for under %SystemRoot%.
  Server("type 17\nos 4 0 1\n" +
         std::string("printer SRVQ\nfile %SystemRoot%\\KT5AE170.ini\n[SRVQ]\nCount=0\nend\n"));
  Install();
  EXPECT_NE(Calls("XMRegFileGetSize(17,\"%SystemRoot%\\KT00C171.ini\""), 0);
  // The server has no bidi INI: the local copy is an empty file.
  EXPECT_TRUE(Exists(u"C:\\_vorn\\P1\\KT00C171.ini"));
  EXPECT_EQ(Downloaded(u"KT00C171.ini"), "");
  // Only the start is compared, because the install adds its DurnelFlg mark to this file.
  EXPECT_EQ(Downloaded(u"KT5AE170.ini").rfind("[SRVQ]", 0), 0u);
}

TEST_F(MgmtSyncTest, AMissingEntryFailsBeforeAnyCall) {
  // Takes away one entry point at a time. The empty log shows that all the names are looked up
  // before the first call is made, so a component with a gap is never left half used.
  for (const char *entry : kMgmtEntryNames) {
    SCOPED_TRACE(entry);
    ClearLog();
    FailServer(std::string("missing-") + entry);
    EXPECT_EQ(MgmtSyncAtInstall(context_), 0);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(PrinterDataDword(u"DurnelConnection"), 0u);
    FailServer(std::string("missing-") + entry, false);
  }
  // The component refusing to load counts the same.
  FailServer("load");
  EXPECT_EQ(MgmtSyncAtInstall(context_), 0);
}

TEST_F(MgmtSyncTest, ARefusedCallAtEachStep) {
  // Covers the calls an install makes from the first query to the devmode set-up. A refusal at any
  // of them, even the disconnect, makes the whole install return 0.
  const char *const steps[] = {"XMGetServerType", "XMSaveInformationClear", "XMPrintConfigConnectEx",
                               "XMClientOSType",  "XMRegFileGetSize",       "XMGetDataFile",
                               "XMPrintConfigDisConnect", "XMSetDevmode"};
  for (const char *step : steps) {
    SCOPED_TRACE(step);
    // A refused call is still logged. When the connect itself is refused it is counted although
    // there is nothing to give back, so the balance check below takes one off for that step. The
    // log has to start empty for these counts to hold.
    ClearLog();
    FailServer(std::string("fail-") + step);
    EXPECT_EQ(MgmtSyncAtInstall(context_), 0);
    EXPECT_EQ(PrinterDataDword(u"DurnelConnection"), 0u);
    // A completed install leaves 1 here, so a failed one cannot be taken for a download that is
    // ready to apply.
    EXPECT_EQ(PrinterDataDword(u"DurnelIni"), 0xFFFFFFFFu);
    // Every connection made is given back.
    EXPECT_EQ(Calls("XMPrintConfigConnectEx") - (std::string(step) == "XMPrintConfigConnectEx"),
              Calls("XMPrintConfigDisConnect"));
    FailServer(std::string("fail-") + step, false);
  }
}

TEST_F(MgmtSyncTest, ListValuesFromTheServer) {
  // Each case expects the result 1, so it is the two file lists that tell the cases apart.
  struct Case {
    const char *name;
    std::string list;
    int result;
    std::vector<std::u16string> fetched, notFetched;
  };
  // Added after the presets in most cases as a probe: Fine.rsq arrives only if the download gets
  // past the preset list. A bare name, a dot-dot or a trailing backslash ends it before that
  // point.
  const std::string quality = "QualityCount=1\nQualityList0=C:\\_vorn\\Fine.rsq\n";
  const Case cases[] = {
      {"a bare name ends the download with success", "Count=2\nPresetList0=Office.rsd\nPresetList1=C:\\_vorn\\B.rsd\n" + quality,
       1, {}, {u"Office.rsd", u"B.rsd", u"Fine.rsq"}},
      {"a dot-dot component is no file", "Count=1\nPresetList0=C:\\_vorn\\..\n" + quality, 1, {}, {u"Fine.rsq"}},
      {"a trailing backslash is no file", "Count=1\nPresetList0=C:\\_vorn\\\n" + quality, 1, {}, {u"Fine.rsq"}},
      {"a missing preset file fails", "Count=1\nPresetList0=C:\\_vorn\\Gone.rsd\n" + quality, 1, {}, {u"Gone.rsd"}},
      {"a file of another queue's driver is not fetched", "Count=1\nPresetList0=%%Driver%%\\B.rsd\n", 1, {},
       {u"B.rsd"}},
      {"presets then quality sets", "Count=1\nPresetList0=C:\\_vorn\\B.rsd\n" + quality, 1, {u"B.rsd", u"Fine.rsq"},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetPrinterDataDword(u"DurnelConnection", 0);
    // Files from an earlier case would satisfy or spoil the existence checks, so the folder is
    // emptied of them first.
    for (LPCWSTR f : {u"Office.rsd", u"B.rsd", u"Fine.rsq", u"Gone.rsd"}) DeleteFileW((u"C:\\_vorn\\P1\\" + std::u16string(f)).c_str());
    // The case's list lines are placed inside the [SRVQ] section, so each must end with a line
    // feed before "end" closes the file. The server holds only B.rsd and Fine.rsq besides the INI.
    Server("type 18\nos 5 2 2\nprinter SRVQ\n"
           "file %SystemDrive%\\_vorn\\KT5AE170.ini\n[SRVQ]\n" + c.list + "end\n"
           "file C:\\_vorn\\B.rsd\nb\nend\nfile C:\\_vorn\\Fine.rsq\nfine\nend\n");
    EXPECT_EQ(MgmtSyncAtInstall(context_), c.result);
    for (const std::u16string &f : c.fetched) EXPECT_TRUE(Exists(u"C:\\_vorn\\P1\\" + f));
    for (const std::u16string &f : c.notFetched) EXPECT_FALSE(Exists(u"C:\\_vorn\\P1\\" + f));
  }
}

TEST_F(MgmtSyncTest, CountsAreBounded) {
  // The entries really exist up to 40, so a count of 16 below can only come from the limit and not
  // from the list running out.
  std::string list = "Count=40\n";
  for (int i = 0; i < 40; ++i) list += "PresetList" + std::to_string(i) + "=C:\\_vorn\\B.rsd\n";
  list += "QualityCount=2000000000\n";
  // Twelve entries against a claimed two billion: the loop must stop at 8, before the entries end.
  for (int i = 0; i < 12; ++i) list += "QualityList" + std::to_string(i) + "=C:\\_vorn\\Fine.rsq\n";
  Server("type 18\nos 5 2 2\nprinter SRVQ\nfile %SystemDrive%\\_vorn\\KT5AE170.ini\n[SRVQ]\n" + list +
         "end\nfile C:\\_vorn\\B.rsd\nb\nend\nfile C:\\_vorn\\Fine.rsq\nfine\nend\n");
  Install();
  // All entries name the same file, so the number of fetches equals the number of list entries
  // that were followed. The parenthesis in the text makes Calls match on the path as well.
  EXPECT_EQ(Calls("XMGetDataFile(18,\"C:\\_vorn\\B.rsd\""), 16);
  EXPECT_EQ(Calls("XMGetDataFile(18,\"C:\\_vorn\\Fine.rsq\""), 8);
}

TEST_F(MgmtSyncTest, PrinterFolderNames) {
  struct Case {
    std::u16string name, stripped;
    BOOL named;
  };
  // The verdict is given on the stripped text: "./." loses its slash, becomes ".." and is refused,
  // as are "." and an empty result. Three dots are an ordinary name.
  const Case cases[] = {
      {u"a/b", u"ab", TRUE},
      {u"Office \"Main\" <2>|*?\\", u"Office Main 2", TRUE},
      {u"\\\\srv\\queue", u"srvqueue", TRUE},
      {u"/?", u"", FALSE},
      {u".", u".", FALSE},
      {u"./.", u"..", FALSE},
      {u"...", u"...", TRUE},
      // The name is read within its 260 characters, then stripped.
      {std::u16string(150, u'/') + std::u16string(150, u'x'), std::u16string(109, u'x'), TRUE},
  };
  for (const Case &c : cases) {
    WCHAR buffer[260] = {};
    // At most 259 characters are copied, which leaves the last zero of the buffer as terminator.
    // The 300-character case is cut to 150 slashes and 109 letters, and stripping leaves the 109.
    std::u16string in = c.name.substr(0, 259);
    in.copy(buffer, in.size());
    EXPECT_EQ(StrStripPathChars(buffer, 260), c.named) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(std::u16string(buffer), c.stripped);
  }
}

TEST_F(MgmtSyncTest, AQueueNameWithPathCharacters) {
  // The slash is dropped for the folder name only, so Q/R downloads into QR.
  HANDLE slashed = InstallPrinter(u"Q/R", WString(), 0x800);
  ASSERT_NE(slashed, nullptr);
  DriverContext *context = MakeContext(slashed);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(MgmtSyncAtInstall(context), 1);
  EXPECT_TRUE(Exists(u"C:\\_vorn\\QR\\KT5AE170.ini"));
  // A name with nothing left for a folder gives no download.
  HANDLE bare = InstallPrinter(u"//", WString(), 0x800);
  ASSERT_NE(bare, nullptr);
  DriverContext *nameless = MakeContext(bare);
  ASSERT_NE(nameless, nullptr);
  ClearLog();
  // Stripping "//" leaves nothing, and an empty folder name would put the files straight into the
  // work directory. The install fails before it fetches a file.
  EXPECT_EQ(MgmtSyncAtInstall(nameless), 0);
  EXPECT_EQ(Calls("XMGetDataFile"), 0);
}

TEST_F(MgmtSyncTest, StatesAfterInstallDownloadAndApply) {
  Install();
  ASSERT_EQ(MgmtConnectionState(context_), 1);
  EXPECT_EQ(MgmtSyncFromServer(context_), 1);
  // Both marks move from 1 to 2. Either of them at 2 is enough to stop the next run, so the merge
  // cannot overwrite the user's lists again.
  EXPECT_EQ(PrinterDataDword(u"DurnelIni"), 2u);
  EXPECT_EQ(IniGetInt(u"durnel", u"DurnelFlg", 0, u"C:\\_vorn\\P1\\KT5AE170.ini"), 2u);
  // The server's lists, pointing into the work directory.
  EXPECT_EQ(LocalValue(u"Count"), u"2");
  EXPECT_EQ(LocalValue(u"PresetList0"), u"C:\\_vorn\\Office.rsd");
  EXPECT_EQ(LocalValue(u"PresetList0Name"), u"Office");
  EXPECT_EQ(LocalValue(u"PresetList0Comment"), u"Two-sided");
  // The server's entry was %%Driver%%\Draft.rsd; the merge replaces that folder with the work
  // directory and keeps the file name.
  EXPECT_EQ(LocalValue(u"PresetList1"), u"C:\\_vorn\\Draft.rsd");
  EXPECT_EQ(LocalValue(u"QualityCount"), u"1");
  EXPECT_EQ(LocalValue(u"QualityList0"), u"C:\\_vorn\\Fine.rsq");
  EXPECT_EQ(LocalValue(u"QualityList0Name"), u"Fine");
  WCHAR value[260] = {};
  // Stamps and free sizes live in numbered sections of their own, outside the queue's section, and
  // are carried over under the same section names.
  IniGetString(u"Stamp0us", u"wdmWmChar", u"", value, 260, LocalIni().c_str());
  EXPECT_EQ(std::u16string(value), u"DRAFT");
  IniGetString(u"FreeSize0us", u"wdmFreeSizeName", u"", value, 260, LocalIni().c_str());
  EXPECT_EQ(std::u16string(value), u"Card");
  // Each preset was imported and saved back to its entry: a settings file
  // of this printer now stands where the entry points.
  for (LPCWSTR preset : {u"C:\\_vorn\\Office.rsd", u"C:\\_vorn\\Draft.rsd"})
    EXPECT_NE(IniGetInt(GetIniSectionName(context_), u"RstMachine", 0, preset), 0u);
  // The server's bidi INI became this printer's answer.
  EXPECT_EQ(IniGetInt(u"P1", u"BidiFlag", 7, u"C:\\_vorn\\KT00C171.ini"), 1u);
  // Applied once.
  EXPECT_EQ(MgmtSyncFromServer(context_), 0);
}

TEST_F(MgmtSyncTest, SyncGates) {
  // The user's copy of the settings INI: current, missing (made first),
  // older or unstamped (left for the upgrade check).
  enum Copy { kCurrent, kMissing, kOutdated, kUnstamped };
  struct Case {
    const char *name;
    Copy copy;
    DWORD durnelIni;
    const char *flag;
    int result;
  };
  // Only the first and fourth rows apply the download. Rows two and three each set one of the two
  // marks to 2 while the other stays at 1, which shows that both are checked.
  const Case cases[] = {
      {"downloaded", kCurrent, 1, "1", 1},
      {"applied before: DurnelFlg 2", kCurrent, 1, "2", 0},
      {"printer data says applied", kCurrent, 2, "1", 0},
      {"new per-user copy, set up", kMissing, 1, "1", 1},
      {"per-user copy re-initialised first", kOutdated, 1, "1", 0},
      {"per-user copy without a stamp", kUnstamped, 1, "1", 0},
  };
  Install();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A case that succeeds leaves both marks at 2, so they are put back before each round.
    SetPrinterDataDword(u"DurnelIni", c.durnelIni);
    IniWriteString(u"durnel", u"DurnelFlg", std::u16string(c.flag, c.flag + 1).c_str(),
                   u"C:\\_vorn\\P1\\KT5AE170.ini");
    // A null value removes the key. Count can then read 2 only if this round's merge wrote it,
    // which makes it the witness for the check at the end.
    IniWriteString(GetIniSectionName(context_), u"Count", nullptr, LocalIni().c_str());
    switch (c.copy) {
      case kCurrent: StampCopies(kStamp, kStamp); break;
      // Has to follow the removal of Count, since that write would create the file again.
      case kMissing: ASSERT_TRUE(DeleteFileW(LocalIni().c_str())); break;
      case kOutdated: StampCopies(u"20250101120000", kStamp); break;
      case kUnstamped: StampCopies(nullptr, kStamp); break;
    }
    EXPECT_EQ(MgmtSyncFromServer(context_), c.result);
    EXPECT_EQ(LocalValue(u"Count"), c.result ? u"2" : u"");
  }
}

TEST_F(MgmtSyncTest, ServerDevmode) {
  const std::vector<BYTE> own(context_->settings, context_->settings + DmTotalSize());
  auto hex = [](const std::vector<BYTE> &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Each byte gives two digits, high half first: 0x2F becomes "2f".
    for (BYTE b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
  };
  std::vector<BYTE> shortOne(own.begin(), own.end() - 1);
  std::vector<BYTE> foreign = own;
  // Flipping all the bits of one byte guarantees a different model id, whatever the real one is,
  // while the size stays right.
  foreign[kDmPublicSize + offsetof(DmPrivateHeader, modelId)] ^= 0xFF;
  struct Case {
    const char *name;
    unsigned type;
    std::string devmode;
    int result;
  };
  // The right size is not enough: the foreign devmode and the one of all zeros both have 1236
  // bytes and are refused. Type 17 is refused even with the printer's own devmode.
  const Case cases[] = {
      {"the model's size", 18, "devmode 1236 " + hex(own), 1},
      {"a byte short", 18, "devmode 1235 " + hex(shortOne), 0},
      {"of another driver", 18, "devmode 1236 " + hex(foreign), 0},
      {"zeros of the right size", 18, "devmode 1236", 0},
      {"a type without devmodes", 17, "devmode 1236 " + hex(own), 0},
  };
  // Set by hand in place of an install, so the descriptions below need no files.
  SetPrinterDataDword(u"DurnelConnection", 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Server("type " + std::to_string(c.type) + "\nprinter SRVQ\n" + c.devmode + "\n");
    // Filled with 0xAA so that a refused devmode can be seen to leave the caller's buffer
    // untouched, with no partial copy.
    std::vector<BYTE> buffer(DmTotalSize(), 0xAA);
    BYTE type = 0;
    EXPECT_EQ(SyncFetchDevmode(context_, buffer.data(), &type), c.result);
    // The server type is reported even when the devmode is refused, so a caller must go by the
    // result and not by the type.
    EXPECT_EQ(type, c.type);
    if (c.result) EXPECT_EQ(buffer, own);
    else EXPECT_EQ(buffer, std::vector<BYTE>(DmTotalSize(), 0xAA));
    EXPECT_EQ(Calls("XMPrintConfigConnectEx"), Calls("XMPrintConfigDisConnect"));
  }
  // Not a terminal server: the component is not asked.
  SetMachine([](plat::MachineProfile &m) { m.terminalServer = false; });
  OsQueryReset();
  ClearLog();
  std::vector<BYTE> buffer(DmTotalSize(), 0);
  // The type pointer may be null on this path.
  EXPECT_EQ(SyncFetchDevmode(context_, buffer.data(), nullptr), 0);
  EXPECT_TRUE(Log().empty());
}

// With the work directory moved, the component delivers where the import
// reads.
TEST_F(MgmtSyncTest, TheOverrideImportsWhatWasDownloaded) {
  // The value is set before a new context is opened, since the fixture's own context was made
  // under the default directory.
  SetDriverRegistryValue(u"_VORNDirectory", u"C:\\Moved");
  ASSERT_TRUE(plat::CreateDirectories(u"C:\\Moved"));
  DriverContext *context = MakeContext(printer_);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(MgmtSyncAtInstall(context), 1);
  EXPECT_EQ(Downloaded(u"Office.rsd", u"C:\\Moved"), "office\r\n");
  EXPECT_FALSE(Exists(u"C:\\_vorn\\P1\\Office.rsd"));
  EXPECT_EQ(IniGetInt(u"durnel", u"DurnelFlg", 0, u"C:\\Moved\\P1\\KT5AE170.ini"), 1u);
  // Goes through the fixture's context, which stands for the same printer, so the stamps reach the
  // INI that the new context reads.
  StampCopies(kStamp, kStamp);
  EXPECT_EQ(MgmtSyncFromServer(context), 1);
  EXPECT_NE(IniGetInt(GetIniSectionName(context), u"RstMachine", 0, u"C:\\Moved\\Office.rsd"), 0u)
      << "saved back where the moved list points";
  WCHAR value[260] = {};
  IniGetString(GetIniSectionName(context), u"PresetList0", u"", value, 260, GetDriverIniPath(context));
  // The server's list said C:\_vorn\Office.rsd. The folder is replaced by the moved one, so the
  // entry names a file under the directory in use.
  EXPECT_EQ(std::u16string(value), u"C:\\Moved\\Office.rsd");
}

}  // namespace
