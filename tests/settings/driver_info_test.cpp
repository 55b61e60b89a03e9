// The printer's driver record, asked for several times in every context
// creation: each answer is a block of its own with the spooler's texts, and
// a driver reinstalled or a printer moved to another driver, by another
// process or by this one, is seen by the next question.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "machine_fixture.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/spooler_query.h"

namespace {

constexpr char16_t kQueue[] = u"Driver record queue";

DWORD Install(const char16_t *driver, const char16_t *dataFile, const char16_t *helpFile) {
  plat::DriverSpec d;
  d.name = driver;
  d.driverPath = u"vorngr.dll";
  d.dataFile = dataFile;
  d.configFile = u"vornui.dll";
  d.helpFile = helpFile;
  d.dependentFiles = {u"KT5AE172.ini", u"VORNPLUG.ini"};
  return plat::SpoolerInstallDriver(d);
}

DWORD MoveTo(const char16_t *driver) {
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kQueue), &h, &all)) return ERROR_INVALID_HANDLE;
  PRINTER_INFO_2W info{};
  info.pDriverName = const_cast<LPWSTR>(driver);
  const BOOL ok = SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0);
  ClosePrinter(h);
  return ok ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

// The record's texts, as one line; "(failed)" when there is none.
WString Texts(HANDLE printer, DWORD level) {
  auto *info = static_cast<DRIVER_INFO_3W *>(PrnGetDriverInfo(printer, level));
  if (!info) return u"(failed)";
  auto text = [](LPCWSTR s) { return s ? WString(s) : WString(u"(none)"); };
  WString line = text(info->pName) + u"|" + text(info->pDriverPath) + u"|" + text(info->pDataFile) + u"|" +
                 text(info->pConfigFile);
  if (level == 3) {
    line += u"|" + text(info->pHelpFile);
    for (LPCWSTR f = info->pDependentFiles; f && *f; f += WString(f).size() + 1) line += u"|" + WString(f);
  }
  GlobalFree(info);
  return line;
}

class DriverInfoTest : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
    ASSERT_EQ(Install(u"Driver A", u"A.VRD", u"A.chm"), DWORD(ERROR_SUCCESS));
    plat::PrinterSpec p;
    p.name = kQueue;
    p.driver.name = u"Driver A";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.dataFile = u"A.VRD";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
    // The queue's install writes the driver as its spec has it: the whole
    // record again.
    ASSERT_EQ(Install(u"Driver A", u"A.VRD", u"A.chm"), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &printer_, nullptr));
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    MachineTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

TEST_F(DriverInfoTest, EveryAnswerIsTheRecordAsItIsNow) {
  struct Case {
    const char *name;
    std::function<DWORD()> change;
    bool inChild;
    const char16_t *dataFile;  // what the record then names
  } cases[] = {
      {"driver reinstalled by another process", [] { return Install(u"Driver A", u"A2.VRD", u"A2.chm"); }, true,
       u"A2.VRD"},
      {"printer moved to another driver by another process",
       [] { return Install(u"Driver B", u"B.VRD", u"B.chm") | MoveTo(u"Driver B"); }, true, u"B.VRD"},
      {"driver reinstalled by this process", [] { return Install(u"Driver B", u"B2.VRD", u"B2.chm"); }, false,
       u"B2.VRD"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Settled: a second answer is the one kept from the first read.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    for (DWORD level : {2u, 3u}) {
      const WString first = Texts(printer_, level), again = Texts(printer_, level);
      EXPECT_EQ(again, first);
      EXPECT_NE(first, u"(failed)");
    }
    if (c.inChild) {
      ASSERT_EQ(vorntest::RunInChild([&] { return int(c.change()); }), 0);
    } else {
      ASSERT_EQ(c.change(), DWORD(ERROR_SUCCESS));
    }
    for (DWORD level : {2u, 3u}) {
      auto *info = static_cast<DRIVER_INFO_2W *>(PrnGetDriverInfo(printer_, level));
      ASSERT_NE(info, nullptr);
      const WString dataFile = info->pDataFile ? WString(info->pDataFile) : WString();
      GlobalFree(info);
      EXPECT_TRUE(dataFile.size() >= WString(c.dataFile).size() &&
                  dataFile.compare(dataFile.size() - WString(c.dataFile).size(), WString::npos, c.dataFile) == 0)
          << plat::WideToUtf8(dataFile);
    }
  }
}

}  // namespace
