// The context cache: reuse by printer, kind and name within 500 ms, the two
// tables, replacement of the older slot, and the tick count's wrap.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "driver_context_fixture.h"
#include "plat/machine.h"

namespace {

using vorntest::ContextTest;

class ContextCacheTest : public ContextTest {
 protected:
  static void At(DWORD tick) { plat::MachineSetTick(tick); }
};

TEST_F(ContextCacheTest, ReleasedContextIsTakenBackWithin500Ms) {
  DriverContext *a = Create(Handle(1), u"Office");
  ASSERT_NE(a, nullptr);
  ItemSetValue(a, 7, 2);
  ContextRelease(a);
  At(1500);  // exactly 500 ms: still fresh
  DriverContext *b = Create(Handle(1), u"Office");
  EXPECT_EQ(b, a);
  EXPECT_EQ(ItemGetValue(b, 7), 2u);  // settings as they were at release
  ContextRelease(b);
  At(1500 + 501);
  EXPECT_EQ(ContextCachePurge(FALSE), 1);
  DriverContext *c = Create(Handle(1), u"Office");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ItemGetValue(c, 7), 1u);  // built anew: the default orientation
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
}

TEST_F(ContextCacheTest, OldEntryIsDestroyedAtTheNextLookup) {
  DriverContext *a = Create(Handle(1), u"Office");
  ContextRelease(a);
  At(1000 + 501);
  DriverContext *b = Create(Handle(2), u"Other");  // any lookup purges
  EXPECT_EQ(ContextCachePurge(TRUE), 0);
  ContextDestroy(b, CONTEXT_DISPOSE_NOW);
}

TEST_F(ContextCacheTest, WhatARequestMustShare) {
  struct Case {
    const char *what;
    uintptr_t handle;
    const char16_t *name;
    WORD mode;
    DWORD kind;
    bool reused;
  } cases[] = {
      {"same everything", 1, u"Office", 0, 0x100000, true},
      {"other handle", 2, u"Office", 0, 0x100000, false},
      {"other handle, any handle allowed", 2, u"Office", 0x1000, 0x100000, true},
      {"other kind", 1, u"Office", 0, 0x200000, false},
      {"other name", 1, u"Office 2", 0, 0x100000, false},
      {"name differs in case", 1, u"office", 0, 0x100000, false},
      {"open mode 1", 1, u"Office", 0x0001, 0x100000, false},
      {"open mode 1 with reuse allowed", 1, u"Office", 0x0801, 0x100000, true},
      {"open mode 0 without the settings lock", 1, u"Office", 0x0100, 0x100000, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ContextCachePurge(TRUE);
    DriverContext *a = Create(Handle(1), u"Office", 0, 0x100000);
    ContextRelease(a);
    DriverContext *b = Create(Handle(c.handle), c.name, c.mode, c.kind);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b == a, c.reused);
    ContextDestroy(b, CONTEXT_DISPOSE_NOW);
  }
}

TEST_F(ContextCacheTest, KindsChooseTheTable) {
  // Kind 0x1000000 looks in table 1, which takes disposal 4.
  DriverContext *a = Create(Handle(1), u"P", 0, 0x1000000);
  ContextDestroy(a, CONTEXT_DISPOSE_CACHE1);
  EXPECT_EQ(Create(Handle(1), u"P", 0, 0x1000000), a);
  // Released to table 2, it is not found by a kind that searches table 1.
  ContextDestroy(a, CONTEXT_DISPOSE_CACHE2);
  DriverContext *b = Create(Handle(1), u"P", 0, 0x1000000);
  EXPECT_NE(b, a);
  ContextDestroy(b, CONTEXT_DISPOSE_NOW);
  // Kind 0x10000 is stored as 0x20000000 and found again under either.
  DriverContext *c = Create(Handle(1), u"P", 0, 0x10000);
  ContextRelease(c);
  EXPECT_EQ(Create(Handle(1), u"P", 0, 0x10000), c);
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
  // Other disposals destroy at once.
  EXPECT_EQ(ContextCachePurge(TRUE), 1);  // a, still in table 2
  for (WORD disposal : {1, 5, 6}) {
    DriverContext *d = Create(Handle(1), u"P");
    ContextDestroy(d, disposal);
    EXPECT_EQ(ContextCachePurge(TRUE), 0) << disposal;
  }
}

