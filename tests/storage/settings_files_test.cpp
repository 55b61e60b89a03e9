// Settings files: the header that ties a file to this model and language,
// the filters of each kind of transfer, the administrator's locks, and a
// plain export imported into a fresh printer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "plat/files.h"
#include "plat/spooler.h"
#include "one_printer_fixture.h"
#include "settings/change_masks.h"
#include "settings/driver_context.h"
#include "settings/ini_access.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "storage/settings_files.h"

namespace {

constexpr WORD kDefaultSource = 13;  // dmDefaultSource
constexpr WORD kOrientation = 7;     // dmOrientation
constexpr WORD kCopies = 11;
constexpr WORD kJobPassword = 207;   // qdmJOBPassword
constexpr WORD kLanguageId = 169;
constexpr WORD kTrayLock = 10419;
constexpr WORD kAuthMode = 10354;

class SettingsFilesTest : public vorntest::OnePrinterTest {
 protected:
  // A whole settings file of this driver, as a plain export of the printer
  // writes it, with the given header lines in place of its own and the
  // given item lines in place of (or after) the export's.
  void WriteSettings(const std::string &header, const std::string &items) {
    ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(kFile));
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (lines.size() > 1 && !line.empty() && line[0] == '[') break;  // the section ends
      lines.push_back(line);
    }
    lines.erase(lines.begin() + 1, lines.begin() + 5);  // the export's four header lines
    auto put = [&lines](const std::string &line, size_t at) {
      const std::string key = line.substr(0, line.find('=') + 1);
      for (std::string &old : lines)
        if (old.rfind(key, 0) == 0) return void(old = line);
      lines.insert(lines.begin() + long(at), line);
    };
    std::istringstream headerLines(header), itemLines(items);
    size_t at = 1;
    for (std::string line; std::getline(headerLines, line);) put(line.substr(0, line.size() - 1), at++);
    for (std::string line; std::getline(itemLines, line);) put(line.substr(0, line.size() - 1), lines.size());
    std::string file;
    for (const std::string &line : lines) file += line + "\r\n";
    WriteFile(kFile, file);
  }
  std::string Header(int version, int machine, int language) {
    return "RstVersion=" + std::to_string(version) + "\r\nRstMachine=" + std::to_string(machine) +
           "\r\nRstLanguage=" + std::to_string(language) + "\r\nRstOSKind=3\r\n";
  }
  int Language() { return int(ItemGetValue(context_, kLanguageId)); }

  static constexpr char16_t kFile[] = u"C:\\_vorn\\a.rst";
};

TEST_F(SettingsFilesTest, PlainExportWritesHeaderFirstAndNoSecrets) {
  ItemSetValue(context_, kOrientation, 2);
  ItemSetString(context_, ItemFindDescriptor(context_, kJobPassword), u"1234");
  for (DWORD flags : {0u, 0x8000u}) {
    SCOPED_TRACE(flags);
    ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, flags, context_), 1);
    const std::string text = ReadFile(kFile);
    std::string driver;
    for (char16_t c : std::u16string(GetDriverNameCached(context_))) driver += char(c);
    const std::string start = "[" + driver + "]\r\nRstVersion=330\r\nRstMachine=106\r\nRstLanguage=" +
                              std::to_string(Language()) + "\r\nRstOSKind=";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find("\r\ndmOrientation=2\r\n"), std::string::npos);
    // Passwords and authentication secrets stay out, even of a complete export.
    for (const char *key : {"qdmJOBPassword", "wdmAuthenticationPassword", "wdmAuthenticationNetworkKey"}) {
      EXPECT_EQ(text.find(std::string("\n") + key + "="), std::string::npos) << key;
    }
    // State items 717-934 are never in a file.
    EXPECT_EQ(text.find("\nqdmOSKind="), std::string::npos);
  }
}

// A plain export imported into a fresh printer gives it the values; the
// import re-derives the devmode fields and locale, so a second round trip
// through another fresh printer writes the same bytes again.
TEST_F(SettingsFilesTest, ExportImportsIntoAFreshPrinter) {
  ItemSetValue(context_, kOrientation, 2);
  ItemSetValue(context_, kCopies, 7);
  ASSERT_EQ(RstSaveSettingsFile(printer_, kFile, 0, context_), 1);

  std::string exports[2];
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HANDLE other = InstallPrinter(round ? u"P3" : u"P2");
    DriverContext *fresh = MakeContext(other);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(ItemGetValue(fresh, kOrientation), 2u);
    ASSERT_EQ(RstImportFile(other, kFile, 0, fresh), 1);
    EXPECT_EQ(LastImportStatus(fresh), 0u);
    EXPECT_EQ(ItemGetValue(fresh, kOrientation), 2u);
    EXPECT_EQ(ItemGetValue(fresh, kCopies), 7u);
    ASSERT_EQ(RstSaveSettingsFile(other, kFile, 0, fresh), 1);
    exports[round] = ReadFile(kFile);
  }
  EXPECT_EQ(exports[0], exports[1]);
}

