/*
 * Tests the spooler queries of a context and the directory helpers against two printers installed
 * on the model machine, one local and one on a server. Queries by handle return a fresh block or
 * null, while queries by context store their answer in the work area and reuse it. The tests
 * therefore check both the result and the cached fields, including after a failed query.
 */
#include <gtest/gtest.h>

#include <memory>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/spooler_query.h"
#include "settings/work_area.h"

namespace {

constexpr char16_t kLocal[] = u"VORN Local";
constexpr char16_t kRemote[] = u"\\\\srv\\VORN Remote";

class SpoolerQuery : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Install(kLocal, u"", PRINTER_ATTRIBUTE_ENABLE_BIDI);
    Install(kRemote, u"\\\\srv", 0);
  }
  void TearDown() override {
    // The tests never close their printers; this must happen before the base class takes the
    // machine down.
    for (HANDLE h : handles_) ClosePrinter(h);
    MachineTest::TearDown();
  }
  static void Install(const char16_t *name, const char16_t *server, DWORD attributes) {
    plat::PrinterSpec p;
    p.name = name;
    p.serverName = server;
    p.attributes = attributes;
    p.driver.name = u"VORN Test Driver";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.configFile = u"vornui.dll";
    p.driver.dataFile = u"VORN.vdf";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
  }
  HANDLE Open(const char16_t *name) {
    HANDLE h = nullptr;
    // OpenPrinterW takes a non-const name, so it gets a writable copy.
    WString n(name);
    EXPECT_TRUE(OpenPrinterW(n.data(), &h, nullptr));
    handles_.push_back(h);
    return h;
  }
  // A context record with nothing known yet about its printer.
  struct BareContext {
    // The context holds only a raw pointer to the work area, which this struct owns, so the
    // context must not be used after the struct is gone.
    DriverContext context{};
    std::unique_ptr<WorkArea> work = std::make_unique<WorkArea>();
    explicit BareContext(HANDLE printer) {
      context.printer = printer;
      context.work = work.get();
    }
  };

 private:
  std::vector<HANDLE> handles_;
};

TEST_F(SpoolerQuery, InformationComesSizesFirstInOneBlock) {
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(Open(kLocal), 2));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(WStringView(info->pPrinterName), kLocal);
  // The strings lie in the same block as the record, so one free releases everything, and
  // pPrinterName must not be read afterwards.
  GlobalFree(info);
  auto *driver = static_cast<DRIVER_INFO_3W *>(PrnGetDriverInfo(Open(kLocal), 3));
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(WStringView(driver->pName), u"VORN Test Driver");
  GlobalFree(driver);
  EXPECT_EQ(PrnGetPrinterInfo(nullptr, 2), nullptr);
  // An information level the spooler does not know gives null, just like a null printer.
  EXPECT_EQ(PrnGetPrinterInfo(Open(kLocal), 77), nullptr);
}

TEST_F(SpoolerQuery, AttributesAreReadOncePerContext) {
  BareContext bare(Open(kLocal));
  EXPECT_TRUE(PrnIsBidiEnabled(&bare.context));
  // The first query also fills in the printer and driver names checked below.
  EXPECT_EQ(bare.work->attributesKnown, 1u);
  EXPECT_EQ(WStringView(bare.work->printerName), kLocal);
  EXPECT_EQ(WStringView(bare.work->driverName), u"VORN Test Driver");
  // Later answers come from the context even when the printer is gone.
  ASSERT_EQ(plat::SpoolerRemovePrinter(kLocal), ERROR_SUCCESS);
  EXPECT_TRUE(PrnTestAttribute(PRINTER_ATTRIBUTE_ENABLE_BIDI, &bare.context));
}

TEST_F(SpoolerQuery, UnreadableInformationLeavesTheCacheUnknown) {
  BareContext bare(nullptr);
  EXPECT_FALSE(PrnIsBidiEnabled(&bare.context));
  // A failed query answers false but is not recorded as an answer.
  EXPECT_EQ(bare.work->attributesKnown, 0u);
  EXPECT_FALSE(PrnIsOnServer(&bare.context));
  EXPECT_EQ(bare.work->serverState, 0u);
}

TEST_F(SpoolerQuery, ServerState) {
  BareContext local(Open(kLocal)), remote(Open(kRemote));
  EXPECT_FALSE(PrnIsOnServer(&local.context));
  // 0 means not yet known, 1 on a server and 2 local, so a cached "no" differs from a missing
  // answer.
  EXPECT_EQ(local.work->serverState, 2u);
  EXPECT_TRUE(PrnIsOnServer(&remote.context));
  EXPECT_EQ(remote.work->serverState, 1u);
  EXPECT_TRUE(PrnIsOnServerFor(Open(kRemote)));
  EXPECT_FALSE(PrnQueryOnServer(Open(kLocal)));
  EXPECT_FALSE(PrnQueryOnServer(nullptr));
}

TEST_F(SpoolerQuery, DriverDirectory) {
  WCHAR dir[MAX_PATH];
  ASSERT_TRUE(GetDriverDirectoryFor(Open(kLocal), dir));
  WStringView d(dir);
  // The file name is cut off but the separator stays, so a caller can append a name directly.
  EXPECT_EQ(d.back(), u'\\');
  EXPECT_EQ(d.find(u"vorngr.dll"), WStringView::npos);
  // Without a printer: the system directory's 32-bit driver folder.
  ASSERT_TRUE(GetDriverDirectoryFor(nullptr, dir));
  WCHAR system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(WString(dir), WString(system, n) + u"\\spool\\drivers\\w32x86\\2\\");
}

TEST_F(SpoolerQuery, JoinedPathsFitOrAreEmpty) {
  WCHAR windows[MAX_PATH];
  UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  WString expected = WString(windows, n) + u"\\win.ini";
  // The extra character is the terminator. One less and the result is empty, not a shortened path
  // that might name another file.
  DWORD exact = DWORD(expected.size() + 1);
  struct Case {
    DWORD capacity;
    bool fits;
  } cases[] = {{exact, true}, {exact + 10, true}, {exact - 1, false}, {1, false}};
  for (const Case &c : cases) {
    WCHAR out[MAX_PATH];
    // The marker shows that a result that does not fit is really written as an empty string.
    out[0] = u'x';
    JoinWindowsDirPath(out, c.capacity, u"win.ini");
    EXPECT_EQ(WString(out), c.fits ? expected : WString()) << c.capacity;
  }
  WCHAR out[8] = u"x";
  // An empty directory gives an empty result, though "a" alone would fit.
  JoinDirPath(out, 8, u"", u"a");
  EXPECT_EQ(out[0], 0);
}

}  // namespace