TEST_F(ContextCacheTest, SheetKindWithMatchTwoNeedsSheetMode2) {
  DriverContext *a = Create(Handle(1), u"P", 0, 0x2000000);
  ContextRelease(a);
  DriverContext *b = Create(Handle(1), u"P", 0, 0x2000000, 2);
  EXPECT_NE(b, a);
  b->work->sheetMode = 2;
  ContextRelease(b);
  EXPECT_EQ(Create(Handle(1), u"P", 0, 0x2000000, 2), b);
  ContextDestroy(b, CONTEXT_DISPOSE_NOW);
}

TEST_F(ContextCacheTest, JobBinderContextIsNeverCached) {
  DriverContext *a = Create(Handle(1), u"P");
  ItemSetValue(a, 724, 1);
  ContextRelease(a);
  EXPECT_EQ(ContextCachePurge(TRUE), 0);
  DriverContext *b = Create(Handle(1), u"P");
  ItemSetValue(b, 724, 2);  // bit 0 clear
  ContextRelease(b);
  EXPECT_EQ(ContextCachePurge(TRUE), 1);
}

TEST_F(ContextCacheTest, ThirdReleaseReplacesTheOlderSlot) {
  DriverContext *a = Create(Handle(1), u"A");
  DriverContext *b = Create(Handle(2), u"B");
  DriverContext *c = Create(Handle(3), u"C");
  At(1000);
  ContextRelease(b);  // older
  At(1100);
  ContextRelease(a);
  At(1200);
  ContextRelease(c);  // b is destroyed
  DriverContext *b2 = Create(Handle(2), u"B");
  EXPECT_NE(b2, b);
  EXPECT_EQ(Create(Handle(1), u"A"), a);
  EXPECT_EQ(Create(Handle(3), u"C"), c);
  for (DriverContext *x : {a, b2, c}) ContextDestroy(x, CONTEXT_DISPOSE_NOW);
}

TEST_F(ContextCacheTest, EqualStampsReplaceTheFirstSlot) {
  DriverContext *a = Create(Handle(1), u"A");
  DriverContext *b = Create(Handle(2), u"B");
  DriverContext *c = Create(Handle(3), u"C");
  ContextRelease(a);
  ContextRelease(b);
  ContextRelease(c);  // all at tick 1000: a, in the first slot, goes
  EXPECT_EQ(Create(Handle(2), u"B"), b);
  EXPECT_EQ(Create(Handle(3), u"C"), c);
  EXPECT_EQ(ContextCachePurge(TRUE), 0);
  ContextDestroy(b, CONTEXT_DISPOSE_NOW);
  ContextDestroy(c, CONTEXT_DISPOSE_NOW);
}

TEST_F(ContextCacheTest, AgesSurviveTheTickWrap) {
  struct Case {
    DWORD stamp;
    DWORD now;
    bool kept;
  } cases[] = {
      {0xFFFFFF00u, 0x00000050u, true},   // 336 ms across the wrap
      {0xFFFFFF00u, 0x00000100u, false},  // 512 ms across the wrap
      {0xFFFFFE0Cu, 0x00000000u, true},   // exactly 500 ms
      {0x00000010u, 0x00000010u, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.now);
    At(k.stamp);
    DriverContext *a = Create(Handle(1), u"P");
    ContextRelease(a);
    At(k.now);
    DriverContext *b = Create(Handle(1), u"P");
    EXPECT_EQ(b == a, k.kept);
    ContextDestroy(b, CONTEXT_DISPOSE_NOW);
  }
  // The older of two slots is the one released longer ago, wrap or not.
  At(0xFFFFFFF0u);
  DriverContext *older = Create(Handle(1), u"Older");
  ContextRelease(older);
  At(0x10);
  DriverContext *newer = Create(Handle(2), u"Newer");
  DriverContext *third = Create(Handle(3), u"Third");
  ContextRelease(newer);
  ContextRelease(third);  // older goes although its stamp is larger
  EXPECT_EQ(Create(Handle(2), u"Newer"), newer);
  EXPECT_EQ(Create(Handle(3), u"Third"), third);
  ContextDestroy(newer, CONTEXT_DISPOSE_NOW);
  ContextDestroy(third, CONTEXT_DISPOSE_NOW);
}

