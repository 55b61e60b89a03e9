// The interface library's settings-file transfer and load: the header it
// accepts (and says so when not), the administrator's locks, the items each
// kind of transfer moves, the driver-name section, the steps after a whole
// file, and the device file's resident section byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../transfer_counter.h"
#include "../shown_boxes.h"
#include "../ui_printer_fixture.h"
#include "data/item_descriptor.h"
#include "jc_plugin.h"
#include "plat/dialog.h"
#include "settings/change_masks.h"
#include "settings/devmode_items.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "settings/resource_strings.h"
#include "storage/storage_keys.h"
#include "storage/settings_files.h"
#include "ui/framework/export_services.h"
#include "ui/pages/file_dialog_services.h"
#include "ui/setup/settings_file_ui.h"
#include "ui/setup/setup_services.h"

namespace vorntest {
namespace {

constexpr char16_t kFile[] = u"C:\\_vorn\\a.rst";
// Item ids, as the settings calls take them. The tests set an item, run a transfer and read the
// item back.
constexpr WORD kOrientation = 7, kFields = 6, kDefaultSource = 13, kCopies = 11, kPresetNo = 37;
constexpr WORD kLanguageId = 169, kTrayLock = 10419, kOsKind = 727, kSpecial1 = 1200;

// Each UTF-16 unit is cut to one char, which is right for ASCII text alone.
std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }

class SettingsFileUiTest : public UiPrinterTest {
 protected:
  // The dialog log is cleared so that boxes shown earlier do not count. The folder may exist
  // already, so the result of creating it is not checked.
  void SetUp() override {
    UiPrinterTest::SetUp();
    plat::ui::DialogLogsReset();
    CreateDirectoryW(u"C:\\_vorn", nullptr);
  }
  // Single-section transfers keep their items under the printer's name, while a whole file stands
  // under the driver's name. Tests pick the section by the kind of file they look at.
  std::string Printer() { return Narrow(GetPrinterNameCached(context_)); }
  std::string Driver() { return Narrow(GetDriverNameCached(context_)); }
  int Language() { return int(ItemGetValue(context_, kLanguageId)); }
  std::string Header(int version, int machine, int language) {
    return "RstVersion=" + std::to_string(version) + "\r\nRstMachine=" + std::to_string(machine) +
           "\r\nRstLanguage=" + std::to_string(language) + "\r\nRstOSKind=3\r\n";
  }
  // Enough for loads that read one section; whole-file loads go through WriteWhole.
  void WriteSection(const std::string &section, const std::string &lines) {
    WriteFile(kFile, "[" + section + "]\r\n" + lines);
  }
  // A whole settings file of this printer as a plain save writes it, with
  // the given lines in place of its own (header keys included).
  void WriteWhole(const std::string &lines) {
    // The save takes the current item values, so a test must set its items before calling this.
    ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
    std::string text = ReadFile(kFile);
    std::istringstream replace(lines);
    for (std::string line; std::getline(replace, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // With the newline in front and the equals sign behind, the key matches a full key at the
      // start of a line and not the tail of a longer one.
      const std::string key = "\n" + line.substr(0, line.find('=') + 1);
      const size_t at = text.find(key);
      // Replacing needs a key the save has written. A missing one ends this helper before the file
      // is rewritten.
      ASSERT_NE(at, std::string::npos) << key;
      // The newline found at the match stays, and the text up to the carriage return is swapped.
      // For RstVersion=320 the line RstVersion=330 goes and its line end remains.
      text.replace(at + 1, text.find('\r', at + 1) - at - 1, line);
    }
    WriteFile(kFile, text);
  }
  // The keys of a section of a file, in order.
  std::vector<std::string> Keys(const std::string &section) {
    std::vector<std::string> keys;
    std::istringstream text(ReadFile(kFile));
    bool in = false;
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Each section header turns collecting on or off, so keys of other sections are passed over.
      if (!line.empty() && line[0] == '[') {
        in = line == "[" + section + "]";
        continue;
      }
      if (in && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
  }
  // Goes through the context's item table row by row. The pointer refers to that table and is not
  // the caller's to free; a key that no row carries gives null.
  const ItemRuntimeDescriptor *ByKey(const std::string &key) {
    for (int i = 0; i < context_->items->count; ++i) {
      const ItemRuntimeDescriptor &d = context_->items->rows[i];
      LPCWSTR name = ItemGetKeyName(context_, ItemId(d));
      if (name && Narrow(name) == key) return &d;
    }
    return nullptr;
  }
};

// {what, file version, machine, language delta, flags, status, answer,
//  boxes, converted from an older minor}
TEST_F(SettingsFileUiTest, TheHeaderDecidesAndARefusalIsShownUnlessSuppressed) {
  const struct {
    const char *what;
    int version, machine, languageDelta;
    DWORD flags, status;
    // The answer is 1 even for a file with a refused header. LastImportStatus tells the
    // difference: 0 for taken, 1 for refused.
    int answer;
    // String ids of the expected message boxes; StringTexts turns them into the texts compared
    // below.
    std::vector<WORD> boxes;
    bool converted;
  } cases[] = {
      {"this version", 330, 106, 0, 0, 0, 1, {}, false},
      {"an older minor is taken", 320, 106, 0, 0, 0, 1, {}, false},  // the file's own mark follows
      {"an older minor is converted", 320, 106, 0, 0x8004, 0, 1, {}, true},
      {"a newer minor of the generation", 331, 106, 0, 0, 0, 1, {}, false},
      {"an older generation", 290, 106, 0, 0, 1, 1, {10023}, false},
      {"a newer generation", 430, 106, 0, 0, 1, 1, {10023}, false},
      {"another machine", 330, 107, 0, 0, 1, 1, {10023}, false},
      {"another language", 330, 106, 1, 0, 1, 1, {10023}, false},
      {"the message suppressed", 290, 106, 0, 0x8000, 1, 1, {}, false},
      {"a preset check says nothing", 290, 106, 0, 0x8004, 1, 1, {}, false},
      {"a preset load says so", 290, 106, 0, 0x4, 1, 1, {10023}, false},
      {"a quality set says nothing", 290, 106, 0, 0x10, 1, 1, {}, false},
      {"a stamp reads only the version", 290, 107, 1, 0x20, 0, 1, {}, false},
      {"a stamp of an older minor is converted", 320, 107, 1, 0x20, 0, 1, {}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    plat::ui::DialogLogsReset();
    ItemSetValue(context_, kOrientation, 1);
    // The mark is cleared for each row, so a set mark comes from this row's load.
    ItemSetValue(context_, dmi::ConvertVersion, 0);
    // The language is relative to the current one: a delta of 0 matches whatever the fixture runs
    // in, and 1 is sure to differ.
    const std::string lines = Header(c.version, c.machine, Language() + c.languageDelta) + "dmOrientation=2\r\n";
    // 0x8000 just silences the message, so 0 and 0x8000 are whole-file loads and need a whole
    // file. The other flag values select a kind of section, read under the printer's name.
    if (c.flags & ~0x8000u) {
      WriteSection(Printer(), lines);
    } else {
      ItemSetValue(context_, kOrientation, 1);
      WriteWhole(lines);
    }
    EXPECT_EQ(RstLoadSettingsFile(printer_, kFile, c.flags, context_), c.answer);
    EXPECT_EQ(LastImportStatus(context_), c.status);
    EXPECT_EQ(ShownBoxes(), StringTexts(context_, c.boxes));
    EXPECT_EQ(ItemGetValue(context_, dmi::ConvertVersion) != 0, c.converted);
    // A refused file moves nothing.
    if (c.status) {
      EXPECT_EQ(ItemGetValue(context_, kOrientation), 1u);
    }
  }
}

TEST_F(SettingsFileUiTest, ALockedItemThatDiffersRefusesTheWholeFileWithItsPath) {
  const DWORD source = DWORD(ItemGetValue(context_, kDefaultSource));
  // Differs from the current source in either case: 3 when that is 1, otherwise 1.
  const DWORD other = source == 1 ? 3 : 1;
  // {what, tray lock on, the file's source, status, answer, box}
  const struct {
    const char *what;
    bool locked;
    DWORD fileSource, status;
    int answer;
    bool box;
  } cases[] = {
      {"locked and different", true, other, 3, 0, true},
      {"locked and the same", true, source, 0, 1, false},
      {"unlocked", false, other, 0, 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    plat::ui::DialogLogsReset();
    // Set before the file is written, so the saved file and the current settings agree on the lock
    // itself. The tray source is then the item that can differ.
    ItemSetValue(context_, kTrayLock, c.locked ? 1 : 0);
    // Put back for each row, since an accepted file may have changed it.
    ItemSetValue(context_, kDefaultSource, source);
    ItemSetValue(context_, kOrientation, 1);
    WriteWhole("dmOrientation=2\r\ndmDefaultSource=" + std::to_string(c.fileSource) + "\r\n");
    // A lock refusal answers 0 with status 3, whereas a refused header answers 1 with status 1.
    EXPECT_EQ(RstLoadSettingsFile(printer_, kFile, 0, context_), c.answer);
    EXPECT_EQ(LastImportStatus(context_), c.status);
    // Orientation is not locked. That it stays 1 on a refusal shows the file is turned down as a
    // whole and not item by item.
    EXPECT_EQ(ItemGetValue(context_, kOrientation), c.status ? 1u : 2u);
    ASSERT_EQ(ShownBoxes().size(), c.box ? 1u : 0u);
    if (c.box) {
      const std::u16string text = ShownBoxes()[0];
      // The message has a placeholder for the path. Finding the path and no remaining %s shows
      // that it was filled in.
      EXPECT_NE(text.find(u"C:\\_vorn\\a.rst"), std::u16string::npos) << Narrow(text);
      EXPECT_EQ(text.find(u"%s"), std::u16string::npos);
    }
  }
}

// Each kind of write moves its own items: every key written belongs to an
// item the kind selects, and the stamp of this library leaves out the
// watermark's pattern items.
TEST_F(SettingsFileUiTest, EachKindOfTransferWritesItsOwnItems) {
  const auto has = [](uint64_t bits) {
    return [bits](const ItemRuntimeDescriptor &d) { return (d.flags & bits) != 0; };
  };
  const auto inRange = [](WORD first, WORD last) {
    return [first, last](const ItemRuntimeDescriptor &d) { return ItemId(d) >= first && ItemId(d) <= last; };
  };
  const struct {
    const char *what;
    // Each value holds 0x2, the write direction, plus the bits that choose the kind: 0x22 is a
    // stamp write, 0x12 a quality-set write.
    DWORD flags;
    std::function<bool(const ItemRuntimeDescriptor &)> selected;
    const char *section;  // null: the printer's name
    // Without a minimum, a transfer that wrote no items would pass, because the checks below run
    // per key.
    size_t least;         // at least this many item keys
  } cases[] = {
      {"stamp", 0x22, has(kClassStampMask), nullptr, 5},
      {"quality set", 0x12, has(kClassQualityMask), nullptr, 5},
      {"preset under the driver's name", 0x20006, has(kClassPresetMask), nullptr, 5},
      {"resident", 0x802, has(kClassPresetMask), "VORNRsdSection", 5},
      {"free size", 0x82, inRange(935, 939), nullptr, 5},
      {"source free size", 0x202, inRange(940, 944), nullptr, 5},
      {"area 3", 0x1002, [](const ItemRuntimeDescriptor &d) { return ItemArea(d) == kItemAreaWork; }, nullptr, 5},
  };
  const std::set<std::string> header = {"RstVersion", "RstMachine", "RstLanguage", "RstOSKind"};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A write keeps what the file already holds outside its section, so without the delete keys
    // from an earlier row could be counted.
    DeleteFileW(kFile);
    ASSERT_EQ(UiRstTransferSection(printer_, kFile, c.flags, context_), 1);
    size_t items = 0;
    for (const std::string &key : Keys(c.section ? c.section : Printer())) {
      // Header keys have no item behind them and would fail the lookup.
      if (header.count(key)) continue;
      const ItemRuntimeDescriptor *d = ByKey(key);
      ASSERT_NE(d, nullptr) << key;
      EXPECT_TRUE(c.selected(*d)) << key;
      const WORD id = ItemId(*d);
      // Checked for each kind, not just the stamp: ids 1051 to 1061 are absent from all the
      // sections this test writes.
      EXPECT_FALSE(id >= 1051 && id <= 1061) << key << ": a pattern item";
      EXPECT_FALSE(ItemIsSecret(id)) << key;
      ++items;
    }
    EXPECT_GE(items, c.least);
  }
}

TEST_F(SettingsFileUiTest, AStampOfTheLibraryCarriesThePatternItemsAndOneOfThisLibraryDoesNot) {
  // Counts the pattern items by id. The range 1051 to 1061 holds eleven ids, which is the full
  // number expected further down.
  const auto patterns = [this] {
    int n = 0;
    for (const std::string &key : Keys(Printer())) {
      const ItemRuntimeDescriptor *d = ByKey(key);
      if (d && ItemId(*d) >= 1051 && ItemId(*d) <= 1061) ++n;
    }
    return n;
  };
  ASSERT_EQ(UiRstTransferSection(printer_, kFile, 0x22, context_), 1);
  EXPECT_EQ(patterns(), 0);
  DeleteFileW(kFile);
  // The flags are the same as above; the difference lies in the function called, not in the kind
  // of transfer.
  ASSERT_EQ(RstTransferSection(printer_, kFile, 0x22, context_), 1);
  EXPECT_EQ(patterns(), 11);
}

// A public devmode field without a key name goes under its decimal id in
// this library's files; the library's own transfer leaves it out.
TEST_F(SettingsFileUiTest, APublicFieldWithoutAKeyNameGoesUnderItsId) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context_, kOrientation);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->extension, nullptr);
  // The descriptor belongs to the context's table, so its key name is kept here and put back at
  // the end.
  const char16_t *name = d->extension->keyName;
  d->extension->keyName = u"";
  ItemSetValue(context_, kOrientation, 2);
  ASSERT_EQ(UiRstTransferSection(printer_, kFile, 0x2, context_), 1);
  const std::string text = ReadFile(kFile);
  // The line ends on both sides keep a longer id such as 17 from matching.
  EXPECT_NE(text.find("\r\n7=2\r\n"), std::string::npos);
  // Changed after the write, so the 2 read back can come from the file alone.
  ItemSetValue(context_, kOrientation, 1);
  // (The plain read answers whether every item it walks was in the file.)
  UiRstTransferSection(printer_, kFile, 0x1, context_);
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 2u);
  DeleteFileW(kFile);
  ASSERT_EQ(RstTransferSection(printer_, kFile, 0x2, context_), 1);
  EXPECT_EQ(ReadFile(kFile).find("\r\n7="), std::string::npos);
  d->extension->keyName = name;
}

