// The data-file reader: byte classes, statements, values, FileVersion and
// the text conversions.
#include <cstring>
#include <string>
#include <vector>

#include "md_fixture.h"
#include "model/md_reader.h"
#include "model/md_text.h"
#include "model/md_value.h"
#include "plat/files.h"
#include "plat/handles.h"

namespace {

struct Read {
  int code;
  std::string keyword, option, second, value;
  bool operator==(const Read &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Read &r) {
  return os << "{" << r.code << " [" << r.keyword << "] [" << r.option << "] [" << r.second << "] [" << r.value
            << "]}";
}

// Every read up to the end of the text (the final end-of-file read excluded).
std::vector<Read> ReadAll(const std::string &text) {
  std::vector<Read> out;
  MdSource *source = MdSourceFromMemory(text.data(), uint32_t(text.size()));
  StatementReader *reader = MdReaderCreate();
  for (int guard = 0; guard < 100; ++guard) {
    int code = MdReadStatement(reader, source);
    if (code == MD_READ_EOF) break;
    out.push_back({code, reader->keyword.bytes, reader->option.bytes, reader->second.bytes, reader->value.bytes});
  }
  MdReaderFree(reader);
  MdSourceClose(source);
  return out;
}

class ReaderTest : public vorntest::MachineTest {};

// The first statement of a text held in memory that ends with it (a read
// past its end is an error under the address checker).
Read FirstRead(const std::string &text) {
  const std::vector<char> bytes(text.begin(), text.end());
  MdSource *source = MdSourceFromMemory(bytes.data(), uint32_t(bytes.size()));
  StatementReader *reader = MdReaderCreate();
  const int code = MdReadStatement(reader, source);
  Read read{code, reader->keyword.bytes, reader->option.bytes, reader->second.bytes, reader->value.bytes};
  MdReaderFree(reader);
  MdSourceClose(source);
  return read;
}

// Keyword and option words end at the first byte outside their class,
// found sixteen bytes at a time where the source holds that many: after
// words of lengths around those blocks, each of the 256 bytes ends the word
// or joins it as its class says, also where the word ends the source.
TEST(ReaderClasses, WordsEndAtTheFirstByteOutsideTheirClass) {
  for (size_t n : {size_t(1), size_t(2), size_t(15), size_t(16), size_t(17), size_t(31), size_t(32), size_t(33),
                   size_t(47)}) {
    std::string keyword, option;
    for (size_t i = 0; i < n; ++i) {
      keyword += "aZ0/@_z`9"[i % 9];
      option += "a!~\"{}0@="[i % 9];
    }
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, char(b));
      const std::string keywordRead = keyword + (MdIsClass(uint8_t(b), MD_CC_KEYWORD) ? byte : "");
      const std::string optionRead = option + (MdIsClass(uint8_t(b), MD_CC_OPTION) ? byte : "");
      EXPECT_EQ(FirstRead("*" + keyword + byte + " opt: v\n").keyword, keywordRead) << n << " then " << b;
      EXPECT_EQ(FirstRead("*" + keyword + byte).keyword, keywordRead) << n << " then " << b;
      EXPECT_EQ(FirstRead("*K " + option + byte + " second: v\n").option, optionRead) << n << " then " << b;
      EXPECT_EQ(FirstRead("*K " + option + byte).option, optionRead) << n << " then " << b;
    }
  }
}

