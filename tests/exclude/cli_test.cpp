// The golden scripts of "vorn api": each script of tests/exclude/cli runs on
// a fresh machine and must print its .out file to the letter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

std::string ReadText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path kScripts = VORN_SOURCE_DIR "/tests/exclude/cli";

class ApiCliTest : public MachineTest, public testing::WithParamInterface<std::string> {};

TEST_P(ApiCliTest, PrintsItsGoldenOutput) {
  const std::filesystem::path script = kScripts / (GetParam() + ".vapi");
  std::string out;
  const int rc = RunVorn("api " + script.string(), &out);
  EXPECT_EQ(out, ReadText(kScripts / (GetParam() + ".out")));
  // A script with a refused command exits non-zero.
  EXPECT_EQ(rc, out.find("\nerror:") == std::string::npos ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ApiCliTest, testing::Values("levels", "modes", "refused", "caps", "settings"));


}  // namespace
}  // namespace vorntest
