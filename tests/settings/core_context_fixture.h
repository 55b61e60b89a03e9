// A context built on a fresh machine, destroyed after each test.
#pragma once

#include <gtest/gtest.h>

#include "data/item_descriptor.h"
#include "machine_fixture.h"
#include "model_printer.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace coretest {

class ContextTest : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    HANDLE printer = vorntest::OpenModelPrinter();
    ASSERT_NE(printer, nullptr);
    context = ContextCreateEx(printer, printer, nullptr, creationMode, 0, 0, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->settings, nullptr);
    // The default build writes every item; the tests start from clean marks.
    context->work->dirty = 0;
    for (int row = 0; row < context->items->count; ++row) context->items->rows[row].flags &= ~uint64_t(3);
  }
  void TearDown() override {
    ContextDestroy(context, CONTEXT_DISPOSE_NOW);
    MachineTest::TearDown();
  }

  DWORD Get(WORD id) { return static_cast<DWORD>(ItemGetValue(context, id)); }
  void Set(WORD id, DWORD value) { ItemSetValue(context, id, value); }

  WORD creationMode = 0;
  DriverContext *context = nullptr;
};

}  // namespace coretest
