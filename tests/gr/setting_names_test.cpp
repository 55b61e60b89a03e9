// Settings by key name as a user sets them: vorn options lists what a job
// can set, and print and device take exactly those, by number or by the
// model's names, refusing what the model cannot take unless --clamp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace {

using SettingNamesTest = vorntest::MachineTest;

TEST_F(SettingNamesTest, OptionsListsEachSettingItsTypeChoicesAndDefault) {
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("options \"VORN Demo\"", &out), 0) << out;
  for (const char *line : {"\ndmOrientation (int16): *PORTRAIT=1 LANDSCAPE=2\n",
                           "\ndmCopies (int16, 1 to 999): *1\n",
                           "\ndmPrintQuality (int16): 300 *600 1200\n",
                           "\ndmColor (int16): *MONO=1\n",
                           "\ndmFormName (text, at most 31 characters): *\"A4\"\n",
                           " *A4=9 A5=11 ", " FOLIO=14 "})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out.substr(0, 2000);
  // The devmode's own framing is no setting.
  for (const char *key : {"\ndmSize ", "\ndmDriverExtra ", "\ndmFields ", "\ndmSpecVersion "})
    EXPECT_EQ(out.find(key), std::string::npos) << key;

  const char *refused[][3] = {
      {"options \"No Such Printer\"", "1", "No Such Printer"},
      {"options a b", "2", "'b'"},
      {"options --bogus", "2", "'--bogus'"},
      {"options --help", "0", "usage: vorn options [PRINTER]"},
  };
  for (const auto &c : refused) {
    out.clear();
    EXPECT_EQ(vorntest::RunVorn(c[0], &out), std::stoi(c[1])) << c[0] << "\n" << out;
    EXPECT_NE(out.find(c[2]), std::string::npos) << c[0] << "\n" << out;
  }
}

TEST_F(SettingNamesTest, SetTakesNamesAndRefusesWhatTheModelCannotTake) {
  struct Case {
    const char *args;
    int exit;
    const char *said;  // in the output
  } cases[] = {
      // Names, in any case, and the full option names.
      {"--set dmOrientation=landscape", 0, "paper           7016 x 4961 dots"},
      {"--set dmPaperSize=A5", 0, "paper           3496 x 4961 dots"},
      {"--set dmPaperSize=QDMPAPERSIZE_A5", 0, "paper           3496 x 4961 dots"},
      {"--set dmPrintQuality=300", 0, "resolution      300 x 300 dpi"},
      {"--set dmFormName=Letter", 0, "paper           4961 x 7016 dots"},
      // Out of the model's range or choices: refused with what it takes.
      {"--set dmCopies=1000", 1, "--set dmCopies=1000: dmCopies takes 1 to 999"},
      {"--set dmCopies=0", 1, "dmCopies takes 1 to 999"},
      {"--set dmCopies=99999999999", 1, "dmCopies takes 1 to 999"},
      {"--set dmColor=2", 1, "dmColor takes MONO (1)"},
      {"--set dmPaperSize=Banana", 1, "'Banana' is not a number nor a choice of dmPaperSize: A3 (8), A4 (9)"},
      {"--set qdmMachineID=256", 1, "qdmMachineID takes 0 to 255"},
      {"--set dmFormName=abcdefghijabcdefghijabcdefghijabcdefghij", 1, "dmFormName takes text of at most 31 characters"},
      {"--set dmSize=10", 1, "no setting a job can set has the key name 'dmSize'"},
      // --clamp: a warning and the value the model takes.
      {"--clamp --set dmCopies=1000", 0, "--set dmCopies=1000: dmCopies takes 1 to 999; the model takes 999"},
      {"--set dmCopies=-5 --clamp", 0, "the model takes 1\n"},
      {"--clamp --set dmColor=2", 0, "dmColor takes MONO (1); the model takes MONO"},
      {"--clamp --set dmFormName=abcdefghijabcdefghijabcdefghijabcdefghij", 0,
       "; it holds \"abcdefghijabcdefghijabcdefghija\""},
  };
  for (const Case &c : cases) {
    std::string out;
    EXPECT_EQ(vorntest::RunVorn(std::string("device ") + c.args, &out), c.exit) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.args << "\n" << out;
    if (c.exit) {
      EXPECT_EQ(out.find("DrvEnablePDEV"), std::string::npos) << "refused before the device\n" << out;
    }
  }
  // vorn print takes the same, and a refused value prints nothing.
  std::string out;
  EXPECT_EQ(vorntest::RunVorn("print --set dmCopies=1000 --out " + Root() + "/no.vjs", &out), 1) << out;
  EXPECT_NE(out.find("vorn print: --set dmCopies=1000: dmCopies takes 1 to 999"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(vorntest::RunVorn("print --clamp --set dmCopies=1000 --out " + Root() + "/yes.vjs", &out), 0) << out;
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("decode " + Root() + "/yes.vjs", &out), 0) << out;
  EXPECT_NE(out.find("@PJL SET COPIES = 999<0D><0A>"), std::string::npos) << out;
}

// Every setting vorn options lists is one --set takes: set to what it
// holds, each passes without a word.
TEST_F(SettingNamesTest, EveryListedSettingIsTakenAtItsCurrentValue) {
  std::string listed;
  ASSERT_EQ(vorntest::RunVorn("options", &listed), 0) << listed;
  std::istringstream lines(listed);
  std::string line, args;
  int settings = 0;
  while (std::getline(lines, line)) {
    const size_t star = line.find('*');
    ASSERT_NE(star, std::string::npos) << line;
    std::string current = line.substr(star + 1);
    if (current[0] == '"') {
      current = current.substr(1, current.rfind('"') - 1);
    } else {
      current = current.substr(0, current.find(' '));
      current = current.substr(0, current.find('='));
    }
    std::string set = line.substr(0, line.find(' ')) + "=" + current;
    for (size_t at = 0; (at = set.find('\'', at)) != std::string::npos; at += 4) set.replace(at, 1, "'\\''");
    args += " --set '" + set + "'";
    ++settings;
  }
  EXPECT_GT(settings, 700);
  std::string out;
  EXPECT_EQ(vorntest::RunVorn("device" + args, &out), 0) << out.substr(0, 2000);
  EXPECT_EQ(out.find("--set "), std::string::npos) << "a value corrected or refused\n" << out.substr(0, 2000);
}

}  // namespace
