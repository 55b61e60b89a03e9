// A queue's job list keeps a job while its writer is at work and forgets it
// once the output is complete or the writing process is gone.
#include <gtest/gtest.h>

#include <vector>

#include "machine_fixture.h"
#include "plat/spooler.h"

using vorntest::MachineTest;
using vorntest::RunInChild;

namespace {

constexpr char16_t kQueue[] = u"Job Life Queue";

class SpoolerJobLife : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    plat::PrinterSpec p;
    p.name = kQueue;
    p.portName = u"FILE:";
    p.driver.name = u"VORN Office PCL";
    p.driver.driverPath = u"vorngr.dll";
    p.driver.dataFile = u"VORN6500.vdf";
    p.driver.configFile = u"vornui.dll";
    ASSERT_EQ(plat::SpoolerInstallPrinter(p), ERROR_SUCCESS);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kQueue), &printer_, nullptr));
  }
  void TearDown() override {
    ClosePrinter(printer_);
    MachineTest::TearDown();
  }
  DWORD Add() {
    plat::JobSpec spec;
    spec.document = u"doc";
    DWORD id = 0;
    EXPECT_EQ(plat::SpoolerAddJob(kQueue, spec, &id), DWORD(ERROR_SUCCESS));
    return id;
  }
  bool Listed(DWORD id) {
    DWORD needed = 0;
    GetJobW(printer_, id, 1, nullptr, 0, &needed);
    return needed != 0;
  }
  DWORD Count() {
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    EXPECT_TRUE(GetPrinterW(printer_, 2, block.data(), needed, &needed));
    return reinterpret_cast<const PRINTER_INFO_2W *>(block.data())->cJobs;
  }
  HANDLE printer_ = nullptr;
};

TEST_F(SpoolerJobLife, ACompletedJobLeavesTheListOthersStay) {
  const DWORD done = Add(), writing = Add();
  ASSERT_TRUE(plat::SpoolerJobOutputComplete(printer_, done));
  // Complete, its output still found until the next job comes.
  EXPECT_FALSE(plat::SpoolerJobOutputPath(printer_, done).empty());
  EXPECT_TRUE(Listed(done));
  const DWORD next = Add();
  EXPECT_GT(next, writing) << "ids are never reused";
  EXPECT_FALSE(Listed(done));
  EXPECT_TRUE(Listed(writing)) << "its writer, this process, is still at work";
  EXPECT_TRUE(Listed(next));
  EXPECT_EQ(Count(), 2u);

  SetLastError(0);
  EXPECT_FALSE(plat::SpoolerJobOutputComplete(printer_, done)) << "already gone";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(plat::SpoolerJobOutputComplete(printer_, 0));
}

// A print killed before its output was complete: the job its process added
// goes with the process; this process's jobs stay.
TEST_F(SpoolerJobLife, AJobWhoseWriterDiedLeavesTheList) {
  const DWORD mine = Add();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(RunInChild([] {
                plat::JobSpec spec;
                DWORD id = 0;
                return plat::SpoolerAddJob(kQueue, spec, &id) == ERROR_SUCCESS ? 0 : 1;
              }),
              0);
  }
  // Each child's job cleared the one killed before it; the last one's
  // record is still there until a job comes.
  EXPECT_EQ(Count(), 2u);
  EXPECT_TRUE(Listed(mine + 3));
  const DWORD next = Add();
  EXPECT_EQ(next, mine + 4);
  for (DWORD orphan = mine + 1; orphan < next; ++orphan) EXPECT_FALSE(Listed(orphan)) << orphan;
  EXPECT_TRUE(Listed(mine));
  EXPECT_EQ(Count(), 2u);
}

}  // namespace
