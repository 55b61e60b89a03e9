// The engine's driver host loading the built vorngr.dll from a printer's
// driver directory and driving a device through its table, and "vorn
// device", which does the same for the demo printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/driver_host.h"
#include "plat/driver_print.h"
#include "plat/modules.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "vorn_tool.h"

namespace {

// Runs the built rendering library as the engine would: it is installed as a component, the host
// loads it for a printer, and calls go through the table it hands out. DriverHostOpen comes first,
// then a run that enables and disables a device or prints a job, then DriverHostClose. The host
// logs what it calls, and the tests compare that log, the reports and the count of live engine
// objects. The last test reaches a device through the command-line tool and checks its exit code
// and text.
class DriverHostTest : public vorntest::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = InstallPrinter(u"Host Printer");
  }
  // Kept out of SetUp so that a test can have a printer whose library is missing.
  bool InstallRenderingLibrary() {
    return plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "vorngr.dll");
  }
  // The calls of the log, without what each answered.
  static std::vector<std::string> Calls(const plat::DriverHost &host) {
    std::vector<std::string> calls;
    // Cuts a line at the first bracket or space, so "DrvEnableSurface -> surface" becomes
    // "DrvEnableSurface". A line with neither is kept whole, because substr accepts the npos that
    // the search returns.
    for (const std::string &line : host.log) calls.push_back(line.substr(0, line.find_first_of("( ")));
    return calls;
  }

  HANDLE printer_ = nullptr;
};

TEST_F(DriverHostTest, ADeviceAndItsSurfaceAreEnabledAndDisabledThroughTheTable) {
  ASSERT_TRUE(InstallRenderingLibrary());
  DriverContext *context = MakeContext(printer_);
  ASSERT_NE(context, nullptr);
  const std::vector<BYTE> devmode(context->settings, context->settings + 1236);
  // Taken before the host opens, so the comparison after closing covers loading, both device runs
  // and unloading.
  const size_t liveBefore = plat::EngLiveObjects();

  plat::DriverHost host;
  ASSERT_TRUE(plat::DriverHostOpen(printer_, &host)) << host.log.back();
  EXPECT_EQ(host.table.iDriverVersion, 0x30101u);
  EXPECT_EQ(host.table.c, 30u);
  EXPECT_NE(host.driverPath.find(u"\\vorngr.dll"), std::u16string::npos);
  // The second run passes no devmode and is held to the same resolution and width as the first, so
  // the driver has to fall back to settings that match the printer's context.
  for (const DEVMODEW *dm : {reinterpret_cast<const DEVMODEW *>(devmode.data()), (const DEVMODEW *)nullptr}) {
    plat::DriverDeviceReport report;
    EXPECT_TRUE(plat::DriverHostRunDevice(&host, dm, &report));
    EXPECT_TRUE(report.enabled);
    EXPECT_EQ(report.gdi.ulLogPixelsX, ULONG(ItemGetValue(context, 14)));
    EXPECT_EQ(report.gdi.ulHorzRes, ULONG(ItemGetValue(context, 43)));
    EXPECT_EQ(report.surface.size.cx, LONG(report.gdi.ulHorzRes));
    // The hook value holds for a device surface only; a banding bitmap is given a different set.
    // The mask leaves out the higher capability bits, which depend on spooling and colour
    // matching.
    if (report.surface.kind == STYPE_DEVICE) {
      EXPECT_EQ(report.surface.hooks, 0x24EBu);
      EXPECT_EQ(report.dev.flGraphicsCaps & 0xFFu, 0x1Fu);
    }
    EXPECT_EQ(report.surface.device, static_cast<HDEV>(&host));
  }
  plat::DriverHostClose(&host);
  EXPECT_EQ(host.module, nullptr);
  EXPECT_EQ(plat::EngLiveObjects(), liveBefore);
  // One load and one enabling of the driver serve both devices: the five calls from DrvEnablePDEV
  // to DrvDisablePDEV appear twice, and DrvDisableDriver comes once at the end. The log stays
  // readable after the host is closed.
  const std::vector<std::string> want = {
      "LoadLibrary",     "DrvQueryDriverInfo", "DrvEnableDriver",  "DrvEnablePDEV",     "DrvCompletePDEV",
      "DrvEnableSurface", "DrvDisableSurface", "DrvDisablePDEV",   "DrvEnablePDEV",     "DrvCompletePDEV",
      "DrvEnableSurface", "DrvDisableSurface", "DrvDisablePDEV",   "DrvDisableDriver"};
  EXPECT_EQ(Calls(host), want);
}

TEST_F(DriverHostTest, APrinterWhoseLibraryIsMissingIsRefused) {
  plat::DriverHost host;
  EXPECT_FALSE(plat::DriverHostOpen(printer_, &host));
  ASSERT_FALSE(host.log.empty());
  EXPECT_EQ(host.log.back(), "refused: the rendering library cannot be loaded");
  // Closing a host that never opened must be harmless, and the same host can then be used for
  // another attempt.
  plat::DriverHostClose(&host);
  // No printer: no driver information.
  EXPECT_FALSE(plat::DriverHostOpen(nullptr, &host));
  EXPECT_EQ(host.log.back(), "refused: the printer names no rendering library");
}

