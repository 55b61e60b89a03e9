// Document and printer events, upgrade, the job query and devmode
// conversion with the queue set-up each situation runs.
#include <gtest/gtest.h>

#include <vector>

#include "export_fixture.h"
#include "plat/file_security.h"
#include "setup/jc_plugin.h"
#include "plat/gdi.h"
#include "plat/profile_ini.h"
#include "plat/security.h"
#include "plat/ui_surface.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "ui/framework/spooler_events.h"

namespace vorntest {
namespace {

class SpoolerEventsTest : public ExportTest {
 protected:
  void TearDown() override {
    RevertToSelf();
    ExportTest::TearDown();
  }
  std::vector<ACCESS_MASK> Rights() { return plat::SpoolerOpenRequests(); }
  void ImpersonateUser() { plat::SecurityImpersonate({"someone", false}); }
  bool Impersonating() {
    HANDLE token = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return false;
    CloseHandle(token);
    return true;
  }
  void CreateDriverIni() {
    WCHAR path[260] = {};
    ASSERT_TRUE(GetDriverIniPathForPrinter(path, 0, printer_));
    WriteFile(path, "[x]\n");
  }
  bool HasPrinterData(LPCWSTR name) {
    DWORD type = 0, needed = 0;
    const DWORD rc = GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed);
    return rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS;
  }
  // A key of the queue's section in its machine-wide settings INI.
  WString IniText(LPCWSTR key) {
    WCHAR ini[260] = {}, text[64] = {};
    if (!GetDriverIniPathForPrinter(ini, 0, printer_)) return {};
    GetPrivateProfileStringW(name_.c_str(), key, u"", text, 64, ini);
    return text;
  }
  // The batch installer's marker in printer data.
  void MarkBatchDone(DWORD value) {
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"), REG_DWORD,
                              reinterpret_cast<LPBYTE>(&value), sizeof value),
              DWORD(ERROR_SUCCESS));
  }
  // A section of the batch-install INI that holds work, or none.
  void SetBatchWork(bool work) {
    WCHAR system[260] = {};
    ASSERT_GT(GetSystemDirectoryW(system, 260), 0u);
    const std::u16string ini = std::u16string(system) + u"\\VORN.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(name_.c_str(), u"VORNDirectory", work ? u"C:\\Work" : nullptr, ini.c_str()));
  }
  // The initialisation of a local queue resets its bidi switch in printer data:
  // forgotten before an event, it tells whether the event initialised.
  void ForgetInitialisation() { DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiExFlag")); }
  bool Initialised() { return HasPrinterData(u"BidiExFlag"); }
  void SetVersion(std::vector<BYTE> &dm, uint32_t version) { std::memcpy(dm.data() + 357, &version, 4); }
};

