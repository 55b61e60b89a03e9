// The machine's facts as a new process reads them back from the root, and
// the root made when it is missing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "plat/machine.h"

namespace {

class MachineProfileFileTest : public vorntest::MachineTest {};

TEST_F(MachineProfileFileTest, EveryFactSavedIsReadBackByANewProcess) {
  plat::MachineProfile saved;
  saved.osMajor = 10;
  saved.osMinor = 0;
  saved.osBuild = 19045;
  saved.platformId = 2;
  saved.productType = 3;
  saved.servicePackMajor = 0;
  saved.terminalServer = true;
  // UTF-8 bytes, so a name outside ASCII has to survive the file. The second escape ends before
  // the 'r', which is no hex digit.
  saved.userName = "J\xC3\xBCrgen M";
  saved.computerName = "PRINT-SERVER";
  saved.administrator = false;
  saved.locale = 0x0411;
  saved.country = 81;
  saved.ansiCodePage = 932;
  saved.oemCodePage = 932;
  saved.printGroup = "printers=all";  // a '=' in a value
  ASSERT_TRUE(plat::MachineSave(saved));
  // Takes the place of a new process: what MachineGet returns next has to come from the saved
  // file.
  plat::MachineReload();
  const plat::MachineProfile read = plat::MachineGet();
  EXPECT_EQ(read.osMajor, saved.osMajor);
  EXPECT_EQ(read.osMinor, saved.osMinor);
  EXPECT_EQ(read.osBuild, saved.osBuild);
  EXPECT_EQ(read.platformId, saved.platformId);
  EXPECT_EQ(read.productType, saved.productType);
  EXPECT_EQ(read.servicePackMajor, saved.servicePackMajor);
  EXPECT_EQ(read.terminalServer, saved.terminalServer);
  EXPECT_EQ(read.userName, saved.userName);
  EXPECT_EQ(read.computerName, saved.computerName);
  EXPECT_EQ(read.administrator, saved.administrator);
  EXPECT_EQ(read.locale, saved.locale);
  EXPECT_EQ(read.country, saved.country);
  EXPECT_EQ(read.ansiCodePage, saved.ansiCodePage);
  EXPECT_EQ(read.oemCodePage, saved.oemCodePage);
  EXPECT_EQ(read.printGroup, saved.printGroup);
}

TEST_F(MachineProfileFileTest, AProfileEditedByHandKeepsWhatItDoesNotName) {
  struct Case {
    const char *name;
    const char *text;
    DWORD osBuild;
    std::string userName;
  };
  // A default-constructed profile supplies the expected value of every fact that a case leaves
  // out.
  const plat::MachineProfile defaults;
  const Case cases[] = {
      {"empty file", "", defaults.osBuild, defaults.userName},
      {"one fact, no line end", "osBuild=9600", 9600, defaults.userName},
      {"unknown keys and lines without '='", "colour=blue\nnonsense\nuserName=ann\n", defaults.osBuild, "ann"},
      {"a blank line between", "osBuild=22000\n\nuserName=bo\n", 22000, "bo"},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reload. Truncating drops the previous case's text.
    std::ofstream(Root() + "/machine.conf", std::ios::binary | std::ios::trunc) << k.text;
    plat::MachineReload();
    // Nothing may linger from the case before: osBuild is 9600 in the second case and has to be
    // the default again in the third. No case names ansiCodePage, so it is the default throughout.
    const plat::MachineProfile read = plat::MachineGet();
    EXPECT_EQ(read.osBuild, k.osBuild);
    EXPECT_EQ(read.userName, k.userName);
    EXPECT_EQ(read.ansiCodePage, defaults.ansiCodePage);
  }
}

TEST_F(MachineProfileFileTest, AMissingRootIsMadeFolderByFolder) {
  // The doubled slash inside the path is kept in what MachineRoot returns, while the slash added
  // at the end below is dropped.
  const std::string nested = Root() + "/one/two//three";
  ::setenv("VORN_ROOT", (nested + "/").c_str(), 1);
  plat::MachineReload();
  EXPECT_EQ(plat::MachineRoot(), nested);
  struct stat st {};
  EXPECT_EQ(::stat(nested.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ::setenv("VORN_ROOT", Root().c_str(), 1);
  // With the variable set back, this reload returns to the fixture's root, so that whatever runs
  // afterwards doesn't work in the nested folder.
  plat::MachineReload();
}

}  // namespace