TEST_F(SettingsFileUiTest, EveryWriteLeavesThePasswordsOut) {
  ItemSetString(context_, ItemFindDescriptor(context_, 207), u"1234");   // qdmJOBPassword
  ItemSetString(context_, ItemFindDescriptor(context_, 1145), u"5678");  // wdmJOBPassword
  // Each value contains the write bit 0x2: alone, with the message suppressed, and combined with
  // 0x4, 0x1000 and 0x100 for other kinds of transfer.
  for (DWORD flags : {0x2u, 0x8002u, 0x6u, 0x1002u, 0x102u}) {
    SCOPED_TRACE(flags);
    DeleteFileW(kFile);
    ASSERT_EQ(UiRstTransferSection(printer_, kFile, flags, context_), 1);
    const std::string text = ReadFile(kFile);
    // The search is for the values and covers the whole file, so a password under an unexpected
    // key or section would be found too.
    EXPECT_EQ(text.find("1234"), std::string::npos);
    EXPECT_EQ(text.find("5678"), std::string::npos);
  }
}

TEST_F(SettingsFileUiTest, AFileOfTheDriversNameLoadsFromThatSectionAndThePluginSeesThePrinter) {
  JcPlugin plugin;
  plugin.Install();
  // Text 1 of the plugin is what the load later stores as the user code, item 203.
  plugin.PutText(1, u"4711");
  ItemSetValue(context_, kOrientation, 2);
  ItemSetValue(context_, kCopies, 5);
  ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
  ASSERT_EQ(Keys(Driver()).empty(), false) << "a whole file is kept under the driver's name";
  // Both items are moved away from the saved values, so that 2 and 5 below must come from the
  // file.
  ItemSetValue(context_, kOrientation, 1);
  ItemSetValue(context_, kCopies, 1);
  // Clears the counts that the save may have caused, so the single open below belongs to the load.
  // The plugin's text outlives this, as the fetched code shows.
  plugin.Reset();
  ASSERT_EQ(RstLoadSettingsFile(printer_, kFile, 0, context_), 1);
  EXPECT_EQ(LastImportStatus(context_), 0u);
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 2u);
  EXPECT_EQ(ItemGetValue(context_, kCopies), 5u);
  // The load works under the driver's name for a time. If the cached name stayed that way, later
  // transfers would look in the wrong section.
  EXPECT_EQ(Narrow(GetPrinterNameCached(context_)), Narrow(kUiTestPrinter)) << "the name is put back";
  const JcPluginCounts counts = plugin.Counts();
  EXPECT_EQ(counts.opens, 1u);
  // The plugin must be opened with the queue's name, even though the section being read carries
  // the driver's.
  EXPECT_EQ(Narrow(counts.lastPrinter), Narrow(kUiTestPrinter)) << "the queue's own name";
  WCHAR code[32] = {};
  ItemGetString(context_, ItemFindDescriptor(context_, 203), code, 32);  // qdmUserCode
  EXPECT_EQ(std::u16string(code), u"4711") << "the user code is fetched";
}

