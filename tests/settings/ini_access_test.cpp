// The INI wrappers: cleaned section names, small buffers, deletions and
// visibility to other processes.
#include <gtest/gtest.h>

#include "plat/local_writes.h"
#include "plat/wstr.h"
#include "printer_fixture.h"
#include "settings/ini_access.h"

namespace {

constexpr char16_t kFile[] = u"C:\\_vorn\\KT5AE170.ini";

class IniAccessTest : public vorntest::PrinterTest {
 protected:
  // Each test starts from an existing but empty INI, so a lookup can only find what that test
  // wrote itself.
  void SetUp() override {
    PrinterTest::SetUp();
    WriteFile(kFile, "");
  }
  // The default "-" is a text no test stores, which lets a missing key be told from a key holding
  // an empty string.
  WString Get(LPCWSTR section, LPCWSTR key, LPCWSTR fallback = u"-") {
    WCHAR out[260] = {};
    IniGetString(section, key, fallback, out, 260, kFile);
    return out;
  }
};

TEST_F(IniAccessTest, BracketsInPrinterNamesBecomeCommas) {
  ASSERT_TRUE(IniWriteString(u"Office [2nd floor]", u"Count", u"2", kFile));
  // Each bracket turns into one comma, so "[2nd floor]" is stored as ",2nd floor,". A raw closing
  // bracket would end the section header early. Reads clean the name the same way, which is why
  // both spellings below reach the same key.
  EXPECT_NE(ReadFile(kFile).find("[Office ,2nd floor,]"), std::string::npos);
  EXPECT_EQ(Get(u"Office [2nd floor]", u"Count"), u"2");
  EXPECT_EQ(Get(u"Office ,2nd floor,", u"Count"), u"2");
  EXPECT_EQ(IniGetInt(u"Office [2nd floor]", u"Count", kIniAbsent, kFile), UINT(2));
  // The caller's text is left alone.
  WCHAR name[] = u"A[b]";
  // The name is a writable array, so a wrapper that replaced the brackets in place would show up
  // in the comparison that follows.
  IniWriteString(name, u"k", u"v", kFile);
  EXPECT_EQ(WString(name), u"A[b]");
  EXPECT_EQ(IniSanitizeSection(nullptr), nullptr);
  EXPECT_EQ(WString(IniSanitizeSection(name)), u"A,b,");
}

TEST_F(IniAccessTest, SmallBuffersAndDefaults) {
  IniWriteString(u"P", u"Name", u"Value", kFile);
  // One character leaves room for the terminator only: the returned length is 0 and the planted
  // 'x' must be overwritten.
  WCHAR one[1] = {u'x'};
  EXPECT_EQ(IniGetString(u"P", u"Name", u"", one, 1, kFile), DWORD(0));
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(Get(u"P", u"Missing", u"dflt"), u"dflt");
  EXPECT_EQ(IniGetInt(u"P", u"Missing", kIniAbsent, kFile), UINT(kIniAbsent));
  WCHAR checked[260];
  EXPECT_TRUE(IniGetStringChecked(kFile, u"P", u"Name", checked));
  EXPECT_EQ(WString(checked), u"Value");
  IniWriteString(u"P", u"Empty", u"", kFile);
  // For the checked read an empty value counts as a failure, just as a null file name does,
  // although the key exists.
  EXPECT_FALSE(IniGetStringChecked(kFile, u"P", u"Empty", checked));
  EXPECT_FALSE(IniGetStringChecked(nullptr, u"P", u"Name", checked));
  // The value comes before the key in this call. -5 is stored as the text "-5", and since
  // IniGetInt returns an unsigned number it reads back as 4294967291, which is UINT(-5).
  EXPECT_EQ(IniWriteInt(kFile, u"P", -5, u"Num"), 1);
  EXPECT_EQ(Get(u"P", u"Num"), u"-5");
  EXPECT_EQ(IniGetInt(u"P", u"Num", 0, kFile), UINT(-5));
}

TEST_F(IniAccessTest, NullKeyRemovesSectionNullValueRemovesKey) {
  IniWriteString(u"Keep", u"a", u"1", kFile);
  IniWriteString(u"Gone [x]", u"a", u"1", kFile);
  IniWriteString(u"Gone [x]", u"b", u"2", kFile);
  ASSERT_TRUE(IniWriteString(u"Keep", u"a", nullptr, kFile));
  EXPECT_EQ(Get(u"Keep", u"a"), u"-");
  ASSERT_TRUE(IniWriteString(u"Gone [x]", nullptr, nullptr, kFile));
  EXPECT_EQ(Get(u"Gone [x]", u"b"), u"-");
  // Removal has to use the cleaned name too, because the header in the file reads "Gone ,x,".
  // Searching for the bare word shows that the header went along with its keys.
  EXPECT_EQ(ReadFile(kFile).find("Gone"), std::string::npos);
}

TEST_F(IniAccessTest, OverlongSectionNamesAreRefused) {
  // One character over the capacity is refused: the write fails and both reads hand back their
  // defaults. A name of exactly the capacity still works, so the limit is inclusive.
  WString longName(kIniSectionCapacity + 1, u's');
  EXPECT_FALSE(IniWriteString(longName.c_str(), u"k", u"v", kFile));
  EXPECT_EQ(Get(longName.c_str(), u"k", u"dflt"), u"dflt");
  EXPECT_EQ(IniGetInt(longName.c_str(), u"k", 7, kFile), UINT(7));
  WString longest(kIniSectionCapacity, u's');
  EXPECT_TRUE(IniWriteString(longest.c_str(), u"k", u"v", kFile));
  EXPECT_EQ(Get(longest.c_str(), u"k"), u"v");
}

TEST_F(IniAccessTest, AWriteIsSeenByAnotherProcessAtOnce) {
  ASSERT_TRUE(IniWriteString(u"Office [2nd floor]", u"UserCode", u"1", kFile));
  // The child returns 1 when it does not see the parent's value and 2 when its own write fails.
  // The parent then reads "0", so visibility is checked in both directions.
  int rc = vorntest::RunInChild([] {
    WCHAR out[16] = {};
    IniGetString(u"Office [2nd floor]", u"UserCode", u"", out, 16, kFile);
    if (WString(out) != u"1") return 1;
    return IniWriteString(u"Office [2nd floor]", u"UserCode", u"0", kFile) ? 0 : 2;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Get(u"Office [2nd floor]", u"UserCode"), u"0");
}

TEST_F(IniAccessTest, WritesIntoAMissingFolderFail) {
  EXPECT_FALSE(IniWriteString(u"P", u"k", u"v", u"C:\\nowhere\\x.ini"));
  WCHAR out[8];
  // The read still delivers the default, and the result 1 is the length of "d" without its
  // terminator.
  EXPECT_EQ(IniGetString(u"P", u"k", u"d", out, 8, u"C:\\nowhere\\x.ini"), DWORD(1));
}

// A write of the value the key already reads back as leaves the file alone;
// any other value, a longer or shorter one, a missing key or section is
// written as IniWriteString writes it.
TEST_F(IniAccessTest, AnUnchangedValueIsNotWrittenAgain) {
  struct Case {
    const char *file;
    const char16_t *value;
    bool rewritten;
    const char *after;
  };
  // Key case, spaces and quotes do not count as a change, so the second row keeps its bytes. A
  // missing key never equals the new value, not even an empty one: the row with only Other gains a
  // "Name=" line.
  const Case cases[] = {
      {"[P]\r\nName=abc\r\n", u"abc", false, "[P]\r\nName=abc\r\n"},
      {"[P]\r\nname = \"abc\"\r\n", u"abc", false, "[P]\r\nname = \"abc\"\r\n"},
      {"[P]\r\nName=\r\n", u"", false, "[P]\r\nName=\r\n"},
      {"[P]\r\nName=abcd\r\n", u"abc", true, "[P]\r\nName=abc\r\n"},
      {"[P]\r\nName=ab\r\n", u"abc", true, "[P]\r\nName=abc\r\n"},
      {"[P]\r\nName=abd\r\n", u"abc", true, "[P]\r\nName=abc\r\n"},
      {"[P]\r\nOther=abc\r\n", u"", true, "[P]\r\nOther=abc\r\nName=\r\n"},
      {"[Q]\r\nName=abc\r\n", u"abc", true, "[Q]\r\nName=abc\r\n[P]\r\nName=abc\r\n"},
      {"[P]\r\nOther=1\r\n", u"\x01", true, "[P]\r\nOther=1\r\nName=\x01\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(kFile, c.file);
    // Taken after the file is laid down, so that only the wrapper's own write can move the
    // counter.
    const uint64_t before = plat::LocalWriteGeneration();
    EXPECT_TRUE(IniWriteStringIfChanged(u"P", u"Name", c.value, kFile));
    EXPECT_EQ(plat::LocalWriteGeneration() != before, c.rewritten);
    EXPECT_EQ(ReadFile(kFile), c.after);
  }
  // Deletions go through as before.
  WriteFile(kFile, "[P]\r\nName=abc\r\n");
  EXPECT_TRUE(IniWriteStringIfChanged(u"P", u"Name", nullptr, kFile));
  EXPECT_EQ(Get(u"P", u"Name"), u"-");
  EXPECT_FALSE(IniWriteStringIfChanged(u"P", u"Name", u"v", u"C:\\nowhere\\x.ini"));
}

}  // namespace
