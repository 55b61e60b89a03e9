/*
 * Checks how Windows paths are turned into host paths below the fixture's root and back, and how
 * the file and directory calls behave on top of that mapping. Inputs go through the plat path
 * functions or the W calls, and the answers are compared with literal strings, last-error codes or
 * what stat finds on the host. Relative names are expected to resolve against C:\Windows\System32,
 * so the expected strings and lengths depend on that current directory. The last test creates its
 * own files and compares what their handles report.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <tuple>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/wstr.h"

using plat::W;
using vorntest::MachineTest;

namespace {

class FilesTest : public MachineTest {
 protected:
  // Asks the host directly instead of going through plat, so on a case-sensitive host the spelling
  // has to match exactly. The path is relative to Root() and has no leading slash.
  bool HostExists(const std::string &rel) {
    struct stat st;
    return ::stat((Root() + "/" + rel).c_str(), &st) == 0;
  }
};

TEST_F(FilesTest, StandardFoldersExistAndResolveIgnoringCase) {
  std::string host;
  // Components that exist take the spelling on disk, whatever case was asked for: WINDOWS becomes
  // Windows, but Spool becomes spool.
  ASSERT_TRUE(plat::ToHostPath(u"c:\\WINDOWS\\system32\\Spool\\DRIVERS\\X64\\3", host));
  EXPECT_EQ(host, Root() + "/c/Windows/System32/spool/drivers/x64/3");
  EXPECT_TRUE(HostExists("c/Windows/Temp"));
}

TEST_F(FilesTest, NewComponentsKeepTheirCaseAfterTheLastExistingOne) {
  std::string host;
  // Sub does not exist, yet the ".." after it still cancels it, so this step works on the text and
  // needs no folder on disk.
  ASSERT_TRUE(plat::ToHostPath(u"C:/windows/NewDir/./Sub/../File.Ini", host));
  EXPECT_EQ(host, Root() + "/c/Windows/NewDir/File.Ini");
}

TEST_F(FilesTest, PathForms) {
  struct Case {
    const char16_t *in;
    const char16_t *full;
  } cases[] = {
      {u"a.ini", u"C:\\Windows\\System32\\a.ini"},
      {u"\\x\\y", u"C:\\x\\y"},
      {u"C:\\..\\..\\x", u"C:\\x"},
      {u"d:x", u"D:\\x"},
      {u"C:\\a\\b.\\c  ", u"C:\\a\\b\\c"},
      {u"C:\\", u"C:\\"},
      {u"c:\\Windows\\", u"C:\\Windows"},
      // Names of nothing but dots and blanks name no folder.
      {u"C:\\a\\...\\b", u"C:\\a\\b"},
      {u"C:\\a\\ . \\b\\..\\c", u"C:\\a\\c"},
  };
  for (const Case &c : cases) {
    WString full;
    // Traces worth knowing: ".." at the root stays at the root, "d:x" gains a backslash after its
    // drive, and trailing dots and blanks are cut, so "b." becomes "b". In the last case " . "
    // drops out first, then ".." removes b, leaving C:\a\c.
    ASSERT_TRUE(plat::FullWinPath(c.in, full)) << plat::WideToUtf8(c.in);
    EXPECT_EQ(full, WString(c.full)) << plat::WideToUtf8(c.in);
  }
}

TEST_F(FilesTest, PathLimitIs260WithTheTerminator) {
  // "C:\" plus 256 characters in components is 259: the longest path.
  WString ok = u"C:\\" + WString(200, u'a') + u"\\" + WString(55, u'b');
  ASSERT_EQ(ok.size(), 259u);
  std::string host;
  EXPECT_TRUE(plat::ToHostPath(ok.c_str(), host));
  WString tooLong = ok + u"b";
  SetLastError(0);
  EXPECT_FALSE(plat::ToHostPath(tooLong.c_str(), host));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // 3 + 256 is again 259, so the whole path fits and only the single component is too long. That
  // is why the error differs from the one above.
  WString longName = u"C:\\" + WString(256, u'n');
  EXPECT_FALSE(plat::ToHostPath(longName.c_str(), host));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(FilesTest, BadPathsAreRefused) {
  std::string host;
  struct Case {
    const char16_t *in;
    DWORD error;
  } cases[] = {
      {u"", ERROR_PATH_NOT_FOUND},
      {u"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {u"C:\\a<b", ERROR_INVALID_NAME},
      {u"C:\\a*", ERROR_INVALID_NAME},
      {u"1:\\x", ERROR_INVALID_NAME},
  };
  for (const Case &c : cases) {
    // Cleared on each pass, since several cases share an error and a code left by the previous one
    // would otherwise match.
    SetLastError(0);
    EXPECT_FALSE(plat::ToHostPath(c.in, host)) << plat::WideToUtf8(c.in);
    EXPECT_EQ(GetLastError(), c.error) << plat::WideToUtf8(c.in);
  }
}

TEST_F(FilesTest, HostPathsMapBack) {
  WString win;
  ASSERT_TRUE(plat::FromHostPath(Root() + "/c/Windows/System32/x.dll", win));
  EXPECT_EQ(win, WString(u"C:\\Windows\\System32\\x.dll"));
  // A host path outside the root has no Windows name.
  EXPECT_FALSE(plat::FromHostPath("/etc/passwd", win));
}

TEST_F(FilesTest, DirectoryCallsAreSizesFirst) {
  WCHAR buf[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryW(buf, MAX_PATH), 10u);
  EXPECT_EQ(WString(buf), WString(u"C:\\Windows"));
  EXPECT_EQ(GetSystemDirectoryW(buf, 19), 20u);  // too small: size with terminator
  // C:\Windows\System32 has 19 characters. Success returns the length without the terminator, so a
  // result at or above the given size means nothing usable was copied.
  EXPECT_EQ(GetSystemDirectoryW(buf, 20), 19u);
  EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), 20u);
  // The size comes first in this call, and the trailing backslash counts: 10 + 6 = 16.
  EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 16u);
  EXPECT_EQ(WString(buf), WString(u"C:\\Windows\\Temp\\"));
  LPWSTR part = nullptr;
  // "x\.." cancels out, leaving 19 + 1 + 5 = 25 characters. The part pointer points into buf, at
  // the file name.
  EXPECT_EQ(GetFullPathNameW(u"x\\..\\k.ini", MAX_PATH, buf, &part), 25u);
  EXPECT_EQ(WString(buf), WString(u"C:\\Windows\\System32\\k.ini"));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(WString(part), WString(u"k.ini"));
}

TEST_F(FilesTest, CreateDirectoriesMakesEveryParent) {
  ASSERT_TRUE(plat::CreateDirectories(u"C:\\WINDOWS\\a\\B\\c"));
  EXPECT_TRUE(HostExists("c/Windows/a/B/c"));
  EXPECT_TRUE(plat::CreateDirectories(u"c:\\windows\\A\\b"));  // exists already
}

}  // namespace

TEST_F(FilesTest, TheSameFileUnderTwoNamesHasOneIdentity) {
  auto identity = [](LPCWSTR path) {
    // Access 0 asks only for metadata, and sharing everything keeps this open from conflicting
    // with other handles.
    HANDLE f = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(GetFileInformationByHandle(f, &info));
    CloseHandle(f);
    // The serial number and the two index halves identify the file. Size and link count sit at
    // positions 3 and 4, which the std::get calls below rely on.
    return std::make_tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.nFileSizeLow,
                           info.nNumberOfLinks);
  };
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Ident", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Ident\\Sub", nullptr));
  for (LPCWSTR file : {u"C:\\Ident\\one.txt", u"C:\\Ident\\two.txt"}) {
    // Share mode 0 locks others out, so the handle has to be closed before identity() opens the
    // file.
    HANDLE f = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(f, "abc", 3, &written, nullptr));
    CloseHandle(f);
  }
  const auto one = identity(u"C:\\Ident\\one.txt");
  EXPECT_EQ(identity(u"c:\\IDENT\\Sub\\..\\ONE.TXT"), one);
  // Both files hold the same three bytes, so their size cannot be what tells them apart.
  EXPECT_NE(identity(u"C:\\Ident\\two.txt"), one);
  EXPECT_EQ(std::get<3>(one), 3u);
  EXPECT_EQ(std::get<4>(one), 1u);
  EXPECT_FALSE(GetFileInformationByHandle(nullptr, nullptr));
}
