// The initialisation of a fresh queue by type, the install stamps, the
// rename follow-up and the client-queue test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/dialog.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/paths.h"
#include "setup_fixture.h"
#include "storage/bidi_switches.h"
#include "ui/framework/export_services.h"
#include "ui/setup/printer_init.h"

namespace vorntest {
namespace {

class PrinterInitTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
  }
  void TearDown() override {
    OsQueryReset();
    SetupTest::TearDown();
  }
  void TerminalServer() {
    SetMachine([](plat::MachineProfile &m) { m.terminalServer = true; });
    OsQueryReset();
  }
  // A key of the queue's section in the settings INI of a path mode.
  WString Ini(HANDLE printer, LPCWSTR section, LPCWSTR key, int mode = 0) {
    WCHAR ini[260] = {}, text[128] = {};
    if (!GetDriverIniPathForPrinter(ini, mode, printer)) return u"(no path)";
    GetPrivateProfileStringW(section, key, u"(none)", text, 128, ini);
    return text;
  }
  bool HasData(HANDLE printer, LPCWSTR name) {
    DWORD type = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed);
    return rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS;
  }
};

TEST_F(PrinterInitTest, EachTypeOnAFreshQueue) {
  // What each type leaves on a queue of its own (1, 0, 5, 6) or a
  // connection (2, 7): a connection writes no help file, queue name or
  // substitution table and marks its driver version at once.
  struct Case {
    DWORD type;
    bool connection;
    bool queueState;     // help file, queue and driver names, font table, bidi switches
  } cases[] = {
      {0, false, true},
      {1, false, true},
      {2, true, false},
      {5, false, true},
      {6, false, true},
      {7, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    const WString name = u"Init " + plat::W(std::to_string(c.type));
    HANDLE printer = InstallPrinter(name, c.connection ? u"\\\\srv" : u"");
    ASSERT_NE(printer, nullptr);
    std::vector<BYTE> devmode(4096, 0);
    EXPECT_EQ(InstInitPrinter(printer, reinterpret_cast<DEVMODEW *>(devmode.data()), c.type), 1);
    DriverContext *context = MakeContext(printer);
    ASSERT_NE(context, nullptr);
    const WString section = GetIniSectionName(context);
    for (LPCWSTR value : {u"VORNPrinterName", u"DriverName", u"DefFontTableNum", u"BidiExFlag"})
      EXPECT_EQ(HasData(printer, value), c.queueState) << plat::WideToUtf8(value);
    EXPECT_EQ(Ini(printer, section.c_str(), u"DrvInstVersion"), c.connection ? u"7.66" : u"(none)");
    // Off a terminal server nothing is stamped.
    EXPECT_EQ(Ini(printer, section.c_str(), u"DrvInstTime"), u"(none)");
    // Only the default devmode's types fill the caller's devmode.
    const bool filled = reinterpret_cast<const DEVMODEW *>(devmode.data())->dmSize == 220;
    EXPECT_EQ(filled, c.type == 0 || c.type == 5);
  }
  // A spooler-side path never asks anyone anything.
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

TEST_F(PrinterInitTest, NoContextChangesNothing) {
  EXPECT_EQ(InstInitPrinter(nullptr, nullptr, 1), 0);
  EXPECT_TRUE(plat::ui::MessageBoxLog().empty());
}

TEST_F(PrinterInitTest, NoStampsOffATerminalServer) {
  const WString section = GetIniSectionName(context_);
  EXPECT_EQ(InstStampTime(printer_, 1, 2), 1);
  for (int mode : {0, 1})
    for (LPCWSTR key : {u"DrvInstTime", u"DrvFirstInstTime", u"DrvInstType", u"DrvInstVersion"})
      EXPECT_EQ(Ini(printer_, section.c_str(), key, mode), u"(none)");
}

TEST_F(PrinterInitTest, StampsByPathModeOnATerminalServer) {
  TerminalServer();
  ASSERT_TRUE(OsIsTerminalServerCached(printer_));
  const WString section = GetIniSectionName(context_);
  // The stamps go into folders the install made.
  WCHAR folder[261] = {};
  ASSERT_TRUE(GetSettingsDirectoryFor(folder, 260, printer_));
  MakeDir(folder);
  ASSERT_TRUE(GetUserWorkDirectory(folder, 260));
  MakeDir(folder);
  struct Case {
    DWORD type;
    int mode;
    bool first;
  } cases[] = {{1, 0, false}, {2, 1, false}, {3, 2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(InstStampTime(printer_, c.type, DWORD(c.mode)), 1);
    const WString time = Ini(printer_, section.c_str(), u"DrvInstTime", c.mode);
    ASSERT_EQ(time.size(), 14u) << plat::WideToUtf8(time);
    for (char16_t ch : time) EXPECT_TRUE(ch >= u'0' && ch <= u'9');
    EXPECT_EQ(Ini(printer_, section.c_str(), u"DrvInstType", c.mode), plat::W(std::to_string(c.type)));
    EXPECT_EQ(Ini(printer_, section.c_str(), u"DrvInstVersion", c.mode), u"7.66");
    EXPECT_EQ(Ini(printer_, section.c_str(), u"DrvFirstInstTime", c.mode) == time, c.first);
  }
}

TEST_F(PrinterInitTest, ClientQueueByItsClientName) {
  struct Case {
    const char *what;
    const char16_t *value;  // null: absent
    int expected;
  } cases[] = {{"absent", nullptr, 0}, {"empty", u"", 0}, {"named", u"PC7", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.value) {
      const WString v = c.value;
      SetData(u"ClientName", REG_SZ, v.c_str(), DWORD((v.size() + 1) * 2));
    }
    EXPECT_EQ(PrnIsClientQueue(context_), c.expected);
  }
  EXPECT_EQ(PrnIsClientQueue(nullptr), 0);
  // A client queue's name is not followed.
  EXPECT_EQ(InstFollowRename(context_), 0);
}

TEST_F(PrinterInitTest, RenamedAndUnnamedQueuesAreFollowed) {
  // Nothing stored: treated as renamed; then the name is stored.
  EXPECT_EQ(InstFollowRename(context_), 1);
  EXPECT_EQ(InstFollowRename(context_), 0);
  // Stored under another name: the old bidi switches follow the new name.
  const WString old = u"Old Name";
  SetData(u"VORNPrinterName", REG_SZ, old.c_str(), DWORD((old.size() + 1) * 2));
  WCHAR folder[261] = {};
  ASSERT_TRUE(GetSettingsDirectoryFor(folder, 260, printer_));
  MakeDir(folder);
  const WString bidi = WString(folder) + u"\\" + BIDI_INI_NAME;
  ASSERT_TRUE(WritePrivateProfileStringW(u"Old Name", u"BidiFlag", u"1", bidi.c_str()));
  EXPECT_EQ(InstFollowRename(context_), 1);
  WCHAR flag[8] = {};
  GetPrivateProfileStringW(GetPrinterNameCached(context_), u"BidiFlag", u"", flag, 8, bidi.c_str());
  EXPECT_EQ(WString(flag), u"1");
  EXPECT_EQ(InstFollowRename(context_), 0);
  // A connection's name is the server's business.
  HANDLE connection = InstallPrinter(u"Shared", u"\\\\srv");
  DriverContext *remote = MakeContext(connection);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(InstFollowRename(remote), 0);
}

TEST_F(PrinterInitTest, CommonListsOnceMarkedDone) {
  // Mode 1 without a context: nothing once the shipped defaults are marked.
  EXPECT_EQ(InstCopyCommonLists(printer_, nullptr, 1, nullptr), 1);
  EXPECT_EQ(InstCopyCommonLists(printer_, nullptr, 0, context_), 1);
  EXPECT_EQ(InstCopyCommonLists(nullptr, nullptr, 0, nullptr), 0);
}

}  // namespace
}  // namespace vorntest
