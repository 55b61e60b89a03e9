// The owner-drawn button face, read back pixel by pixel: the two rings,
// the arrow pictures, "<" and ">" as triangles, other captions as text
// (engraved when disabled), the focus rectangle; and the paint DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plat/gdi.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/ui_work_area.h"
#include "ui_printer_fixture.h"

namespace vorntest {
namespace {

constexpr WORD kLeftCaption = 13189;   // "<"
constexpr WORD kRightCaption = 13190;  // ">"
constexpr WORD kDoubleCaption = 60001; // "<<", added to the library by the test
constexpr WORD kNoCaption = 0xFFFF;
constexpr WORD kDots = 0;

class CtlDrawFrameTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    // One caption the model has no use for: "<<" must stay text.
    AddLanguageStrings(std::to_string(kDoubleCaption) + "\t<<\n");
    // A colour bitmap: the screen's kind, not the memory DC's monochrome one.
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, kW, kH);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    button_ = CreateWindowExW(0, u"BUTTON", u"", WS_POPUP, 0, 0, kW, kH, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(button_, nullptr);
    SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    PictureDrawCallsReset();
  }
  void TearDown() override {
    DestroyWindow(button_);
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    UiPrinterTest::TearDown();
  }
  int Draw(WORD caption, DWORD style, BOOL pressed, BOOL focused, HWND window) {
    UiWork(context_)->buttonCaptionId = caption;
    const RECT r{0, 0, kW, kH};
    return CtlDrawFrame(context_, nullptr, nullptr, window, dc_, &r, style, pressed, focused);
  }
  COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }
  static COLORREF Sys(int index) { return GetSysColor(index); }
  int Count(COLORREF colour, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == colour;
    return n;
  }
  // Text is drawn smoothed: pixels that differ from the face, and how light they are.
  int Marked(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) != Sys(COLOR_BTNFACE);
    return n;
  }
  static int Light(COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3; }
  static constexpr int kW = 40, kH = 24;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HWND button_ = nullptr;
};

TEST_F(CtlDrawFrameTest, StyleTwoDrawsTwoRingsRaisedOrSunken) {
  // {pressed, outer top-left, outer bottom-right, inner top-left, inner bottom-right}
  const struct {
    BOOL pressed;
    int outerLight, outerDark, innerLight, innerDark;
  } cases[] = {
      {FALSE, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNFACE, COLOR_BTNSHADOW},
      {TRUE, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pressed);
    Draw(kNoCaption, 2, c.pressed, FALSE, nullptr);
    EXPECT_EQ(At(0, 0), Sys(c.outerLight));
    EXPECT_EQ(At(0, kH - 2), Sys(c.outerLight));
    EXPECT_EQ(At(kW - 2, 0), Sys(c.outerLight));
    EXPECT_EQ(At(0, kH - 1), Sys(c.outerDark));
    EXPECT_EQ(At(kW - 1, 0), Sys(c.outerDark));
    EXPECT_EQ(At(kW - 1, kH - 1), Sys(c.outerDark));
    EXPECT_EQ(At(1, 1), Sys(c.innerLight));
    EXPECT_EQ(At(kW - 3, 1), Sys(c.innerLight));
    EXPECT_EQ(At(1, kH - 2), Sys(c.innerDark));
    EXPECT_EQ(At(kW - 2, 1), Sys(c.innerDark));
    EXPECT_EQ(At(kW / 2, kH / 2), Sys(COLOR_BTNFACE));
  }
}

