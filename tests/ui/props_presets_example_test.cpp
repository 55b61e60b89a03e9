// The presets example of the document sheet: two presets saved through the
// edit sheet and the save dialog, the second moved above the first in the
// manage dialog, and the preset list printed before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

class PropsPresetsExampleTest : public MachineTest {};

TEST_F(PropsPresetsExampleTest, TwoPresetsAreSavedTheSecondMovesUpAndAStampIsMade) {
  const std::string dir = Root() + "/out";
  const std::string devmode = dir + "/dm.bin";
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/presets.sheet --png " +
                        dir + " --devmode " + devmode,
                    &out),
            0)
      << out;
  EXPECT_NE(out.find("presets before: 0 \"Standard\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("presets after: 0 \"Standard\", 1 \"Report\", 2 \"Draft\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("changed: qdmWmID 0 -> 5\n"), std::string::npos) << "the new stamp is chosen\n" << out;
  EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
  std::ifstream in(devmode, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 1236u);
  // The sheet as it opens, the Presets tab, the Layout tab with its stamp,
  // the Basic tab and the Presets tab again.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(std::filesystem::exists(dir + "/page-" + std::to_string(i) + ".png")) << i;
  // The list the run printed is the printer's.
  std::string lists;
  ASSERT_EQ(RunVorn("setup lists \"VORN Demo\"", &lists), 0) << lists;
  EXPECT_NE(lists.find("presets 3\n"), std::string::npos) << lists;
}

}  // namespace
}  // namespace vorntest
