// vorn props caps and defaults on the demo printer, which the program
// installs on first use.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/spooler.h"
#include "plat/wstr.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "storage/saved_lists.h"
#include "vorn_tool.h"

namespace vorntest {
namespace {

// Runs the caps, defaults, export and import commands on the demo printer and looks for the
// expected lines in their output. The defaults are also checked as bytes in the written file. The
// preset test goes further: after the tool has run, it opens the same printer in the test process
// and reads the settings that the install left behind.
class PropsToolTest : public MachineTest {
 protected:
  int Run(const std::string &args, std::string *out) { return RunVorn(args, out); }
};

TEST_F(PropsToolTest, DefaultsAndCapabilitiesOfTheDemoPrinter) {
  const std::string file = Root() + "/dm.bin";
  std::string out;
  ASSERT_EQ(Run("props defaults \"VORN Demo\" --out " + file, &out), 0) << out;
  for (const char *line : {"1236 bytes (public 220, private 1016)", "dmPaperSize        9", "dmFormName         A4",
                           "dmCopies           1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The strings below are built from raw offsets, so the full size must be certain first. It is
  // the public 220 bytes plus the private 1016.
  ASSERT_EQ(bytes.size(), 1236u);
  // Offset 220 is the first private byte, right behind the public part; the second tag lies 56
  // bytes further on, at 276.
  EXPECT_EQ(std::string(bytes.data() + 220, 4), "VORN");
  EXPECT_EQ(std::string(bytes.data() + 276, 7), "QCOMMON");

  out.clear();
  ASSERT_EQ(Run("props caps \"VORN Demo\"", &out), 0) << out;
  for (const char *line : {"papers: ", "A4                                210.0 x  297.0 mm", "bins: ", "resolutions: ",
                           "copies: 999", "collate: ", "n-up: 1 2 4 9 16", "colour: "})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  out.clear();
  // An unknown printer is a failed run and exits with 1, whereas the unknown option below is a
  // usage error and exits with 2.
  EXPECT_EQ(Run("props caps \"No Such Printer\"", &out), 1);
  EXPECT_NE(out.find("\"No Such Printer\""), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(Run("props defaults \"VORN Demo\" --bogus", &out), 2);
  EXPECT_NE(out.find("'--bogus'"), std::string::npos) << out;
}

TEST_F(PropsToolTest, SettingsExportedAndImportedOnAFreshMachine) {
  std::string out;
  ASSERT_EQ(Run("settings export --printer \"VORN Demo\" 'C:\\_vorn\\a.rst'", &out), 0) << out;
  for (const char *line : {"export to C:\\_vorn\\a.rst", "RstVersion"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  out.clear();
  // Reads the file that the export above has just written, so the two runs cannot be swapped.
  ASSERT_EQ(Run("settings import --printer \"VORN Demo\" 'C:\\_vorn\\a.rst'", &out), 0) << out;
  EXPECT_NE(out.find("LastImportStatus"), std::string::npos) << out;
}

// The demo printer's install registers the shipped presets that apply to
// it (no duplex unit, and a driver the third preset disables: the first).
TEST_F(PropsToolTest, TheDemoPrinterListsTheShippedPresetsThatApply) {
  std::string out;
  // This run comes first because it installs the printer that OpenPrinterW opens below.
  ASSERT_EQ(Run("props caps \"VORN Demo\"", &out), 0) << out;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"VORN Demo"), &printer, nullptr));
  DriverContext *context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr);
  ASSERT_NE(context, nullptr);
  WCHAR folder[260] = {}, key[LIST_KEY_CHARS], entry[260] = {};
  ASSERT_NE(GetSettingsDirectory(folder, 260, context), 0u);
  const std::u16string settings = folder;
  EXPECT_EQ(PresetGetCount(context), 1);
  IniGetString(GetIniSectionName(context), PresetFormatKey(key, 0, PRESET_KEY_PATH), u"", entry, 260,
               GetDriverIniPath(context));
  EXPECT_EQ(std::u16string(entry), settings + u"\\VORNP01.rsr");
  // All three preset files are in the settings folder although the list counts just one: the
  // install copies them all and registers those that apply.
  for (const char16_t *work : {u"\\VORNP01.rsr", u"\\VORNP02.rsr", u"\\VORNP03.rsr"})
    EXPECT_NE(GetFileAttributesW((settings + work).c_str()), INVALID_FILE_ATTRIBUTES) << plat::WideToUtf8(work);
  // The printer's own copy of the setup file records the finished pass.
  EXPECT_EQ(IniGetInt(u"us", u"DrvInstPresetDone", 0, (settings + u"\\VORNDEF.rst").c_str()), 1u);
  // The context was created on this printer handle, so it is destroyed before the handle is
  // closed.
  ContextDestroy(context, CONTEXT_DISPOSE_NOW);
  ClosePrinter(printer);
}

}  // namespace
}  // namespace vorntest
