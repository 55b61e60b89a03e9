// Kept pixels of list entries and of windows share one store: each is
// found again only as its own, whatever ids and keys they share.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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
  static std::vector<COLORREF> Pixels(HDC dc) {
    std::vector<COLORREF> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  }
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

TEST_F(DrawnCellMemoTest, EntriesOfAListThatLookAlikeEachShowTheirOwnPixels) {
  // Entries of one list alike but for a spot of their pixels or a few bytes
  // of their key's tail, each kept after the one before; then the first one
  // is kept anew, all otherwise, under another tail.
  constexpr UINT kList = 5;
  constexpr size_t kTail = 256;
  struct Look {
    COLORREF ground;
    RECT spot;  // empty: none
    COLORREF spotColour;
  };
  struct Case {
    const char *what;
    UINT slot;
    Look look;
    size_t changedAt;  // the tail's byte set to the slot's number, or kTail: none
  };
  const Look plain{RGB(255, 255, 255), {}, 0};
  const Case cases[] = {
      {"the first", 0, plain, kTail},
      {"the same pixels and bytes", 1, plain, kTail},
      {"a spot and a byte of its own", 2, {RGB(255, 255, 255), {3, 2, 5, 4}, RGB(0, 0, 200)}, 100},
      {"a spot in a corner and the last byte", 3, {RGB(255, 255, 255), {kW - 1, kH - 1, kW, kH}, RGB(9, 9, 9)},
       kTail - 1},
      {"other pixels all over", 4, {RGB(0, 120, 0), {}, 0}, 0},
      {"the first kept anew otherwise", 0, {RGB(200, 0, 0), {0, 0, 1, 1}, RGB(1, 2, 3)}, 7},
  };
  auto tailOf = [&](const Case &c) {
    std::vector<uint8_t> tail(kTail);
    for (size_t i = 0; i < kTail; ++i) tail[i] = uint8_t(i * 7);
    if (c.changedAt < kTail) tail[c.changedAt] = uint8_t(0xF0 + c.slot);
    return tail;
  };
  auto paint = [](HDC dc, const Look &look) {
    Fill(dc, look.ground);
    if (IsRectEmpty(&look.spot)) return;
    HBRUSH brush = CreateSolidBrush(look.spotColour);
    FillRect(dc, &look.spot, brush);
    DeleteObject(brush);
  };
  const uint64_t head = 3;
  const RECT cell{0, 0, kW, kH};
  std::vector<const Case *> latest(5, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MemoryCanvas canvas(kW, kH);
    paint(canvas.dc(), c.look);
    const std::vector<uint8_t> tail = tailOf(c);
    DrawnCellKeep(context_, kList, c.slot, {&head, sizeof head, tail.data(), tail.size()}, canvas.dc(), cell,
                  nullptr);
    latest[c.slot] = &c;
    // Every entry kept so far shows exactly what it was kept from, and
    // only under its own key.
    for (const Case *kept : latest) {
      if (!kept) continue;
      SCOPED_TRACE(kept->what);
      MemoryCanvas expected(kW, kH), shown(kW, kH);
      paint(expected.dc(), kept->look);
      Fill(shown.dc(), RGB(0, 0, 0));
      const std::vector<uint8_t> own = tailOf(*kept);
      EXPECT_TRUE(DrawnCellShow(context_, kList, kept->slot, {&head, sizeof head, own.data(), own.size()}, shown.dc(),
                                cell));
      EXPECT_TRUE(Pixels(shown.dc()) == Pixels(expected.dc()));
      for (const Case *other : latest) {
        if (!other || tailOf(*other) == own) continue;
        const std::vector<uint8_t> wrong = tailOf(*other);
        EXPECT_FALSE(DrawnCellShow(context_, kList, kept->slot, {&head, sizeof head, wrong.data(), wrong.size()},
                                   shown.dc(), cell))
            << "under the key of " << other->what;
      }
    }
  }
  EXPECT_EQ(DrawnCellCount(context_), 5u);
}

}  // namespace
}  // namespace vorntest