TEST_F(SpoolerEventsTest, DocumentEventsByCode) {
  // A document start hands the page-form strings to the rendering library:
  // one escape 122 on the document's device context.
  struct Case {
    INT code;
    INT answer;
    size_t escapes;
  } cases[] = {{0, 0, 0},       {1, 1, 0},  {2, 1, 0},  {3, 0, 0},  {4, 0, 0},
               {5, 1, 1},       {0x10005, 1, 1},        {6, 1, 0},  {7, 0, 0},
               {12, 0, 0},      {13, 1, 0}, {14, 0, 0}, {100, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    HDC dc = CreateDCW(nullptr, name_.c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(UiDocumentEvent(printer_, dc, c.code, 0, nullptr, 0, nullptr), c.answer);
    const std::vector<plat::ui::PrinterEscape> sent = plat::ui::PrinterDCEscapes(dc);
    EXPECT_EQ(sent.size(), c.escapes);
    for (const plat::ui::PrinterEscape &e : sent) EXPECT_EQ(e.escape, 122);
    DeleteDC(dc);
  }
  // Without a device context the strings go nowhere, and the event still answers.
  EXPECT_EQ(UiDocumentEvent(printer_, nullptr, 5, 0, nullptr, 0, nullptr), 1);
}

TEST_F(SpoolerEventsTest, PrinterEventsOpenWithTheirRightsInOrder) {
  WString name = name_;
  JcPlugin plugin;
  plugin.Install();
  // A client without administration: events 4 fall back to the use right.
  ImpersonateUser();
  EXPECT_TRUE(UiPrinterEvent(name.data(), PRINTER_EVENT_DELETE, 0, 0));
  EXPECT_EQ(Rights(), (std::vector<ACCESS_MASK>{0xF000C, 0xF0003, 0x8}));
  EXPECT_EQ(plugin.Log(), "KindCommand(256);KindCommand(257);KindCommand(258);");
  // Event 1 runs as the spooler itself, then as the client again.
  plat::SpoolerOpenRequestsClear();
  EXPECT_TRUE(UiPrinterEvent(name.data(), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
  EXPECT_EQ(Rights(), (std::vector<ACCESS_MASK>{0xF000C}));
  EXPECT_TRUE(Impersonating());
  // The connection's initialisation ran: its version mark is in the INI.
  EXPECT_EQ(IniText(u"DrvInstVersion"), u"7.66");
  EXPECT_FALSE(SpoolerSetupActive());
  RevertToSelf();
  // Event 2 as the spooler: the user code emptied and the job-control calls.
  plugin.Reset();
  EXPECT_TRUE(UiPrinterEvent(name.data(), PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
  EXPECT_EQ(plugin.Log(), "KindCommand(2);KindCommand(3);KindCommand(4);KindCommand(5);KindCommand(8);"
                          "KindCommand(9);KindCommand(10);");
  {
    WCHAR ini[260] = {};
    ASSERT_TRUE(GetDriverIniPathForPrinter(ini, 0, printer_));
    EXPECT_EQ(GetPrivateProfileIntW(name_.c_str(), u"BatchInstallDone", 7, ini), 0u);
  }
  // Unknown printers: events 2 and 4 answer TRUE, 1 and 3 FALSE.
  WString missing = u"No Such Printer";
  EXPECT_TRUE(UiPrinterEvent(missing.data(), PRINTER_EVENT_DELETE, 0, 0));
  EXPECT_TRUE(UiPrinterEvent(missing.data(), PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
  EXPECT_FALSE(UiPrinterEvent(missing.data(), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
  EXPECT_FALSE(UiPrinterEvent(missing.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
  for (INT other : {0, 5, 99}) EXPECT_TRUE(UiPrinterEvent(name.data(), other, 0, 0));
}

TEST_F(SpoolerEventsTest, InitialiseUnlessTheBatchInstallDidIt) {
  WString name = name_;
  // On a terminal server the install stamps follow the initialisation.
  SetMachine([](plat::MachineProfile &m) { m.terminalServer = true; });
  OsQueryReset();
  ForgetInitialisation();
  EXPECT_TRUE(UiPrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_TRUE(Initialised());
  EXPECT_EQ(IniText(u"DrvInstType"), u"1");
  MarkBatchDone(1);
  ForgetInitialisation();
  EXPECT_TRUE(UiPrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
  EXPECT_FALSE(Initialised());
  MarkBatchDone(0);
  EXPECT_FALSE(SpoolerSetupActive());
  OsQueryReset();
}

TEST_F(SpoolerEventsTest, UpgradeLevels) {
  WString name = name_;
  DRIVER_UPGRADE_INFO_1W info{name.data(), nullptr};
  SetLastError(0);
  EXPECT_FALSE(UiUpgradePrinter(2, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(UiUpgradePrinter(1, nullptr));
  EXPECT_TRUE(UiUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
  // The upgrade writes the driver's file names into printer data.
  EXPECT_TRUE(HasPrinterData(u"SPLUserModePrinterDriver"));
  EXPECT_TRUE(HasPrinterData(u"DriverIniFileName"));
  EXPECT_EQ(Rights(), (std::vector<ACCESS_MASK>{0xF000C}));
  RefuseUpgradeCheck();
  EXPECT_FALSE(UiUpgradePrinter(1, reinterpret_cast<LPBYTE>(&info)));
}

TEST_F(SpoolerEventsTest, JobQueryRewritesThePaperToTheForm) {
  EXPECT_FALSE(UiDevQueryPrintEx(nullptr));
  DEVQUERYPRINT_INFO info{sizeof info, 1, printer_, nullptr, nullptr, 0, 77};
  EXPECT_TRUE(UiDevQueryPrintEx(&info));
  ASSERT_EQ(plat::SpoolerSetForms({{u"Letter", 215900, 279400}, {u"A4", 210000, 297000}}), DWORD(ERROR_SUCCESS));
  std::vector<BYTE> dm = DefaultDevmode();
  Dm(dm)->dmFields = (Dm(dm)->dmFields & ~DM_PAPERSIZE) | DM_PAPERWIDTH | DM_PAPERLENGTH;
  Dm(dm)->dmPaperWidth = 2100;
  Dm(dm)->dmPaperLength = 2972;
  info.pDevMode = Dm(dm);
  EXPECT_TRUE(UiDevQueryPrintEx(&info));
  EXPECT_EQ(Dm(dm)->dmPaperLength, 2970);
  EXPECT_EQ(Dm(dm)->dmPaperSize, 2);
  EXPECT_EQ(std::u16string(Dm(dm)->dmFormName), u"A4");
  EXPECT_EQ(info.cchNeeded, 77u);
  // Without a current set-up the job prints unchecked.
  RefuseUpgradeCheck();
  Dm(dm)->dmPaperLength = 2975;
  EXPECT_TRUE(UiDevQueryPrintEx(&info));
  EXPECT_EQ(Dm(dm)->dmPaperLength, 2975);
}

TEST_F(SpoolerEventsTest, DefaultDevmodePaths) {
  WString name = name_;
  std::vector<BYTE> out(DmTotalSize(), 0);
  LONG size = LONG(DmTotalSize());
  ForgetInitialisation();
  EXPECT_TRUE(UiConvertDevMode(name.data(), nullptr, Dm(out), &size, 4));
  EXPECT_EQ(Rights(), (std::vector<ACCESS_MASK>{0x20008, 0xF000C}));
  EXPECT_TRUE(Initialised());
  EXPECT_FALSE(SpoolerSetupActive());
  // A queue set up before, with its devmode: the defaults as they are.
  std::vector<uint8_t> queue(DmTotalSize(), 0);
  std::vector<BYTE> own = DefaultDevmode();
  std::copy(own.begin(), own.end(), queue.begin());
  ASSERT_EQ(plat::SpoolerSetDefaultDevmode(name_.c_str(), queue), DWORD(ERROR_SUCCESS));
  MarkBatchDone(1);
  ForgetInitialisation();
  std::fill(out.begin(), out.end(), 0);
  EXPECT_TRUE(UiConvertDevMode(name.data(), nullptr, Dm(out), &size, 4));
  EXPECT_FALSE(Initialised());
  EXPECT_EQ(Dm(out)->dmSize, 220);
  EXPECT_EQ(Dm(out)->dmDriverExtra, DmPrivateSize());
  // A short buffer: the size and no set-up.
  size = 100;
  EXPECT_FALSE(UiConvertDevMode(name.data(), nullptr, Dm(out), &size, 4));
  EXPECT_EQ(size, LONG(DmTotalSize()));
  EXPECT_FALSE(Initialised());
}

TEST_F(SpoolerEventsTest, ConversionTakesItsSituation) {
  WString name = name_;
  struct Case {
    const char *what;
    uint32_t version;
    bool batchWork;
    bool initialised;  // the queue was set up again
    const char *stamp;  // the install type stamped
    bool listsRefreshed;  // the user lists were rewritten (the refresh flag is set)
  } cases[] = {
      {"batch work waits", 330, true, true, "3", false},
      {"older minor", 325, false, false, "2", true},
      {"another major", 299, false, true, "1", false},
      {"current", 330, false, false, "2", false},
  };
  // Without the queue's settings INI nothing is set up.
  std::vector<BYTE> in = DefaultDevmode();
  std::vector<BYTE> out = DefaultDevmode();
  LONG size = LONG(DmTotalSize());
  ForgetInitialisation();
  EXPECT_TRUE(UiConvertDevMode(name.data(), Dm(in), Dm(out), &size, 1));
  EXPECT_FALSE(Initialised());
  CreateDriverIni();
  JcPlugin plugin;
  plugin.Install();
  WCHAR ini[260] = {};
  ASSERT_TRUE(GetDriverIniPathForPrinter(ini, 0, printer_));
  // The stamps are written on a terminal server only.
  SetMachine([](plat::MachineProfile &m) { m.terminalServer = true; });
  OsQueryReset();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CreateDriverIni();
      plat::FileSecurityLogClear();
    const uint32_t sets = plugin.Counts().sets;
    SetBatchWork(c.batchWork);
    ForgetInitialisation();
    std::vector<BYTE> input = DefaultDevmode();
    SetVersion(input, c.version);
    std::vector<BYTE> output = DefaultDevmode();
    size = LONG(DmTotalSize());
    EXPECT_TRUE(UiConvertDevMode(name.data(), Dm(input), Dm(output), &size, 1));
    // Without a marker of its own, the work directory's rights are reset.
    plat::SecurityRecord record;
    if (!c.initialised) {
      EXPECT_TRUE(plat::FileSecurityGet(u"C:\\_vorn", record));
    }
    EXPECT_EQ(Initialised(), c.initialised);
    EXPECT_EQ(IniText(u"DrvInstType"), plat::W(c.stamp));
    EXPECT_EQ(GetPrivateProfileIntW(name_.c_str(), u"PresetRefresh", 0, ini), c.listsRefreshed ? 1u : 0u);
    // The job control was set up: the product word and its kin went out.
    EXPECT_GT(plugin.Counts().sets, sets);
    EXPECT_EQ(plugin.TakeText(256), u"VORN");
    EXPECT_FALSE(SpoolerSetupActive());
  }
  // The 3.51 layout converts without any set-up.
  ForgetInitialisation();
  std::vector<BYTE> old(1204, 0);
  size = 1204;
  EXPECT_TRUE(UiConvertDevMode(name.data(), Dm(in), Dm(old), &size, 2));
  EXPECT_EQ(Dm(old)->dmSize, 188);
  EXPECT_FALSE(Initialised());
  EXPECT_FALSE(UiConvertDevMode(name.data(), Dm(in), Dm(old), &size, 3));
}

}  // namespace
}  // namespace vorntest
