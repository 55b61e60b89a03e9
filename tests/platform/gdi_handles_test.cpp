// Drawing handles: a deleted object's handle stays dead even when its place
// in the table is taken by a new object, made-up handles name nothing, and
// threads drawing at once each keep their own objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "plat/gdi.h"

namespace {

HGDIOBJ Shifted(HGDIOBJ handle, uintptr_t add) {
  return reinterpret_cast<HGDIOBJ>(reinterpret_cast<uintptr_t>(handle) + add);
}

void ExpectDead(HDC dc, HGDIOBJ handle) {
  EXPECT_EQ(GetObjectType(handle), 0u);
  EXPECT_EQ(SelectObject(dc, handle), nullptr);
  EXPECT_FALSE(DeleteObject(handle));
}

TEST(GdiHandles, AStaleHandleIsRefusedAfterItsSlotIsReused) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  ASSERT_TRUE(DeleteObject(pen));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  // The new object takes the freed place: only the handle tells them apart.
  ASSERT_EQ(reinterpret_cast<uintptr_t>(brush) & 0xFFFFFFFF, reinterpret_cast<uintptr_t>(pen) & 0xFFFFFFFF);
  EXPECT_NE(static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen));
  ExpectDead(dc, pen);
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));

  // Deleted again and re-made in the same place, every older handle stays dead.
  ASSERT_TRUE(DeleteObject(brush));
  HPEN again = CreatePen(PS_DASH, 1, RGB(7, 8, 9));
  ExpectDead(dc, pen);
  ExpectDead(dc, brush);
  EXPECT_EQ(GetObjectType(again), static_cast<DWORD>(OBJ_PEN));
  EXPECT_TRUE(DeleteObject(again));
  DeleteDC(dc);
}

TEST(GdiHandles, MadeUpHandlesNameNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  const HGDIOBJ forged[] = {
      Shifted(pen, 1),                     // between handles
      Shifted(pen, 2),
      Shifted(pen, uintptr_t{1} << 32),    // a later life of the same place
      Shifted(pen, uintptr_t{0xFFFF} << 32),
      Shifted(pen, 4 << 20),               // beyond every object made
      reinterpret_cast<HGDIOBJ>(uintptr_t{0x4}),
      reinterpret_cast<HGDIOBJ>(~uintptr_t{0} & ~uintptr_t{3}),
  };
  for (HGDIOBJ h : forged) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
    ExpectDead(dc, h);
  }
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  DeleteDC(dc);
}

TEST(GdiHandles, ThreadsDrawingAtOnceKeepTheirOwnObjects) {
  constexpr int kThreads = 4, kRounds = 2000;
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &faults] {
      HDC dc = CreateCompatibleDC(nullptr);
      for (int i = 0; i < kRounds; ++i) {
        const COLORREF colour = RGB(t, i & 0xFF, i >> 8);
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        LOGPEN seen{};
        if (GetObjectW(pen, sizeof(seen), &seen) != sizeof(seen) || seen.lopnColor != colour) ++faults[t];
        if (DeleteObject(pen)) ++faults[t];  // still selected
        SelectObject(dc, old);
        if (!DeleteObject(pen) || GetObjectType(pen) != 0) ++faults[t];
      }
      DeleteDC(dc);
    });
  for (auto &th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

}  // namespace