TEST_F(SettingsFileUiTest, AWholeFileKeepsTheSpecialItemsAndTheOsKindAndClearsThePreset) {
  ItemSetValue(context_, kOrientation, 2);
  // The file is saved with preset 2, while each row sets 3 before loading. A load that takes the
  // number as it stands gives 2, and the whole-file step gives 0xFF.
  ItemSetValue(context_, kPresetNo, 2);
  ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
  // {what, flags, whole-file steps run}
  const struct {
    const char *what;
    DWORD flags;
    bool whole;
  } cases[] = {
      {"whole file", 0, true},
      {"whole file, no message", 0x8000, true},
      {"under the driver's name", 0x20000, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Set after the save, so these values differ from what the file may hold. Keeping 77 and OS
    // kind 2 therefore means the load restored them.
    ItemSetValue(context_, kSpecial1, 77);
    ItemSetValue(context_, kOsKind, 2);
    ItemSetValue(context_, kPresetNo, 3);
    ItemSetValue(context_, kOrientation, 1);
    // Each row loads the same file; the flags alone decide whether the follow-up steps run.
    ASSERT_EQ(RstLoadSettingsFile(printer_, kFile, c.flags, context_), 1);
    EXPECT_EQ(ItemGetValue(context_, kOrientation), 2u);
    // The cast keeps the low byte, where 0xFF stands for no preset.
    EXPECT_EQ(BYTE(ItemGetValue(context_, kPresetNo)), c.whole ? 0xFF : 2) << "no preset after a whole file";
    if (c.whole) {
      EXPECT_EQ(ItemGetValue(context_, kSpecial1), 77u);
      EXPECT_EQ(ItemGetValue(context_, kOsKind), 2u);
      // 0x02000000 is DM_MEDIATYPE, the dmFields bit that declares dmMediaType valid.
      EXPECT_EQ(DWORD(ItemGetValue(context_, kFields)) & 0x02000000u, 0u) << "no media type on OS kind 2";
    }
  }
}

TEST_F(SettingsFileUiTest, ARefusedOrUnloadableFileLeavesTheSettingsAsTheyWere) {
  // Copies the whole settings block by its recorded size, so a change to any item shows, including
  // those no test names.
  const auto bytes = [this] {
    return std::vector<BYTE>(context_->settings, context_->settings + context_->work->settingsBytes);
  };
  // The second row needs the tray lock. The first is refused on its header and does not depend on
  // it.
  ItemSetValue(context_, kTrayLock, 1);
  const DWORD source = DWORD(ItemGetValue(context_, kDefaultSource));
  const struct {
    const char *what;
    std::string lines;
    DWORD status;
  } cases[] = {
      {"another generation", Header(290, 106, Language()) + "dmOrientation=2\r\n", 1},
      {"a locked item differs", "dmDefaultSource=" + std::to_string(source == 1 ? 3 : 1) + "\r\n", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    WriteWhole(c.lines);
    // Taken after the file is written, so that nothing but the load lies between the two copies.
    const std::vector<BYTE> before = bytes();
    // The answer is not compared because the two refusals differ in it; the status tells them
    // apart.
    RstLoadSettingsFile(printer_, kFile, 0, context_);
    EXPECT_EQ(LastImportStatus(context_), c.status);
    EXPECT_TRUE(bytes() == before);
  }
  const std::vector<BYTE> before = bytes();
  EXPECT_EQ(RstLoadSettingsFile(printer_, u"C:\\_vorn\\none.rst", 0, context_), 0);
  // Status 2 stands for a file that could not be loaded, beside 1 for the header and 3 for a lock.
  EXPECT_EQ(LastImportStatus(context_), 2u);
  EXPECT_TRUE(bytes() == before);
}

// The device file's resident section as the settings-file format lays it
// out: the section, the header, then the preset items by key name.
TEST_F(SettingsFileUiTest, TheDeviceFileHoldsTheResidentItemsAfterTheHeader) {
  ItemSetString(context_, ItemFindDescriptor(context_, 945), u"Mine");
  // The path argument does not decide where the section goes: the result is looked up as
  // KT00C172.txt in the settings directory.
  ASSERT_EQ(RstWriteResidentFile(printer_, u"C:\\_vorn\\unused.rst", 0, context_), 1);
  WCHAR path[260];
  ASSERT_TRUE(JoinSettingsDirPath(path, 260, u"KT00C172.txt", context_) && path[0]);
  const std::string text = ReadFile(path);
  const std::string start = "[VORNRsdSection]\r\nRstVersion=330\r\nRstMachine=106\r\nRstLanguage=" +
                            std::to_string(Language()) + "\r\nRstOSKind=" +
                            std::to_string(ItemGetValue(context_, kOsKind)) + "\r\n";
  // Comparing from position 0 also fixes that the section is the first thing in the file and that
  // the header comes before any item.
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_NE(text.find("\r\nwdmPresetName=Mine\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\r\ndmOrientation="), std::string::npos) << "not a resident item";

  // Read back: the resident items only.
  ItemSetString(context_, ItemFindDescriptor(context_, 945), u"Other");
  // Orientation is not in the device file, so the 2 set here must survive the read, while the name
  // set to Other must be replaced.
  ItemSetValue(context_, kOrientation, 2);
  EXPECT_EQ(RstReadDeviceFile(printer_, u"C:\\_vorn\\unused.rst", 0, context_), 1);
  WCHAR name[40] = {};
  ItemGetString(context_, ItemFindDescriptor(context_, 945), name, 40);
  EXPECT_EQ(std::u16string(name), u"Mine");
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 2u);
  // The read accepts the header it wrote itself, so no refusal is shown.
  EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(SettingsFileUiTest, TheDefaultSettingsFileGetsTheDeviceItemsBesideItsOwnKeys) {
  WCHAR folder[260];
  ASSERT_NE(GetSettingsDirectory(folder, 260, context_), 0u);
  const std::u16string file = std::u16string(folder) + u"\\VORNDEF.rst";
  const std::string lang = Narrow(GetLanguageCodeCached(context_));
  // The file starts with keys that are not items, to show that the device items are merged into
  // the section and do not replace it.
  WriteFile(file, "[" + lang + "]\r\nNumDeficonfiles=1\r\nDeficonfiles1=%windir%\\VORNP01.rsd\r\n");
  // Without "DefaultRst" nothing is written.
  RstWriteDefaultDeviceItems(context_);
  EXPECT_EQ(ReadFile(file).find("RstVersion"), std::string::npos);
  // The default file is found through this entry of the driver INI, in the section
  // GetIniSectionName gives. The same call that wrote nothing above now has a target.
  ASSERT_TRUE(IniWriteString(GetIniSectionName(context_), u"DefaultRst", file.c_str(), GetDriverIniPath(context_)));
  RstWriteDefaultDeviceItems(context_);
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("\r\nNumDeficonfiles=1\r\n"), std::string::npos) << "its own keys stay";
  EXPECT_NE(text.find("RstVersion=330\r\nRstMachine=106\r\n"), std::string::npos) << text.substr(0, 300);
  // The key name comes from the item table, so the check does not depend on its spelling.
  const std::string deviceKey = Narrow(ItemGetKeyName(context_, 10020));
  EXPECT_NE(text.find("\r\n" + deviceKey + "="), std::string::npos) << "device-level items";
  // Outside the settings folders the setting names no file of ours.
  WriteFile(u"C:\\Elsewhere\\x.rst", "[" + lang + "]\r\n");
  ASSERT_TRUE(
      IniWriteString(GetIniSectionName(context_), u"DefaultRst", u"C:\\Elsewhere\\x.rst", GetDriverIniPath(context_)));
  RstWriteDefaultDeviceItems(context_);
  // The whole text is compared: a file outside the settings folders must not gain even a header.
  EXPECT_EQ(ReadFile(u"C:\\Elsewhere\\x.rst"), "[" + lang + "]\r\n");
}


// A free-size slot as the format lays it out: the section, the version
// alone, the five items in their order; the file's other sections stay.
TEST_F(SettingsFileUiTest, AFreeSizeSectionIsWrittenByteForByte) {
  ItemSetString(context_, ItemFindDescriptor(context_, 935), u"Card");
  ItemSetValue(context_, 936, 1000);
  ItemSetValue(context_, 937, 2000);
  ItemSetValue(context_, 938, 4);
  ItemSetValue(context_, 939, 1);
  // A foreign section that has to come through the write unchanged.
  WriteFile(kFile, "[other]\r\nkey=1\r\n");
  // 0x82 is the free-size kind 0x80 with the write bit 0x2. It covers items 935 to 939, the five
  // set above, and its header is RstVersion without machine, language or OS kind.
  ASSERT_EQ(UiRstTransferSection(printer_, kFile, 0x82, context_), 1);
  // A section the file did not hold goes before the others.
  EXPECT_EQ(ReadFile(kFile), "[" + Printer() +
                                 "]\r\nRstVersion=330\r\nwdmFreeSizeName=Card\r\nwdmFreeSizeWidth=1000\r\n"
                                 "wdmFreeSizeLength=2000\r\nwdmFreeSizeTray=4\r\nwdmFreeSizeOrient=1\r\n"
                                 "[other]\r\nkey=1\r\n");
}

}  // namespace
}  // namespace vorntest
