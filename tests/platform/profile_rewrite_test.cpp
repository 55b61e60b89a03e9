// What a profile write leaves on the host: the file's own mode, and no
// temporary files, not even after writers were killed midway.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"

namespace {

constexpr char16_t kIni[] = u"C:\\Windows\\System32\\test.ini";
const char kIniHost[] = "/c/Windows/System32/test.ini";
const char kFolderHost[] = "/c/Windows/System32";

class ProfileRewriteTest : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
  }
  std::string Host(const char *rel) { return Root() + rel; }
  std::set<std::string> HostEntries() {
    std::set<std::string> names;
    DIR *d = ::opendir(Host(kFolderHost).c_str());
    while (dirent *e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    ::closedir(d);
    return names;
  }
  std::set<std::string> FoundEntries() {
    std::set<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"C:\\Windows\\System32\\*", &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      std::string name = plat::WideToUtf8(data.cFileName);
      if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
  }
};

TEST_F(ProfileRewriteTest, AWriteKeepsTheFilesMode) {
  for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
    SCOPED_TRACE(mode);
    std::ofstream(Host(kIniHost), std::ios::binary) << "[S]\r\nk=1\r\n";
    ASSERT_EQ(::chmod(Host(kIniHost).c_str(), mode), 0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"2", kIni));
    struct stat st {};
    ASSERT_EQ(::stat(Host(kIniHost).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    ASSERT_EQ(::unlink(Host(kIniHost).c_str()), 0);
  }
}

// Writers killed at random points of a large write, and a temporary left
// by a process that died between naming and renaming it: after the next
// write the folder holds the profile only, and a search never shows more.
TEST_F(ProfileRewriteTest, KilledWritersLeaveNoTemporaryFiles) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"start", kIni));
  const std::set<std::string> before = HostEntries();  // the profile and the standard folders
  ASSERT_EQ(FoundEntries(), before);
  const WString big(200000, u'x');
  for (int round = 0; round < 6; ++round) {
    pid_t pid = ::fork();
    if (pid == 0) {
      for (;;) WritePrivateProfileStringW(u"S", u"k", big.c_str(), kIni);
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + round * 3));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  std::string stale = Host(kFolderHost) + "/.test.ini.tmp-" + std::to_string(dead) + "-7";
  std::ofstream(stale) << "stale";

  EXPECT_EQ(FoundEntries(), before);
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"end", kIni));
  EXPECT_EQ(HostEntries(), before);
  EXPECT_EQ(FoundEntries(), before);
  WCHAR value[8] = {};
  GetPrivateProfileStringW(u"S", u"k", u"", value, 8, kIni);
  EXPECT_EQ(WString(value), u"end");
}

}  // namespace
