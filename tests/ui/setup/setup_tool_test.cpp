// vorn setup on the demo printer: the state before and after the reset of
// the work directory's rights, the user lists and their refresh, and the
// exit codes of misuse and failure.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"

#include "machine_fixture.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

// Runs the vorn tool's setup commands against the demo printer and judges them by exit code and by
// pieces of the text they print. Within a test the runs can build on each other: a reset, a stored
// device answer or a user's copy left by one run decides what the next one reports, so their order
// matters. Some tests also change the machine between runs, by editing the settings INI or by
// turning it into a terminal server.
class SetupToolTest : public MachineTest {};

TEST_F(SetupToolTest, StateAndResetOfTheDemoPrinter) {
  std::string out;
  ASSERT_EQ(RunVorn("setup state \"VORN Demo\"", &out), 0) << out;
  // The install event already gave the folder its owner and rights; the
  // presets installed after it are reset now.
  for (const char *line : {"work directory C:\\_vorn", "owner asked: S-1-5-32-544", "printer data",
                           "DeviceFontNum                    REG_BINARY      2 bytes"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  out.clear();
  ASSERT_EQ(RunVorn("setup workdir \"VORN Demo\" --reset", &out), 0) << out;
  // The preset file had 0644; the reset takes reading from others and gives the group writing,
  // which makes 0660.
  EXPECT_NE(out.find("C:\\_vorn\\VORNDEF.rst: mode 0644 -> 0660"), std::string::npos) << out;
  out.clear();
  ASSERT_EQ(RunVorn("setup state \"VORN Demo\"", &out), 0) << out;
  // S-1-1-0 is the well-known SID of Everyone and S-1-5-32-544 that of the built-in Administrators
  // group.
  for (const char *line : {"owner asked: S-1-5-32-544", "rights asked: allow flags 3 mask 0x1F01FF S-1-1-0"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  out.clear();
  // A second reset finds nothing to change.
  ASSERT_EQ(RunVorn("setup workdir \"VORN Demo\" --reset", &out), 0) << out;
  EXPECT_NE(out.find("nothing changed"), std::string::npos) << out;
}

TEST_F(SetupToolTest, InitByTypeWithItsStampsAndMisuse) {
  struct Case {
    const char *args;
    int exit;
    // The texts that open and end with a line break match a whole output line, so DrvInstType=1
    // cannot be met by a longer value such as DrvInstType=12.
    const char *shown;   // in the output
    const char *absent;  // not in the output
  } cases[] = {
      {"--type 1 --terminal-server", 0, "\n  DrvInstType=1\n", nullptr},
      {"--type 1", 0, "stamps: none (not a terminal server)", nullptr},
      {"--type 2", 0, "\n  DrvInstVersion=7.66\n", nullptr},
      {"--type 6", 0, "init type 6: done", nullptr},
      {"--type 3", 2, "is not one of 0, 1, 2, 5, 6, 7", nullptr},
      {"", 2, "init needs --type N", nullptr},
      {"--type 1 --batch /no/such/VORN.ini", 1, "/no/such/VORN.ini", nullptr},
  };
  // The rows run on one printer in turn, so stamps from an earlier row may still be in its INI;
  // each row looks only at what its own run printed.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    // 2>&1 puts the error text into the captured output too, where the misuse rows look for it.
    EXPECT_EQ(RunVorn(std::string("setup init \"VORN Demo\" ") + c.args + " 2>&1", &out), c.exit) << out;
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    if (c.absent) {
      EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    }
  }
  std::string out;
  EXPECT_EQ(RunVorn("setup init \"No Such Printer\" --type 1 2>&1", &out), 1) << out;
  EXPECT_EQ(RunVorn("setup init --help", &out), 0) << out;
}

TEST_F(SetupToolTest, FreshDemoPrinterExportsItsSettings) {
  // The install seeds the user paper sizes the export needs.
  std::string out;
  // The single quotes carry the backslashes of the Windows path through the command line
  // unchanged.
  EXPECT_EQ(RunVorn("setup export \"VORN Demo\" 'C:\\_vorn\\my.rst'", &out), 0) << out;
  EXPECT_NE(out.find("saved C:\\_vorn\\my.rst"), std::string::npos) << out;
}

TEST_F(SetupToolTest, ListsAndTheirRefresh) {
  std::string out;
  ASSERT_EQ(RunVorn("setup lists \"VORN Demo\"", &out), 0) << out;
  for (const char *line : {"settings INI C:\\_vorn\\KT5AE170.ini", "presets ", "quality sets ", "stamps ",
                           "free sizes "})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  out.clear();
  ASSERT_EQ(RunVorn("setup lists \"VORN Demo\" --reload", &out), 0) << out;
  EXPECT_NE(out.find("rewrote C:\\_vorn\\KT5AE170.ini"), std::string::npos) << out;
  EXPECT_NE(out.find(" touched"), std::string::npos) << out;
}

TEST_F(SetupToolTest, ExportSavesWithThePackageAndNamesWhatIsMissing) {
  std::string out;
  ASSERT_EQ(RunVorn("setup state \"VORN Demo\"", &out), 0) << out;
  // A printer without user paper sizes cannot carry them into a package.
  std::string ini;
  ASSERT_TRUE(plat::ToHostPath(u"C:\\_vorn\\KT5AE170.ini", ini));
  // A null key with a null value removes the whole section; the loop takes away FreeSize0us to
  // FreeSize9us.
  for (int n = 0; n < 10; ++n)
    WritePrivateProfileStringW(plat::W("FreeSize" + std::to_string(n) + "us").c_str(), nullptr, nullptr,
                               u"C:\\_vorn\\KT5AE170.ini");
  out.clear();
  // The settings file stands although the package fails: the run reports it as saved, removes the
  // incomplete package and ends with 1.
  EXPECT_EQ(RunVorn("setup export \"VORN Demo\" 'C:\\_vorn\\my.rst'", &out), 1);
  EXPECT_NE(out.find("saved C:\\_vorn\\my.rst"), std::string::npos) << out;
  EXPECT_NE(out.find("could not be written whole and was removed (C:\\_vorn\\KT5AE170.ini has no section FreeSize0us)"),
            std::string::npos)
      << out;
  std::string sizes;
  for (int n = 0; n < 10; ++n) sizes += "[FreeSize" + std::to_string(n) + "us]\nwdmFreeSizeName=Size\n";
  // Append mode keeps the rest of the INI, and the line break in front puts the first header on
  // its own line should the file end without one. The stream is a temporary, so it is flushed and
  // closed at the end of this statement, before the tool reads the file.
  std::ofstream(ini, std::ios::app) << "\n" << sizes;
  out.clear();
  ASSERT_EQ(RunVorn("setup export \"VORN Demo\" 'C:\\_vorn\\my.rst'", &out), 0) << out;
  for (const char *line : {"saved C:\\_vorn\\my.rst\npackage C:\\_vorn\\vorn\\", "1.rsb\n", "list C:\\_vorn\\my.lst\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST_F(SetupToolTest, ExitCodes) {
  struct Case {
    const char *args;
    // 0 is for help, 2 for a command line that cannot be used and 1 for a well-formed one that
    // fails. So /no/such/place.rst gives 2, being no path of the simulated machine, while
    // C:\_vorn\noext is such a path and gives 1 for its lack of an extension.
    int code;
    const char *says;
  } cases[] = {
      {"setup --help", 0, "usage: vorn setup state PRINTER"},
      {"setup", 2, "a command and a printer are needed"},
      {"setup bogus \"VORN Demo\"", 2, "unknown command 'bogus'"},
      {"setup state \"VORN Demo\" --reset", 2, "unknown argument '--reset'"},
      {"setup state \"No Such Printer\"", 1, "No Such Printer: no such printer"},
      {"setup --help", 0, "vorn setup lists PRINTER [--reload]"},
      {"setup lists", 2, "a command and a printer are needed"},
      {"setup lists \"VORN Demo\" --reset", 2, "unknown argument '--reset'"},
      {"setup workdir \"VORN Demo\" --reload", 2, "unknown argument '--reload'"},
      {"setup lists \"No Such Printer\" --reload", 1, "No Such Printer: no such printer"},
      {"setup export \"VORN Demo\"", 2, "export needs a settings file"},
      {"setup export \"VORN Demo\" /no/such/place.rst", 2, "/no/such/place.rst: not a path of the machine"},
      {"setup export \"VORN Demo\" 'C:\\_vorn\\noext'", 1, "no package (a name without extension"},
      {"setup export \"VORN Demo\" 'C:\\_vorn\\a.rst' 'C:\\b.rst'", 2, "unknown argument 'C:\\b.rst'"},
      {"setup sync \"VORN Demo\"", 2, "sync needs --server FILE"},
      {"setup sync \"VORN Demo\" --server /no/such/file", 1, "--server /no/such/file: No such file or directory"},
      {"setup sync \"VORN Demo\" --server /tmp", 1, "--server /tmp: "},
      {"setup query \"VORN Demo\" --bogus", 2, "unknown argument '--bogus'"},
      {"setup query \"VORN Demo\" --device /no/such/file", 1, "--device /no/such/file"},
      {"setup query \"No Such Printer\"", 1, "No Such Printer: no such printer"},
      {"setup --help", 0, "vorn setup upgrade-check PRINTER [--user NAME]"},
      {"setup upgrade-check \"VORN Demo\" --user", 2, "unknown argument '--user'"},
      {"setup upgrade-check \"VORN Demo\" --user 'a\\b'", 2, "--user 'a\\b': not a user name"},
      {"setup upgrade-check \"VORN Demo\" --user ''", 2, "--user '': not a user name"},
      {"setup upgrade-check \"No Such Printer\"", 1, "No Such Printer: no such printer"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(RunVorn(c.args, &out), c.code);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

TEST_F(SetupToolTest, QueryShowsTheOpenTimeDecision) {
  std::string out;
  ASSERT_EQ(RunVorn("setup query \"VORN Demo\" --device " VORN_SOURCE_DIR "/platform/components/bidi/sample_device.txt",
                    &out),
            0)
      << out;
  for (const char *line : {"decision: no answer is stored: the device is asked", "result: 1",
                           "qdmEmulationVersion        VORN 3.1", "BidiFlag        1             -"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  out.clear();
  ASSERT_EQ(RunVorn("setup query \"VORN Demo\"", &out), 0) << out;
  // Without --device the second run has only the printer data to go by; it finds the answer that
  // the first run stored there, so the two runs cannot change places.
  EXPECT_NE(out.find("decision: the answer stored in the printer data is taken"), std::string::npos) << out;
}

TEST_F(SetupToolTest, UpgradeCheckMakesEachUsersCopyOnATerminalServer) {
  std::string out;
  ASSERT_EQ(RunVorn("setup upgrade-check \"VORN Demo\"", &out), 0) << out;
  for (const char *line : {"terminal server: no", "connection: no", "action: none", "result: 1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The same printer is asked again after the machine has become a terminal server, since the
  // ordinary machine above called for no action.
  SetMachine([](plat::MachineProfile &p) {
    p.productType = VER_NT_SERVER;
    p.terminalServer = true;
  });
  // The first run names no user and the second names alice. Both report state 1, so the copy made
  // for the one does not count for the other.
  for (const char *user : {"", " --user alice"}) {
    SCOPED_TRACE(user);
    out.clear();
    ASSERT_EQ(RunVorn(std::string("setup upgrade-check \"VORN Demo\"") + user, &out), 0) << out;
    for (const char *line : {"terminal server: yes", "user copy state: 1 (no copy of the user's yet)",
                             "action: the user's copy made", "result: 1"})
      EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_NE(GetFileAttributesW(u"C:\\Users\\alice\\AppData\\LocalLow\\_vorn\\KT5AE170.ini"), INVALID_FILE_ATTRIBUTES);
  out.clear();
  ASSERT_EQ(RunVorn("setup upgrade-check \"VORN Demo\" --user alice", &out), 0) << out;
  // The copy for alice now exists, so a repeated check must not make it again.
  EXPECT_EQ(out.find("the user's copy made"), std::string::npos) << out;
}

TEST_F(SetupToolTest, SyncWithTheExampleServer) {
  std::string out;
  ASSERT_EQ(RunVorn("setup sync \"VORN Demo\" --server " VORN_SOURCE_DIR "/tools/examples/server.txt", &out), 0)
      << out;
  // The server type printed as 18 comes back as the first argument of the XMGetDataFile and
  // XMSetDevmode calls, so these lines also show the value being passed on.
  for (const char *line :
       {"install: downloaded", "apply: merged and imported", "XMGetServerType(\"VORN Demo\",520,512) = 18",
        "XMGetDataFile(18,\"%%Driver%%\\Draft.rsd\",\"%SystemDrive%\\_vorn\\VORN Demo\\Draft.rsd\",20) = 0",
        "XMSetDevmode(18,\"VORN Demo\",\"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KT5AE130.DLL\"",
        "    0 C:\\_vorn\\Office.rsd \"Office\" \"Two-sided, stapled\"", "    0 C:\\_vorn\\Fine.rsq \"Fine text\"",
        "DurnelConnection 1", "DurnelIni 2"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The machine is no terminal server afterwards: the printer prints as before.
  out.clear();
  ASSERT_EQ(RunVorn("setup state \"VORN Demo\"", &out), 0) << out;
  EXPECT_NE(out.find("work directory C:\\_vorn"), std::string::npos) << out;
}

}  // namespace
}  // namespace vorntest
