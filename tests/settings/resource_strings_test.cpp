// The language resource library of a context, plain strings, fixed-point
// number text, the decimal comma and the bitmap-file test.
#include <cstdint>
#include <string>

#include "core_context_fixture.h"
#include "plat/modules.h"
#include "resource_library_fixture.h"
#include "settings/resource_strings.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kLanguageId = 169;  // qdmLanguageID
constexpr WORD kFrench = 6;

class ResourceStringsTest : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Set(kLanguageId, 1);  // us
  }
  std::u16string Get(DWORD id, DWORD capacity = 260, BOOL append = TRUE) {
    std::u16string buffer(capacity, u'#');
    ResGetString(context, id, buffer.data(), capacity, append);
    return std::u16string(buffer.c_str());
  }
  std::u16string Fixed(DWORD scale, LONG value) {
    WCHAR text[kFixedPointChars];
    FormatFixedPoint(text, scale, value, context);
    return text;
  }
};

TEST_F(ResourceStringsTest, WithoutTheLibraryEveryStringIsEmptyAndALaterLoadSucceeds) {
  // The driver ships the library of language "us"; without it, and with
  // only a library under another name, nothing loads.
  ASSERT_TRUE(DeleteFileW(vorntest::kModelStringLibrary));
  ASSERT_TRUE(restest::InstallResourceLibrary(context, u"64"));
  EXPECT_EQ(ResLoadDll(context), nullptr);
  EXPECT_EQ(Get(2026), u"");
  EXPECT_EQ(Get(29), u"");  // nothing appended either
  char16_t keep[] = u"keep";
  EXPECT_EQ(ResGetString(context, 2026, keep, 0, TRUE), 0);
  EXPECT_EQ(std::u16string(keep), u"keep");  // a zero capacity is left alone

  // The failed load is tried again.
  ASSERT_TRUE(restest::InstallResourceLibrary(context, u"us"));
  HMODULE library = ResLoadDll(context);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(ResLoadDll(context), library);
  EXPECT_EQ(context->resourceLibrary, library);
  EXPECT_EQ(Get(2026), u"Portrait");
  EXPECT_EQ(ResGetString(context, 2026, std::u16string(260, u' ').data(), 260, FALSE), 8);
  EXPECT_EQ(Get(2026, 5), u"Port");
  EXPECT_EQ(Get(99999), u"");  // no such string
}

TEST_F(ResourceStringsTest, APassRemembersAMissingLibraryPerLanguage) {
  ResFreeDlls(context);
  ASSERT_TRUE(DeleteFileW(vorntest::kModelStringLibrary));
  {
    ResourceMissMemo pass(context);
    EXPECT_EQ(ResLoadDll(context), nullptr);
    // Within the pass the library of "us" is not searched for again...
    ASSERT_TRUE(restest::InstallResourceLibrary(context, u"us"));
    EXPECT_EQ(ResLoadDll(context), nullptr);
    {
      ResourceMissMemo nested(context);
      EXPECT_EQ(Get(2026), u"");
    }
    EXPECT_EQ(ResLoadDll(context), nullptr);  // the inner pass ended, not the outer
    // ...but the library of another language is.
    ASSERT_TRUE(restest::InstallResourceLibrary(context, u"fr"));
    Set(kLanguageId, kFrench);
    EXPECT_NE(ResLoadDll(context), nullptr);
    ResFreeDlls(context);
    Set(kLanguageId, 1);
  }
  // After the pass every call tries again.
  EXPECT_NE(ResLoadDll(context), nullptr);
  EXPECT_EQ(Get(2026), u"Portrait");
  EXPECT_EQ(context->work->resourceMissDepth, 0u);
}

TEST_F(ResourceStringsTest, FreeingReleasesBothModules) {
  ASSERT_TRUE(restest::InstallResourceLibrary(context, u"us"));
  ASSERT_NE(ResLoadDll(context), nullptr);
  std::u16string path = GetResourceDllPath(context);
  context->resourceLibrary2 = LoadLibraryW(path.c_str());
  ASSERT_NE(context->resourceLibrary2, nullptr);
  ResFreeDlls(context);
  EXPECT_EQ(context->resourceLibrary, nullptr);
  EXPECT_EQ(context->resourceLibrary2, nullptr);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);  // no reference is left
  ResFreeDlls(context);                                // twice is harmless
  EXPECT_EQ(Get(2027), u"Landscape");                 // and it loads again on demand
}

TEST_F(ResourceStringsTest, StringsOutsideTheValueTextTableKeepTheirText) {
  ASSERT_TRUE(restest::InstallResourceLibrary(context, u"us"));
  for (DWORD id : {2026u, 10001u, 15001u, 13707u}) {
    EXPECT_EQ(Get(id, 1025, TRUE), Get(id, 1025, FALSE)) << id;
  }
  EXPECT_EQ(Get(15001), u"Page %d of %d");
}

