// A section read once answers each key's text and number as the single-key
// reads of the same file do, also for keys that differ only in case,
// quoted, blank, hexadecimal and overlong values.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/local_writes.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "ui/setup/ini_section_edit.h"

namespace vorntest {
namespace {

// Checks a section edit, which reads an INI section once, against the single-key reads
// IniGetString and IniGetInt on the same file. Each test puts a whole new file at one fixed path
// and then builds the edit over [Printer], so the file must be written before the edit exists. Set
// changes what the edit answers and Write brings the changes to the file. Whether Write touched
// the file is judged by the local write generation before and after it.
constexpr char16_t kIni[] = u"C:\\ini_section_edit.ini";

class SectionEditTest : public MachineTest {
 protected:
  // CREATE_ALWAYS truncates, so each call leaves just the given bytes and the table test can reuse
  // the path. The handle is opened without sharing and has to be closed before a reader opens the
  // file.
  void Put(const std::string &text) {
    HANDLE f = CreateFileW(kIni, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(f, text.data(), DWORD(text.size()), &written, nullptr));
    CloseHandle(f);
  }
};

const char16_t *const kKeys[] = {u"Count", u"count2", u"Hex",    u"Neg",   u"Plus",  u"Quoted", u"Single",
                                 u"Blank", u"Spaced", u"Word",   u"Long",  u"Absent", u"Eq",     u"Twice",
                                 u"TWICE", u"Tail",   u"Spaces", u"Lone"};

TEST_F(SectionEditTest, EveryKeyReadsAsTheSingleReadsGiveIt) {
  // Seventy sevens fit in no 32-bit integer. The test fixes no number for them, only that both
  // readers give the same one.
  const std::string longDigits(70, '7');
  Put("[Other]\r\nCount=99\r\n"
      "[Printer]\r\n"
      "count=16\r\ncount2=0x1F\r\nHex=0XfF\r\nNeg=-5\r\nPlus=+12\r\nQuoted=\"42\"\r\nSingle='x y'\r\nBlank=\r\n"
      "Spaced =   7 8  \r\nWord=seven\r\nLong=" +
      longDigits +
      "\r\nEq=a=b\r\ntwice=1\r\nTwice=2\r\nTail=12abc\r\nSpaces= \t 3\r\nLone\r\n; Count=5\r\n"
      "[Printer]\r\nCount=1\r\n");
  const SectionEdit edit(u"Printer", kIni);
  for (const char16_t *key : kKeys) {
    SCOPED_TRACE(plat::WideToUtf8(key));
    WCHAR text[256] = {};
    IniGetString(u"Printer", key, u"", text, 256, kIni);
    EXPECT_EQ(edit.Value(key), std::u16string(text));
    for (INT fallback : {0, -3})
      EXPECT_EQ(edit.Int(key, fallback), IniGetInt(u"Printer", key, fallback, kIni));
  }
  // Count stands as 99 in [Other], 16 in the first [Printer], 5 behind a semicolon and 1 in the
  // second [Printer]; the first section of that name decides.
  EXPECT_EQ(edit.Int(u"COUNT", 0), 16u);
}

TEST_F(SectionEditTest, ASectionTooLongToReadWholeFallsBackToSingleReads) {
  std::string text = "[Printer]\r\nCount=0x10\r\nName=\"Big\"\r\n";
  // The filler lines alone come to 67,890 characters, from 20 each for one-digit numbers to 23
  // each for four-digit ones.
  for (int i = 0; i < 3000; ++i) text += "Filler" + std::to_string(i) + "=0123456789\r\n";
  Put(text);
  const SectionEdit edit(u"Printer", kIni);
  EXPECT_EQ(edit.Int(u"Count", 0), 16u);
  EXPECT_EQ(edit.Value(u"Name"), u"Big");
  EXPECT_EQ(edit.Int(u"Missing", 4), 4u);
}

TEST_F(SectionEditTest, AKeySetSinceTheReadAnswersItsNewValue) {
  Put("[Printer]\r\nCount=3\r\n");
  SectionEdit edit(u"Printer", kIni);
  edit.Set(u"COUNT", u"0x20");
  edit.Set(u"Fresh", u"9");
  EXPECT_EQ(edit.Int(u"count", 0), 32u);
  EXPECT_EQ(edit.Value(u"fresh"), u"9");
  edit.Write();
  EXPECT_EQ(IniGetInt(u"Printer", u"Count", 0, kIni), 32u);
  EXPECT_EQ(IniGetInt(u"Printer", u"Fresh", 0, kIni), 9u);
}

// A section that would be written back line for line as it reads is left
// alone; a changed value, a new key, a line without '=' that the write
// drops, or a missing section is written.
TEST_F(SectionEditTest, ASectionThatReadsBackAsWrittenIsLeftAlone) {
  struct Case {
    const char *file;
    const char16_t *key;
    const char16_t *value;
    bool rewritten;
  };
  const Case cases[] = {
      {"[Printer]\r\nCount=3\r\nName=x\r\n", u"Count", u"3", false},
      {"[Printer]\r\nCount=3\r\nName=x\r\n", u"COUNT", u"3", false},
      {"[Printer]\r\nCount=3\r\n", nullptr, nullptr, false},
      {"[Printer]\r\nCount=3\r\n", u"Count", u"4", true},
      {"[Printer]\r\nCount=3\r\n", u"Fresh", u"", true},
      {"[Printer]\r\nCount=3\r\nLone\r\n", u"Count", u"3", true},
      {"[Other]\r\nCount=3\r\n", u"Count", u"3", true},
      {"[Printer]\r\n", nullptr, nullptr, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    Put(c.file);
    SectionEdit edit(u"Printer", kIni);
    if (c.key) edit.Set(c.key, c.value);
    // Taken after Put and Set, so that a changed generation can come from Write alone.
    const uint64_t before = plat::LocalWriteGeneration();
    edit.Write();
    EXPECT_EQ(plat::LocalWriteGeneration() != before, c.rewritten);
    if (c.key) {
      WCHAR text[16] = {};
      // The default "-" tells a missing key from an empty one, as Fresh is set to an empty value.
      IniGetString(u"Printer", c.key, u"-", text, 16, kIni);
      EXPECT_EQ(std::u16string(text), c.value);
    }
  }
}

}  // namespace
}  // namespace vorntest