TEST_F(CtlDrawFrameTest, StyleFourDrawsTheArrowPicturesOfItsBits) {
  // {style, (picture, flags, quarter offset)...}
  const struct {
    DWORD style;
    std::vector<std::pair<ULONG_PTR, DWORD>> calls;
  } cases[] = {
      {0x34, {{222, 4}, {222, 132}}},
      {0x44, {{222, 36}, {222, 164}}},
      {0x94, {{220, 4}, {220, 132}, {221, 36}, {221, 164}}},
      {0x04, {}},
  };
  for (const auto &c : cases) {
    PictureDrawCallsReset();
    Draw(kNoCaption, c.style, FALSE, FALSE, nullptr);
    ASSERT_EQ(PictureDrawCalls().size(), c.calls.size()) << std::hex << c.style;
    for (size_t i = 0; i < c.calls.size(); ++i) {
      const PictureDrawCall &call = PictureDrawCalls()[i];
      EXPECT_EQ(call.picture, c.calls[i].first);
      EXPECT_EQ(call.flags, c.calls[i].second);
      // Each picture goes into its quarter of the face.
      EXPECT_EQ(call.rect.left, (call.flags & 32) ? kW / 2 : 0);
      EXPECT_EQ(call.rect.top, (call.flags & 128) ? kH / 2 : 0);
      EXPECT_EQ(call.rect.right - call.rect.left, kW / 2);
    }
  }
}

TEST_F(CtlDrawFrameTest, SingleAnglesAreTrianglesOtherCaptionsText) {
  const COLORREF ink = Sys(COLOR_MENUTEXT);
  // "<" has its base on the right edge, ">" on the left (inside the face's
  // outline); "<<" is text, narrower than the face and clear of both edges.
  // The triangle is as high as the face is wide: its point is thin, its
  // base fills the face's height.
  Draw(kLeftCaption, 0, FALSE, FALSE, button_);
  EXPECT_EQ(At(3, kH / 2), ink);
  EXPECT_NE(At(3, kH / 2 - 6), ink);
  EXPECT_EQ(At(kW - 3, kH / 2 - 6), ink);
  const int leftInk = Marked(1, 1, kW - 1, kH - 1);
  Draw(kRightCaption, 0, FALSE, FALSE, button_);
  EXPECT_EQ(At(kW - 3, kH / 2), ink);
  EXPECT_NE(At(kW - 3, kH / 2 - 6), ink);
  EXPECT_EQ(At(3, kH / 2 - 6), ink);
  EXPECT_NEAR(Marked(1, 1, kW - 1, kH - 1), leftInk, leftInk / 10 + 2);
  const int width = Draw(kDoubleCaption, 0, FALSE, FALSE, button_);
  EXPECT_GT(width, 0);
  EXPECT_LT(width, kW / 2);
  EXPECT_EQ(Marked(1, 1, 8, kH - 1), 0);
  EXPECT_EQ(Marked(kW - 8, 1, kW - 1, kH - 1), 0);
  EXPECT_GT(Marked(1, 1, kW - 1, kH - 1), 0);
  EXPECT_LT(Marked(1, 1, kW - 1, kH - 1), leftInk / 2);
}

TEST_F(CtlDrawFrameTest, DotsNothingAndTheFocusRectangle) {
  // "..." for 0 and nothing for 0xFFFF; frame and focus either way.
  for (WORD caption : {kDots, kNoCaption}) {
    SCOPED_TRACE(caption);
    const int width = Draw(caption, 2, FALSE, FALSE, button_);
    EXPECT_EQ(width > 0, caption == kDots);
    EXPECT_EQ(Marked(3, 4, kW - 3, kH - 4) > 0, caption == kDots);
    EXPECT_EQ(At(0, 0), Sys(COLOR_BTNHIGHLIGHT));
    // Rings and focus take 1 + 1 + 2 pixels: the focus rectangle's top is row 4.
    EXPECT_EQ(Marked(5, 4, kW - 5, 5), 0) << "a focus rectangle unasked";
    Draw(caption, 2, FALSE, TRUE, button_);
    EXPECT_GT(Marked(5, 4, kW - 5, 5), 0) << "no focus rectangle";
    // The rings move in by one: the face's own outline shows at the corner.
    EXPECT_EQ(At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(1, 1), Sys(COLOR_BTNHIGHLIGHT));
  }
  EXPECT_EQ(Draw(kDots, 2, FALSE, FALSE, nullptr), 0);
}

