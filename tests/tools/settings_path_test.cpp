// "vorn settings" takes a host path as well as a path of the machine, and
// says which host file it wrote or read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using SettingsPathTest = vorntest::MachineTest;

std::string Read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(SettingsPathTest, AHostPathIsWrittenAndReadThroughTheMachine) {
  const struct {
    const char *file;  // as given
    const char *host;  // the host file, from the root
    const char *shown;  // how the export names it ("{}": the root)
  } cases[] = {
      {"./here.rst", "/here.rst", "export to {}/here.rst (flags 0x0)\n"},
      {"{}/there.rst", "/there.rst", "export to {}/there.rst (flags 0x0)\n"},
      {"'C:\\_vorn\\a.rst'", "/c/_vorn/a.rst", "export to C:\\_vorn\\a.rst ({}/c/_vorn/a.rst) (flags 0x0)\n"},
  };
  auto root = [this](std::string text) {
    for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, Root());
    return text;
  };
  for (const auto &c : cases) {
    std::string out;
    ASSERT_EQ(vorntest::RunVorn("settings export --printer \"VORN Demo\" " + root(c.file), &out, Root()), 0) << out;
    EXPECT_NE(out.find(root(c.shown)), std::string::npos) << out;
    const std::string written = Read(Root() + c.host);
    EXPECT_EQ(written.rfind("[KESSO 6340 VORN]", 0), 0u) << c.file << "\n" << written;
    out.clear();
    ASSERT_EQ(vorntest::RunVorn("settings import --printer \"VORN Demo\" " + root(c.file), &out, Root()), 0) << out;
    EXPECT_NE(out.find("LastImportStatus 0 (done)"), std::string::npos) << out;
  }
  // No copy of a host file stays behind in the machine.
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(Root() + "/c/Windows/Temp", error))
    EXPECT_EQ(entry.path().filename().string().rfind("vorn-settings-", 0), std::string::npos) << entry.path();
}

}  // namespace
