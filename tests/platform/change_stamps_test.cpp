// A recording of what some work read vouches that doing it again reads the
// same only while that holds: a change by another process (also one that
// puts the file's times back), a removed printer, a changed registry key, a
// file that appears, or a change made by this process ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "file_rewrite.h"
#include "machine_fixture.h"
#include "stored_values.h"
#include "plat/change_stamps.h"
#include "plat/environment.h"
#include "plat/files.h"
#include "plat/machine.h"
#include "plat/profile_ini.h"
#include "plat/registry.h"
#include "plat/spooler.h"

using vorntest::MachineTest;
using vorntest::RewriteInPlaceKeepingTimes;
using vorntest::RunInChild;

namespace {

constexpr char16_t kQueue[] = u"Stamped queue";
constexpr char16_t kIni[] = u"C:\\Windows\\System32\\stamped.ini";
constexpr char16_t kGoneQueue[] = u"Removed queue";
constexpr char16_t kWrittenIni[] = u"C:\\Windows\\System32\\written.ini";
constexpr char16_t kOtherIni[] = u"C:\\Windows\\System32\\other.ini";
// In a folder of its own: a file made beside it would change the folder.
constexpr char16_t kMissingIni[] = u"C:\\Later\\later.ini";
constexpr char16_t kKey[] = u"SOFTWARE\\VornStamps";

struct Recording {
  plat::ChangeStamps *stamps = nullptr;
  Recording() = default;
  Recording(const Recording &) = delete;
  Recording &operator=(const Recording &) = delete;
  ~Recording() { plat::ChangeStampsFree(stamps); }
};

// Runs `work` under a recording.
void Record(Recording &r, const std::function<void()> &work) {
  r.stamps = plat::ChangeStampsStart();
  ASSERT_NE(r.stamps, nullptr);
  work();
  plat::ChangeStampsStop(r.stamps);
}

class ChangeStampsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
    for (const char16_t *queue : {kQueue, kGoneQueue}) {
      plat::PrinterSpec p;
      p.name = queue;
      p.driver.name = u"VORN Stamp Driver";
      p.driver.driverPath = u"vorngr.dll";
      p.driver.dataFile = u"VORN6500.vdf";
      ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
      ASSERT_EQ(SetData(queue, 1), ERROR_SUCCESS);
    }
    ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"Key", u"A", kIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"Key", u"A", kWrittenIni));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Later", nullptr));
    ASSERT_EQ(SetRegistry(1), ERROR_SUCCESS);
  }
  static DWORD SetData(const char16_t *queue, DWORD value) { return vorntest::SetQueueValue(queue, value); }
  static DWORD GetData(const char16_t *queue) { return vorntest::QueueValue(queue); }
  static LONG SetRegistry(DWORD value) { return vorntest::SetKeyValue(kKey, value); }
  static DWORD GetRegistry() { return vorntest::KeyValue(kKey); }
  static WString Profile(const char16_t *file) {
    WCHAR buf[16];
    DWORD n = GetPrivateProfileStringW(u"Sec", u"Key", u"", buf, 16, file);
    return WString(buf, n);
  }
  // What a context creation reads: printer data, INI files (one missing)
  // and a registry value.
  static void ReadAll() {
    GetData(kQueue);
    Profile(kIni);
    Profile(kMissingIni);
    GetRegistry();
  }
  static void LetSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }
  std::string Host(const std::string &rel) { return Root() + rel; }
};

TEST_F(ChangeStampsTest, AChangeByAnotherProcessEndsTheRecording) {
  const std::string ini = Host("/c/Windows/System32/stamped.ini");
  struct Case {
    const char *name;
    std::function<void()> read;   // the recorded work
    std::function<int()> change;  // run in another process
  } cases[] = {
      {"ini rewritten in place, times put back", [] { Profile(kIni); },
       [&] { return RewriteInPlaceKeepingTimes(ini, "[Sec]\r\nKey=B\r\n"); }},
      {"ini written", [] { Profile(kWrittenIni); },
       [] { return WritePrivateProfileStringW(u"Sec", u"Key", u"C", kWrittenIni) ? 0 : 1; }},
      {"missing ini made", [] { Profile(kMissingIni); },
       [] { return WritePrivateProfileStringW(u"Sec", u"Key", u"D", kMissingIni) ? 0 : 1; }},
      {"printer data set", [] { GetData(kQueue); }, [] { return int(SetData(kQueue, 2)); }},
      {"registry value set", [] { GetRegistry(); }, [] { return int(SetRegistry(3)); }},
      {"printer removed", [] { GetData(kGoneQueue); }, [] { return int(plat::SpoolerRemovePrinter(kGoneQueue)); }},
  };
  LetSettle();
  std::vector<Recording> recordings(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    Record(recordings[i], cases[i].read);
    EXPECT_GE(plat::ChangeStampsFileCount(recordings[i].stamps), 1u);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_TRUE(plat::ChangeStampsUnchanged(recordings[i].stamps));
    ASSERT_EQ(RunInChild(cases[i].change), 0);
    EXPECT_FALSE(plat::ChangeStampsUnchanged(recordings[i].stamps));
  }
}