TEST_F(CtlDrawFrameTest, ADisabledCaptionIsEngraved) {
  // Enabled: dark text in the DC's colour, nothing lighter than the face.
  // Disabled: grey text over a white copy one pixel down and right.
  SetTextColor(dc_, RGB(1, 2, 3));
  struct Ink {
    int darkest = 255, lightest = 0, dark = 0, light = 0;
    double darkX = 0, darkY = 0, lightX = 0, lightY = 0;
  };
  auto measure = [&] {
    Ink ink;
    const int face = Light(Sys(COLOR_BTNFACE));
    for (int y = 1; y < kH - 1; ++y)
      for (int x = 1; x < kW - 1; ++x) {
        const int l = Light(At(x, y));
        ink.darkest = std::min(ink.darkest, l);
        ink.lightest = std::max(ink.lightest, l);
        if (l < face - 40) {
          ++ink.dark, ink.darkX += x, ink.darkY += y;
        } else if (l > face + 5) {
          ++ink.light, ink.lightX += x, ink.lightY += y;
        }
      }
    return ink;
  };
  EnableWindow(button_, TRUE);
  Draw(kDots, 0, FALSE, FALSE, button_);
  const Ink enabled = measure();
  EXPECT_LT(enabled.darkest, 100);
  EXPECT_EQ(enabled.light, 0);
  EnableWindow(button_, FALSE);
  Draw(kDots, 0, FALSE, FALSE, button_);
  const Ink disabled = measure();
  EXPECT_GE(disabled.darkest, Light(Sys(COLOR_GRAYTEXT)) - 2) << "darker than the grey text";
  ASSERT_GT(disabled.dark, 0);
  ASSERT_GT(disabled.light, 0);
  EXPECT_GT(disabled.lightX / disabled.light, disabled.darkX / disabled.dark);
  EXPECT_GT(disabled.lightY / disabled.light, disabled.darkY / disabled.dark);
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3)) << "the text colour is restored";
}

TEST_F(CtlDrawFrameTest, ThePaintDCIsKeptWhileAPaintRuns) {
  UiWork(context_)->paintDC = dc_;
  EXPECT_EQ(UiGetPaintDC(context_, button_), dc_);
  UiReleasePaintDC(context_, button_, dc_);
  EXPECT_NE(GetPixel(dc_, 0, 0), CLR_INVALID) << "released during the paint";
  UiWork(context_)->paintDC = nullptr;
  HDC own = UiGetPaintDC(context_, button_);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, dc_);
  UiReleasePaintDC(context_, button_, own);
}

TEST_F(CtlDrawFrameTest, ExtentsFillsAndParameters) {
  SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &metrics));
  SIZE size{};
  ASSERT_TRUE(UiTextExtent(dc_, nullptr, &size));
  EXPECT_EQ(size.cx, metrics.tmAveCharWidth);
  EXPECT_EQ(size.cy, metrics.tmHeight);
  ASSERT_TRUE(UiTextExtent(dc_, u"Save", &size));
  SIZE direct{};
  GetTextExtentPoint32W(dc_, u"Save", 4, &direct);
  EXPECT_EQ(size.cx, direct.cx);

  HGDIOBJ brush = SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  SelectObject(dc_, brush);
  const RECT r{5, 5, 15, 12};
  UiFillRectColor(dc_, &r, RGB(10, 200, 30));
  EXPECT_EQ(Count(RGB(10, 200, 30)), 10 * 7);
  EXPECT_EQ(SelectObject(dc_, brush), brush) << "the DC's brush is as before";
  // Corners given the other way round fill the same box; the pen stays.
  HGDIOBJ pen = SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, pen);
  const RECT reversed{15, 12, 5, 5};
  UiFillRectColor(dc_, &reversed, RGB(200, 10, 30));
  EXPECT_EQ(Count(RGB(200, 10, 30)), 10 * 7);
  EXPECT_EQ(Count(RGB(200, 10, 30), 5, 5, 15, 12), 10 * 7);
  EXPECT_EQ(SelectObject(dc_, pen), pen) << "the DC's pen is as before";

  EXPECT_EQ(UiHiWord(0xABCD1234), 0xABCD);
  EXPECT_EQ(UiParamEquals(0, 7, 7), 1u);
  EXPECT_EQ(UiParamEquals(0, 7, 8), 0u);
}

}  // namespace
}  // namespace vorntest
