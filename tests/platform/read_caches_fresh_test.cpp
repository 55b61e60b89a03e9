// A profile file read again and again while it is still fresh (changed less
// than the settle time ago) is kept under the process's watch list rather
// than read at every call: any change to it, by this process or another, in
// place or by a new file renamed over it, with its times and size unchanged
// or not, is seen at the next call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "file_rewrite.h"
#include "machine_fixture.h"
#include "plat/files.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"

using vorntest::MachineTest;
using vorntest::RewriteInPlaceKeepingTimes;
using vorntest::RunInChild;

namespace {

class ReadCachesFreshTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
  }

 public:
  std::string Host(const std::string &name) { return Root() + "/c/Windows/System32/" + name; }
  static WString Win(const std::string &name) { return u"C:\\Windows\\System32\\" + plat::Utf8ToWide(name); }
  static WString Read(const WString &file) {
    WCHAR buf[64];
    DWORD n = GetPrivateProfileStringW(u"Sec", u"Key", u"none", buf, 64, file.c_str());
    return WString(buf, n);
  }
};

// Same-length bytes written over the file in place by this process, as a
// writer that keeps the file open would.
int WriteInPlace(const std::string &host, const std::string &bytes) {
  std::fstream f(host, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(0);
  f << bytes;
  return f.good() ? 0 : 1;
}

TEST_F(ReadCachesFreshTest, EveryChangeToAFreshFileReadAgainAndAgainIsSeen) {
  struct Case {
    const char *name;
    std::function<int(ReadCachesFreshTest &t, const std::string &name)> change;
    const char16_t *after;
  } const cases[] = {
      {"own-write.ini",
       [](ReadCachesFreshTest &, const std::string &name) {
         return WritePrivateProfileStringW(u"Sec", u"Key", u"B", Win(name).c_str()) ? 0 : 1;
       },
       u"B"},
      {"own-in-place.ini",
       [](ReadCachesFreshTest &t, const std::string &name) { return WriteInPlace(t.Host(name), "[Sec]\r\nKey=C\r\n"); },
       u"C"},
      // Right after the reads: mostly within the same clock tick, so that
      // not even the change time moves.
      {"own-same-tick.ini",
       [](ReadCachesFreshTest &t, const std::string &name) {
         return RewriteInPlaceKeepingTimes(t.Host(name), "[Sec]\r\nKey=G\r\n");
       },
       u"G"},
      {"other-write.ini",
       [](ReadCachesFreshTest &, const std::string &name) {
         return RunInChild([&] { return WritePrivateProfileStringW(u"Sec", u"Key", u"DD", Win(name).c_str()) ? 0 : 1; });
       },
       u"DD"},
      // The same size, the modification time put back, within the same
      // second (and mostly the same clock tick): no stamp tells.
      {"other-same-size.ini",
       [](ReadCachesFreshTest &t, const std::string &name) {
         const std::string host = t.Host(name);
         return RunInChild([&] { return RewriteInPlaceKeepingTimes(host, "[Sec]\r\nKey=E\r\n"); });
       },
       u"E"},
      {"other-renamed-over.ini",
       [](ReadCachesFreshTest &t, const std::string &name) {
         const std::string host = t.Host(name);
         return RunInChild([&] {
           std::ofstream(host + ".new", std::ios::binary) << "[Sec]\r\nKey=F\r\n";
           return ::rename((host + ".new").c_str(), host.c_str());
         });
       },
       u"F"},
      {"other-removed.ini",
       [](ReadCachesFreshTest &t, const std::string &name) {
         const std::string host = t.Host(name);
         return RunInChild([&] { return ::unlink(host.c_str()); });
       },
       u"none"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(Host(c.name), std::ios::binary) << "[Sec]\r\nKey=A\r\n";
    // Read three times: the second read watches the file, the third is
    // answered from what was kept.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Read(Win(c.name)), WString(u"A"));
    ASSERT_EQ(c.change(*this, c.name), 0);
    EXPECT_EQ(Read(Win(c.name)), WString(c.after));
    // And again once more, from what was kept of the new bytes.
    EXPECT_EQ(Read(Win(c.name)), WString(c.after));
  }
}

}  // namespace
