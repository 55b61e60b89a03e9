// Two processes rewriting one INI file at once, through the settings
// library's section writer and the profile functions: every write that
// reports success must still be in the file at the end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "storage/ini_text.h"

namespace {

constexpr char16_t kFile[] = u"C:\\_vorn\\shared.ini";
constexpr int kWrites = 25;

enum class Writer { SectionText, Profile };

// Writes kWrites entries named after `tag`; 0 when every write succeeded.
int WriteAll(Writer how, char tag) {
  for (int i = 0; i < kWrites; ++i) {
    std::string name = std::string(1, tag) + std::to_string(i);
    WString wide = plat::W(name);
    bool ok;
    if (how == Writer::SectionText) {
      std::string text = "[" + name + "]\r\nk=" + name + "\r\n";
      ok = IniTextWriteFile(nullptr, kFile, wide.c_str(), text.data(), uint32_t(text.size()));
    } else {
      ok = WritePrivateProfileStringW(wide.c_str(), u"k", wide.c_str(), kFile);
    }
    if (!ok) return 1;
  }
  return 0;
}

bool HasEntries(char tag) {
  for (int i = 0; i < kWrites; ++i) {
    std::string name = std::string(1, tag) + std::to_string(i);
    WString wide = plat::W(name);
    WCHAR value[32] = {};
    GetPrivateProfileStringW(wide.c_str(), u"k", u"", value, 32, kFile);
    if (WString(value) != wide) {
      ADD_FAILURE() << "lost " << name;
      return false;
    }
  }
  return true;
}

class IniWritersTest : public vorntest::MachineTest, public ::testing::WithParamInterface<std::pair<Writer, Writer>> {};

TEST_P(IniWritersTest, TwoProcessesLoseNoWrite) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
  auto [parentWay, childWay] = GetParam();
  pid_t pid = ::fork();  // before any thread of the test runs
  if (pid == 0) ::_exit(WriteAll(childWay, 'c'));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WriteAll(parentWay, 'p'), 0);
  int status = -1;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(HasEntries('p'));
  EXPECT_TRUE(HasEntries('c'));
}

INSTANTIATE_TEST_SUITE_P(Ways, IniWritersTest,
                         ::testing::Values(std::pair{Writer::SectionText, Writer::SectionText},
                                           std::pair{Writer::SectionText, Writer::Profile},
                                           std::pair{Writer::Profile, Writer::SectionText}));

}  // namespace
