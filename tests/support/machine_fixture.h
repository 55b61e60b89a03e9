// Every test runs on its own simulated machine: a fresh temporary root that
// is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "plat/machine.h"

namespace vorntest {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The Linux path of the simulated machine's root folder.
  const std::string &Root() const { return root_; }

  // Changes some facts of the machine (user, rights, code page ...).
  void SetMachine(const std::function<void(plat::MachineProfile &)> &change);

 private:
  std::string root_;
};

// Runs fn in a forked child process and returns its exit code (or 128 +
// signal). The child shares the machine root, as a second process would.
int RunInChild(const std::function<int()> &fn);

}  // namespace vorntest