TEST(ReaderClasses, TableHoldsExactlyTheGivenValues) {
  struct Range {
    int from, to;
    uint8_t value;
  };
  const Range ranges[] = {{0x3A, 0x3A, 0x01}, {0x2F, 0x2F, 0x0B}, {0x21, 0x21, 0x0C}, {0x2B, 0x2B, 0x0C},
                          {0x2D, 0x2D, 0x0C}, {0x7E, 0x7E, 0x0C}, {0x22, 0x2A, 0x0D}, {0x2C, 0x2C, 0x0D},
                          {0x2E, 0x2E, 0x0D}, {0x3B, 0x3F, 0x0D}, {0x7B, 0x7D, 0x0D}, {0x40, 0x40, 0x0E},
                          {0x47, 0x60, 0x0E}, {0x67, 0x7A, 0x0E}, {0x09, 0x09, 0x19}, {0x20, 0x20, 0x19},
                          {0x0A, 0x0A, 0x21}, {0x0D, 0x0D, 0x21}, {0x41, 0x46, 0x4E}, {0x61, 0x66, 0x4E},
                          {0x30, 0x39, 0x8E}};
  uint8_t expected[256] = {};
  for (const Range &r : ranges)
    for (int b = r.from; b <= r.to; ++b) expected[b] = r.value;
  for (int b = 0; b < 256; ++b) EXPECT_EQ(MdCharClass[b], expected[b]) << "byte " << b;
}

TEST_F(ReaderTest, SplitsStatements) {
  struct Case {
    const char *text;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"*OpenUI *QMD_A: PickOne\n", {{0, "OpenUI", "*QMD_A", "", "PickOne"}}},
      {"*PageValue A4 V1: \"1 2\"\n", {{0, "PageValue", "A4", "V1", "\"1 2\""}}},
      {"*Key:value\r\n", {{0, "Key", "", "", "value"}}},
      // A line that does not begin with "*" is ignored as a whole.
      {" *Key: 1\n\t*Key: 2\nx *Key: 3\n*Key: 4\n", {{0, "Key", "", "", "4"}}},
      {"*% comment *Key: 1\n*Key: 2\n", {{0, "Key", "", "", "2"}}},
      // "*" followed by a blank: a syntax error for that line only.
      {"* Key: 1\n*Key: 2\n", {{3, "", "", "", ""}, {0, "Key", "", "", "2"}}},
      {"*CloseUI\n", {{0, "CloseUI", "", "", ""}}},
      {"*CloseUI  \n*Key: 2\n", {{3, "CloseUI", "", "", ""}, {0, "Key", "", "", "2"}}},
      {"*Key a b c: 1\n", {{3, "Key", "a", "b", ""}}},
      {"*Key: \"two\nlines\"\n", {{0, "Key", "", "", "\"two\nlines\""}}},
      {"*Key: (a \"b\" c)\n", {{0, "Key", "", "", "(a \"b\" c)"}}},
      {"*Key: {a\n(b)\n}\n", {{0, "Key", "", "", "{a\n(b)\n}"}}},
      {"*Key: \"a(\"\n*Key: 2\n", {{3, "Key", "", "", "\"a("}, {0, "Key", "", "", "2"}}},
      {"*Key: (a{)\n", {{3, "Key", "", "", "(a{"}}},
      {"*Key: a)\n", {{3, "Key", "", "", "a)"}}},
      {"*Key: a}\n", {{3, "Key", "", "", "a}"}}},
      // "%" and a quote inside quotes keep the quotes open.
      {"*Key: \"a%\"b\"\n", {{0, "Key", "", "", "\"a%\"b\""}}},
      {"*Key: a%b\n", {{0, "Key", "", "", "a%b"}}},
  };
  for (const Case &c : cases) EXPECT_EQ(ReadAll(c.text), c.reads) << c.text;
}

TEST_F(ReaderTest, UnclosedQuoteSwallowsTheRestAndCompilationStillSucceeds) {
  mdtest::Compiled done("*FileVersion: 1\n*CommandString 1: \"open\n*CommandString 2: \"x\"\n");
  ASSERT_NE(done.state, nullptr);
  EXPECT_EQ(done->commandStrings, nullptr);
  EXPECT_EQ(std::u16string(done->header->fileVersion), u"1");
}

TEST_F(ReaderTest, StatementCutOffByTheEndIsDropped) {
  EXPECT_TRUE(ReadAll("*Key: 1").empty());
  mdtest::Compiled done("*CommandString 1: \"a\"\n*CommandString 2: \"b\"");
  ASSERT_NE(done.state, nullptr);
  ASSERT_NE(done->commandStrings, nullptr);
  EXPECT_EQ(done->commandStrings->next, nullptr);
}

