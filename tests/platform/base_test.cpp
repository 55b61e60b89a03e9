/*
 * Checks the platform layer's Windows-style calls: last error, global and private heaps, wide
 * strings, and the machine facts a program can ask for. The memory and string tests call the
 * functions directly. The machine tests first store a profile through SetMachine, or inject a
 * clock, and then read it back through the ordinary system calls. Failure injection is state that
 * outlasts a call, so the test that uses it must also switch it off.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "machine_fixture.h"
#include "plat/base.h"
#include "plat/memory.h"
#include "plat/wstr.h"

using vorntest::MachineTest;

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seen = 0;
  std::thread t([&] {
    SetLastError(ERROR_MORE_DATA);
    seen = GetLastError();
  });
  // The join must come before seen is read; it also ensures the other thread has set its own error
  // by the time this thread's is checked.
  t.join();
  EXPECT_EQ(seen, 234u);
  EXPECT_EQ(GetLastError(), 5u);
}

// Growing the block must keep the old contents, here the 7 at index 10, and zero the added part up
// to its last byte. GlobalFree returns null on success.
TEST(GlobalMemory, ZeroInitAndSize) {
  auto *p = static_cast<uint8_t *>(GlobalAlloc(GPTR, 10684));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 10684; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(GlobalSize(p), 10684u);
  p[10] = 7;
  p = static_cast<uint8_t *>(GlobalReAlloc(p, 20000, GMEM_ZEROINIT));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[10], 7);
  EXPECT_EQ(p[19999], 0);
  EXPECT_EQ(GlobalFree(p), nullptr);
}

// With {1, 2} the first allocation succeeds, the next two fail and later ones succeed again. A
// succeed count of -1 turns injection off, whatever the failure count says.
TEST(GlobalMemory, InjectedFailuresFollowTheirCountThenEnd) {
  // {succeed, failures, allocations asked for, which of them fail}
  const struct {
    long succeed, failures;
    std::vector<bool> fails;
  } cases[] = {
      {1, 2, {false, true, true, false, false}},
      {0, 1, {true, false}},
      {-1, 3, {false, false}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.succeed << " " << c.failures);
    plat::GlobalAllocFailAfter(c.succeed, c.failures);
    for (size_t i = 0; i < c.fails.size(); ++i) {
      // Cleared first, so that a 0 afterwards shows that a successful allocation left the error
      // alone.
      SetLastError(0);
      void *p = GlobalAlloc(GPTR, 16);
      EXPECT_EQ(p == nullptr, c.fails[i]) << i;
      EXPECT_EQ(GetLastError(), c.fails[i] ? DWORD(ERROR_NOT_ENOUGH_MEMORY) : 0u) << i;
      GlobalFree(p);
    }
  }
  // Every allocation fails until the failures are switched off.
  plat::GlobalAllocFailAfter(0, -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GlobalAlloc(GPTR, 16), nullptr);
  plat::GlobalAllocFailAfter(-1, 0);
  void *p = GlobalAlloc(GPTR, 16);
  EXPECT_NE(p, nullptr);
  GlobalFree(p);
}

TEST(PrivateHeap, DestroyFreesEveryBlock) {
  HHEAP h = HeapCreate(0, 0, 0);
  ASSERT_NE(h, nullptr);
  void *a = HeapAlloc(h, HEAP_ZERO_MEMORY, 19252);
  void *b = HeapAlloc(h, 0, 100);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(static_cast<uint8_t *>(a)[19251], 0);
  EXPECT_EQ(HeapSize(h, 0, a), 19252u);
  EXPECT_TRUE(HeapFree(h, 0, b));
  EXPECT_FALSE(HeapFree(h, 0, b));  // not a block of this heap any more
  EXPECT_TRUE(HeapDestroy(h));      // frees a; ASan would report a leak otherwise
}

// The limit covers the live blocks together: 600 fits in 1000, but a second 600 would make 1200.
TEST(PrivateHeap, MaximumSizeIsEnforced) {
  HHEAP h = HeapCreate(0, 0, 1000);
  EXPECT_NE(HeapAlloc(h, 0, 600), nullptr);
  EXPECT_EQ(HeapAlloc(h, 0, 600), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  HeapDestroy(h);
}

// The capacity counts the terminator, so 4 leaves room for three characters and 1 for none. The
// buffer starts full of x, so a missing terminator would show.
TEST(WideStrings, CopyAlwaysTerminatesWithinCapacity) {
  char16_t buf[4] = {u'x', u'x', u'x', u'x'};
  lstrcpynW(buf, u"abcdef", 4);
  EXPECT_EQ(WStringView(buf), u"abc");
  lstrcpynW(buf, u"abcdef", 1);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(lstrlenW(nullptr), 0);
}

// The result is exactly -1, 0 or 1, and a string that is a prefix of the other sorts first. Case
// is ignored beyond ASCII too, for accented Latin and Cyrillic letters.
TEST(WideStrings, CaseInsensitiveComparison) {
  struct Case {
    const char16_t *a, *b;
    int expect;
  } cases[] = {
      {u"Tray1Paper", u"TRAY1PAPER", 0}, {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0}, {u"abc", u"abd", -1},
      {u"b", u"A", 1},                   {u"", u"", 0},                         {u"\u0430", u"\u0410", 0},
      {u"ab", u"abc", -1},
  };
  for (const Case &c : cases) EXPECT_EQ(lstrcmpiW(c.a, c.b), c.expect) << plat::WideToUtf8(c.a);
}

TEST(WideStrings, Utf8RoundTrip) {
  // The literal is split before the e because a hex escape takes in every hex digit that follows
  // it.
  std::string s = "Gr\xc3\xb6\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x96\xa8";
  WString w = plat::Utf8ToWide(s);
  // Five letters, a space, two ideographs, a space and two surrogates make 11 units.
  EXPECT_EQ(w.size(), 11u);  // the printer emoji takes a surrogate pair
  EXPECT_EQ(plat::WideToUtf8(w), s);
}

class MachineProfileTest : public MachineTest {};

TEST_F(MachineProfileTest, ProfileIsSharedWithAChildProcess) {
  SetMachine([](plat::MachineProfile &p) {
    p.userName = "alice";
    p.administrator = false;
    p.ansiCodePage = 932;
  });
  int rc = vorntest::RunInChild([] {
    // The child's return code tells what went wrong: 1 for the user name or its size, 2 for the
    // code page or the administrator flag. The size of 6 is the five letters and the terminator.
    plat::MachineReload();  // a fresh process reads the stored profile
    char16_t name[16];
    DWORD size = 16;
    if (!GetUserNameW(name, &size) || WStringView(name) != u"alice" || size != 6) return 1;
    return GetACP() == 932 && !plat::MachineGet().administrator ? 0 : 2;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(MachineProfileTest, UserNameIsSizesFirst) {
  DWORD size = 0;
  EXPECT_FALSE(GetUserNameW(nullptr, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 5u);  // "user" and its terminator
}

TEST_F(MachineProfileTest, InjectedClock) {
  plat::MachineSetTick(0xFFFFFF00u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
  SYSTEMTIME t{2026, 12, 0, 13, 9, 30, 0, 0};
  plat::MachineSetLocalTime(t);
  SYSTEMTIME got{};
  GetLocalTime(&got);
  EXPECT_EQ(std::memcmp(&got, &t, sizeof t), 0);
  // An empty value ends the injection and GetTickCount goes back to a running clock.
  plat::MachineSetTick(std::nullopt);
  EXPECT_NE(GetTickCount(), 0xFFFFFF00u);
}

TEST_F(MachineProfileTest, VersionInfoOfServer) {
  SetMachine([](plat::MachineProfile &p) {
    p.osMajor = 5;
    p.osMinor = 2;
    p.productType = VER_NT_SERVER;
  });
  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 2u);
  EXPECT_EQ(v.wProductType, VER_NT_SERVER);
  // The caller states the structure's size in this field, and a size that fits no known version
  // structure is refused.
  v.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionExW(&v));
}

TEST_F(MachineProfileTest, VersionInfoNamesTheServicePack) {
  for (WORD pack : {0, 1, 3, 12}) {
    SetMachine([pack](plat::MachineProfile &p) { p.servicePackMajor = pack; });
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    // Filled with junk so that pack 0 passes only if the call itself writes an empty string.
    std::memset(v.szCSDVersion, 0x55, sizeof v.szCSDVersion);
    ASSERT_TRUE(GetVersionExW(&v));
    const WString expected = pack ? plat::W("Service Pack " + std::to_string(pack)) : WString();
    EXPECT_EQ(WString(v.szCSDVersion), expected) << pack;
  }
}
