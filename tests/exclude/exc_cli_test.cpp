// The golden script of the PJL command family in "vorn api". It names its
// block file from the source tree, so it runs there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

class ExcCliTest : public MachineTest {};

TEST_F(ExcCliTest, PrintsItsGoldenOutput) {
  const std::filesystem::path source = VORN_SOURCE_DIR;
  const std::filesystem::path kept = std::filesystem::current_path();
  std::filesystem::current_path(source);
  std::string out;
  const int rc = RunVorn("api tests/exclude/cli/pjl.vapi", &out);
  std::filesystem::current_path(kept);
  std::ifstream in(source / "tests/exclude/cli/pjl.out", std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(out, expected.str());
  EXPECT_EQ(rc, 0);
}

}  // namespace
}  // namespace vorntest
