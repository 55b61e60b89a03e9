// A DC's clip cut by a rectangle: the answer, the clip box and the pixels
// a fill reaches, over every mix of system region, earlier clip and cut
// (one rectangle or none, where the layer takes a shorter way, and two).
#include <gtest/gtest.h>

#include <vector>

#include "plat/gdi.h"
#include "plat/ui_surface.h"

namespace {

constexpr int kW = 8, kH = 6;

// A set of rectangles; `none` stands for "not set" (whole surface, or no
// earlier clip).
struct Rects {
  bool none;
  std::vector<RECT> rects;
  bool Has(int x, int y) const {
    if (none) return true;
    for (const RECT &r : rects)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  }
};

HRGN RegionOf(const std::vector<RECT> &rects) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT &r : rects) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  return region;
}

TEST(GdiClipCut, TheClipCutByARectangleIsWhatEveryPartAllows) {
  const Rects systems[] = {{true, {}}, {false, {{1, 0, 7, 5}}}, {false, {{0, 0, 3, 6}, {5, 1, 8, 4}}}, {false, {}}};
  const Rects clips[] = {{true, {}}, {false, {{2, 1, 6, 6}}}, {false, {{0, 0, 4, 2}, {4, 3, 8, 6}}}, {false, {}}};
  const RECT cuts[] = {{1, 1, 6, 5}, {-3, -2, 20, 20}, {6, 5, 9, 9}, {3, 3, 3, 5}, {8, 0, 10, 6}};
  for (size_t s = 0; s < std::size(systems); ++s)
    for (size_t k = 0; k < std::size(clips); ++k)
      for (const RECT &cut : cuts) {
        SCOPED_TRACE(testing::Message() << "system " << s << " clip " << k << " cut " << cut.left << ","
                                        << cut.top << "," << cut.right << "," << cut.bottom);
        std::vector<uint32_t> pixels(size_t(kW) * kH, 0x111111);
        HDC dc = plat::ui::SurfaceDCCreate({pixels.data(), kW, kH, kW}, POINT{0, 0}, RECT{0, 0, kW, kH});
        ASSERT_NE(dc, nullptr);
        if (!systems[s].none) {
          HRGN system = RegionOf(systems[s].rects);
          ASSERT_TRUE(plat::ui::SurfaceDCRestrict(dc, system));
          DeleteObject(system);
        }
        if (!clips[k].none) {
          HRGN clip = RegionOf(clips[k].rects);
          SelectClipRgn(dc, clip);
          DeleteObject(clip);
        }
        // What may be drawn now, its box and its kind.
        int count = 0;
        RECT box{kW, kH, 0, 0};
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x)
            if (systems[s].Has(x, y) && clips[k].Has(x, y) && x >= cut.left && x < cut.right && y >= cut.top &&
                y < cut.bottom) {
              ++count;
              box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                         std::max<LONG>(box.bottom, y + 1)};
            }
        const int area = count ? (box.right - box.left) * (box.bottom - box.top) : 0;
        const int kind = count == 0 ? NULLREGION : count == area ? SIMPLEREGION : COMPLEXREGION;
        EXPECT_EQ(IntersectClipRect(dc, cut.left, cut.top, cut.right, cut.bottom), kind);
        RECT got{};
        EXPECT_EQ(GetClipBox(dc, &got), kind);
        if (count) {
          EXPECT_TRUE(EqualRect(&got, &box));
        }
        const RECT all{0, 0, kW, kH};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const bool in = systems[s].Has(x, y) && clips[k].Has(x, y) && x >= cut.left && x < cut.right &&
                            y >= cut.top && y < cut.bottom;
            if (pixels[size_t(y) * kW + x] != (in ? 0u : 0x111111u) && wrong++ == 0)
              ADD_FAILURE() << "pixel " << x << "," << y;
          }
        EXPECT_EQ(wrong, 0);
        // A second cut narrows what the first left.
        EXPECT_EQ(IntersectClipRect(dc, 0, 0, kW, kH), kind);
        DeleteDC(dc);
      }
}

}  // namespace