TEST_F(SettingsFilesTest, HeaderAcceptsMinorAndRefusesOthers) {
  struct Case {
    int version, machine, languageDelta;
    DWORD status;
    int result;
  } cases[] = {
      {330, 106, 0, 0, 1},  // this driver
      {331, 106, 0, 0, 1},  // another minor of the same generation
      {230, 106, 0, 1, 0},  // another generation
      {430, 106, 0, 1, 0},
      {330, 107, 0, 1, 0},  // another machine
      {330, 106, 1, 1, 0},  // another language
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version * 1000 + c.machine);
    ItemSetValue(context_, kOrientation, 1);
    WriteSettings(Header(c.version, c.machine, Language() + c.languageDelta),
                  "dmOrientation=2\r\nqdmPrnFuncAuthenticationMode=1\r\n");
    EXPECT_EQ(RstImportFile(printer_, kFile, 0, context_), c.result);
    EXPECT_EQ(LastImportStatus(context_), c.status);
    // A refused file moves nothing, printer-level items included.
    EXPECT_EQ(ItemGetValue(context_, kOrientation), c.status ? 1u : 2u);
    if (c.status) {
      EXPECT_EQ(ItemGetValue(context_, kAuthMode), 0u);
    }
  }
}

TEST_F(SettingsFilesTest, MissingFileAndRelativePathFail) {
  EXPECT_EQ(RstImportFile(printer_, u"C:\\_vorn\\none.rst", 0, context_), 0);
  EXPECT_EQ(LastImportStatus(context_), 2u);
  EXPECT_EQ(RstImportFile(printer_, u"a.rst", 0, context_), 0);
  EXPECT_EQ(RstSaveSettingsFile(printer_, u"a.rst", 0, context_), 0);
}

TEST_F(SettingsFilesTest, TrayLockRefusesADifferentSource) {
  ItemSetValue(context_, kTrayLock, 1);
  const DWORD source = DWORD(ItemGetValue(context_, kDefaultSource));
  ItemSetValue(context_, kOrientation, 1);
  WriteSettings(Header(330, 106, Language()),
                "dmOrientation=2\r\ndmDefaultSource=" + std::to_string(source == 1 ? 3 : 1) + "\r\n");
  EXPECT_EQ(RstImportFile(printer_, kFile, 0, context_), 0);
  EXPECT_EQ(LastImportStatus(context_), 3u);
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 1u);
  EXPECT_EQ(ItemGetValue(context_, kDefaultSource), source);
}

TEST_F(SettingsFilesTest, PlainImportKeepsWhatIsNotTheFiles) {
  ItemSetValue(context_, 1200, 5);
  ItemRuntimeDescriptor *d = nullptr;
  ItemGetValue(context_, 1200, &d);
  std::string extra;
  if (d && ItemGetKeyName(context_, 1200)) {
    for (char16_t c : std::u16string(ItemGetKeyName(context_, 1200))) extra += char(c);
    extra += "=3\r\n";
  }
  WriteSettings(Header(330, 106, Language()),
                "qdmPresetNo=3\r\nqdmJOBPassword=99\r\nwdmLock000Info=7\r\ndmOrientation=2\r\n" + extra);
  RstImportFile(printer_, kFile, 0, context_);
  EXPECT_EQ(ItemGetValue(context_, kOrientation), 2u);
  EXPECT_EQ(ItemGetValue(context_, 1200), 5u);
  EXPECT_NE(ItemGetValue(context_, 37), 3u);  // no preset is in force after a plain import
  char16_t text[32] = {};
  ItemGetString(context_, ItemFindDescriptor(context_, kJobPassword), text, 32);
  EXPECT_EQ(std::u16string(text), u"");
}

// A whole file whose every number is the least 32-bit value: the import
// takes it, and the public fields come out valid, with the defaults of the
// public validation where the values fit nothing.
TEST_F(SettingsFilesTest, AFileOfLeastNumbersGivesValidatedDefaults) {
  WriteSettings(Header(330, 106, Language()), "");
  std::istringstream text(ReadFile(kFile));
  std::string file;
  int lines = 0;
  for (std::string line; std::getline(text, line); ++lines) {
    const size_t eq = line.find('=');
    const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1, line.size() - eq - 2);
    const bool number = !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos;
    if (lines > 4 && number) line = line.substr(0, eq + 1) + "-2147483648\r";
    file += line + "\n";
  }
  WriteFile(kFile, file);
  EXPECT_EQ(RstImportFile(printer_, kFile, 0, context_), 1);
  EXPECT_EQ(LastImportStatus(context_), 0u);
  const auto *dm = reinterpret_cast<const DEVMODEW *>(context_->settings);
  EXPECT_EQ(dm->dmPaperSize, 9);
  EXPECT_EQ(dm->dmTTOption, 3);
  EXPECT_EQ(dm->dmCopies, 1);
  EXPECT_EQ(dm->dmScale, 100);
  EXPECT_TRUE(dm->dmOrientation == 1 || dm->dmOrientation == 2);
}

