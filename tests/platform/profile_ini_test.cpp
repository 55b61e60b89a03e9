#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"

using plat::W;
using vorntest::MachineTest;

namespace {

constexpr char16_t kIni[] = u"C:\\Windows\\System32\\test.ini";
const char kIniHost[] = "/c/Windows/System32/test.ini";

// The bytes of a UTF-16 file (with its mark) holding the ASCII text.
std::string Wide(const std::string &ansi) {
  std::string out("\xFF\xFE", 2);
  for (char c : ansi) out += std::string{c, '\0'};
  return out;
}

const char kSample[] =
    "; shipped defaults\r\n"
    "[Sec]\r\n"
    "Key1 = Value1  \r\n"
    "key2=\"quoted\"\r\n"
    "Empty=\r\n"
    " Spaced Key =  x y \r\n"
    "\r\n"
    "[ Other ]\r\n"
    "A=1\r\n"
    "Hex=0x1F\r\n"
    "Neg=-5\r\n"
    "Tail=12abc\r\n"
    "Word=abc\r\n"
    "Blank=\r\n";

class ProfileIniTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
  }
  std::string HostPath(const char *rel) { return Root() + rel; }
  void PutHost(const char *rel, const std::string &bytes) {
    std::ofstream(HostPath(rel), std::ios::binary) << bytes;
  }
  std::string GetHost(const char *rel) {
    std::ifstream in(HostPath(rel), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  WString Read(const char16_t *section, const char16_t *key, const char16_t *def = u"", DWORD size = 256,
               DWORD *result = nullptr, const char16_t *file = kIni) {
    std::vector<WCHAR> buf(size + 1, u'#');
    DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, file);
    if (result) *result = n;
    return WString(buf.data(), n);
  }
  // A list as "a|b|" with the terminators shown.
  std::string List(const char16_t *section, DWORD size, DWORD *result) {
    std::vector<WCHAR> buf(size, u'#');
    *result = GetPrivateProfileStringW(section, nullptr, u"", buf.data(), size, kIni);
    std::string out;
    for (DWORD i = 0; i < size; ++i) out += buf[i] ? char(buf[i]) : '|';
    return out;
  }
  bool NoTempFiles(const std::string &dir) {
    DIR *d = opendir((Root() + dir).c_str());
    bool clean = true;
    while (dirent *e = readdir(d)) clean = clean && std::string(e->d_name).find(".tmp-") == std::string::npos;
    closedir(d);
    return clean;
  }
};