TEST_F(ReaderTest, DoubleByteTrailBytesAreNoDelimiters) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  // Trail bytes 0x22 (quote), 0x7B (brace) and 0x25 (percent) after the lead
  // byte 0x81.
  const std::string text = "*Key: \"\x81\x22\" \x81\x7B \"\x81\x25\"\n*Next: 1\n";
  std::vector<Read> reads = ReadAll(text);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].value, "\"\x81\x22\" \x81\x7B \"\x81\x25\"");
  EXPECT_EQ(reads[1].keyword, "Next");
}

// A value's plain bytes are taken as runs: every byte that changes the
// reader's state (brackets, quotes, the quoted escape, line ends and
// double-byte lead bytes) is still seen wherever it stands in a long run.
TEST_F(ReaderTest, StateBytesAreSeenAnywhereInALongValue) {
  struct Case {
    unsigned codePage;
    const char *piece;  // stands in the value as it is
  };
  const Case cases[] = {
      {1252, "(x)"},          {1252, "{x}"},          {1252, "\"x\ny\""},    {1252, "\"x\r\ny\""},
      {1252, "\"%\"\""},     {1252, "\xE9\x81\xFF"}, {932, "\x81\"\x81\x7B"}, {932, "(\xE9z)"},
  };
  for (const Case &c : cases) {
    SetMachine([&](plat::MachineProfile &p) { p.ansiCodePage = c.codePage; });
    for (size_t at = 0; at <= 40; ++at) {
      const std::string value = std::string(at, 'a') + c.piece + std::string(40 - at, 'b');
      std::vector<Read> reads = ReadAll("*Key: " + value + "\n*Next: 1\n");
      ASSERT_EQ(reads.size(), 2u) << c.codePage << " " << c.piece << " at " << at;
      EXPECT_EQ(reads[0].code, MD_READ_OK);
      EXPECT_EQ(reads[0].value, value) << c.codePage << " at " << at;
      EXPECT_EQ(reads[1].keyword, "Next");
    }
  }
  // A line end stops the value wherever it stands.
  for (size_t at = 0; at <= 40; ++at)
    for (const char *end : {"\n", "\r"}) {
      std::vector<Read> reads = ReadAll("*Key: " + std::string(at, 'a') + end + "*Next: 1\n");
      ASSERT_EQ(reads.size(), 2u) << at;
      EXPECT_EQ(reads[0].value, std::string(at, 'a'));
      EXPECT_EQ(reads[1].keyword, "Next");
    }
}

TEST_F(ReaderTest, DroppedStatementsAreLoggedWithTheirLines) {
  MdLogClear();
  mdtest::Compiled done("*FileVersion: 1\n\n* bad\n*Unknown: 2\n*Key a b c: 1\n");
  ASSERT_NE(done.state, nullptr);
  EXPECT_EQ(done->dropped, 3u);
  std::vector<std::string> lines = MdLogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("line 3:"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("line 4:"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("line 5:"), std::string::npos) << lines[2];
}

TEST_F(ReaderTest, TokenBuffersGrowInSteps) {
  std::string big(5000, 'x');
  std::vector<Read> reads = ReadAll("*Key: " + big + "\n");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].value, big);
}

// ---- value readers ----

struct ValueText {
  MdTokenBuffer buffer{};
  explicit ValueText(const std::string &text) {
    MdTokenInit(&buffer);
    while (buffer.capacity < text.size()) MdTokenGrow(&buffer);
    std::memcpy(buffer.bytes, text.data(), text.size());
    buffer.bytes[text.size()] = 0;
    buffer.length = 0;
  }
  ~ValueText() { MdTokenFree(&buffer); }
};

