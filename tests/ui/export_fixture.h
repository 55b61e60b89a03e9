// A printer of the model with this library's context builder installed,
// the set-up stand-ins' record emptied and the spooler's open requests
// forgotten; helpers for devmodes as callers hand them in.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/settings_sizes.h"
#include "plat/machine.h"
#include "plat/printer_ui.h"
#include "plat/files.h"
#include "printer_fixture.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/os_query.h"
#include "settings/work_area.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace vorntest {

class ExportTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    UiVariantsInstall();
    ExportStandInReset();
    plat::MachineSetTick(1000);
    printer_ = InstallPrinter(name_);
    ASSERT_NE(printer_, nullptr);
    plat::SpoolerOpenRequestsClear();
  }
  void TearDown() override {
    ContextCachePurge(TRUE);
    UiVariantsRemove();
    SpoolerSetupSet(false);
    ExportStandInReset();
    plat::MachineSetTick(std::nullopt);
    PrinterTest::TearDown();
  }
  DriverContext *Open(DWORD kind = UI_KIND_SHEET) { return UiContextOpen(printer_, printer_, nullptr, 0, kind); }
  // The printer's default devmode as a caller's buffer of the given size.
  std::vector<BYTE> DefaultDevmode(size_t size = 0) {
    DriverContext *c = Open();
    EXPECT_NE(c, nullptr);
    std::vector<BYTE> dm(c->settings, c->settings + DmTotalSize());
    ContextRelease(c);
    if (size > dm.size()) dm.resize(size, 0);
    return dm;
  }
  static DEVMODEW *Dm(std::vector<BYTE> &b) { return reinterpret_cast<DEVMODEW *>(b.data()); }
  // Whether the stand-ins saw the call, in order.
  static bool Called(const std::string &call) {
    for (const std::string &c : ExportStandInLog())
      if (c == call) return true;
    return false;
  }
  static std::vector<std::string> CallsNamed(const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &c : ExportStandInLog())
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }
  // A terminal server on which the user's copy of the settings INI has no
  // install stamp and the machine-wide one has: the upgrade check then
  // re-initialises the queue, and fails as that set-up fails.
  void RefuseUpgradeCheck() {
    SetMachine([](plat::MachineProfile &p) {
      p.productType = VER_NT_SERVER;
      p.terminalServer = true;
    });
    OsQueryReset();
    WCHAR user[260] = {}, machine[260] = {};
    ASSERT_EQ(GetDriverIniPathForPrinter(user, 1, printer_), 1);
    ASSERT_EQ(GetDriverIniPathForPrinter(machine, 0, printer_), 1);
    for (const WString &ini : {WString(user), WString(machine)})
      ASSERT_TRUE(plat::CreateDirectories(ini.substr(0, ini.rfind(u'\\')).c_str()));
    IniWriteString(name_.c_str(), u"Count", u"0", user);
    IniWriteString(name_.c_str(), u"DrvInstTime", u"20260101120000", machine);
    ExportStandInAnswer("InstInitPrinter", 0);
  }
  WString name_ = u"Export Printer";
  HANDLE printer_ = nullptr;
};

}  // namespace vorntest