TEST_F(ProfileIniTest, ReadsWithWindowsSemantics) {
  PutHost(kIniHost, kSample);
  struct Case {
    const char16_t *section, *key, *def;
    DWORD size;
    const char16_t *value;
    DWORD result;
  } cases[] = {
      {u"Sec", u"KEY1", u"d", 256, u"Value1", 6},
      {u"SEC", u"key2", u"d", 256, u"quoted", 6},  // quotes are dropped
      {u"Sec", u"Empty", u"d", 256, u"", 0},       // present though empty: no default
      {u"Sec", u" spaced key ", u"d", 256, u"x y", 3},
      {u"Other", u"a", u"d", 256, u"1", 1},  // blanks inside the brackets do not count
      {u"Sec", u"Missing", u"dflt  ", 256, u"dflt", 4},  // the default loses trailing blanks
      {u"Nope", u"Key1", nullptr, 256, u"", 0},
      {u"Sec", u"Key1", u"d", 4, u"Val", 3},  // cut to size - 1
      {u"Sec", u"Key1", u"d", 1, u"", 0},
      {u"Sec", u"Missing", u"default", 3, u"de", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(plat::WideToUtf8(c.section) + "/" + plat::WideToUtf8(c.key));
    DWORD n = 99;
    EXPECT_EQ(Read(c.section, c.key, c.def, c.size, &n), WString(c.value));
    EXPECT_EQ(n, c.result);
  }
}

TEST_F(ProfileIniTest, ListsEndInTwoNulsAndAreCutAtSizeMinusTwo) {
  PutHost(kIniHost, kSample);
  struct Case {
    const char16_t *section;
    DWORD size;
    const char *shown;
    DWORD result;
  } cases[] = {
      {nullptr, 12, "Sec|Other||#", 10},
      {nullptr, 11, "Sec|Other||", 10},
      {nullptr, 10, "Sec|Othe||", 8},
      {nullptr, 6, "Sec|||", 4},
      {nullptr, 2, "||", 0},
      {nullptr, 1, "|", 0},
      {u"sec", 31, "Key1|key2|Empty|Spaced Key||###", 27},
      {u"Nope", 4, "||##", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    DWORD n = 99;
    EXPECT_EQ(List(c.section, c.size, &n), c.shown);
    EXPECT_EQ(n, c.result);
  }
  WCHAR names[64];
  EXPECT_EQ(GetPrivateProfileSectionNamesW(names, 64, kIni), 10u);
}

TEST_F(ProfileIniTest, Integers) {
  PutHost(kIniHost, kSample);
  struct Case {
    const char16_t *key;
    UINT value;
  } cases[] = {{u"A", 1}, {u"Hex", 31}, {u"Neg", UINT(-5)}, {u"Tail", 12}, {u"Word", 0}, {u"Blank", 77}, {u"None", 77}};
  for (const Case &c : cases)
    EXPECT_EQ(GetPrivateProfileIntW(u"Other", c.key, 77, kIni), c.value) << plat::WideToUtf8(c.key);
  EXPECT_EQ(GetPrivateProfileIntW(u"Other", u"A", 0xFFFF, u"C:\\nowhere.ini"), 0xFFFFu);
}

TEST_F(ProfileIniTest, WritesKeepOtherLinesByteForByte) {
  PutHost(kIniHost, kSample);
  ASSERT_TRUE(WritePrivateProfileStringW(u"sec", u"NEW", u"n", kIni));       // added after the last key
  ASSERT_TRUE(WritePrivateProfileStringW(u"SEC", u"key1", u"changed", kIni));  // keeps its spelling
  ASSERT_TRUE(WritePrivateProfileStringW(u"Other", u"Hex", nullptr, kIni));    // deleted
  ASSERT_TRUE(WritePrivateProfileStringW(u"Third", u"T", u"3", kIni));         // a new section at the end
  EXPECT_EQ(GetHost(kIniHost),
            "; shipped defaults\r\n"
            "[Sec]\r\n"
            "Key1=changed\r\n"
            "key2=\"quoted\"\r\n"
            "Empty=\r\n"
            " Spaced Key =  x y \r\n"
            "NEW=n\r\n"
            "\r\n"
            "[ Other ]\r\n"
            "A=1\r\n"
            "Neg=-5\r\n"
            "Tail=12abc\r\n"
            "Word=abc\r\n"
            "Blank=\r\n"
            "[Third]\r\n"
            "T=3\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u" Other", nullptr, nullptr, kIni));  // the whole section
  EXPECT_EQ(Read(u"Other", u"A", u"gone"), u"gone");
  EXPECT_EQ(Read(u"Third", u"T"), u"3");
  EXPECT_TRUE(NoTempFiles("/c/Windows/System32"));
}

TEST_F(ProfileIniTest, MissingFilesAndFolders) {
  EXPECT_EQ(Read(u"S", u"K", u"def"), u"def");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni));  // flush: no-op
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", nullptr, nullptr, kIni));     // nothing to delete
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", nullptr, kIni));
  EXPECT_EQ(GetHost(kIniHost), "<missing>");  // reads and deletes never create the file

  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"V", u"C:\\NoSuchFolder\\x.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  // A bare file name lies in the Windows directory; a new file is ANSI text.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"V", u"Rel.ini")) << GetLastError();
  EXPECT_EQ(GetHost("/c/Windows/Rel.ini"), "[S]\r\nK=V\r\n");
  EXPECT_EQ(Read(u"s", u"k", u"", 256, nullptr, u"C:\\WINDOWS\\rel.INI"), u"V");
}

TEST_F(ProfileIniTest, WholeSections) {
  PutHost(kIniHost, kSample);
  WCHAR buf[64];
  DWORD n = GetPrivateProfileSectionW(u"other", buf, 64, kIni);
  EXPECT_EQ(WString(buf, n), WString(u"A=1\0Hex=0x1F\0Neg=-5\0Tail=12abc\0Word=abc\0Blank=\0", 47));
  EXPECT_EQ(GetPrivateProfileSectionW(u"other", buf, 10, kIni), 8u);  // cut at size - 2
  EXPECT_EQ(GetPrivateProfileSectionW(u"none", buf, 10, kIni), 0u);

  ASSERT_TRUE(WritePrivateProfileSectionW(u"SEC", u"x=1\0y=2\0", kIni));
  EXPECT_EQ(GetHost(kIniHost).substr(0, 50), "; shipped defaults\r\n[Sec]\r\nx=1\r\ny=2\r\n\r\n[ Other ]\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionW(u"New", u"z=3\0", kIni));
  EXPECT_EQ(Read(u"new", u"Z"), u"3");
  ASSERT_TRUE(WritePrivateProfileSectionW(u"New", nullptr, kIni));
  EXPECT_EQ(Read(u"new", u"Z", u"-"), u"-");
}

TEST_F(ProfileIniTest, EncodingsAreKept) {
  // UTF-16 with a byte-order mark stays UTF-16.
  std::string utf16("\xFF\xFE", 2);
  for (char c : std::string("[S]\r\nK=old\r\n")) utf16 += std::string{c, '\0'};
  PutHost(kIniHost, utf16);
  EXPECT_EQ(Read(u"S", u"K"), u"old");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"\u65E5\u672C", kIni));
  std::string expect("\xFF\xFE", 2);
  for (char c : std::string("[S]\r\nK=")) expect += std::string{c, '\0'};
  expect += std::string("\xE5\x65\x2C\x67", 4);
  expect += std::string("\r\0\n\0", 4);
  EXPECT_EQ(GetHost(kIniHost), expect);

  // ANSI text goes through the machine's code page.
  PutHost(kIniHost, "[S]\r\nK=caf\xE9\r\n");
  EXPECT_EQ(Read(u"S", u"K"), u"caf\u00E9");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"J", u"\u00FC\u65E5", kIni));
  EXPECT_EQ(GetHost(kIniHost), "[S]\r\nK=caf\xE9\r\nJ=\xFC?\r\n");
}