TEST(ValueReaders, WordsNumbersAndQuotedTexts) {
  ValueText v("  *IDList{ a b}  -12x \"q<1B>%>\n\"z");
  uint8_t end = 0;
  EXPECT_STREQ(MdNextWord(&v.buffer, &end), "IDList");
  EXPECT_EQ(end, '{');
  EXPECT_STREQ(MdNextWord(&v.buffer, &end), "a");
  EXPECT_STREQ(MdNextWord(&v.buffer, &end), "b");
  EXPECT_EQ(end, '}');
  EXPECT_EQ(MdNextInt(&v.buffer, &end), -12);
  EXPECT_EQ(end, 'x');
  char *text = MdUnquote(&v.buffer, &end);
  EXPECT_EQ(std::string(text), std::string("q\x1B>"));
  EXPECT_EQ(end, 'z');
  EXPECT_EQ(MdNextWord(&v.buffer, &end), std::string("z"));
  EXPECT_EQ(MdNextWord(&v.buffer, &end), nullptr);
  EXPECT_EQ(end, 0);
}

TEST(ValueReaders, WordAtTheEndLeavesTheCursorOnTheTerminator) {
  ValueText v("last");
  uint8_t end = 1;
  EXPECT_STREQ(MdNextWord(&v.buffer, &end), "last");
  EXPECT_EQ(end, 0);
  EXPECT_EQ(v.buffer.length, 4u);
  EXPECT_EQ(MdNextWord(&v.buffer, &end), nullptr);
}

TEST(ValueReaders, NumbersWrapInsteadOfOverflowing) {
  EXPECT_EQ(MdParseInt("2147483647", nullptr), 2147483647);
  EXPECT_EQ(MdParseInt("2147483648", nullptr), INT32_MIN);
  EXPECT_EQ(MdParseInt("4294967297", nullptr), 1);
  EXPECT_EQ(MdParseInt("-2147483648", nullptr), INT32_MIN);
  EXPECT_EQ(MdParseInt("99999999999999999999999", nullptr), int32_t(0xF67FFFFFu));
  EXPECT_EQ(MdParseNumberLoose("Judge12=Name"), 12);
  EXPECT_EQ(MdParseNumberLoose("a1b-2"), -12);
  EXPECT_EQ(MdParseNumberLoose("x 5"), 0);
  EXPECT_EQ(MdParseNumberLoose("4294967296"), 0);
  EXPECT_TRUE(MdIsAllDigits(""));
  EXPECT_TRUE(MdIsAllDigits("0123"));
  EXPECT_FALSE(MdIsAllDigits("12a"));
}

TEST(ValueReaders, QuotedTextWithoutQuoteIsEmpty) {
  ValueText v("no quotes");
  uint8_t end = 1;
  EXPECT_EQ(MdQuotedCopy(&v.buffer, &end), nullptr);
  EXPECT_EQ(end, 0);
}

// ---- FileVersion and conversions ----

void WriteFile(const char16_t *path, const std::string &bytes) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr));
  CloseHandle(f);
}

TEST_F(ReaderTest, FileVersionIsReadOnItsOwnAndCut) {
  ASSERT_TRUE(plat::EnsureStandardDirectories());
  const char16_t *path = u"C:\\Windows\\Temp\\VERSION.DAT";
  WriteFile(path, "*% model\n*OpenUI *QMD_A: PickOne\n*FileVersion: \"7.66 and more text\"\n*FileVersion: 2\n");
  char16_t version[15] = {};
  EXPECT_EQ(MdReadFileVersion(path, version), 1);
  EXPECT_EQ(std::u16string(version), u"\"7.66 and more");

  char16_t untouched[15] = {u'x', 0};
  EXPECT_EQ(MdReadFileVersion(u"C:\\Windows\\Temp\\MISSING.DAT", untouched), 1);
  EXPECT_EQ(std::u16string(untouched), u"x");
  WriteFile(u"C:\\Windows\\Temp\\EMPTY.DAT", "");
  EXPECT_EQ(MdReadFileVersion(u"C:\\Windows\\Temp\\EMPTY.DAT", untouched), 1);
  EXPECT_EQ(std::u16string(untouched), u"x");
}

