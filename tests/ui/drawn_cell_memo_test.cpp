// Kept pixels of list entries and of windows share one store: each is
// found again only as its own, whatever ids and keys they share.
#include <gtest/gtest.h>

#include <cstdint>

#include "memory_canvas.h"
#include "page_fixture.h"
#include "plat/gdi.h"
#include "ui/framework/drawn_cell_memo.h"

namespace vorntest {
namespace {

constexpr int kW = 12, kH = 8;

class DrawnCellMemoTest : public PageFixture {
 protected:
  void TearDown() override {
    DrawnCellsFree(context_);
    PageFixture::TearDown();
  }
  static void Fill(HDC dc, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, kW, kH};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  static void FillCanvas(HDC canvas, void *colour) { Fill(canvas, *static_cast<COLORREF *>(colour)); }
};

TEST_F(DrawnCellMemoTest, ListEntriesAndWindowsAreKeptApart) {
  // Every owner is kept under the same key and size, each in its own colour
  // and with its own bytes beside (windows); ids are chosen to coincide.
  const uint64_t sameKey = 42;
  const DrawnCellKey key{&sameKey, sizeof sameKey, nullptr, 0};
  const RECT cell{0, 0, kW, kH};
  struct Owner {
    const char *what;
    HWND window;  // null: entry `slot` of list `list`
    UINT list, slot;
    COLORREF colour;
  };
  const Owner owners[] = {
      {"list 0, entry 0", nullptr, 0, 0, RGB(200, 0, 0)},
      {"list 7, entry 0", nullptr, 7, 0, RGB(0, 200, 0)},
      {"window 7", reinterpret_cast<HWND>(uintptr_t(7)), 0, 0, RGB(0, 0, 200)},
      {"window 8", reinterpret_cast<HWND>(uintptr_t(8)), 0, 0, RGB(90, 90, 0)},
  };
  for (const Owner &o : owners) {
    SCOPED_TRACE(o.what);
    MemoryCanvas canvas(kW, kH);
    if (o.window) {
      COLORREF colour = o.colour;
      EXPECT_TRUE(DrawnCellComposeWindow(context_, o.window, key, canvas.dc(), {kW, kH}, FillCanvas, &colour,
                                         &o.colour, sizeof o.colour));
    } else {
      Fill(canvas.dc(), o.colour);
      DrawnCellKeep(context_, o.list, o.slot, key, canvas.dc(), cell, nullptr);
    }
    EXPECT_EQ(GetPixel(canvas.dc(), kW - 1, kH - 1), o.colour);
  }
  EXPECT_EQ(DrawnCellCount(context_), 4u);
  for (const Owner &o : owners) {
    SCOPED_TRACE(o.what);
    MemoryCanvas canvas(kW, kH);
    Fill(canvas.dc(), RGB(0, 0, 0));
    COLORREF beside = 0;
    EXPECT_TRUE(o.window ? DrawnCellShowWindow(context_, o.window, key, canvas.dc(), {kW, kH}, &beside, sizeof beside)
                         : DrawnCellShow(context_, o.list, o.slot, key, canvas.dc(), cell));
    EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), o.colour);
    EXPECT_EQ(GetPixel(canvas.dc(), kW - 1, kH - 1), o.colour);
    if (o.window) {
      EXPECT_EQ(beside, o.colour);
    }
  }
  // Owners never kept find nothing, though others share their ids.
  MemoryCanvas canvas(kW, kH);
  EXPECT_FALSE(DrawnCellShowWindow(context_, reinterpret_cast<HWND>(uintptr_t(9)), key, canvas.dc(), {kW, kH},
                                   nullptr, 0));
  EXPECT_FALSE(DrawnCellShow(context_, 8, 0, key, canvas.dc(), cell));
  EXPECT_FALSE(DrawnCellShow(context_, 0, 1, key, canvas.dc(), cell));
}

}  // namespace
}  // namespace vorntest
