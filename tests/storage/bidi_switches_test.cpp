// Where a device answer is remembered (printer data or the per-printer
// copy), what the next contexts trust and take from it, the server copy's
// refresh and the management component's states.
#include <gtest/gtest.h>

#include <string>

#include "bidi_fixture.h"
#include "plat/profile_ini.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/state_flags.h"
#include "storage/bidi_query.h"
#include "storage/bidi_switches.h"
#include "storage/mgmt_services.h"

namespace {

using vorntest::BidiTest;

constexpr WORD kMemory = 10012, kUserCode = 10273, kTray1Field = 10111;
// Memory is given in bytes; 1048576 / 1024 = 1024 is the item value the tests below expect.
constexpr char kDevice[] = "model QL 7340\ntray 3 23 1 4\nmemory 1048576\n";

// Adds access to the per-printer copy, an INI file in the settings directory with one section per
// printer name, and a way to act as an ordinary user.
class BidiSwitchesTest : public BidiTest {
 protected:
  std::u16string CopyPath(DriverContext *context) {
    WCHAR path[260] = {};
    JoinSettingsDirPath(path, 260, BIDI_INI_NAME, context);
    return path;
  }
  // With -1 as the default, a missing key can be told from a stored 0.
  int CopyValue(DriverContext *context, LPCWSTR key, int absent = -1) {
    return int(IniGetInt(GetPrinterNameCached(context), key, absent, CopyPath(context).c_str()));
  }
  // A context for a user without printer-administration rights.
  DriverContext *UserContext() {
    // The rights must be dropped before the printer is opened and the context made, since both
    // should happen as the user.
    BecomeUser();
    HANDLE printer = nullptr;
    WString name = u"P1";
    // ASSERT macros need a function returning void, so a failed open is only noted here and
    // callers check the returned context for null.
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    user_ = printer;
    return MakeContext(printer);
  }
  void TearDown() override {
    // The handle is closed before the base class takes down the machine it belongs to.
    if (user_) ClosePrinter(user_);
    BidiTest::TearDown();
  }
  HANDLE user_ = nullptr;
};

TEST_F(BidiSwitchesTest, AnAdministratorsAnswerGoesToPrinterData) {
  Device(kDevice);
  ASSERT_EQ(BidiRefreshWithUi(context_, nullptr), 1);
  EXPECT_EQ(PrinterDataDword(u"BidiFlag"), 1u);
  EXPECT_EQ(PrinterDataByte(u"BidiFunc"), BYTE(DmGetBidiFunc(context_)));
  EXPECT_EQ(CopyValue(context_, u"BidiFlag"), -1);
  EXPECT_TRUE(BidiDataWritable(context_));
}

TEST_F(BidiSwitchesTest, AUsersAnswerGoesToTheCopyAndTheNextAdministratorMovesIt) {
  Device(kDevice);
  // Gives printer data a value that differs from the new answer, so the later check can see that
  // the user's refresh did not touch it.
  SetPrinterDataDword(u"BidiFlag", 0);  // written by an earlier query
  DriverContext *user = UserContext();
  ASSERT_NE(user, nullptr);
  EXPECT_FALSE(BidiDataWritable(user));
  ASSERT_EQ(BidiRefreshWithUi(user, nullptr), 1);
  EXPECT_EQ(CopyValue(user, u"BidiFlag"), 1);
  EXPECT_EQ(CopyValue(user, u"BidiExFlag"), 1);
  EXPECT_EQ(CopyValue(user, u"BidiFunc"), int(DmGetBidiFunc(user) & 0xFF));
  EXPECT_EQ(CopyValue(user, ItemGetKeyName(user, kMemory)), 1024);
  EXPECT_EQ(PrinterDataDword(u"BidiFlag"), 0u);

  // The next administrator's context takes the copy into printer data.
  SetMachine([](plat::MachineProfile &m) { m.administrator = true; });
  // Making the context is what triggers the move: no refresh is called here, yet the values appear
  // and the copy's flag is gone.
  DriverContext *admin = MakeContext(printer_);
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(ItemGetValue(admin, kMemory), 1024u);
  EXPECT_EQ(ItemGetValue(admin, kTray1Field), 1u);
  EXPECT_EQ(CopyValue(admin, u"BidiFlag"), -1);
}

TEST_F(BidiSwitchesTest, AServerPrinterNeverGetsACopy) {
  Device(kDevice);
  // A user without rights to the server printer's data.
  BecomeUser();
  HANDLE connection = InstallPrinter(u"\\\\srv\\Shared", u"\\\\srv", 0x800);
  ASSERT_NE(connection, nullptr);
  DriverContext *server = MakeContext(connection);
  ASSERT_NE(server, nullptr);
  ASSERT_EQ(DmGetServerClientMode(server), 1u);
  EXPECT_FALSE(BidiDataWritable(server));
  // The refresh still succeeds for this user, although the answer can be stored neither in printer
  // data nor in a copy.
  EXPECT_EQ(BidiRefreshWithUi(server, nullptr), 1);
  EXPECT_EQ(CopyValue(server, u"BidiFlag"), -1);
}

TEST_F(BidiSwitchesTest, EnsureResultTrustsTheStoredSwitch) {
  // The copy's flag takes precedence over printer data: {1, 0} gives 1 and {0, 1} gives 0. The
  // device is asked only when the flag that counts is 0 or absent and the caller allows a query,
  // so {0, 1, TRUE} queries although printer data says 1.
  const struct {
    int copyFlag;  // -1: no copy
    DWORD dataFlag;  // 0xFFFFFFFF: none
    BOOL allowed;
    int result;
    bool queried;
  } cases[] = {
      {-1, 1, FALSE, 1, false}, {-1, 0, FALSE, 0, false}, {-1, 0xFFFFFFFF, TRUE, 1, true},
      {1, 0, FALSE, 1, false},  {0, 1, FALSE, 0, false},  {0, 1, TRUE, 1, true},
  };
  Device(kDevice);
  for (const auto &c : cases) {
    // Both stores are set afresh for each case, because a query in an earlier one may have written
    // to them.
    BidiIniDeleteSection(context_);
    if (c.copyFlag >= 0) BidiIniWriteFlag(context_, c.copyFlag);
    if (c.dataFlag != 0xFFFFFFFF) SetPrinterDataDword(u"BidiFlag", c.dataFlag);
    else DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"));
    const DWORD before = Counts().requests;
    EXPECT_EQ(BidiEnsureResult(context_, c.allowed), c.result) << c.copyFlag << " " << c.dataFlag;
    EXPECT_EQ(Counts().requests != before, c.queried) << c.copyFlag << " " << c.dataFlag;
    EXPECT_EQ(DevmodeGetBiDirect(context_->settings), DWORD(c.result));
  }
}

TEST_F(BidiSwitchesTest, TheCopyGivesOnlyDeviceItems) {
  Device(kDevice);
  ItemSetValue(context_, kMemory, 2048);
  // The export creates the section that the next lines then alter by hand, so the import finds a
  // complete copy with three changed values.
  ASSERT_EQ(BidiIniExport(context_), 1);
  const std::u16string path = CopyPath(context_);
  LPCWSTR section = GetPrinterNameCached(context_);
  IniWriteString(section, ItemGetKeyName(context_, kMemory), u"4096", path.c_str());
  // The user code is not something a device reports, so a value placed in the copy must not reach
  // the settings.
  IniWriteString(section, ItemGetKeyName(context_, kUserCode), u"1234", path.c_str());
  IniWriteString(section, u"BidiFunc", u"65", path.c_str());
  const std::string userCode(reinterpret_cast<const char *>(
      ItemCurrentAddress(context_, ItemFindDescriptor(context_, kUserCode))));
  BidiIniImport(context_);
  EXPECT_EQ(ItemGetValue(context_, kMemory), 4096u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(
                ItemCurrentAddress(context_, ItemFindDescriptor(context_, kUserCode)))),
            userCode);
  EXPECT_EQ(DmGetBidiFunc(context_), 65u);
}

