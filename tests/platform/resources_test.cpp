/*
 * Tests string lookup in a text library that SetUp writes and loads afresh for each test. The file
 * deliberately mixes good lines with a comment, a CRLF ending, a repeated id, bad ids and a blank
 * line, and the load must succeed regardless. The tests then read it through LoadStringW.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/resources.h"

namespace {

constexpr char16_t kLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VORNRSus.dll";

class ResourcesTest : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(kLibrary, host));
    // The temporary stream closes at the end of this statement, before the library is loaded.
    std::ofstream(host, std::ios::binary) << "VORN-STRINGS 1\n"
                                             "# units\n"
                                             "153\tmm\n"
                                             "154\tinch\r\n"
                                             "29\tTray 1\n"
                                             "200\tLine one\\nLine two\\tand a tab \\\\ \\q\n"
                                             "201\t\xe7\x94\xa8\xe7\xb4\x99\n"
                                             "x7\tnot a line\n"
                                             "70000\ttoo big\n"
                                             "29\tTray 1 (replaced)\n"
                                             "\n";
    module_ = LoadLibraryW(kLibrary);
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override {
    // Null if SetUp stopped before the load.
    if (module_) FreeLibrary(module_);
    MachineTest::TearDown();
  }
  HMODULE module_ = nullptr;
};

TEST_F(ResourcesTest, LoadsStringsWithEscapes) {
  char16_t buf[64];
  EXPECT_EQ(LoadStringW(module_, 153, buf, 64), 2);
  EXPECT_EQ(WStringView(buf), u"mm");
  EXPECT_EQ(LoadStringW(module_, 154, buf, 64), 4);  // CRLF line ends are fine
  EXPECT_EQ(WStringView(buf), u"inch");
  // Id 29 appears twice and the later line wins; the count of 17 excludes the terminator.
  EXPECT_EQ(LoadStringW(module_, 29, buf, 64), 17);
  EXPECT_EQ(WStringView(buf), u"Tray 1 (replaced)");
  LoadStringW(module_, 200, buf, 64);
  // An unknown escape such as \q keeps its backslash.
  EXPECT_EQ(WStringView(buf), u"Line one\nLine two\tand a tab \\ \\q");
  EXPECT_EQ(LoadStringW(module_, 201, buf, 64), 2);
  EXPECT_EQ(WStringView(buf), u"\u7528\u7D19");
}

TEST_F(ResourcesTest, TruncatesToCapacityAndTerminates) {
  char16_t buf[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
  // Capacity includes the terminator: 4 leaves room for 3 characters, and buf[4] stays untouched.
  EXPECT_EQ(LoadStringW(module_, 29, buf, 4), 3);
  EXPECT_EQ(WStringView(buf), u"Tra");
  EXPECT_EQ(buf[4], u'#');
  EXPECT_EQ(LoadStringW(module_, 29, buf, 1), 0);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(ResourcesTest, AbsentStringsAreEmpty) {
  char16_t buf[8] = {u'#'};
  // 70000 & 0xFFFF is 4464: the oversized id must not be stored under its low 16 bits, nor "x7"
  // under 7.
  for (UINT id : {7u, 70000u & 0xFFFF, 12345u}) {
    buf[0] = u'#';
    EXPECT_EQ(LoadStringW(module_, id, buf, 8), 0) << id;
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  }
  EXPECT_EQ(LoadStringW(nullptr, 153, buf, 8), 0);  // the host program has none
}

TEST_F(ResourcesTest, CapacityZeroGivesAPointerToTheText) {
  LPCWSTR text = nullptr;
  // With capacity 0 the buffer argument receives a pointer to the text, and the returned length
  // delimits it.
  int n = LoadStringW(module_, 153, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(n, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(WStringView(text, n), u"mm");
}

TEST_F(ResourcesTest, DataFileLoadGivesTheSameStrings) {
  HMODULE data = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  char16_t buf[8];
  EXPECT_EQ(LoadStringW(data, 153, buf, 8), 2);
  // A data file offers no functions.
  EXPECT_EQ(GetProcAddress(data, "DllMain"), nullptr);
  FreeLibrary(data);
}

}  // namespace