TEST_F(ChangeStampsTest, WhatNoStampShowsEndsTheRecording) {
  struct Case {
    const char *name;
    std::function<void()> during;  // inside the recording
    std::function<void()> after;   // after it, in this process
    bool unchanged;
  } cases[] = {
      {"nothing", [] {}, [] {}, true},
      {"a write by this process", [] {}, [] { WritePrivateProfileStringW(u"Sec", u"Key", u"X", kOtherIni); }, false},
      {"a write during the work", [] { WritePrivateProfileStringW(u"Sec", u"Key", u"Y", kOtherIni); }, [] {}, false},
      {"the clock read", [] { GetTickCount(); }, [] {}, false},
      {"the machine reloaded", [] {}, [] { plat::MachineReload(); }, false},
      {"an environment variable set", [] {}, [] { SetEnvironmentVariableW(u"VORN_STAMPS", u"1"); }, false},
  };
  LetSettle();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Recording r;
    Record(r, [&] {
      ReadAll();
      c.during();
    });
    c.after();
    EXPECT_EQ(plat::ChangeStampsUnchanged(r.stamps), c.unchanged);
  }
}

TEST_F(ChangeStampsTest, AFileChangedJustBeforeItWasReadIsNotVouchedFor) {
  // Written a moment ago: its times may not move at the next change.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"Key", u"Fresh", kIni));
  Recording r;
  Record(r, [&] { ReadAll(); });
  EXPECT_FALSE(plat::ChangeStampsUnchanged(r.stamps));
}

TEST_F(ChangeStampsTest, PrinterHandlesOfOnePrinterAndAccessShareAKey) {
  HANDLE first = nullptr, second = nullptr, other = nullptr;
  WString name = kQueue, otherName = kGoneQueue;
  ASSERT_TRUE(OpenPrinterW(name.data(), &first, nullptr));
  ASSERT_TRUE(OpenPrinterW(name.data(), &second, nullptr));
  ASSERT_TRUE(OpenPrinterW(otherName.data(), &other, nullptr));
  EXPECT_FALSE(plat::PrinterHandleKey(first).empty());
  EXPECT_EQ(plat::PrinterHandleKey(first), plat::PrinterHandleKey(second));
  EXPECT_NE(plat::PrinterHandleKey(first), plat::PrinterHandleKey(other));
  EXPECT_TRUE(plat::PrinterHandleKey(nullptr).empty());
  ClosePrinter(first);
  ClosePrinter(second);
  ClosePrinter(other);
}

// Once verified, a recording is checked by the kernel's notes of changes
// instead of stats: a change anywhere on the way to its files still ends it,
// and a change beside them only costs one verification.
TEST_F(ChangeStampsTest, AVerifiedRecordingSeesChangesOnTheWayToItsFiles) {
  const std::string folder = Host("/c/Windows/System32");
  LetSettle();
  Recording r;
  Record(r, [] { Profile(kIni); });
  ASSERT_TRUE(plat::ChangeStampsUnchanged(r.stamps));
  ASSERT_TRUE(plat::ChangeStampsUnchanged(r.stamps));
  // Beside it, in another process: the recording still holds.
  ASSERT_EQ(RunInChild([&] {
              std::ofstream(folder + "/beside.txt") << "x";
              return 0;
            }),
            0);
  EXPECT_TRUE(plat::ChangeStampsUnchanged(r.stamps));
  EXPECT_TRUE(plat::ChangeStampsUnchanged(r.stamps));
  // The folder moved away and another put in its place, holding a file of
  // the same name, size and times.
  ASSERT_EQ(RunInChild([&] {
              struct stat st;
              if (::stat((folder + "/stamped.ini").c_str(), &st) != 0) return 1;
              std::ifstream in(folder + "/stamped.ini", std::ios::binary);
              std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
              if (std::rename(folder.c_str(), (folder + ".old").c_str()) != 0) return 2;
              if (::mkdir(folder.c_str(), 0755) != 0) return 3;
              std::ofstream(folder + "/stamped.ini", std::ios::binary) << text;
              const timespec times[2] = {st.st_atim, st.st_mtim};
              return ::utimensat(AT_FDCWD, (folder + "/stamped.ini").c_str(), times, 0) == 0 ? 0 : 4;
            }),
            0);
  EXPECT_FALSE(plat::ChangeStampsUnchanged(r.stamps));
}

// Recordings checked together read the kernel's notes once for them all: a
// change by another process to the files of any one of them is seen, whether
// the recordings were watched already or are checked by stat.
TEST_F(ChangeStampsTest, RecordingsCheckedTogetherSeeAChangeToAnyOfThem) {
  const std::string ini = Host("/c/Windows/System32/stamped.ini");
  const std::function<void()> reads[] = {[] { GetData(kQueue); }, [] { Profile(kIni); }, [] { GetRegistry(); }};
  struct Case {
    const char *name;
    bool watched;                 // verified twice before: checked by the notes
    std::function<int()> change;  // run in another process, to the files of one
  } cases[] = {
      {"first: printer data set, watched", true, [] { return int(SetData(kQueue, 5)); }},
      {"second: ini rewritten in place, times put back, watched", true,
       [&] { return RewriteInPlaceKeepingTimes(ini, "[Sec]\r\nKey=E\r\n"); }},
      {"last: registry value set, checked by stat", false, [] { return int(SetRegistry(7)); }},
      {"last: registry value set, watched", true, [] { return int(SetRegistry(8)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LetSettle();
    Recording recordings[std::size(reads)];
    const plat::ChangeStamps *all[std::size(reads)];
    for (size_t i = 0; i < std::size(reads); ++i) {
      Record(recordings[i], reads[i]);
      all[i] = recordings[i].stamps;
    }
    ASSERT_TRUE(plat::ChangeStampsAllUnchanged(all, std::size(all)));
    if (c.watched) {
      ASSERT_TRUE(plat::ChangeStampsAllUnchanged(all, std::size(all)));
    }
    EXPECT_TRUE(plat::ChangeStampsAllUnchanged(all, 0));
    ASSERT_EQ(RunInChild(c.change), 0);
    EXPECT_FALSE(plat::ChangeStampsAllUnchanged(all, std::size(all)));
  }
}

}  // namespace