TEST_F(ProfileIniTest, ALastLineEndingInALoneCrIsCompletedBeforeAnythingFollows) {
  // Only a line feed ends a line: a line added after a last line that ends
  // in a lone CR would otherwise join it.
  struct Case {
    const char *what;
    bool unicode;
    const char16_t *section;  // of the write
    std::string after;        // the file afterwards, as ANSI text
  } cases[] = {
      {"a new section", false, u"b", "[a]\r\nk2=-12\r\n[b]\r\nx=1\r\n"},
      {"a new key at the end", false, u"a", "[a]\r\nk2=-12\r\nx=1\r\n"},
      {"a new section, UTF-16", true, u"b", "[a]\r\nk2=-12\r\n[b]\r\nx=1\r\n"},
      {"a new key at the end, UTF-16", true, u"a", "[a]\r\nk2=-12\r\nx=1\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PutHost(kIniHost, c.unicode ? Wide("[a]\r\nk2=-12\r") : std::string("[a]\r\nk2=-12\r"));
    EXPECT_EQ(Read(u"a", u"k2"), u"-12");
    ASSERT_TRUE(WritePrivateProfileStringW(c.section, u"x", u"1", kIni));
    EXPECT_EQ(Read(c.section, u"x"), u"1");
    EXPECT_EQ(Read(u"a", u"k2"), u"-12");
    EXPECT_EQ(GetHost(kIniHost), c.unicode ? Wide(c.after) : c.after);
  }
}

// Lines a write does not touch keep their bytes whatever ends them (a line
// feed alone, CR LF, none at the end) and whatever their text, in ANSI
// files of ASCII bytes only, ANSI files with other bytes, and UTF-16 files.
TEST_F(ProfileIniTest, UntouchedLinesKeepTheirBytesWhateverEndsThem) {
  struct Case {
    const char *what;
    std::string before;
    const char16_t *key, *value;  // read from [a] before the write
    const char16_t *section;      // of the write of x=1
    std::string after;
  } cases[] = {
      {"ASCII, mixed line ends", "[a]\nk = v \r\n;c\rd\n[b]\r\nz=2", u"k", u"v", u"a",
       "[a]\nk = v \r\n;c\rd\nx=1\r\n[b]\r\nz=2"},
      {"ASCII, added after a last line without an end", "[a]\nk=v\n[b]\r\nz=2", u"k", u"v", u"b",
       "[a]\nk=v\n[b]\r\nz=2\r\nx=1\r\n"},
      {"ANSI beyond ASCII", "[a]\nk=caf\xE9\r\n;\xE9\rd\n[b]\r\nz=\xFC", u"k", u"caf\u00E9", u"a",
       "[a]\nk=caf\xE9\r\n;\xE9\rd\nx=1\r\n[b]\r\nz=\xFC"},
      {"ANSI beyond ASCII, added at the end", "[a]\r\nk=\xE9\n[b]\nz=\xFC", u"k", u"\u00E9", u"b",
       "[a]\r\nk=\xE9\n[b]\nz=\xFC\r\nx=1\r\n"},
      {"UTF-16, mixed line ends", Wide("[a]\nk=v\r\n;c\rd\n[b]\nz=2"), u"k", u"v", u"a",
       Wide("[a]\nk=v\r\n;c\rd\nx=1\r\n[b]\nz=2")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PutHost(kIniHost, c.before);
    EXPECT_EQ(Read(u"a", c.key), WString(c.value));
    ASSERT_TRUE(WritePrivateProfileStringW(c.section, u"x", u"1", kIni));
    EXPECT_EQ(GetHost(kIniHost), c.after);
    EXPECT_EQ(Read(c.section, u"x"), u"1");
    EXPECT_EQ(Read(u"a", c.key), WString(c.value));
  }
}

TEST_F(ProfileIniTest, Code932TextRoundTrips) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u30D7\u30EA\u30F3\u30BF", u"K", u"\u65E5\u672C", kIni));
  EXPECT_EQ(GetHost(kIniHost), "[\x83v\x83\x8A\x83\x93\x83^]\r\nK=\x93\xFA\x96{\r\n");
  EXPECT_EQ(Read(u"\u30D7\u30EA\u30F3\u30BF", u"k"), u"\u65E5\u672C");
}

// A write that could never be read back as written is refused, and the
// file is left as it was: nothing can add lines or keys of its own.
TEST_F(ProfileIniTest, WritesThatCannotBeReadBackAreRefused) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Code", u"1234", kIni));
  const std::string before = GetHost(kIniHost);
  struct Case {
    const char16_t *section, *key, *value;
  } refused[] = {
      {u"S", u"Code", u"1234\r\n[Admin]\r\nRights=all"},  // a value with line breaks
      {u"S", u"Code", u"12\r34"},
      {u"S", u"Code", u"12\n"},
      {u"S\n[T]", u"K", u"V"},  // a section with a line break
      {u"S]x", u"K", u"V"},      // ']' ends the header early
      {u"S", u"K\nX", u"V"},    // a key with a line break
      {u"S", u"a=b", u"V"},      // '=' ends the key early
      {u"S", u";K", u"V"},       // a comment
      {u"S", u"  ;K", u"V"},
      {u"S", u"[K", u"V"},       // a section header
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(plat::WideToUtf8(c.section) + "/" + plat::WideToUtf8(c.key) + "/" + plat::WideToUtf8(c.value));
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, kIni));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(WritePrivateProfileStringW(u"S]", nullptr, nullptr, kIni));  // deleting what cannot exist
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WritePrivateProfileSectionW(u"S", u"a=1\nb=2\0", kIni));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WritePrivateProfileSectionW(u"S]", u"a=1\0", kIni));
  EXPECT_EQ(GetHost(kIniHost), before);

  // What looks odd but reads back is written: '=', ';' and ']' in values,
  // '=' and ';' in section names, blanks around a key.
  ASSERT_TRUE(WritePrivateProfileStringW(u"a=b;c", u" K ", u"x=y;z]", kIni));
  EXPECT_EQ(Read(u"a=b;c", u"k"), u"x=y;z]");
}

