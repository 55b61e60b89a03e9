// A stat scope lets one piece of work take a file's first stat for every
// later look at it, and nothing more: what another process changed is seen
// once the scope has ended, and what this process writes is seen at once,
// inside the scope too.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <thread>

#include "machine_fixture.h"
#include "stored_values.h"
#include "plat/change_stamps.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "plat/stat_scope.h"
#include "plat/wstr.h"

using vorntest::MachineTest;
using vorntest::RunInChild;

namespace {

constexpr char16_t kQueue[] = u"Scoped queue";
constexpr char16_t kKey[] = u"SOFTWARE\\VornScope";

class StatScopeTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::EnsureStandardDirectories());
    plat::PrinterSpec p;
    p.name = kQueue;
    p.driver.name = u"VORN Scope Driver";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.dataFile = u"VORN6500.vdf";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
    ASSERT_EQ(SetData(1), ERROR_SUCCESS);
    ASSERT_EQ(SetRegistry(1), ERROR_SUCCESS);
    // Settled files are the ones the platform keeps parsed: the case where
    // an answer taken from a stat could be an old one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  static DWORD SetData(DWORD value) { return vorntest::SetQueueValue(kQueue, value); }
  static DWORD GetData() { return vorntest::QueueValue(kQueue); }
  static DWORD SetRegistry(DWORD value) { return DWORD(vorntest::SetKeyValue(kKey, value)); }
  static DWORD GetRegistry() { return vorntest::KeyValue(kKey); }
};

TEST_F(StatScopeTest, LooksAgainAtAFileInsideAScopeTakeItsFirstStat) {
  plat::StatScope scope;
  GetData();
  const unsigned long before = plat::StatScopeHits();
  EXPECT_EQ(GetData(), 1u);
  EXPECT_GT(plat::StatScopeHits(), before);
}

TEST_F(StatScopeTest, AChangeIsSeenAfterTheScopeOrAtOnceWhenThisProcessMadeIt) {
  struct Case {
    const char *name;
    std::function<DWORD()> read;
    std::function<DWORD(DWORD)> write;
    bool inChild;  // written by another process while the scope is open
  } cases[] = {
      {"printer data, another process", GetData, SetData, true},
      {"registry value, another process", GetRegistry, SetRegistry, true},
      {"printer data, this process", GetData, SetData, false},
      {"registry value, this process", GetRegistry, SetRegistry, false},
  };
  // Read often enough beforehand, a file is watched, and the scope's one
  // reading of the watch list answers for it.
  for (int readsBefore : {0, 40})
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(readsBefore);
    for (int i = 0; i < readsBefore; ++i) c.read();
    DWORD next = 0;
    {
      plat::StatScope scope;
      next = c.read() + 1;
      c.read();
      if (c.inChild) {
        ASSERT_EQ(RunInChild([&] { return int(c.write(next)); }), 0);
      } else {
        ASSERT_EQ(c.write(next), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(c.read(), next);  // its own write, inside the scope
      }
    }
    EXPECT_EQ(c.read(), next);
    // The next case reads settled files again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
}

TEST_F(StatScopeTest, ScopesNestAndTheOuterOneEndsThem) {
  {
    plat::StatScope outer;
    GetData();
    {
      plat::StatScope inner;
      const unsigned long before = plat::StatScopeHits();
      GetData();
      EXPECT_GT(plat::StatScopeHits(), before);  // the outer scope's stat
    }
    const unsigned long before = plat::StatScopeHits();
    GetData();
    EXPECT_GT(plat::StatScopeHits(), before);  // still open
    ASSERT_EQ(RunInChild([] { return int(SetData(9)); }), 0);
  }
  const unsigned long before = plat::StatScopeHits();
  EXPECT_EQ(GetData(), 9u);
  EXPECT_EQ(plat::StatScopeHits(), before);
}

// A recording checked inside a scope takes the scope's stats, which may be
// older than a change another process has made since: such a check may
// vouch for what the scope saw, never for later, and a check that places
// the watches that spare later stats looks at the files anew.
TEST_F(StatScopeTest, ARecordingCheckedInAScopeNeverVouchesPastIt) {
  struct Case {
    const char *name;
    int checksBefore;    // outside any scope, before the change
    bool unchangedInside;  // the check inside the scope, after the change
  } cases[] = {
      {"first check inside the scope", 0, true},
      {"check that places the watches", 1, false},
  };
  DWORD value = GetData();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the last change settled
    plat::ChangeStamps *stamps = plat::ChangeStampsStart();
    ASSERT_NE(stamps, nullptr);
    GetData();
    plat::ChangeStampsStop(stamps);
    for (int i = 0; i < c.checksBefore; ++i) EXPECT_TRUE(plat::ChangeStampsUnchanged(stamps));
    {
      plat::StatScope scope;
      GetData();  // the scope's stat of the printer's files
      ++value;
      ASSERT_EQ(RunInChild([&] { return int(SetData(value)); }), 0);
      EXPECT_EQ(plat::ChangeStampsUnchanged(stamps), c.unchangedInside);
    }
    EXPECT_FALSE(plat::ChangeStampsUnchanged(stamps));
    EXPECT_EQ(GetData(), value);
    plat::ChangeStampsFree(stamps);
  }
}

}  // namespace