// The application changes its devmode: before the document the new device
// simply replaces the old one; between pages it takes the document over
// and is told the document goes on.
TEST_F(DriverHostTest, AResetMovesTheJobToANewDevice) {
  ASSERT_TRUE(InstallRenderingLibrary());
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "Kt5ac124.dll"));
  DriverContext *context = MakeContext(printer_);
  ASSERT_NE(context, nullptr);
  const std::vector<BYTE> devmode(context->settings, context->settings + 1236);
  // A full copy in which only the resolution changes. A report of 300 dpi can therefore come only
  // from the device made after the reset.
  std::vector<BYTE> coarse = devmode;
  reinterpret_cast<DEVMODEW *>(coarse.data())->dmPrintQuality = 300;
  struct Plan {
    int page;
    const DEVMODEW *devmode;
  };
  // Captures nothing, so it converts to a plain function pointer; the plan travels through the
  // context pointer instead. Null means no reset before that page.
  auto resetBefore = [](void *context, int page) -> const DEVMODEW * {
    const auto *plan = static_cast<const Plan *>(context);
    return page == plan->page ? plan->devmode : nullptr;
  };
  // In both cases the new device and its surface exist before DrvResetPDEV, and the old device is
  // disabled only after it, so the two overlap while state is handed over. Before page 0 the
  // document starts once, on the new device. Before page 1 it has already started, so DrvStartDoc
  // comes a second time for the new device, yet DrvEndDoc is still called just once.
  struct Case {
    int page;
    std::vector<std::string> calls;
  } cases[] = {
      {0, {"DrvEnablePDEV", "DrvEnableSurface", "DrvEnablePDEV", "DrvEnableSurface", "DrvResetPDEV", "DrvDisablePDEV",
           "DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvStartPage", "DrvSendPage", "DrvEndDoc", "DrvDisablePDEV"}},
      {1, {"DrvEnablePDEV", "DrvEnableSurface", "DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvEnablePDEV",
           "DrvEnableSurface", "DrvResetPDEV", "DrvDisablePDEV", "DrvStartDoc", "DrvStartPage", "DrvSendPage",
           "DrvEndDoc", "DrvDisablePDEV"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    const size_t liveBefore = plat::EngLiveObjects();
    plat::JobSpec spec;
    spec.document = u"Reset";
    spec.outputFile = Root() + "/out/reset" + std::to_string(c.page) + ".vjs";
    plat::DriverPrintJob job;
    ASSERT_EQ(plat::SpoolerAddJob(u"Host Printer", spec, &job.jobId), DWORD(ERROR_SUCCESS));
    job.document = spec.document;
    job.pages = 2;
    // The job keeps only pointers to the plan and, through it, to the coarse devmode, so both must
    // outlive the call to DriverHostPrint.
    Plan plan{c.page, reinterpret_cast<const DEVMODEW *>(coarse.data())};
    job.resetBefore = resetBefore;
    job.resetContext = &plan;
    plat::DriverHost host;
    ASSERT_TRUE(plat::DriverHostOpen(printer_, &host)) << host.log.back();
    plat::DriverPrintReport report;
    EXPECT_TRUE(plat::DriverHostPrint(&host, reinterpret_cast<const DEVMODEW *>(devmode.data()), job, &report));
    plat::DriverHostClose(&host);
    EXPECT_EQ(report.pagesPrinted, 2);
    EXPECT_EQ(report.resets, 1);
    EXPECT_EQ(report.device.gdi.ulLogPixelsX, 300u) << "the report is the new device's";
    // Leaves out the host's own notes and the calls that do not bear on the order of the reset, so
    // the expected lists hold device, document and page calls.
    std::vector<std::string> calls;
    for (const std::string &call : Calls(host))
      if (call.rfind("Drv", 0) == 0 && call != "DrvCompletePDEV" && call != "DrvQueryDriverInfo" &&
          call != "DrvEnableDriver" && call != "DrvDisableDriver")
        calls.push_back(call);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(plat::EngLiveObjects(), liveBefore) << "both surfaces went";
  }
}

using DeviceToolTest = vorntest::MachineTest;

TEST_F(DeviceToolTest, TheDemoPrintersDeviceOnAFreshMachine) {
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("device", &out), 0) << out;
  // Searched as exact substrings, so the padding between label and value is part of what is
  // checked.
  for (const char *line : {"printer         VORN Demo", "resolution      600 x 600 dpi", "hooks           0x24EB",
                           "surface         device, 24 bits per pixel", "  DrvEnableSurface -> surface",
                           "  DrvDisablePDEV"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("device --set dmPrintQuality=300", &out), 0) << out;
  EXPECT_NE(out.find("resolution      300 x 300 dpi"), std::string::npos) << out;
  // A value the model refuses is refused with what the setting takes; with
  // --clamp it is corrected, and said so.
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("device --set dmPrintQuality=333", &out), 1) << out;
  EXPECT_NE(out.find("--set dmPrintQuality=333: dmPrintQuality takes 300, 600, 1200"), std::string::npos) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("device --clamp --set dmPrintQuality=333", &out), 0) << out;
  EXPECT_NE(out.find("--set dmPrintQuality=333: dmPrintQuality takes 300, 600, 1200; the model takes 600"),
            std::string::npos)
      << out;
  // The corrected value has to reach the device as well as the message.
  EXPECT_NE(out.find("resolution      600 x 600 dpi"), std::string::npos) << out;

  // The first three are well-formed command lines in which a key, a value or a printer is refused,
  // so they end with 1. Only the unknown option ends with 2. In all four the message must quote
  // the offending word.
  const struct {
    const char *args;
    int exit;  // 2: a command line it cannot take
    const char *says;
  } refused[] = {
      {"device --set noSuchKey=1", 1, "'noSuchKey'"},
      {"device --set dmCopies=two", 1, "'two' is not a number"},
      {"device --printer \"No Such Printer\"", 1, "No Such Printer"},
      {"device --bogus", 2, "'--bogus'"},
  };
  for (const auto &c : refused) {
    out.clear();
    EXPECT_EQ(vorntest::RunVorn(c.args, &out), c.exit) << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
