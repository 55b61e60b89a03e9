/*
 * Builds a printer and a context on the fresh machine, and destroys the context while the
 * machine's root still exists.
 */
#include "model_context_fixture.h"

#include "model_printer.h"
#include "settings/driver_context.h"

namespace vorntest {

void ModelContextTest::SetUp() {
  MachineTest::SetUp();
  PrepareMachine();
  // An ASSERT that fails in PrepareMachine leaves only that function, so the failure is checked
  // here.
  if (HasFatalFailure()) return;
  printer = variant.empty() ? OpenModelPrinter() : OpenModelVariantPrinter(variant);
  ASSERT_NE(printer, nullptr);
  context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr);
  ASSERT_NE(context, nullptr);
}

void ModelContextTest::TearDown() {
  if (context) ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  context = nullptr;
  MachineTest::TearDown();
}

}  // namespace vorntest
