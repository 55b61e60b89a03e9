// The driver INI keys an enable reads, kept per process: a kept answer is
// the one the profile call gives (characters, count, last error), and a
// write by this process or by another one is read again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "exclude/api_profile_kept.h"
#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/profile_ini.h"

namespace vorntest {
namespace {

constexpr char16_t kIni[] = u"C:\\_vorn\\kept.ini";

class ProfileKeptTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));
    ApiProfileReadsForget();
  }
  void TearDown() override {
    ApiProfileReadsForget();
    MachineTest::TearDown();
  }
  struct Answer {
    std::u16string text;
    DWORD count = 0, error = 0;
    bool operator==(const Answer &) const = default;
  };
  // The whole buffer after a read, so that a kept answer that writes more
  // or less than the call shows.
  static Answer Read(bool kept, LPCWSTR section, LPCWSTR key, LPCWSTR fallback, DWORD size, LPCWSTR path = kIni) {
    std::u16string buffer(16, u'#');
    SetLastError(12345);
    Answer a;
    a.count = kept ? ApiProfileStringKept(section, key, fallback, buffer.data(), size, path)
                   : GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, path);
    a.error = GetLastError();
    a.text = buffer;
    return a;
  }
};

TEST_F(ProfileKeptTest, AKeptAnswerIsTheCallsAnswer) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"Printer", u"QualityList0", u"fine.qty", kIni));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  struct Case {
    LPCWSTR section, key, fallback;
    DWORD size;
    LPCWSTR path;
  } cases[] = {
      {u"Printer", u"QualityList0", u"", 16, kIni},     // present
      {u"Printer", u"QualityList0", u"", 5, kIni},      // cut to the buffer
      {u"Printer", u"Missing", u"none ", 16, kIni},     // absent: the default, its blank dropped
      {u"Other", u"QualityList0", nullptr, 16, kIni},   // absent section, no default
      {u"Printer", u"QualityList0", u"", 16, u"C:\\_vorn\\none.ini"},  // no file
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    const Answer call = Read(false, c.section, c.key, c.fallback, c.size, c.path);
    EXPECT_EQ(Read(true, c.section, c.key, c.fallback, c.size, c.path), call);
    const DWORD kept = ApiProfileReadsKept();
    EXPECT_EQ(Read(true, c.section, c.key, c.fallback, c.size, c.path), call);
    EXPECT_EQ(ApiProfileReadsKept(), kept + 1);
  }
}

TEST_F(ProfileKeptTest, AWriteIsReadAgain) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"Printer", u"QualityList0", u"fine.qty", kIni));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Read(true, u"Printer", u"QualityList0", u"", 16);
  ASSERT_EQ(Read(true, u"Printer", u"QualityList0", u"", 16).text.substr(0, 9), std::u16string(u"fine.qty\0", 9));

  ASSERT_TRUE(WritePrivateProfileStringW(u"Printer", u"QualityList0", u"fast.qty", kIni));
  EXPECT_EQ(Read(true, u"Printer", u"QualityList0", u"", 16).text.substr(0, 9), std::u16string(u"fast.qty\0", 9));

  ASSERT_EQ(RunInChild([] { return WritePrivateProfileStringW(u"Printer", u"QualityList0", u"best.qty", kIni) ? 0 : 1; }),
            0);
  const DWORD kept = ApiProfileReadsKept();
  EXPECT_EQ(Read(true, u"Printer", u"QualityList0", u"", 16).text.substr(0, 9), std::u16string(u"best.qty\0", 9));
  EXPECT_EQ(ApiProfileReadsKept(), kept);
}

}  // namespace
}  // namespace vorntest
