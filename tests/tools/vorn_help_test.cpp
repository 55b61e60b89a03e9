// Every subcommand explains itself: "vorn CMD --help" and "vorn help CMD"
// print its synopsis, options and an example and exit 0; the program's
// misuse exits 2.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using VornHelpTest = vorntest::MachineTest;

// A new command has to be added here by hand; the help test covers the names in this list.
const char *const kCommands[] = {"print", "decode", "props", "devmode", "bidi", "api",
                                 "device", "options", "settings", "printers", "reinstall", "help"};

TEST_F(VornHelpTest, EveryCommandHasHelpWithOptionsAndAnExample) {
  for (const char *command : kCommands) {
    // Both spellings must give the help: 12 commands asked twice make 24 runs on one machine.
    for (const std::string &asked : {std::string(command) + " --help", "help " + std::string(command)}) {
      std::string out;
      EXPECT_EQ(vorntest::RunVorn(asked, &out), 0) << asked << "\n" << out;
      // rfind with position 0 looks at the start alone, so the usage line has to be the first
      // thing printed.
      EXPECT_EQ(out.rfind("usage: vorn " + std::string(command), 0), 0u) << asked << "\n" << out;
      EXPECT_NE(out.find("\nexample:\n  vorn "), std::string::npos) << asked << "\n" << out;
      EXPECT_NE(out.find("exit status: 0 success, 1 failure, 2 misuse"), std::string::npos) << asked;
    }
  }
  // Help asks nothing of the machine: no printer was installed for it.
  std::string out;
  // Comes after the loop on the same machine: a printer installed by one of the 24 help runs would
  // be listed here.
  ASSERT_EQ(vorntest::RunVorn("printers", &out), 0) << out;
  EXPECT_NE(out.find("no printers installed"), std::string::npos) << out;
}

// Pins the exit code together with a piece of the text. A usage line can come with 0, when help
// was asked for, or with 2, after misuse, so the text alone would not tell them apart.
TEST_F(VornHelpTest, TheCommandListAndMisuse) {
  const struct {
    const char *arguments;
    int exit;
    const char *shows;
  } cases[] = {
      {"--help", 0, "commands:\n  print "},
      {"help", 0, "  reinstall "},
      {"", 2, "usage: vorn COMMAND"},
      {"nosuch", 2, "unknown command 'nosuch'"},
      {"help nosuch", 2, "unknown command 'nosuch'"},
      {"help print decode", 2, "one command at most"},
      // --help wins wherever it stands.
      {"props template 1001 --help", 0, "usage: vorn props template"},
      {"printers extra", 2, "unexpected argument 'extra'"},
      {"reinstall --now", 2, "unexpected argument '--now'"},
      {"decode", 2, "usage: vorn decode"},
      {"devmode", 2, "argument --printer NAME is missing"},
      {"devmode --printer", 2, "argument --printer needs a value"},
      {"settings", 2, "export or import is missing"},
      {"settings copy --printer P f", 2, "unknown action 'copy'"},
      {"bidi --short", 2, "--printer NAME is required"},
      {"print --colour", 2, "unknown argument '--colour'"},
      {"device --printer", 2, "argument --printer needs a value"},
      {"api --nope", 2, "unexpected argument '--nope'"},
  };
  for (const auto &c : cases) {
    std::string out;
    EXPECT_EQ(vorntest::RunVorn(c.arguments, &out), c.exit) << c.arguments << "\n" << out;
    // Looks anywhere in the output, error messages included, since RunCommand merges the two
    // streams.
    EXPECT_NE(out.find(c.shows), std::string::npos) << c.arguments << "\n" << out;
  }
}

}  // namespace
