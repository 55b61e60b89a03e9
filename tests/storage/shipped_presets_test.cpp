// The shipped setup file and presets: their headers match the model, every
// key names an item, each imports cleanly into a default context, and the
// install pass registers, copies and prunes them as the printer's options
// and driver allow.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "model_printer.h"
#include "plat/files.h"
#include "printer_fixture.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/work_area.h"
#include "storage/ini_text.h"
#include "storage/preset_install.h"
#include "storage/saved_lists.h"
#include "storage/settings_files.h"

namespace {

// Switches presets in the tests below: at 1 the second preset applies as well, at 0 it does not.
constexpr WORD kDuplexUnit = 10014;  // qdmSourceOptionTypeDuplex
// SetUp copies these into the driver directory. The import test picks its flags by the ".rsq"
// ending, so a new name here needs the ending that fits its kind.
const char *const kShipped[] = {"VORNP01.rsd", "VORNP02.rsd", "VORNP03.rsd", "VORNP01.rsq"};

// Binary mode keeps the CR LF line ends as shipped. A file that cannot be opened gives an empty
// string, not an error.
std::string Source(const std::string &name) {
  std::ifstream in(vorntest::ModelSourceFile(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Widens byte by byte, so it is right for ASCII text only.
std::u16string Wide(const std::string &text) { return std::u16string(text.begin(), text.end()); }

// The keys of one section of INI text.
std::vector<std::string> Keys(const std::string &text, const std::string &section) {
  // The section name must match exactly, case included, and keys are not trimmed. For "us", the
  // text "[us]", "a=1", "[x]", "b=2" on four lines gives just "a".
  std::vector<std::string> keys;
  std::istringstream lines(text);
  std::string line;
  bool inside = false;
  while (std::getline(lines, line)) {
    // getline leaves the CR of a CR LF line in place, and "[us]" followed by a CR would never
    // equal the header looked for.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
    } else if (inside && line.find('=') != std::string::npos) {
      keys.push_back(line.substr(0, line.find('=')));
    }
  }
  return keys;
}

// Holds a model printer whose driver directory has the shipped presets and whose settings folder
// has the setup file. A test may overwrite setup_ before it runs the install pass.
class ShippedPresetsTest : public vorntest::PrinterTest {
 protected:
  // The order matters: the folder is asked of the context, which needs the open printer, and the
  // setup file can be written only once its folder is known.
  void SetUp() override {
    PrinterTest::SetUp();
    printer_ = vorntest::OpenModelPrinter();  // a driver the third preset disables
    ASSERT_NE(printer_, nullptr);
    context_ = MakeContext(printer_);
    ASSERT_NE(context_, nullptr);
    WCHAR folder[260] = {};
    ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
    CreateDirectoryW(folder, nullptr);
    settings_ = folder;
    // The name is appended without a separator, so the driver directory has to end in a backslash.
    // settings_ has none, which is why paths built from it add their own.
    for (const char *name : kShipped) WriteFile(std::u16string(GetDriverDirectory(context_)) + Wide(name), Source(name));
    setup_ = settings_ + u"\\VORNDEF.rst";
    WriteFile(setup_, Source("VORNDEF.rst"));
    // PresetInstallDefaults is given no path; this entry of the driver INI is what names the setup
    // file for the printer.
    ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"DefaultRst", setup_.c_str(), GetDriverIniPath(context_)));
  }
  // Reads the path of list entry n, counted from 0, straight from the driver INI, so it shows what
  // was stored and not what the context remembers. A missing entry gives an empty string.
  std::u16string ListEntry(int n) {
    WCHAR key[LIST_KEY_CHARS], value[260] = {};
    IniGetString(GetIniSectionName(context_), PresetFormatKey(key, n, PRESET_KEY_PATH), u"", value, 260,
                 GetDriverIniPath(context_));
    return value;
  }
  // Copies the whole settings block, so comparing two copies shows a change in any byte of it.
  std::vector<BYTE> Settings() {
    return std::vector<BYTE>(context_->settings, context_->settings + context_->work->settingsBytes);
  }

  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
  std::u16string settings_, setup_;
};

// Checks the files one by one against the same context. SCOPED_TRACE adds the file name to a
// failure, as the loop body is shared.
TEST_F(ShippedPresetsTest, ShippedFilesMatchTheModelAndImportCleanly) {
  std::set<std::string> itemKeys;
  for (int row = 0; row < context_->items->count; ++row) {
    const char16_t *key = ItemGetKeyName(context_, ItemId(context_->items->rows[row]));
    // Rows without a key name are skipped. The others are narrowed to char to compare with the
    // bytes of the files, which works for ASCII names.
    if (key) itemKeys.insert(std::string(key, key + std::char_traits<char16_t>::length(key)));
  }
  // Keys that are accepted although no item has them as its key name.
  const std::set<std::string> fileKeys = {"setname", "setcomment", "qualityname", "Readonly", "RstVersion", "RstMachine",
                                          "RstLanguage", "RstOSKind"};
  for (const char *name : kShipped) {
    SCOPED_TRACE(name);
    const std::u16string path = std::u16string(GetDriverDirectory(context_)) + Wide(name);
    char *text = IniTextLoadFile(path.c_str(), FALSE);
    ASSERT_NE(text, nullptr);
    uint32_t offset = 0;
    // The .rsd imports below pass RST_NO_HEADER_CHECK, so their headers are tested here. EXPECT
    // and not ASSERT, since a return at this point would skip freeing the text.
    EXPECT_EQ(RstCheckHeader(path.c_str(), u"us", RST_READ | RST_PRESET | RST_COMPLETE, context_,
                             IniTextFindSection(u"us", text), nullptr, &offset, TRUE),
              1);
    IniTextFree(text);
    for (const std::string &key : Keys(Source(name), "us")) {
      EXPECT_TRUE(itemKeys.count(key) || fileKeys.count(key)) << key;
    }
    // The quality companion is imported under a list class of its own, not as a preset.
    const DWORD flags = std::strstr(name, ".rsq") ? LIST_CLASS_QUALITY_COMPANION : (RST_PRESET | RST_NO_HEADER_CHECK);
    EXPECT_EQ(RstImportFile(printer_, path.c_str(), flags, context_), 1);
    EXPECT_EQ(LastImportStatus(context_), 0u);
  }
}

TEST_F(ShippedPresetsTest, InstallPassRegistersWhatAppliesAndLeavesTheSettings) {
  // Taken before the pass so that the comparison below can prove that registering presets does not
  // alter the current settings.
  const std::vector<BYTE> before = Settings();
  ASSERT_EQ(PresetInstallFiles(setup_.c_str(), u"us", 0x1 | 0x2 | 0x40 | 0x100, context_, 0, nullptr), 1);
  // No duplex unit and a disabling driver: only the first preset applies.
  EXPECT_EQ(PresetGetCount(context_), 1);
  // The list names the work copy, not the shipped file: VORNP01.rsd in the driver directory
  // becomes VORNP01.rsr in the settings folder.
  EXPECT_EQ(ListEntry(0), settings_ + u"\\VORNP01.rsr");
  EXPECT_TRUE(RstHasVersion((settings_ + u"\\VORNP01.rsr").c_str(), context_));
  EXPECT_TRUE(Exists(settings_ + u"\\VORNP02.rsr"));  // every shipped file has its work copy
  // The pass leaves its mark in the setup file itself, in the language section it was called with.
  EXPECT_EQ(IniGetInt(u"us", u"DrvInstPresetDone", 0, setup_.c_str()), 1u);
  EXPECT_EQ(Settings(), before);

  // With a duplex unit the refresh adds the second behind the kept entry.
  ItemSetValue(context_, kDuplexUnit, 1);
  ASSERT_TRUE(PresetInstallDefaults(context_));
  EXPECT_EQ(PresetGetCount(context_), 2);
  EXPECT_EQ(ListEntry(0), settings_ + u"\\VORNP01.rsr");
  EXPECT_EQ(ListEntry(1), settings_ + u"\\VORNP02.rsr");

  // Without it again, the work copy of the second fails its condition and leaves the list.
  ItemSetValue(context_, kDuplexUnit, 0);
  ASSERT_TRUE(PresetInstallDefaults(context_));
  EXPECT_EQ(PresetGetCount(context_), 1);
  EXPECT_EQ(ListEntry(0), settings_ + u"\\VORNP01.rsr");
}

// Claims 15 entries by count alone, without writing their paths. The first preset then takes index
// 15 and makes 16. The second would apply too, as the duplex unit is on, but finds no room.
TEST_F(ShippedPresetsTest, SixteenPresetsAtMostAndEmptySetup) {
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"Count", u"15", GetDriverIniPath(context_)));
  ItemSetValue(context_, kDuplexUnit, 1);
  ASSERT_EQ(PresetInstallFiles(setup_.c_str(), u"us", 0x1 | 0x40 | 0x100, context_, 0, nullptr), 1);
  EXPECT_EQ(PresetGetCount(context_), 16);
  EXPECT_EQ(ListEntry(15), settings_ + u"\\VORNP01.rsr");

  // Replaces the setup file as a whole. A file that names no presets still counts as success and
  // leaves the 16 entries registered.
  WriteFile(setup_, "[us]\r\nNumDeficonfiles=0\r\n");
  EXPECT_EQ(PresetInstallFiles(setup_.c_str(), u"us", 0x1 | 0x2 | 0x40 | 0x100, context_, 0, nullptr), 1);
  EXPECT_EQ(PresetGetCount(context_), 16);
}

// A setup file may only name presets inside the settings folders.
TEST_F(ShippedPresetsTest, EntriesOutsideTheSettingsFoldersAreSkipped) {
  // The content is that of a valid preset, so its location is the one reason left for skipping it.
  WriteFile(u"C:\\elsewhere\\x.rsd", Source("VORNP01.rsd"));
  WriteFile(setup_, "[us]\r\nNumDeficonfiles=1\r\nDeficonfiles1=C:\\elsewhere\\x.rsd\r\n");
  // A skipped entry does not fail the pass: the result is 1 with nothing registered and no work
  // copy made.
  ASSERT_EQ(PresetInstallFiles(setup_.c_str(), u"us", 0x1 | 0x2 | 0x40 | 0x100, context_, 0, nullptr), 1);
  EXPECT_EQ(PresetGetCount(context_), 0);
  EXPECT_FALSE(Exists(settings_ + u"\\x.rsr"));
}

}  // namespace
