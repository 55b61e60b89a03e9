// A fresh machine and a context built for a printer the test names.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "machine_fixture.h"
#include "model_printer.h"
#include "plat/machine.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "plat/spooler.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace vorntest {

class ContextTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ContextCachePurge(TRUE);
    plat::MachineSetTick(1000);
  }
  void TearDown() override {
    ContextCachePurge(TRUE);
    plat::MachineSetTick(std::nullopt);
    MachineTest::TearDown();
  }

  // Printer information as the spooler would give it.
  PRINTER_INFO_2W Info(const char16_t *printerName, const char16_t *driverName = u"KESSO 6340 VORN") {
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(printerName);
    info.pDriverName = const_cast<LPWSTR>(driverName);
    return info;
  }

  DriverContext *Create(HANDLE printer, const char16_t *name, WORD mode = 0, DWORD kind = 0, DWORD match = 0) {
    PRINTER_INFO_2W info = Info(name);
    return ContextCreateEx(printer, printer, nullptr, mode, kind, match, &info);
  }

  // The printer handle number n of the test: each number is its own open
  // handle of one printer of the model (its driver's data file gives the
  // context its model image).
  HANDLE Handle(uintptr_t n) {
    std::lock_guard<std::mutex> hold(handlesLock_);
    HANDLE &handle = handles_[n];
    if (handle == nullptr) handle = OpenModelPrinter();
    return handle;
  }

 private:
  std::mutex handlesLock_;
  std::map<uintptr_t, HANDLE> handles_;
};

}  // namespace vorntest