TEST_F(ProfileIniTest, ReadOnlyOrLockedFilesRefuseWrites) {
  PutHost(kIniHost, kSample);
  ASSERT_TRUE(SetFileAttributesW(kIni, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WritePrivateProfileStringW(u"Sec", u"Key1", u"x", kIni));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetFileAttributesW(kIni, FILE_ATTRIBUTE_NORMAL));

  HANDLE h = CreateFileW(kIni, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WritePrivateProfileStringW(u"Sec", u"Key1", u"x", kIni));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  EXPECT_EQ(GetHost(kIniHost), kSample);
}

TEST_F(ProfileIniTest, WritesAreSeenByAnotherProcessAtOnce) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"Printer", u"K", u"parent", kIni));
  EXPECT_EQ(vorntest::RunInChild([] {
              WCHAR buf[32];
              GetPrivateProfileStringW(u"PRINTER", u"k", u"", buf, 32, kIni);
              if (WString(buf) != u"parent") return 1;
              return WritePrivateProfileStringW(u"Printer", u"K", u"child", kIni) ? 0 : 2;
            }),
            0);
  EXPECT_EQ(Read(u"Printer", u"K"), u"child");
}

TEST_F(ProfileIniTest, ConcurrentWritersLoseNothing) {
  auto writer = [](const char *prefix) {
    return [prefix] {
      for (int i = 0; i < 20; ++i) {
        WString key = W(prefix + std::to_string(i));
        if (!WritePrivateProfileStringW(u"S", key.c_str(), u"1", kIni)) return 1;
      }
      return 0;
    };
  };
  pid_t pid = fork();  // before any thread of the test runs
  if (pid == 0) _exit(writer("c")());
  EXPECT_EQ(writer("p")(), 0);
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  WCHAR buf[1024];
  DWORD n = GetPrivateProfileStringW(u"S", nullptr, u"", buf, 1024, kIni);
  int keys = 0;
  for (DWORD i = 0; i < n; ++i) keys += buf[i] == 0;
  EXPECT_EQ(keys, 40);
}

TEST_F(ProfileIniTest, AFailedWriteLeavesTheOldFileWhole) {
  PutHost(kIniHost, kSample);
  // The child may write files of at most 64 bytes: the rewrite fails midway.
  int rc = vorntest::RunInChild([] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (WritePrivateProfileStringW(u"Sec", u"Key1", u"new value", kIni)) return 1;
    return GetLastError() == ERROR_DISK_FULL ? 0 : 2;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(GetHost(kIniHost), kSample);
  EXPECT_TRUE(NoTempFiles("/c/Windows/System32"));
}

}  // namespace
