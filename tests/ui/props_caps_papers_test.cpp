// vorn props caps lists each paper by name and size, the user paper sizes
// seeded at install among them, never a nameless 0 x 0 mm paper.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using PropsCapsPapersTest = vorntest::MachineTest;

TEST_F(PropsCapsPapersTest, EveryPaperHasANameOrSaysWhyNot) {
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("props caps \"VORN Demo\"", &out), 0) << out;
  for (const char *line : {"\n      9  A4                                210.0 x  297.0 mm\n",
                           "\n    256  Custom Size                       210.0 x  297.0 mm\n",
                           // The install seeds the user sizes from the shipped defaults.
                           "\n    384  User Size 1                       210.0 x  297.0 mm\n",
                           "\n    393  User Size 10                       90.1 x  148.0 mm\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find(" 0.0 x    0.0 mm"), std::string::npos) << out;
  // Each listed paper line has a name: nothing but blanks between the
  // code and the size.
  for (size_t at = out.find("\n  "); at != std::string::npos; at = out.find("\n  ", at + 1)) {
    const std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    if (line.find(" mm") == std::string::npos) continue;
    EXPECT_NE(line.substr(9, 3), "   ") << line;
  }
}

}  // namespace
