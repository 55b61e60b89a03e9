/*
 * Exercises the INI text functions on two levels: on strings in memory, then on files of the
 * simulated machine. Lookups take a section body and a caller-held offset, which each call moves
 * on so that keys read in file order need no search from the start. The appenders build a section
 * in a growing buffer by the same offset method. The file tests check the results through the
 * host's own file system, independently of the code under test, and cover replacing a section,
 * creating a file and a write that fails midway.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/wstr.h"
#include "storage/ini_text.h"

namespace {

// Binary mode keeps the CR LF pairs, so comparisons are exact to the byte.
std::string Read(const std::string &hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

WString Get(const char16_t *key, const char *body, uint32_t *offset, uint16_t capacity = 64) {
  WCHAR out[300] = {};
  IniTextGetString(key, u"<none>", out, capacity, body, offset);
  return out;
}

// Alpha also appears under [Q] with another value, so a lookup running past the end of [P] would
// be caught.
const char *kSection =
    "[P]\r\n"
    "Alpha=1\r\n"
    "Beta=two\r\n"
    "Gamma=\r\n"
    "Delta=4\r\n"
    "[Q]\r\n"
    "Alpha=other\r\n";

}  // namespace

TEST(IniText, InOrderReadsWalkForwardAndOutOfOrderWrapsOnce) {
  const char *body = kSection + 5;  // after "[P]\r\n"
  uint32_t offset = 0;
  EXPECT_EQ(Get(u"alpha", body, &offset), u"1");
  // "Alpha=1" is 7 bytes and CR LF adds 2, so the next line starts at 9.
  EXPECT_EQ(offset, 9u);  // start of "Beta=" line
  EXPECT_EQ(Get(u"Beta", body, &offset), u"two");
  EXPECT_EQ(Get(u"Gamma", body, &offset), u"");
  EXPECT_EQ(Get(u"Delta", body, &offset), u"4");
  uint32_t atEnd = offset;
  EXPECT_EQ(std::string(body + atEnd, 3), "[Q]");
  // The last key, then the first: one wrap.
  EXPECT_EQ(Get(u"Alpha", body, &offset), u"1");
  // A key absent from the section: from the middle the offset stays, from
  // the end of the section it returns to 0. Keys of the next section are
  // never seen.
  uint32_t mid = 9;
  EXPECT_EQ(Get(u"Missing", body, &mid), u"<none>");
  EXPECT_EQ(mid, 9u);
  uint32_t end = atEnd;
  EXPECT_EQ(Get(u"Missing", body, &end), u"<none>");
  EXPECT_EQ(end, 0u);
}

TEST(IniText, KeyMatchingIsExactUpToTheEqualsSign) {
  // Only the last line answers to "Name". A blank on either side of the key makes it a different
  // key, and a longer or shorter name does not match, but letter case is ignored.
  const char *body = "NameX=1\r\n Name=2\r\nName =3\r\nname=4\r\n";
  struct Case {
    const char16_t *key;
    const char16_t *expect;
  } cases[] = {{u"Name", u"4"}, {u"NameX", u"1"}, {u"Nam", u"<none>"}, {u"NAMEX", u"1"}};
  for (const Case &c : cases) {
    uint32_t offset = 0;
    EXPECT_EQ(Get(c.key, body, &offset), c.expect) << plat::WideToUtf8(c.key);
  }
}

TEST(IniText, ValueIsCutToCapacityAndDefaultWhenNoText) {
  uint32_t offset = 0;
  // The capacity includes the terminator, so 3 leaves room for two characters of "two".
  EXPECT_EQ(Get(u"Beta", kSection + 5, &offset, 3), u"tw");
  // Starts away from 0 to show that a null body resets the offset.
  offset = 7;
  EXPECT_EQ(Get(u"Beta", nullptr, &offset), u"<none>");
  EXPECT_EQ(offset, 0u);
}

TEST(IniText, IntegersWithSignBlanksAndGarbage) {
  // Leading blanks are skipped and reading stops at the first non-digit, so "17x" is 17 and "abc"
  // is 0. An empty value and a missing key both give the default 99. 4294967295 wraps to -1 in 32
  // bits.
  const char *body = "A= -42\r\nB=17x\r\nC=\r\nD=abc\r\nE=4294967295\r\n";
  struct Case {
    const char16_t *key;
    int32_t expect;
  } cases[] = {{u"A", -42}, {u"B", 17}, {u"C", 99}, {u"D", 0}, {u"E", -1}, {u"F", 99}};
  for (const Case &c : cases) {
    uint32_t offset = 0;
    EXPECT_EQ(IniTextGetInt(c.key, 99, body, &offset), c.expect) << plat::WideToUtf8(c.key);
  }
}

TEST(IniText, SectionLookupMatchesWholeNames) {
  const char *text = "[abc]\r\nx=1\r\n[ab]\r\nx=2\r\n";
  const char *body = IniTextFindSection(u"AB", text);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(std::string(body, 3), "x=2");
  EXPECT_EQ(IniTextFindSection(u"a", text), nullptr);

  uint32_t span = 0;
  // Unlike the lookup above, this one points at the header line. The span covers header and body:
  // "[abc]" with CR LF is 7 bytes, "x=1" with CR LF is 5, together 12.
  const char *at = IniTextFindSectionSpan("abc", text, uint32_t(std::strlen(text)), &span);
  ASSERT_EQ(at, text);
  EXPECT_EQ(span, 12u);
}

TEST(IniText, NextLineNeverStepsPastTheEnd) {
  const char *text = "abc";
  // Purely an output, set to the number of bytes stepped over: 3 for the unterminated line, then 0
  // once at the end.
  uint32_t n = 99;
  const char *p = TextNextLine(text, &n);
  EXPECT_EQ(p, text + 3);
  EXPECT_EQ(n, 3u);
  p = TextNextLine(p, &n);
  EXPECT_EQ(p, text + 3);
  EXPECT_EQ(n, 0u);
}

TEST(IniText, AppendersGrowPastThirtyTwoKilobytes) {
  IniSectionBuffer buffer;
  uint32_t offset = 0;
  ASSERT_EQ(IniTextAppendSection(&offset, u"Printer", &buffer), 1);
  for (int i = 0; i < 3000; ++i) {
    WString key = plat::W("Key" + std::to_string(i));
    ASSERT_EQ(IniTextAppendKey(&offset, key.c_str(), u"some value text", &buffer), 1);
  }
  // The shortest line is 22 bytes, so 3000 keys take at least 66000 and the buffer has to grow on
  // the way.
  EXPECT_GT(offset, 32768u);
  EXPECT_EQ(std::string(buffer.data, 11), "[Printer]\r\n");
  EXPECT_EQ(IniTextAppendKey(&offset, u"", u"x", &buffer), 1);  // empty key: nothing written
  EXPECT_EQ(buffer.data[offset], 0);
  uint32_t before = offset;
  IniTextAppendKey(&offset, u"Empty", u"", &buffer);
  EXPECT_EQ(std::string(buffer.data + before), "Empty=\r\n");
  // A null key is an error, while the empty key above is accepted and skipped.
  EXPECT_EQ(IniTextAppendKey(&offset, nullptr, u"x", &buffer), 0);

  // Every key reads back in order.
  uint32_t cursor = 0;
  // Skips the 11 bytes of "[Printer]" and its CR LF, because lookups expect the body only.
  const char *body = buffer.data + 11;
  for (int i = 0; i < 3000; i += 250) {
    WString key = plat::W("Key" + std::to_string(i));
    EXPECT_EQ(Get(key.c_str(), body, &cursor), u"some value text");
  }
  // The buffer's memory belongs to the caller and has to be released explicitly.
  IniSectionBufferFree(&buffer);
}

class IniTextFileTest : public vorntest::MachineTest {};

TEST_F(IniTextFileTest, SectionMovesToTheFrontAndOthersKeepTheirText) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(u"C:\\_vorn\\KT5AE170.ini", host));
  {
    std::ofstream out(host, std::ios::binary);
    out << "[A]\r\na=1\r\n[P]\r\nold=1\r\nold2=2\r\n[B]\r\nb=2\r\n";
  }
  // The replacement text carries its own header line; the section name passed beside it tells the
  // writer which old section to drop.
  const char *fresh = "[P]\r\nnew=1\r\n";
  ASSERT_TRUE(IniTextWriteFile(nullptr, u"C:\\_vorn\\KT5AE170.ini", u"P", fresh, uint32_t(std::strlen(fresh))));
  EXPECT_EQ(Read(host), "[P]\r\nnew=1\r\n[A]\r\na=1\r\n[B]\r\nb=2\r\n");

  // The whole file loads back with its terminator.
  char *text = IniTextLoadFile(u"C:\\_vorn\\kt5ae170.INI", FALSE);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), Read(host));
  // The loaded text is owned by the caller and goes back through the library's own release
  // function.
  IniTextFree(text);
  // Files under 64 KB are skipped when only large files are wanted.
  EXPECT_EQ(IniTextLoadFile(u"C:\\_vorn\\KT5AE170.ini", TRUE), nullptr);
  // Relative paths are refused.
  EXPECT_EQ(IniTextLoadFile(u"KT5AE170.ini", FALSE), nullptr);
}

TEST_F(IniTextFileTest, WritingAMissingFileCreatesItWithTheSectionOnly) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const char *fresh = "[P]\r\nk=v\r\n";
  ASSERT_TRUE(IniTextWriteFile(nullptr, u"C:\\_vorn\\new.ini", u"P", fresh, uint32_t(std::strlen(fresh))));
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(u"C:\\_vorn\\new.ini", host));
  EXPECT_EQ(Read(host), fresh);
}

TEST_F(IniTextFileTest, LoadingAMissingFileDoesNotCreateIt) {
  EXPECT_EQ(IniTextLoadFile(u"C:\\_vorn\\absent.ini", FALSE), nullptr);
  std::string host;
  plat::ToHostPath(u"C:\\_vorn\\absent.ini", host);
  EXPECT_FALSE(std::filesystem::exists(host));
}

TEST_F(IniTextFileTest, AFailedWriteLeavesTheOldFileWhole) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(u"C:\\_vorn\\KT5AE170.ini", host));
  const std::string original = "[A]\r\na=1\r\n[P]\r\nold=1\r\n";
  {
    std::ofstream out(host, std::ios::binary);
    out << original;
  }
  // The writer may write files of at most 16 bytes: the new text cannot be
  // written whole.
  int rc = vorntest::RunInChild([] {
    // By default the signal for exceeding the file size limit ends the process. Ignored, it lets
    // the write fail with an error that the writer has to handle.
    signal(SIGXFSZ, SIG_IGN);
    // The new text would be 12 bytes for [P] plus 10 for [A], 22 in all and so over 16. The limit
    // is set in the child because it applies to a whole process, and a lowered hard limit cannot
    // normally be raised again.
    struct rlimit limit = {16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    const char *fresh = "[P]\r\nnew=1\r\n";
    return IniTextWriteFile(nullptr, u"C:\\_vorn\\KT5AE170.ini", u"P", fresh, uint32_t(std::strlen(fresh))) ? 1 : 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Read(host), original);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host.substr(0, host.rfind('/'))),
                          std::filesystem::directory_iterator{}),
            1);  // and no temporary file is left
}
