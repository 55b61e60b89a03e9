// The finishing example of the document sheet: the copies typed and stepped
// with the arrow key, the pointer resting on the printer picture's second
// tray until its tip shows, and a click there; the devmode the sheet gives
// back.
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

class PropsFinishingExampleTest : public MachineTest {};

TEST_F(PropsFinishingExampleTest, TheCopiesAreTypedAndSteppedAndATrayIsChosenOnThePicture) {
  const std::string dir = Root() + "/out";
  const std::string devmode = dir + "/dm.bin";
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/finishing.sheet --png " +
                        dir + " --devmode " + devmode,
                    &out),
            0)
      << out;
  EXPECT_NE(out.find("changed: dmCopies 1 -> 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("changed: dmDefaultSource 7 -> 3\n"), std::string::npos) << "tray 2 clicked on the picture\n" << out;
  EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
  std::ifstream in(devmode, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 1236u);
  EXPECT_EQ(bytes[86] | bytes[87] << 8, 4) << "dmCopies";
  // The sheet as it opens, the Basic tab, and the tab once the tip shows.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::filesystem::exists(dir + "/page-" + std::to_string(i) + ".png")) << i;
  EXPECT_FALSE(std::filesystem::exists(dir + "/page-4.png"));
}

}  // namespace
}  // namespace vorntest
