// One machine, many builds: the driver files carry the build that installed
// them; a run of another build installs its own over them as a driver
// upgrade does, and the printer keeps its settings.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "vorn_tool.h"

namespace {

// Handles the installed driver files from outside the program: a test overwrites them to pose as
// another build, runs vorn, and compares them with what this build holds.
class DriverRefreshTest : public vorntest::MachineTest {
 protected:
  // A file that cannot be opened gives an empty string, so a missing driver file shows up in the
  // comparisons.
  static std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string DriverFile(const char *name) const {
    return Root() + "/c/Windows/System32/spool/drivers/x64/3/" + name;
  }
  // Another build's record: its own folder and files, of this build's kind.
  void RecordOtherBuild() const {
    std::string record = Read(DriverFile("VORNBUILD.txt"));
    // ASSERT leaves this helper, not the calling test; it keeps the edits below off a record
    // without the expected folder line.
    ASSERT_NE(record.find("folder " VORN_BUILD_DIR "\n"), std::string::npos) << record;
    record.replace(record.find("folder "), std::strlen("folder " VORN_BUILD_DIR), "folder /elsewhere/build");
    // The + 6 steps over "files " to the 16 characters behind it; 16 go out and 16 come in, so the
    // rest stays where it was.
    record.replace(record.find("files ") + 6, 16, "0123456789abcdef");
    // The temporary stream closes at the end of the statement, so the record is written out before
    // a later run of vorn reads it.
    std::ofstream(DriverFile("VORNBUILD.txt"), std::ios::trunc) << record;
  }
};

constexpr char16_t kDemo[] = u"VORN Demo";

// The printer data value and the stored devmode a refresh must keep.
void KeepSomething(const std::vector<uint8_t> &devmode) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kDemo), &printer, nullptr));
  const char16_t value[] = u"kept";
  std::u16string name = u"VornKept";
  // sizeof value counts the terminator: four letters and a zero, 5 x 2 = 10 bytes.
  EXPECT_EQ(SetPrinterDataW(printer, name.data(), REG_SZ, reinterpret_cast<LPBYTE>(const_cast<char16_t *>(value)),
                            sizeof value),
            DWORD(ERROR_SUCCESS));
  ClosePrinter(printer);
  ASSERT_EQ(plat::SpoolerSetDefaultDevmode(kDemo, devmode), DWORD(ERROR_SUCCESS));
}

std::vector<uint8_t> StoredDevmode() {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kDemo), &printer, nullptr)) return {};
  DWORD needed = 0;
  // Asks without a buffer first: the call fails but leaves in needed the size of the structure and
  // what it points to.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::vector<uint8_t> devmode;
  if (needed && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    if (info->pDevMode) {
      const auto *bytes = reinterpret_cast<const uint8_t *>(info->pDevMode);
      // The driver's own bytes follow the public part, so both sizes count. pDevMode points into
      // buffer, so the bytes are copied out.
      devmode.assign(bytes, bytes + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
    }
  }
  ClosePrinter(printer);
  return devmode;
}

std::u16string PrinterData(const char16_t *valueName) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kDemo), &printer, nullptr)) return u"";
  char16_t value[64] = {};
  DWORD type = 0, needed = 0;
  std::u16string name = valueName;
  // The zeroed buffer has 128 bytes and 126 are offered, so the last character stays zero and the
  // text ends even if the stored value has no terminator.
  GetPrinterDataW(printer, name.data(), &type, reinterpret_cast<LPBYTE>(value), sizeof value - 2, &needed);
  ClosePrinter(printer);
  return value;
}

