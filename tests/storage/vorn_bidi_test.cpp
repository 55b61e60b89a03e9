// vorn bidi as a user runs it: a refresh against the shipped sample device.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

// The fixture installs no printer, so the command has to come up with "VORN Demo" by itself on an
// empty machine.
class VornBidi : public vorntest::MachineTest {
 protected:
  // Returns the exit code of the tool; out receives its text, error messages included.
  int Run(const std::string &arguments, std::string *out) { return vorntest::RunVorn(arguments, out); }
};

TEST_F(VornBidi, RefreshesAgainstTheSampleDeviceAndSaysWhereItIsStored) {
  std::string out;
  ASSERT_EQ(Run("bidi --printer \"VORN Demo\" --device " VORN_SOURCE_DIR
                "/platform/components/bidi/sample_device.txt",
                &out),
            0)
      << out;
  // The pieces are looked for independently, so their order is not checked. A trailing newline
  // ties a piece to the end of its line.
  for (const char *line : {"refresh: the device answered\n", "memory\n", " 262144\n", "stored in the printer data\n",
                           "1.02.00\n", "VORN 3.1\n", "sample device\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_NE(out.find("(rotated)"), std::string::npos) << out;
  EXPECT_NE(out.find("locked"), std::string::npos) << out;
}

TEST_F(VornBidi, ArgumentErrorsNameTheirArgument) {
  // Exit code 1 stands for a well-formed command line that names something that does not exist.
  const struct {
    const char *arguments;
    int exit;  // 2: a command line it cannot take
    const char *message;
  } cases[] = {
      {"bidi --device x", 2, "--printer NAME is required"},
      {"bidi --printer \"VORN Demo\" --device /nonexistent/device.txt", 1,
       "--device /nonexistent/device.txt: No such file or directory"},
      {"bidi --printer Nobody", 1, "--printer Nobody: no such printer"},
      {"bidi --printer \"VORN Demo\" --fast", 2, "unexpected argument '--fast'"},
  };
  // EXPECT lets the remaining rows run after one has failed.
  for (const auto &c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.arguments, &out), c.exit) << c.arguments;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

}  // namespace
