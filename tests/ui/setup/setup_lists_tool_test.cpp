// vorn setup lists on the demo printer: its lists, their refresh with the
// files it rewrote, and the exit codes of misuse and failure.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

// Drives the vorn tool through its command line and judges it by exit code and by pieces of its
// output, not by whole lines, so the counts it prints may change without breaking a check.
class SetupListsToolTest : public MachineTest {};

TEST_F(SetupListsToolTest, ListsAndTheirRefresh) {
  std::string out;
  ASSERT_EQ(RunVorn("setup lists \"VORN Demo\"", &out), 0) << out;
  for (const char *line : {"settings INI C:\\_vorn\\KT5AE170.ini", "presets ", "quality sets ", "stamps ",
                           "free sizes "})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // Emptied so that the first run's text cannot satisfy the checks of the second.
  out.clear();
  ASSERT_EQ(RunVorn("setup lists \"VORN Demo\" --reload", &out), 0) << out;
  EXPECT_NE(out.find("rewrote C:\\_vorn\\KT5AE170.ini"), std::string::npos) << out;
  EXPECT_NE(out.find(" touched"), std::string::npos) << out;
}

TEST_F(SetupListsToolTest, ExitCodes) {
  struct Case {
    const char *args;
    // Wrong use gives 2 and a printer that is not there gives 1; --reload is good for lists but an
    // unknown argument for workdir.
    int code;
    const char *says;
  } cases[] = {
      {"setup --help", 0, "vorn setup lists PRINTER [--reload]"},
      {"setup lists", 2, "a command and a printer are needed"},
      {"setup lists \"VORN Demo\" --reset", 2, "unknown argument '--reset'"},
      {"setup workdir \"VORN Demo\" --reload", 2, "unknown argument '--reload'"},
      {"setup lists \"No Such Printer\" --reload", 1, "No Such Printer: no such printer"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(RunVorn(c.args, &out), c.code);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vorntest
