// The ANSI text checks: names, file names, paths and the quality-file path,
// in code page 1252 and in 932, where a trail byte may look like a separator.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "settings/text_checks.h"

namespace vorntest {
namespace {

// The empty string passes because it holds no offending character, while null fails. 0xE9 is a
// letter in code page 1252 but not in ASCII.
TEST(TextChecks, AsciiAlnum) {
  EXPECT_TRUE(StrIsAsciiAlnum(""));
  EXPECT_TRUE(StrIsAsciiAlnum("Abc019"));
  for (const char *bad : {"a b", "a-b", "\xE9t\xE9", "a_b"}) EXPECT_FALSE(StrIsAsciiAlnum(bad)) << bad;
  EXPECT_FALSE(StrIsAsciiAlnum(nullptr));
}

TEST(TextChecks, FileNamesAndPaths) {
  // Each text goes through three checks of growing tolerance: a bare file name, a name that may
  // contain backslashes, and a path. Only the path check takes a colon, and only as part of the
  // drive: "C:" passes, but the second colon in "C:\a:b" fails.
  struct Case {
    const char *text;
    BOOL name, nameWithBackslash, path;
  };
  const Case cases[] = {
      {"set.qpo", 1, 1, 1},       {"dir\\set.qpo", 0, 1, 1}, {"C:\\dir\\set.qpo", 0, 0, 1},
      {"C:", 0, 0, 1},            {"a*b", 0, 0, 0},          {"a?b", 0, 0, 0},
      {"a\"b", 0, 0, 0},          {"a<b>", 0, 0, 0},         {"a|b", 0, 0, 0},
      {"a;b", 0, 0, 0},           {"a,b", 0, 0, 0},          {"a/b", 0, 0, 0},
      {"C:\\a:b", 0, 0, 0},       {"", 1, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrIsFileName(c.text, FALSE), c.name);
    EXPECT_EQ(StrIsFileName(c.text, TRUE), c.nameWithBackslash);
    EXPECT_EQ(StrIsPath(c.text), c.path);
  }
  EXPECT_FALSE(StrIsFileName(nullptr, TRUE));
}

TEST(TextChecks, NameAndExtensionParts) {
  // Starts at a value that no call here should leave, so the 3 below must have been written.
  DWORD length = 99;
  EXPECT_STREQ(StrFileNamePart("C:\\d\\x.qpo"), "x.qpo");
  EXPECT_STREQ(StrFileNamePart("x.qpo"), "x.qpo");
  EXPECT_STREQ(StrExtensionPart("C:\\d.e\\x.QpO", &length), "QpO");
  EXPECT_EQ(length, 3u);
  EXPECT_STREQ(StrExtensionPart("x.qpo", &length), "x.qpo");  // no directory part
  EXPECT_EQ(length, 0u);
  // The dot belongs to the directory, so it starts no extension. The whole text comes back with
  // length 0, which means callers must test the length, not the pointer.
  EXPECT_STREQ(StrExtensionPart("d.e\\noext", &length), "d.e\\noext");
  EXPECT_EQ(length, 0u);
}

TEST(TextChecks, QualityFilePaths) {
  struct Case {
    const char *text;
    BOOL ok;
  };
  // A directory part ending in a backslash is required, so the drive in "C:set.qpo" is not enough.
  // The extension must match as a whole in any letter case, which rules out both "qp" and "qpox".
  const Case cases[] = {
      {"C:\\q\\set.qpo", 1}, {"C:\\q\\set.QPO", 1}, {"q\\set.Qpo", 1},  {"set.qpo", 0},
      {"C:\\q\\s*t.qpo", 0}, {"C:\\q\\set.qp", 0},  {"C:\\q\\set.qpox", 0}, {"C:\\q\\", 0},
      {"C:set.qpo", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(StrIsQpoPath(c.text), c.ok) << c.text;
}

class TextChecksDbcsTest : public MachineTest {};

TEST_F(TextChecksDbcsTest, TrailBytesAreNotSeparators) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  // 0x83 0x5C is one character whose trail byte is a backslash; 0x83 0x7C
  // one whose trail byte is "|".
  EXPECT_TRUE(StrIsFileName("\x83\x5C" "a.qpo", FALSE));
  EXPECT_TRUE(StrIsFileName("\x83\x7C", FALSE));
  // The literal is split because a hex escape swallows every hex digit after it: unsplit, the "a"
  // would join \x5C.
  EXPECT_STREQ(StrFileNamePart("d\\\x83\x5C" "a.qpo"), "\x83\x5C" "a.qpo");
  EXPECT_FALSE(StrHasChar("\x83\x5C", '\\'));
  // A real backslash after the two-byte character must still be found.
  EXPECT_TRUE(StrHasChar("\x83\x5C\\", '\\'));
  EXPECT_TRUE(StrIsQpoPath("d\\\x83\x5C" ".qpo"));
}

}  // namespace
}  // namespace vorntest
