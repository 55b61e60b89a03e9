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
    plat::MachineSetTick(1000);
    printer_ = InstallPrinter(name_);
    ASSERT_NE(printer_, nullptr);
    plat::SpoolerOpenRequestsClear();
  }
  void TearDown() override {
    ContextCachePurge(TRUE);
    UiVariantsRemove();
    SpoolerSetupSet(false);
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
  // The queue removed under the open handle: the upgrade check cannot read
  // the queue and fails, as every entry point's first step.
  void RefuseUpgradeCheck() { ASSERT_EQ(plat::SpoolerRemovePrinter(name_.c_str()), DWORD(ERROR_SUCCESS)); }
  WString name_ = u"Export Printer";
  HANDLE printer_ = nullptr;
};

}  // namespace vorntest