TEST_F(DriverRefreshTest, AnotherBuildsFilesAreRefreshedAndThePrinterKept) {
  std::string out;
  // This first run puts the printer and the driver files on the machine; what is read next is what
  // the refresh must bring back.
  ASSERT_EQ(vorntest::RunVorn("devmode --printer \"VORN Demo\"", &out), 0) << out;
  const std::string record = Read(DriverFile("VORNBUILD.txt"));
  EXPECT_NE(record.find("folder " VORN_BUILD_DIR "\n"), std::string::npos) << record;
  const std::string module = Read(std::string(VORN_BUILD_DIR) + "/components/vorngr.dll");
  const std::string data = Read(std::string(VORN_SOURCE_DIR) + "/data/KT5AE100.VRD");
  ASSERT_EQ(Read(DriverFile("vorngr.dll")), module);

  out.clear();
  ASSERT_EQ(vorntest::RunVorn("props defaults \"VORN Demo\" --out " + Root() + "/dm.bin", &out), 0) << out;
  const std::string defaults = Read(Root() + "/dm.bin");
  std::vector<uint8_t> devmode(defaults.begin(), defaults.end());
  // The public part alone is 220 bytes, so more means the driver's part came along.
  ASSERT_GT(devmode.size(), 220u);
  // Offset 86: 64 bytes of device name, four 2-byte fields (72), the 4-byte dmFields (76), then
  // five 2-byte fields.
  devmode[86] = 7;  // dmCopies: a setting of this printer's own
  KeepSomething(devmode);
  // Shows that the setting was stored at all, before the refresh is asked to keep it.
  ASSERT_EQ(StoredDevmode(), devmode);
  // The files of another build: its record, its module, its data file.
  RecordOtherBuild();
  std::ofstream(DriverFile("vorngr.dll"), std::ios::trunc) << "the other build's module";
  std::ofstream(DriverFile("KT5AE100.VRD"), std::ios::trunc) << "the other build's data";

  out.clear();
  ASSERT_EQ(vorntest::RunVorn("printers", &out), 0) << out;
  EXPECT_EQ(Read(DriverFile("vorngr.dll")), module);
  EXPECT_EQ(Read(DriverFile("KT5AE100.VRD")), data);
  EXPECT_EQ(Read(DriverFile("VORNBUILD.txt")), record);
  EXPECT_EQ(PrinterData(u"VornKept"), u"kept");
  // This test never wrote this value, so it has to come from the driver's installation.
  EXPECT_EQ(PrinterData(u"HelpFileName"), u"KT5AE1us.chm");
  EXPECT_EQ(StoredDevmode(), devmode);
  // The listing names the machine, the printer, its driver and the build.
  for (const std::string &line : {"machine root " + Root() + "\n",
                                 std::string("printer \"VORN Demo\": driver \"KESSO 6340 VORN\", files of the "),
                                 std::string(" build " VORN_BUILD_DIR " (files ")})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST_F(DriverRefreshTest, AMachineWithoutARecordIsRefreshedToo) {
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("devmode --printer \"VORN Demo\"", &out), 0) << out;
  const std::string record = Read(DriverFile("VORNBUILD.txt"));
  // As a build from before the record left it.
  std::remove(DriverFile("VORNBUILD.txt").c_str());
  // A stale module makes the refresh visible: an untouched one would match whether or not it was
  // installed again.
  std::ofstream(DriverFile("vornui.dll"), std::ios::trunc) << "old";
  out.clear();
  ASSERT_EQ(vorntest::RunVorn("props caps \"VORN Demo\"", &out), 0) << out;
  EXPECT_EQ(Read(DriverFile("vornui.dll")), Read(std::string(VORN_BUILD_DIR) + "/components/vornui.dll"));
  EXPECT_EQ(Read(DriverFile("VORNBUILD.txt")), record);
}

