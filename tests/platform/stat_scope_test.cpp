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
  static DWORD SetData(DWORD value) {
    HANDLE h = nullptr;
    WString name = kQueue;
    if (!OpenPrinterW(name.data(), &h, nullptr)) return ERROR_INVALID_HANDLE;
    DWORD rc = SetPrinterDataW(h, const_cast<LPWSTR>(u"Value"), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4);
    ClosePrinter(h);
    return rc;
  }
  static DWORD GetData() {
    HANDLE h = nullptr;
    WString name = kQueue;
    DWORD type = 0, needed = 0, value = 0;
    if (!OpenPrinterW(name.data(), &h, nullptr)) return 0;
    GetPrinterDataW(h, const_cast<LPWSTR>(u"Value"), &type, reinterpret_cast<LPBYTE>(&value), 4, &needed);
    ClosePrinter(h);
    return value;
  }
  static DWORD SetRegistry(DWORD value) {
    HKEY k = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (rc != ERROR_SUCCESS) return DWORD(rc);
    rc = RegSetValueExW(k, u"Value", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), 4);
    RegCloseKey(k);
    return DWORD(rc);
  }
  static DWORD GetRegistry() {
    HKEY k = nullptr;
    DWORD type = 0, value = 0, size = 4;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
    RegQueryValueExW(k, u"Value", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(k);
    return value;
  }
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
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DWORD next = 0;
    {
      plat::StatScope scope;
      next = c.read() + 1;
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

}  // namespace