TEST_F(ContextCacheTest, PasswordsDoNotWaitInTheCache) {
  DriverContext *a = Create(Handle(1), u"P");
  ItemSetString(a, ItemFindDescriptor(a, 207), u"pw");
  ItemSetValue(a, 7, 2);
  ContextLoadBase(a);
  ContextRelease(a);
  ASSERT_EQ(Create(Handle(1), u"P"), a);
  char16_t text[16];
  ItemGetString(a, ItemFindDescriptor(a, 207), text, 16);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_EQ(a->work->baseCopy[714], 0);
  EXPECT_EQ(ItemGetValue(a, 7), 2u);
  ContextDestroy(a, CONTEXT_DISPOSE_NOW);
}

TEST_F(ContextCacheTest, PurgeAllAtDetach) {
  DriverContext *a = Create(Handle(1), u"A");
  DriverContext *b = Create(Handle(2), u"B", 0, 0x1000000);
  ContextRelease(a);
  ContextDestroy(b, CONTEXT_DISPOSE_CACHE1);
  EXPECT_EQ(ContextCachePurge(FALSE), 0);
  EXPECT_EQ(ContextCachePurge(TRUE), 2);
  EXPECT_EQ(ContextCachePurge(TRUE), 0);
}

TEST_F(ContextCacheTest, ThreadsNeverShareACachedContext) {
  // Each context taken from the cache must have one owner: a context handed
  // to two threads would be released twice (ASan reports the double free).
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, &failures] {
      for (int i = 0; i < 100; ++i) {
        DriverContext *c = Create(Handle(1), u"Shared");
        if (!c) {
          ++failures;
          continue;
        }
        ItemSetValue(c, 7, 2);
        ContextRelease(c);
      }
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_LE(ContextCachePurge(TRUE), 2);
}

TEST_F(ContextCacheTest, SpoolerNamesThePrinter) {
  // Without printer information from the caller the spooler is asked.
  plat::PrinterSpec spec;
  spec.name = u"Front desk";
  spec.driver.name = u"KESSO 6350 VORN";
  spec.driver.driverPath = u"vorngr.dll";
  spec.driver.configFile = u"vornui.dll";
  spec.driver.dataFile = u"KT5AE100.VRD";
  ASSERT_TRUE(vorntest::InstallModelDriver());
  ASSERT_EQ(plat::SpoolerInstallPrinter(spec), ERROR_SUCCESS);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Front desk"), &printer, nullptr));
  DriverContext *a = ContextCreate(printer, printer, nullptr, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::u16string(a->work->printerName), u"Front desk");
  EXPECT_EQ(std::u16string(a->work->driverName), u"KESSO 6350 VORN");
  ContextRelease(a);
  EXPECT_EQ(ContextCreate(printer, printer, nullptr, 0), a);
  ContextDestroy(a, CONTEXT_DISPOSE_NOW);
  ClosePrinter(printer);
}

TEST_F(ContextCacheTest, PrinterWithoutANameNeverMatches) {
  // No printer information and no spooler answer: no name and no driver
  // data file, so no model image and no context to reuse.
  HANDLE unknown = reinterpret_cast<HANDLE>(9);
  EXPECT_EQ(ContextCreate(unknown, unknown, nullptr, 0), nullptr);
  EXPECT_EQ(ContextCreate(unknown, unknown, nullptr, 0), nullptr);
}

}  // namespace