TEST_F(DriverRefreshTest, ReinstallPutsThisBuildsFilesBack) {
  const struct {
    const char *args;
    int exit;
    const char *says;
  } cases[] = {
      // Installs the demo printer on a fresh machine.
      {"reinstall", 0, "driver files of \"VORN Demo\" installed from the "},
      {"reinstall \"VORN Demo\"", 0, "driver files of \"VORN Demo\" installed from the "},
      {"reinstall Nobody", 1, "\"Nobody\": no such printer"},
  };
  // The rows share one machine and their order counts: the second reinstalls the printer that the
  // first one put there.
  for (const auto &c : cases) {
    std::string out;
    EXPECT_EQ(vorntest::RunVorn(c.args, &out), c.exit) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // A damaged module with a record that says all is well: only a
  // reinstall mends it.
  std::ofstream(DriverFile("vorngr.dll"), std::ios::trunc) << "damaged";
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("reinstall", &out), 0) << out;
  EXPECT_EQ(Read(DriverFile("vorngr.dll")), Read(std::string(VORN_BUILD_DIR) + "/components/vorngr.dll"));
}

// The file is a line of text, not a loadable library, so the answer must come from its bytes: the
// name __asan_init marks a sanitized build, its absence a plain one.
TEST_F(DriverRefreshTest, ALibraryOfTheOtherKindIsRefusedByName) {
#if defined(__SANITIZE_ADDRESS__)
  const char *other = "plain", *self = "sanitized", *marker = "";
#else
  const char *other = "sanitized", *self = "plain", *marker = "__asan_init";
#endif
  const std::string library = Root() + "/libother.so";
  std::ofstream(library) << "a library " << marker << "\n";
  std::string out;
  EXPECT_EQ(vorntest::RunVorn("api --lib " + library + " -e checkver", &out), 1) << out;
  EXPECT_NE(out.find("--lib " + library + ": a library of a " + other + " build; this program is of the " + self +
                     " build " VORN_BUILD_DIR),
            std::string::npos)
      << out;
}

// A program without components beside it cannot refresh the modules: those
// of its own kind serve on, those of the other kind are refused with both
// builds named, before any of them is loaded.
TEST_F(DriverRefreshTest, ModulesOfTheOtherKindAreRefusedWhenTheyCannotBeRefreshed) {
  std::string out;
  ASSERT_EQ(vorntest::RunVorn("devmode --printer \"VORN Demo\"", &out), 0) << out;
  const std::string copy = Root() + "/alone/bin/vorn";
  std::filesystem::create_directories(Root() + "/alone/bin");
  std::filesystem::copy_file(VORN_BUILD_DIR "/bin/vorn", copy);
  const std::string record = Read(DriverFile("VORNBUILD.txt"));
  // Takes the kind from the record that this build has just written, so the test holds for plain
  // and sanitized builds alike.
  const bool sanitized = record.find("\nkind sanitized\n") != std::string::npos;
  const std::string own = sanitized ? "sanitized" : "plain", other = sanitized ? "plain" : "sanitized";
  const struct {
    bool otherKind;  // the recorded build's
    int exit;
    const char *says;
  } cases[] = {
      {false, 0, "vorn: note: the driver files come from the "},
      {true, 1, "vorn devmode: the driver files come from the "},
  };
  for (const auto &c : cases) {
    // Starts from the untouched record, so a kind changed in one row does not reach another.
    std::string changed = record;
    changed.replace(changed.find("folder "), std::strlen("folder " VORN_BUILD_DIR), "folder /elsewhere/build");
    // own.size() is the length of the word taken out: 5 for plain, 9 for sanitized.
    if (c.otherKind) changed.replace(changed.find("kind ") + 5, own.size(), other);
    std::ofstream(DriverFile("VORNBUILD.txt"), std::ios::trunc) << changed;
    out.clear();
    // RunVorn would start the program in the build folder, which has its components; the copy is
    // started by its path instead.
    EXPECT_EQ(vorntest::RunCommand("'" + copy + "' devmode --printer \"VORN Demo\"", &out), c.exit) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find((c.otherKind ? other : own) + " build /elsewhere/build (files "), std::string::npos) << out;
    // The copy must name the folder above its own bin, /alone, and not the build folder it was
    // copied from.
    EXPECT_NE(out.find(own + " build " + Root() + "/alone (files "), std::string::npos) << out;
  }
}

}  // namespace