TEST_F(ResourceStringsTest, FixedPointNumbers) {
  const struct {
    DWORD scale;
    LONG value;
    const char16_t *text;
  } cases[] = {
      {100, 5, u"0.05"},          {1000, 12345, u"12.345"}, {10000, 123456, u"12.3456"}, {1, 42, u"42"},
      {10, 2100, u"210.0"},       {10, 7, u"0.7"},          {0, 17, u"17"},              {100000, 123456, u"123456"},
      {100, 0, u"0.00"},          {1, INT32_MAX, u"2147483647"},
  };
  for (const auto &c : cases) EXPECT_EQ(Fixed(c.scale, c.value), c.text) << c.scale << " " << c.value;
}

TEST_F(ResourceStringsTest, NegativeNumbersShowTheirSignOnlyWhereAllowed) {
  context->work->allowNegative = 1;
  EXPECT_EQ(Fixed(10, -15), u"-1.5");
  EXPECT_EQ(Fixed(100, -5), u"-0.05");
  EXPECT_EQ(Fixed(1, INT32_MIN), u"-2147483648");
  // Elsewhere a negative number is out of range and shows as zero, never as
  // the digits of a wrapped-around value.
  context->work->allowNegative = 0;
  EXPECT_EQ(Fixed(10, -15), u"0.0");
  EXPECT_EQ(Fixed(1, -3), u"0");
}

TEST_F(ResourceStringsTest, CommaLanguagesWriteADecimalComma) {
  Set(kLanguageId, kFrench);
  EXPECT_EQ(Fixed(1000, 12345), u"12,345");
  context->work->allowNegative = 1;
  EXPECT_EQ(Fixed(10, -15), u"-1,5");
  Set(kLanguageId, 1);  // us
  EXPECT_EQ(Fixed(1000, 12345), u"12.345");
}

TEST(DecimalPointToCommaTest, FromTheEndBackToTheLastParenthesis) {
  const struct {
    const char16_t *in, *out;
  } cases[] = {
      {u"No.5(420.0 x 594.0mm)", u"No.5(420,0 x 594,0mm)"},
      {u"a.b(1.5)(2.5)", u"a.b(1.5)(2,5)"},
      {u"1.5 x 2.5", u"1,5 x 2,5"},
      {u"1.5(", u"1.5("},
      {u"", u""},
  };
  for (const auto &c : cases) {
    std::u16string text = c.in;
    DecimalPointToComma(text.data());
    EXPECT_EQ(text, c.out);
  }
  DecimalPointToComma(nullptr);
}

TEST(AnsiCutLengthTest, CutsBeforeTheCapacityWithoutSplittingACharacter) {
  const struct {
    const char *text;
    int capacity, bytes;
  } cases[] = {
      {"abcdef", 4, 3},             {"abc", 4, 3},   {"abc", 1, 0}, {"abc", 0, 0},
      {"a\x82\xA0" "b", 3, 1},      // the double-byte character would reach the last byte
      {"a\x82\xA0" "b", 4, 3},      {"\xE0\x40\xFC\x40", 4, 2}, {"\xA0\xA1\xA2", 3, 2},  // single-byte katakana
  };
  for (const auto &c : cases)
    EXPECT_EQ(AnsiCutLength(c.text, int(std::string(c.text).size()), c.capacity), c.bytes)
        << c.text << " " << c.capacity;
}

class FileIsBmpTest : public vorntest::MachineTest {
 protected:
  std::u16string Write(const std::string &bytes) {
    std::u16string path = u"C:\\picture.bmp";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  }
  static std::string Header(BYTE infoSize) {
    std::string bytes(14, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    bytes += std::string{char(infoSize), 0, 0, 0};
    bytes += "WXYZ";
    return bytes;
  }
};

TEST_F(FileIsBmpTest, ABitmapStaysOpenBehindItsHeaderSize) {
  HANDLE file = nullptr;
  ASSERT_TRUE(FileIsBmp(Write(Header(40)).c_str(), &file));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char next[4] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, next, 4, &read, nullptr));
  EXPECT_EQ(std::string(next, read), "WXYZ");
  CloseHandle(file);
}

TEST_F(FileIsBmpTest, OtherFilesAreClosedAndRefused) {
  HANDLE file = nullptr;
  EXPECT_FALSE(FileIsBmp(Write(Header(12)).c_str(), &file));  // an older header
  EXPECT_EQ(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FileIsBmp(Write("BM short").c_str(), &file));
  EXPECT_EQ(file, INVALID_HANDLE_VALUE);
  // The refused file was closed: it can be replaced at once.
  EXPECT_TRUE(DeleteFileW(u"C:\\picture.bmp"));
  EXPECT_FALSE(FileIsBmp(u"C:\\missing.bmp", &file));
  EXPECT_EQ(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FileIsBmp(nullptr, &file));
}

}  // namespace
