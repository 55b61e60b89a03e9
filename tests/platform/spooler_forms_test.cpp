// The machine's forms, the spooler acting as itself for a client, the
// rights each open asked for, and the events a queue's configuration file
// gets when the queue is installed and removed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "plat/printer_ui.h"
#include "plat/security.h"

namespace vorntest {
namespace {

constexpr char16_t kQueue[] = u"Forms Queue";
// Must be the full path at which the spooler finds the driver's bare eventui.dll, or the events
// would not reach RecordEvent.
constexpr char16_t kConfig[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\eventui.dll";

// Global because the callback is a plain function that cannot capture the fixture. SetUp empties
// it before installing the queue, so entry 0 is that installation.
std::vector<std::pair<std::u16string, INT>> gEvents;
BOOL RecordEvent(LPWSTR name, INT event, DWORD, LPARAM) {
  gEvents.push_back({name, event});
  return TRUE;
}

class SpoolerForms : public MachineTest {
 protected:
  // The module is registered before the queue is installed, because the installation already sends
  // it an event. The export table is static and so outlives SetUp, as the registration does.
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
    gEvents.clear();
    static const plat::ModuleExport exports[] = {{"DrvPrinterEvent", reinterpret_cast<FARPROC>(RecordEvent)}};
    ASSERT_TRUE(plat::ModuleRegisterInProcess(kConfig, exports, 1));
    plat::PrinterSpec p;
    p.name = kQueue;
    p.driver.name = u"Event Driver";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.configFile = u"eventui.dll";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &printer_, nullptr));
  }
  // Tests may end while still impersonating a client or with driver events turned off; both are
  // undone here so that the next test starts from the usual state.
  void TearDown() override {
    ClosePrinter(printer_);
    RevertToSelf();
    plat::SpoolerSetDriverEvents(true);
    plat::ModuleUnregisterInProcess(kConfig);
    MachineTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

TEST_F(SpoolerForms, FormsAreListedSizeFirst) {
  DWORD needed = 0, returned = 7;
  // With no forms set there is nothing to copy, yet the call still fails for lack of buffer and
  // reports 0 bytes.
  EXPECT_FALSE(EnumFormsW(printer_, 1, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, 0u);
  ASSERT_EQ(plat::SpoolerSetForms({{u"A4", 210000, 297000}, {u"Letter", 215900, 279400, 1}}), DWORD(ERROR_SUCCESS));
  EXPECT_FALSE(EnumFormsW(printer_, 1, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  // The block is two records and two terminated names: 3 characters for A4 and 7 for Letter, so 20
  // bytes of text and no padding.
  EXPECT_EQ(needed, 2 * sizeof(FORM_INFO_1W) + (3 + 7) * sizeof(char16_t));
  std::vector<BYTE> block(needed);
  EXPECT_FALSE(EnumFormsW(printer_, 1, block.data(), needed - 1, &needed, &returned));
  // Relies on the short call before it having left the full size in needed.
  ASSERT_TRUE(EnumFormsW(printer_, 1, block.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 2u);
  const auto *forms = reinterpret_cast<const FORM_INFO_1W *>(block.data());
  EXPECT_EQ(std::u16string(forms[0].pName), u"A4");
  EXPECT_EQ(forms[0].Size.cy, 297000);
  EXPECT_EQ(forms[0].ImageableArea.right, 210000);
  EXPECT_EQ(std::u16string(forms[1].pName), u"Letter");
  EXPECT_EQ(forms[1].Flags, 1u);
  EXPECT_FALSE(EnumFormsW(printer_, 2, block.data(), needed, &needed, &returned));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
}

TEST_F(SpoolerForms, TheSpoolerActsAsItselfAndThenAsItsClientAgain) {
  EXPECT_EQ(RevertToPrinterSelf(), nullptr);  // not impersonating
  plat::SecurityImpersonate({"client", false});
  // Ends the impersonation and hands back the client's token, which ImpersonatePrinterClient needs
  // below to resume it.
  HANDLE token = RevertToPrinterSelf();
  ASSERT_NE(token, nullptr);
  HANDLE none = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &none));
  // As the process the administration right is granted again.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE admin = nullptr;
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &admin, &all));
  ClosePrinter(admin);
  EXPECT_TRUE(ImpersonatePrinterClient(token));
  HANDLE back = nullptr;
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &back));
  plat::TokenIdentity who;
  EXPECT_TRUE(plat::TokenGetIdentity(back, who));
  EXPECT_EQ(who.userName, "client");
  CloseHandle(back);
  // The same request that succeeded as the process is refused once the client is back. The thread
  // stays impersonated until TearDown.
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &admin, &all));
}

TEST_F(SpoolerForms, OpensRecordTheRightsAsked) {
  // SetUp has opened the queue itself; without this call its open would head the list.
  plat::SpoolerOpenRequestsClear();
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW read{nullptr, nullptr, PRINTER_READ};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, &read));
  ClosePrinter(h);
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, nullptr));
  ClosePrinter(h);
  EXPECT_EQ(plat::SpoolerOpenRequests(), (std::vector<ACCESS_MASK>{PRINTER_READ, 0}));
}

TEST_F(SpoolerForms, InstallAndRemoveTellTheConfigurationFile) {
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0], std::make_pair(std::u16string(kQueue), PRINTER_EVENT_INITIALIZE));
  EXPECT_EQ(plat::SpoolerRemovePrinter(kQueue), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(gEvents.size(), 2u);
  EXPECT_EQ(gEvents[1].second, PRINTER_EVENT_DELETE);
  plat::SpoolerSetDriverEvents(false);
  // Names the driver without its files: the driver's record outlives the removed queue and is
  // found by name.
  plat::PrinterSpec p;
  p.name = u"Quiet Queue";
  p.driver.name = u"Event Driver";
  ASSERT_EQ(plat::SpoolerInstallPrinter(p), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(gEvents.size(), 2u);
}

// An answer of 2 cannot be mistaken for the -1 of a file without this export.
DWORD AnswerTwo(HANDLE, LPWSTR, WORD, void *, DEVMODEW *) { return 2; }

// The configuration file a printer's driver names is kept while nothing its
// look-up read has changed: a driver installed again with another file is
// answered by the new one at the next call.
TEST_F(SpoolerForms, AReinstalledDriverIsAnsweredByItsNewConfigurationFile) {
  constexpr char16_t kOther[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\otherui.dll";
  static const plat::ModuleExport exports[] = {{"DrvDeviceCapabilities", reinterpret_cast<FARPROC>(AnswerTwo)}};
  ASSERT_TRUE(plat::ModuleRegisterInProcess(kOther, exports, 1));
  // The platform vouches for a file only once it has not changed for a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // The first file has no capabilities to answer.
  EXPECT_EQ(DeviceCapabilitiesW(kQueue, nullptr, 9, nullptr, nullptr), -1);
  // Asked twice so that a kept look-up can answer the second call; the driver installation below
  // must then displace it.
  EXPECT_EQ(DeviceCapabilitiesW(kQueue, nullptr, 9, nullptr, nullptr), -1);
  // Same driver name, other configuration file. The queue itself is not installed again, so the
  // change has to reach it through the driver.
  plat::DriverSpec driver;
  driver.name = u"Event Driver";
  driver.driverPath = u"vorngr.dll";
  driver.configFile = u"otherui.dll";
  ASSERT_EQ(plat::SpoolerInstallDriver(driver), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(DeviceCapabilitiesW(kQueue, nullptr, 9, nullptr, nullptr), 2);
  plat::ModuleUnregisterInProcess(kOther);
}

}  // namespace
}  // namespace vorntest