TEST_F(SettingsFilesTest, FiltersSelectTheirItems) {
  struct Case {
    BOOL (*filter)(WORD);
    WORD id;
    BOOL expected;
  } cases[] = {
      {RstItemNotAuthSecret, 1142, FALSE}, {RstItemNotAuthSecret, 1147, FALSE}, {RstItemNotAuthSecret, 1145, TRUE},
      {RstItemNotLockInfo, 1232, FALSE},   {RstItemNotLockInfo, 1247, FALSE},   {RstItemNotLockInfo, 1248, TRUE},
      {RstItemNotJobNotify, 531, FALSE},   {RstItemNotJobNotify, 562, FALSE},   {RstItemNotJobNotify, 532, TRUE},
      {RstItemNotInList3, 5, FALSE},       {RstItemNotInList3, 6, TRUE},        {RstItemIsExportable, 717, FALSE},
      {RstItemIsExportable, 1584, FALSE},  {RstItemIsExportable, 683, FALSE},   {RstItemIsExportable, 681, TRUE},
      {RstItemIsExportable, 7, TRUE},      {RstItemNotPassword, 681, FALSE},    {RstItemNotPassword, 611, TRUE},
      {RstItemIsPrinterLevel, 10354, FALSE}, {RstItemIsPrinterLevel, 10386, TRUE}, {RstItemIsPrinterLevel, 7, FALSE},
      {RstItemIsLockGroup, 10386, TRUE},   {RstItemIsLockGroup, 10417, FALSE},  {RstItemIsLockGroup, 10434, TRUE},
      {RstItemNotJobNotifySupport, 563, FALSE}, {RstItemNotJobNotifySupport, 530, TRUE},
  };
  for (const Case &c : cases) EXPECT_EQ(c.filter(c.id), c.expected) << c.id;
  for (WORD id : {0}) {
    EXPECT_FALSE(RstItemNotAuthSecret(id));
    EXPECT_FALSE(RstItemIsExportable(id));
  }
  EXPECT_TRUE(RstVersionMajorEqual(330, 399));
  EXPECT_FALSE(RstVersionMajorEqual(330, 299));
}

TEST_F(SettingsFilesTest, BracketsInTheSectionBecomeCommas) {
  // A stamp file of a bracketed name: the section is cleaned.
  HANDLE bracketed = InstallPrinter(u"Q[1]");
  DriverContext *other = MakeContext(bracketed);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(RstSaveSettingsFile(bracketed, u"C:\\_vorn\\s.rst", 0x20, other), 1);
  const std::string text = ReadFile(u"C:\\_vorn\\s.rst");
  EXPECT_EQ(text.substr(0, 24), "[Q,1,]\r\nRstVersion=330\r\n");
}

}  // namespace

namespace {

// The printer-level section holds 0 for the font lists, which are references
// into this process, and leaves the context's own values as they were.
TEST_F(SettingsFilesTest, PrinterSectionWritesFontListsAsZero) {
  ItemRuntimeDescriptor *font = ItemFindDescriptor(context_, 10004);
  LPCWSTR key = ItemGetKeyName(context_, 10004);
  ASSERT_TRUE(font && key);
  ItemSetValue(context_, 10004, 5);
  ASSERT_TRUE(RstWritePrinterItems(kFile, 0, context_));
  EXPECT_EQ(ItemGetValue(context_, 10004), 5u);
  std::string line = "\n";
  for (const char16_t *c = key; *c; ++c) line += char(*c);
  const std::string text = ReadFile(kFile);
  EXPECT_EQ(text.rfind("[VORNPrnSection]\r\n", 0), 0u);
  EXPECT_NE(text.find(line + "=0\r\n"), std::string::npos);
  // Read back, the section gives every item its value and the fonts stay.
  ItemSetValue(context_, 10175, 9);  // qdmTray1Paper
  ASSERT_TRUE(RstWritePrinterItems(kFile, 0, context_));
  ItemSetValue(context_, 10175, 1);
  EXPECT_TRUE(RstTransferPrnSection(kFile, RST_READ, context_));
  EXPECT_EQ(ItemGetValue(context_, 10175), 9u);
  EXPECT_EQ(ItemGetValue(context_, 10004), 5u);
}

}  // namespace
