/*
 * Tests which settings files apply to a driver context and how such files enter the preset list.
 * Each test writes a small INI-style file below the machine's C: drive, sets option items in the
 * context, then asks the condition, disable or watermark check for its verdict. The parser that
 * cuts one term off a condition line is tested by itself, without a context. The last tests run
 * the checks through PresetListAddFile, where a refusal shows only in the preset count. Files and
 * items must be in place before a check is called, since it reads both.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core_context_fixture.h"
#include "plat/files.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/settings_file_applicability.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kPaperSize = 8;                 // dmPaperSize
constexpr WORD kFunc2SelectTintBlockUI = 540;  // qdmFunc2SelectTintBlockUI
// Installed options behind four condition names of the data file.
constexpr WORD kDuplexUnit = 10014;  // qdmSourceOptionTypeDuplex
constexpr WORD kHdd = 10070;         // qdmOutputOptionTypeHDD
constexpr WORD kLct = 10018;         // qdmSourceOptionTypeLCT1
constexpr WORD kBank = 10020;        // qdmSourceOptionTypeBank

// Letters of the case tables and the names they stand for; X is no option.
std::string Expand(const std::string &shorthand) {
  // Only the value of a key passes through here, so a key such as "0_1" keeps its digits.
  std::string out;
  for (char c : shorthand) {
    switch (c) {
      case 'A': out += "QDMCONDITION_DUPLEXUNIT"; break;
      case 'B': out += "QDMCONDITION_HDD"; break;
      case 'C': out += "QDMCONDITION_LCT"; break;
      case 'D': out += "QDMCONDITION_BANK"; break;
      case 'X': out += "QDMCONDITION_NOSUCH"; break;
      // Connectors, '!', blanks and tabs pass through unchanged: "!A|B" becomes
      // "!QDMCONDITION_DUPLEXUNIT|QDMCONDITION_HDD".
      default: out += c;
    }
  }
  return out;
}

// Widens char by char with no code page conversion, so it suits ASCII text only.
std::u16string Wide(const std::string &s) { return std::u16string(s.begin(), s.end()); }

class ApplicabilityTest : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // The work directory that holds the per-printer driver INI.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
  }
  // Writes a settings file under C:\presets and returns its Windows path.
  std::u16string WriteFile(const std::string &name, const std::string &text) {
    // Does nothing when the directory already exists, so a test may write several files.
    std::filesystem::create_directories(Root() + "/c/presets");
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // check opens the file. Binary mode keeps the "\r\n" line ends as written, and an existing
    // file of that name is replaced.
    std::ofstream(Root() + "/c/presets/" + name, std::ios::binary) << text;
    return u"C:\\presets\\" + Wide(name);
  }
  // A file whose "condition" section holds the given keys (shorthand values).
  std::u16string WriteConditions(const std::vector<std::pair<std::string, std::string>> &lines) {
    // An empty list still writes the bare section header.
    std::string text = "[condition]\r\n";
    // A key is "<group>_<line>": {"1_0", "B"} gives "ConditionOption1_0=QDMCONDITION_HDD".
    for (const auto &[key, value] : lines) text += "ConditionOption" + key + "=" + Expand(value) + "\r\n";
    return WriteFile("cond.rsr", text);
  }
  // Bits 0-3: duplex unit, hard disk, large-capacity tray, bank installed.
  void SetOptions(int bits) {
    // All four items are written on every call, so nothing carries over from an earlier case. For
    // example 2 | 8 installs the hard disk and the bank and takes the other two away.
    Set(kDuplexUnit, bits & 1 ? 1 : 0);
    Set(kHdd, bits & 2 ? 1 : 0);
    Set(kLct, bits & 4 ? 1 : 0);
    Set(kBank, bits & 8 ? 1 : 0);
  }
  // Keeps the low byte of each character, which is enough for the ASCII names used here.
  static std::string Narrow(LPCWSTR text) { return std::string(text, text + lstrlenW(text)); }
  std::string Driver() { return Narrow(GetDriverNameCached(context)); }
  std::string PrinterSection() { return "[" + Narrow(GetIniSectionName(context)) + "]\r\n"; }
  std::u16string IniValue(const std::u16string &key) {
    WCHAR buffer[300] = {};
    IniGetString(GetIniSectionName(context), key.c_str(), u"<none>", buffer, 300, GetDriverIniPath(context));
    return buffer;
  }
};

// The return value counts the characters used up, including blanks and the connector, so a caller
// can step on to the next term. In " \t!NAME \t | B" that is two blanks, '!', four letters, three
// blanks and '|', 11 in all. andFlag is 1 only when the term ended at '&'.
TEST(CondLineNextTermTest, ReadsOneTermWithItsConnector) {
  struct Case {
    const char *line;
    int consumed;
    const char *name;
    int negate;
    int andFlag;
  };
  const Case cases[] = {
      {"A&B", 2, "A", 0, 1},
      {"A|B", 2, "A", 0, 0},
      {" \t!NAME \t | B", 11, "NAME", 1, 0},
      {"NAME", 4, "NAME", 0, 0},
      {"NAME  B", 6, "NAME", 0, 0},  // no connector: the caller ends the line
      {"! A", 2, "", 1, 0},          // '!' must touch its name
      {"&A", 1, "", 0, 1},           // empty name
      {"A!B&", 4, "A!B", 0, 1},
      {"", 0, "", 0, 0},
  };
  for (const Case &c : cases) {
    char name[kCondNameCapacity];
    // The filler makes a missing terminator visible, and the -1 values below show whether both
    // flags are written even when the answer is 0.
    std::memset(name, 'z', sizeof name);
    int negate = -1;
    int andFlag = -1;
    EXPECT_EQ(CondLineNextTerm(c.line, name, &negate, &andFlag), c.consumed) << c.line;
    EXPECT_STREQ(name, c.name) << c.line;
    EXPECT_EQ(negate, c.negate) << c.line;
    EXPECT_EQ(andFlag, c.andFlag) << c.line;
  }
  char name[kCondNameCapacity];
  int flag = 0;
  // With a null line or a null output pointer nothing is consumed.
  EXPECT_EQ(CondLineNextTerm(nullptr, name, &flag, &flag), 0);
  EXPECT_EQ(CondLineNextTerm("A", nullptr, &flag, &flag), 0);
  EXPECT_EQ(CondLineNextTerm("A", name, nullptr, &flag), 0);
  EXPECT_EQ(CondLineNextTerm("A", name, &flag, nullptr), 0);
}

// A long name is shortened in the buffer but consumed in full: 400 letters and the '|' give 401.
// If only the stored part were counted, the rest of the name would be read as another term.
TEST(CondLineNextTermTest, KeepsAtMost259BytesOfALongName) {
  const std::string line(400, 'N');
  char name[kCondNameCapacity + 8];
  std::memset(name, 'z', sizeof name);
  int negate = 0;
  int andFlag = 0;
  EXPECT_EQ(CondLineNextTerm((line + "|B").c_str(), name, &negate, &andFlag), 401);
  EXPECT_EQ(std::strlen(name), size_t(kCondNameCapacity - 1));
  // The first byte past the stated capacity must still hold the filler.
  EXPECT_EQ(name[kCondNameCapacity], 'z');
}

TEST_F(ApplicabilityTest, EachConditionNameFollowsItsInstalledOption) {
  for (char option : std::string("ABCD")) {
    // 'C' gives 1 << 2 = 4, the tray bit of SetOptions.
    const int bit = 1 << (option - 'A');
    const auto file = WriteConditions({{"0_0", std::string(1, option)}});
    SetOptions(bit);
    EXPECT_EQ(RstConditionsHold(file.c_str(), context), 1u) << option;
    // Every option but the tested one is installed, 15 & ~4 = 11 for 'C', so a name tied to the
    // wrong item would wrongly hold here.
    SetOptions(15 & ~bit);
    EXPECT_EQ(RstConditionsHold(file.c_str(), context), 0u) << option;
  }
}

TEST_F(ApplicabilityTest, ConditionPaperNamesFollowThePaperSize) {
  const auto file = WriteFile("paper.rsr", "[condition]\r\nConditionOption0_0=QDMCONDITION_PAPERA4\r\n");
  Set(kPaperSize, 9);  // A4
  EXPECT_EQ(RstConditionsHold(file.c_str(), context), 1u);
  Set(kPaperSize, 1);  // Letter
  EXPECT_EQ(RstConditionsHold(file.c_str(), context), 0u);
}

// Lines of a group are alternatives, groups must all hold, and within a line
// '|' binds more tightly than '&'.
TEST_F(ApplicabilityTest, ConditionGroupsAndLines) {
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> lines;
    int options;  // installed options (SetOptions bits)
    DWORD expected;
  };
  // With option A alone, "A|B&C|D" is (A|B)&(C|D) = 1&0 = 0, whereas the precedence of C would
  // give 1. An unknown name is false even behind '!', but an alternative joined by '|' can still
  // make the line true. A line whose first term is empty leaves the result as it stood: true at
  // the start, false after a false line.
  const Case cases[] = {
      {"no condition section", {}, 0, 1},
      {"line 0 false, line 1 true", {{"0_0", "A"}, {"0_1", "B"}}, 2, 1},
      {"all lines false", {{"0_0", "A"}, {"0_1", "B"}}, 0, 0},
      {"line 2 behind a gap is never read", {{"0_0", "A"}, {"0_2", "B"}}, 2, 0},
      {"only group 3, false", {{"3_0", "A"}}, 0, 0},
      {"only group 3, true", {{"3_0", "A"}}, 1, 1},
      {"group without line 0 holds", {{"0_1", "A"}}, 0, 1},
      {"groups joined by and", {{"0_0", "A"}, {"1_0", "B"}}, 1, 0},
      {"groups joined by and, both hold", {{"0_0", "A"}, {"1_0", "B"}}, 3, 1},
      {"group 9 is read", {{"9_0", "A"}}, 0, 0},
      {"negation, option absent", {{"0_0", "!A"}}, 0, 1},
      {"negation, option present", {{"0_0", "!A"}}, 1, 0},
      {"unknown name is false", {{"0_0", "X"}}, 15, 0},
      {"negated unknown name is false", {{"0_0", "!X"}}, 0, 0},
      {"unknown or A, A holds", {{"0_0", "X|A"}}, 1, 1},
      {"unknown or A, A fails", {{"0_0", "X|A"}}, 14, 0},
      {"A or unknown, A holds", {{"0_0", "A|X"}}, 1, 1},
      {"and, one fails", {{"0_0", "A&B"}}, 1, 0},
      {"and, both hold", {{"0_0", "A & B"}}, 3, 1},
      {"blanks and tabs around terms", {{"0_0", " \t!A\t&  B "}}, 2, 1},
      {"(A|B)&(C|D): B and D", {{"0_0", "A|B&C|D"}}, 2 | 8, 1},
      {"(A|B)&(C|D): A and C", {{"0_0", "A|B&C|D"}}, 1 | 4, 1},
      {"(A|B)&(C|D): A only", {{"0_0", "A|B&C|D"}}, 1, 0},
      {"(A|B)&(C|D): C and D only", {{"0_0", "A|B&C|D"}}, 4 | 8, 0},
      {"(A|B)&(C|D): B, C, D", {{"0_0", "A|B&C|D"}}, 2 | 4 | 8, 1},
      {"term without connector ends the line", {{"0_0", "A B"}}, 1, 1},
      {"words behind an ended line are ignored", {{"0_0", "A B"}}, 2, 0},
      {"line 0 without a term holds", {{"0_0", "&A"}}, 0, 1},
      {"termless line keeps the false value before it", {{"0_0", "A"}, {"0_1", "&B"}}, 2, 0},
      {"trailing connector", {{"0_0", "A&"}}, 1, 1},
  };
  for (const Case &c : cases) {
    // The same file name is used for each case, so every verdict must come from the file's present
    // content.
    const auto file = WriteConditions(c.lines);
    SetOptions(c.options);
    EXPECT_EQ(RstConditionsHold(file.c_str(), context), c.expected) << c.what;
  }
}

TEST_F(ApplicabilityTest, UnreadableFileApplies) {
  const std::u16string missing = u"C:\\presets\\missing.rsr";
  // With this item at 0 the watermark check succeeds for any file; at 1 the answer depends on the
  // file. A missing .rsr then counts like one that lacks the watermark key.
  Set(kFunc2SelectTintBlockUI, 1);
  EXPECT_EQ(RstConditionsHold(missing.c_str(), context), 1u);
  EXPECT_TRUE(RstFileEnabledForDriver(missing.c_str(), context));
  EXPECT_TRUE(RstFileWatermarkOff(missing.c_str(), context));
  EXPECT_EQ(RstConditionsHold(nullptr, context), 1u);
  EXPECT_TRUE(RstFileEnabledForDriver(nullptr, context));
}

TEST_F(ApplicabilityTest, ConditionLinesAreCutAt259Characters) {
  // The second term starts at character 259 and is cut away.
  const std::string first = "QDMCONDITION_DUPLEXUNIT";
  // The first name has 23 characters and 235 blanks follow, so '&' is at index 258, the last one
  // kept. The hard disk is not installed below, so the line would fail if its second term were
  // read.
  const std::string line = first + std::string(259 - first.size() - 1, ' ') + "&QDMCONDITION_HDD";
  const auto file = WriteFile("long.rsr", "[condition]\r\nConditionOption0_0=" + line + "\r\n");
  SetOptions(1);
  EXPECT_EQ(RstConditionsHold(file.c_str(), context), 1u);
}

TEST_F(ApplicabilityTest, DisableSectionNamesDrivers) {
  struct Case {
    std::string section;
    bool enabled;
  };
  // Only a nonzero value under this driver's own name disables the file. The section name is
  // matched without regard to case.
  const Case cases[] = {
      {"", true},
      {"[disable]\r\n" + Driver() + "=1\r\n", false},
      {"[disable]\r\n" + Driver() + "=0\r\n", true},
      {"[DISABLE]\r\n" + Driver() + "=7\r\n", false},
      {"[disable]\r\nOther Driver=1\r\n", true},
  };
  for (const Case &c : cases) {
    const auto file = WriteFile("dis.rsr", c.section);
    EXPECT_EQ(bool(RstFileEnabledForDriver(file.c_str(), context)), c.enabled) << c.section;
  }
}

TEST_F(ApplicabilityTest, WatermarkFilterBySectionAndExtension) {
  const std::string printer = PrinterSection() + "qdmFuncSelectWaterMark=";
  // A .rsr file is judged by the printer's section and a .rsd file by this one.
  const std::string language = "[" + Narrow(GetRsdSectionName(context)) + "]\r\nqdmFuncSelectWaterMark=";
  struct Case {
    const char *name;
    std::string text;
    bool off;
  };
  // For these two extensions the watermark counts as off unless the right section sets the key to
  // 1, so a missing key or a key in the other section gives true. The extension is what follows
  // the last dot, which makes "a.rsr.bak" an unknown type, and unknown types give false.
  const Case cases[] = {
      {"a.rsr", printer + "1\r\n", false},
      {"a.rsr", printer + "0\r\n", true},
      {"a.rsr", PrinterSection() + "Copies=1\r\n", true},
      {"a.rsr", language + "1\r\n", true},  // the wrong section for rsr
      {"a.rsd", language + "1\r\n", false},
      {"a.rsd", printer + "1\r\n", true},
      {"a.RSR", printer + "0\r\n", false},  // case-sensitive extension
      {"a.txt", "", false},
      {"a", "", false},
      {"a.rsr.bak", printer + "0\r\n", false},
  };
  for (const Case &c : cases) {
    const auto file = WriteFile(c.name, c.text);
    // With the item at 0 the answer is true whatever the file holds; only the second call looks at
    // the case's own result.
    Set(kFunc2SelectTintBlockUI, 0);
    EXPECT_TRUE(RstFileWatermarkOff(file.c_str(), context)) << c.name << c.text;
    Set(kFunc2SelectTintBlockUI, 1);
    EXPECT_EQ(bool(RstFileWatermarkOff(file.c_str(), context)), c.off) << c.name << c.text;
    // Names repeat and some differ only in letter case, so each case starts without the file of
    // the one before.
    std::filesystem::remove(Root() + "/c/presets/" + c.name);
  }
  // Unlike a missing .rsr file, a null path is not reported as off while the item is 1.
  EXPECT_FALSE(RstFileWatermarkOff(nullptr, context));
  Set(kFunc2SelectTintBlockUI, 0);
  EXPECT_TRUE(RstFileWatermarkOff(nullptr, context));
}

TEST_F(ApplicabilityTest, AddFileAppendsToThePresetList) {
  const auto file = WriteFile("good.rsr", "[condition]\r\nConditionOption0_0=QDMCONDITION_DUPLEXUNIT\r\n");
  // Makes the file's condition hold; the checked add below would otherwise leave the list
  // unchanged.
  SetOptions(1);
  // Entries are numbered from 0, so the old count is also the index of the next entry added.
  const int before = PresetGetCount(context);
  EXPECT_EQ(PresetListAddFile(GetDriverIniPath(context), file.c_str(), u"Office", u"Daily", PRESET_ADD_CHECKED,
                              context),
            1);
  ASSERT_EQ(PresetGetCount(context), before + 1);
  WCHAR key[LIST_KEY_CHARS];
  EXPECT_EQ(IniValue(PresetFormatKey(key, before, PRESET_KEY_PATH)), file);
  EXPECT_EQ(IniValue(PresetFormatKey(key, before, PRESET_KEY_NAME)), u"Office");
  EXPECT_EQ(IniValue(PresetFormatKey(key, before, PRESET_KEY_COMMENT)), u"Daily");

  // Empty and missing names become "NoName"; the comment stays as given.
  EXPECT_EQ(PresetListAddFile(nullptr, file.c_str(), u"", u"", 0, context), 1);
  EXPECT_EQ(PresetListAddFile(nullptr, file.c_str(), nullptr, u"Note", 0, context), 1);
  ASSERT_EQ(PresetGetCount(context), before + 3);
  EXPECT_EQ(IniValue(PresetFormatKey(key, before + 1, PRESET_KEY_NAME)), u"NoName");
  EXPECT_EQ(IniValue(PresetFormatKey(key, before + 1, PRESET_KEY_COMMENT)), u"");
  EXPECT_EQ(IniValue(PresetFormatKey(key, before + 2, PRESET_KEY_NAME)), u"NoName");
  EXPECT_EQ(IniValue(PresetFormatKey(key, before + 2, PRESET_KEY_COMMENT)), u"Note");
}

TEST_F(ApplicabilityTest, CheckedAddRefusesEachFailingTest) {
  const std::string printer = PrinterSection() + "qdmFuncSelectWaterMark=1\r\n";
  struct Case {
    const char *what;
    std::string name;
    std::string text;
  };
  // Each file fails one check and passes the other two, so a refusal can be traced to that check.
  const Case cases[] = {
      {"disabled for this driver", "d.rsr", "[disable]\r\n" + Driver() + "=1\r\n"},
      {"condition fails", "c.rsr", "[condition]\r\nConditionOption0_0=QDMCONDITION_HDD\r\n"},
      {"switches the watermark on", "w.rsr", printer},
  };
  // Without the hard disk the condition of c.rsr fails, and with the item at 1 the watermark key
  // of w.rsr matters.
  SetOptions(0);
  Set(kFunc2SelectTintBlockUI, 1);
  for (const Case &c : cases) {
    const auto file = WriteFile(c.name, c.text);
    // Read again for each case, because the unchecked add at the end of the loop lengthens the
    // list.
    const int before = PresetGetCount(context);
    // The call returns 1 for a refused file too, so only the count tells whether it was added.
    EXPECT_EQ(PresetListAddFile(nullptr, file.c_str(), u"N", u"C", PRESET_ADD_CHECKED, context), 1) << c.what;
    EXPECT_EQ(PresetGetCount(context), before) << c.what;
    // Without the flag the same file is added.
    EXPECT_EQ(PresetListAddFile(nullptr, file.c_str(), u"N", u"C", 0, context), 1) << c.what;
    EXPECT_EQ(PresetGetCount(context), before + 1) << c.what;
  }
}

}  // namespace
