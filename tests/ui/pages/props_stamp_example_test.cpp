// The stamp example of the document sheet: a new text stamp made through
// the Layout tab's dialog at 45 degrees becomes the chosen last stamp, and
// the printer's settings INI keeps it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

class PropsStampExampleTest : public MachineTest {};

TEST_F(PropsStampExampleTest, ANewTextStampAt45DegreesIsStoredAndChosen) {
  std::string out;
  ASSERT_EQ(RunVorn("props document \"VORN Demo\" --script " VORN_SOURCE_DIR "/tools/examples/stamp.sheet", &out), 0)
      << out;
  EXPECT_NE(out.find("changed: qdmFuncSelectWaterMark 0 -> 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("changed: qdmWmID 0 -> 5\n"), std::string::npos) << "the sixth stamp\n" << out;
  EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
  std::ifstream in(Root() + "/c/_vorn/KT5AE170.ini");
  std::stringstream ini;
  ini << in.rdbuf();
  const std::string text = ini.str();
  const size_t section = text.find("[Stamp5us]");
  ASSERT_NE(section, std::string::npos) << text;
  const std::string stamp = text.substr(section, text.find("\n[", section + 1) - section);
  EXPECT_NE(stamp.find("wdmWmCharName=Angled"), std::string::npos) << stamp;
  EXPECT_NE(stamp.find("wdmWmChar=DRAFT"), std::string::npos) << stamp;
  EXPECT_NE(stamp.find("wdmWmAngle=45"), std::string::npos) << stamp;
  EXPECT_NE(text.find("StampCount=6"), std::string::npos);
}

}  // namespace
}  // namespace vorntest
