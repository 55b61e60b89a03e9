// Pictures drawn through a clip: every pixel the clip shows is the pixel of
// the same drawing without a clip, every other pixel is left as it was,
// whatever the depth of the picture, the background and the part of the
// rectangle the picture covers.
#include <gtest/gtest.h>

#include "memory_canvas.h"
#include "picture_fixture.h"

namespace vorntest {
namespace {

constexpr COLORREF kFace = RGB(1, 2, 3);
// The rectangle drawn into and the picture's corner inside it: the
// rectangle reaches past the 4 x 2 picture on every side.
constexpr RECT kBox{2, 3, 30, 25};
constexpr int kX = 9, kY = 11;

class PictureClipTest : public PictureFixture {
 protected:
  void SetUp() override {
    PictureFixture::SetUp();
    AddFixturePictures();
    Ui().faceColor = kFace;
  }
  void Draw(HDC dc, ULONG_PTR picture, DWORD flags) {
    ASSERT_EQ(UiDrawPictureThemed(context_, nullptr, nullptr, dc, &kBox, kX, kY, picture, flags, TRUE), 1);
  }
};

TEST_F(PictureClipTest, AClippedPictureChangesExactlyThePixelsTheClipShows) {
  const ULONG_PTR pictures[] = {6101, 6102, 6103, 7901};
  const DWORD flags[] = {0, kPicTransparent, kPicOpaque, kPicAnd};
  const struct {
    const char *name;
    RECT clip;
  } clips[] = {
      {"the whole canvas", {0, 0, kW, kH}},
      {"the picture's left half", {0, 0, kX + 2, kH}},
      {"one pixel of the picture", {kX + 1, kY + 1, kX + 2, kY + 2}},
      {"only the rectangle around the picture", {kBox.left, kBox.top, kX, kBox.bottom}},
      {"outside the rectangle", {kBox.right, 0, kW, kH}},
      {"nothing", {5, 5, 5, 5}},
  };
  for (ULONG_PTR picture : pictures)
    for (DWORD flag : flags) {
      MemoryCanvas reference(kW, kH);
      const RECT all{0, 0, kW, kH};
      HBRUSH backdrop = CreateSolidBrush(kBackdrop);
      FillRect(reference.dc(), &all, backdrop);
      DeleteObject(backdrop);
      Draw(reference.dc(), picture, flag);
      for (const auto &c : clips) {
        SCOPED_TRACE(testing::Message() << "picture " << picture << ", flags " << flag << ", clip: " << c.name);
        Fill(kBackdrop);
        IntersectClipRect(canvas_, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        Draw(canvas_, picture, flag);
        SelectClipRgn(canvas_, nullptr);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const POINT p{x, y};
            const COLORREF expected = PtInRect(&c.clip, p) ? GetPixel(reference.dc(), x, y) : kBackdrop;
            if (At(x, y) != expected && ++wrong <= 3) ADD_FAILURE() << "at " << x << "," << y;
          }
        EXPECT_EQ(wrong, 0);
      }
    }
}

TEST_F(PictureClipTest, AHiddenWindowsDcTakesTheDrawingAndShowsNothing) {
  MakePage(1002, {});
  const struct {
    const char *name;
    bool shown;
  } cases[] = {{"shown", true}, {"hidden", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ShowWindow(window_, c.shown ? SW_SHOW : SW_HIDE);
    HDC dc = GetDC(window_);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), c.shown ? SIMPLEREGION : NULLREGION);
    Draw(dc, 6102, kPicTransparent);
    Draw(dc, 6102, 0);
    EXPECT_EQ(GetPixel(dc, kX, kY) == RGB(0, 255, 0), c.shown) << "the picture's green corner";
    ReleaseDC(window_, dc);
  }
}

}  // namespace
}  // namespace vorntest