TEST_F(BidiSwitchesTest, PresetRefreshTakesTheServersSection) {
  const std::u16string copy = u"C:\\Windows\\Temp\\server.ini";
  ServerSyncState state{};
  const std::u16string serverName = u"ServerQueue";
  // u16string::copy adds no terminator; the text ends properly because the state was zeroed first.
  serverName.copy(state.serverPrinterName, serverName.size());

  // Without "BidiFlag" the local copy goes and nothing is marked.
  BidiIniWriteFlag(context_, TRUE);
  IniWriteString(u"ServerQueue", u"Other", u"1", copy.c_str());
  // The result is 1 even when there is nothing to take over, so success alone does not mean values
  // were imported.
  EXPECT_EQ(BidiPresetRefresh(copy.c_str(), &state, context_), 1);
  EXPECT_EQ(CopyValue(context_, u"BidiFlag"), -1);
  EXPECT_EQ(PrinterDataDword(u"PresetRefresh"), 0xFFFFFFFFu);

  // With it the server's section becomes this printer's copy: the server
  // printer's export, copied.
  DriverContext *server = MakeContext(InstallPrinter(u"ServerQueue", WString(), 0x800));
  ASSERT_NE(server, nullptr);
  ItemSetValue(server, kMemory, 8192);
  DmSetBidiFunc(server, 3);
  ASSERT_EQ(BidiIniExport(server), 1);
  // The exported file is copied whole, and its section is already named ServerQueue, the name held
  // in state.
  ASSERT_TRUE(CopyFileW(CopyPath(server).c_str(), copy.c_str(), FALSE));
  BidiIniDeleteSection(server);
  // With both local sections gone and memory set to 512, the 8192 found afterwards can only come
  // from the file passed in.
  BidiIniDeleteSection(context_);
  ItemSetValue(context_, kMemory, 512);
  EXPECT_EQ(BidiPresetRefresh(copy.c_str(), &state, context_), 1);
  EXPECT_EQ(ItemGetValue(context_, kMemory), 8192u);
  EXPECT_EQ(DmGetBidiFunc(context_), 3u);
  EXPECT_EQ(CopyValue(context_, u"BidiFlag"), 1);
  EXPECT_EQ(CopyValue(context_, u"BidiFunc"), 3);
  EXPECT_EQ(PrinterDataDword(u"PresetRefresh"), 1u);
  EXPECT_EQ(IniGetInt(GetPrinterNameCached(context_), u"PresetRefresh", 0, GetDriverIniPath(context_)), 1u);
  // The values were read from another printer's section, but the context must still go by its own
  // name afterwards.
  EXPECT_EQ(std::u16string(GetPrinterNameCached(context_)), u"P1");
}

TEST_F(BidiSwitchesTest, ManagementStates) {
  EXPECT_EQ(MgmtConnectionState(context_), 0);  // not a terminal server
  HoldManagementConnection(true, 1);
  EXPECT_EQ(MgmtConnectionState(context_), 1);
  // A stored 0 changes the state from 1 to 2 while the connection is still held.
  SetPrinterDataDword(u"DurnelConnection", 0);
  EXPECT_EQ(MgmtConnectionState(context_), 2);
  WCHAR path[260];
  MgmtProbeComponents(path, 260, context_);
  EXPECT_EQ(std::u16string(path), u"C:\\Windows\\System32\\XMBIDISS.dll");
  // The state depends on the component file being present: removing it gives 0 again.
  DeleteFileW(path);
  EXPECT_EQ(MgmtConnectionState(context_), 0);
  // The path does not fit in 10 characters, and the caller gets an empty string instead of a cut
  // one.
  EXPECT_EQ(std::u16string(MgmtProbeComponents(path, 10, context_)), u"");
}

}  // namespace