// The version is looked for in the head of the file first: wherever the
// statement stands, near or across the head's end or far beyond it, the
// answer is that of the whole file.
TEST_F(ReaderTest, FileVersionIsFoundWhereverItStands) {
  ASSERT_TRUE(plat::EnsureStandardDirectories());
  const char16_t *path = u"C:\\Windows\\Temp\\VERSION.DAT";
  const std::string statement = "*FileVersion: \"3.21\"\n";
  for (size_t before : {size_t(0), size_t(4000), size_t(4070), size_t(4090), size_t(4096), size_t(20000)}) {
    // Comment lines of 50 bytes, then one to reach exactly `before` bytes.
    std::string bytes;
    while (bytes.size() + 50 <= before) bytes += "*% " + std::string(46, 'c') + "\n";
    if (bytes.size() < before) bytes += "*%" + std::string(before - bytes.size() - 3, 'd') + "\n";
    bytes += statement + "*OpenUI *QMD_A: PickOne\n" + std::string(6000, ' ') + "\n";
    WriteFile(path, bytes);
    char16_t version[15] = {};
    EXPECT_EQ(MdReadFileVersion(path, version), 1);
    EXPECT_EQ(std::u16string(version), u"\"3.21\"") << "after " << before << " bytes";
  }
  // A value whose quote runs past the head is read as the whole file reads it.
  for (size_t at : {size_t(4000), size_t(4060), size_t(4085)}) {
    std::string bytes = "*% " + std::string(at - 4, 'c') + "\n*FileVersion: \"long\n" + std::string(100, 'x') + "\"\n";
    WriteFile(path, bytes);
    char16_t version[15] = {}, whole[15] = {};
    MdReadFileVersion(path, version);
    StatementReader *reader = MdReaderCreate();
    MdSource *source = MdSourceOpen(path);
    ASSERT_NE(source, nullptr);
    while (MdReadStatement(reader, source) == MD_READ_OK)
      if (std::strcmp(reader->keyword.bytes, "FileVersion") == 0) {
        StrAnsiToWide(whole, reader->value.bytes, 15);
        break;
      }
    MdSourceClose(source);
    MdReaderFree(reader);
    EXPECT_NE(whole[0], 0);
    EXPECT_EQ(std::u16string(version), std::u16string(whole)) << "at " << at;
  }
}

TEST_F(ReaderTest, MissingOrEmptyDataFileCompilesToNothing) {
  ASSERT_TRUE(plat::EnsureStandardDirectories());
  EXPECT_EQ(MdCompileFile(u"C:\\Windows\\Temp\\MISSING.DAT"), nullptr);
  WriteFile(u"C:\\Windows\\Temp\\EMPTY.DAT", "");
  EXPECT_EQ(MdCompileFile(u"C:\\Windows\\Temp\\EMPTY.DAT"), nullptr);
}

TEST_F(ReaderTest, TextConversions) {
  char16_t wide[4];
  StrAnsiToWide(wide, "abcdef", 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  char16_t whole[8];
  StrAnsiToWide(whole, "abc", 0);
  EXPECT_EQ(std::u16string(whole), u"abc");

  char ansi[4];
  std::memset(ansi, 'z', sizeof ansi);
  StrWideToAnsi(ansi, u"abcd", 4);
  EXPECT_EQ(std::string(ansi, 4), "abcd");  // no room left for a terminator
  char ansi2[8];
  std::memset(ansi2, 'z', sizeof ansi2);
  StrWideToAnsi(ansi2, u"ab", 8);
  EXPECT_EQ(std::string(ansi2, 8), std::string("ab\0\0\0\0\0\0", 8));

  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  char16_t kana[4];
  StrAnsiToWide(kana, "\x83\x41", 4);  // katakana A in Shift-JIS
  EXPECT_EQ(kana[0], u'\u30A2');
  EXPECT_EQ(kana[1], 0);
}

}  // namespace
