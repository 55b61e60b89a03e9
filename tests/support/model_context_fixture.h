// A context on a printer of this model (open mode 0), made before each test
// and destroyed after it; the shipped data file, or a variant of it.
#pragma once

#include <string>

#include "machine_fixture.h"
#include "plat/base.h"

struct DriverContext;

namespace vorntest {

class ModelContextTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs on the fresh machine before the printer is opened and the context
  // made (folders or files the context must find at creation).
  virtual void PrepareMachine() {}

  // Set by a derived fixture's constructor: the name of a variant of
  // tests/model/variants (OpenModelVariantPrinter); empty: the shipped file.
  std::string variant;
  HANDLE printer = nullptr;
  DriverContext *context = nullptr;
};

}  // namespace vorntest
