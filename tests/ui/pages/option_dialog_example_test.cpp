// The option dialog example of the device sheet: an option that pulls
// another one in, a tray of the tray table loaded with another paper, and
// the settings the printer keeps afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

class OptionDialogExampleTest : public MachineTest {};

TEST_F(OptionDialogExampleTest, AnOptionPullsInTheBankAndTrayTwoTakesA5) {
  const std::string dir = Root() + "/out";
  std::string out;
  ASSERT_EQ(RunVorn("props device \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/option-dialog.sheet --png " +
                        dir,
                    &out),
            0)
      << out;
  for (const char *line : {"changed: qdmSourceOptionTypeLCT1 0 -> 1\n", "changed: qdmSourceOptionTypeBank 0 -> 1\n",
                           "changed: qdmTray2Paper 9 -> 11\n", "PrinterProperties answered TRUE\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
  // The sheet as it opens, the Options tab, and the tab after the choices.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::filesystem::exists(dir + "/page-" + std::to_string(i) + ".png")) << i;
}

}  // namespace
}  // namespace vorntest
