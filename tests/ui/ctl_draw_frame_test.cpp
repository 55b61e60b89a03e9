// The owner-drawn button face, read back pixel by pixel: the two rings,
// the arrow pictures, "<" and ">" as triangles, other captions as text
// (engraved when disabled), the focus rectangle; and the paint DC.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "plat/files.h"
#include "plat/gdi.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_stand_ins.h"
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
    std::string host;
    ASSERT_TRUE(plat::ToHostPath(GetResourceDllPath(context_), host));
    std::ofstream(host, std::ios::app) << "\n[strings]\n" << kDoubleCaption << "\t<<\n";
    ResFreeDlls(context_);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kW, kH);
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
  // "<" has its base on the right edge, ">" on the left; "<<" is text,
  // narrower than the face and clear of both edges.
  Draw(kLeftCaption, 0, FALSE, FALSE, button_);
  EXPECT_EQ(At(kW - 3, kH / 2), ink);
  EXPECT_NE(At(2, 2), ink);
  const int leftInk = Count(ink);
  Draw(kRightCaption, 0, FALSE, FALSE, button_);
  EXPECT_EQ(At(3, kH / 2), ink);
  EXPECT_NE(At(kW - 3, 2), ink);
  EXPECT_NEAR(Count(ink), leftInk, leftInk / 10 + 2);
  const int width = Draw(kDoubleCaption, 0, FALSE, FALSE, button_);
  EXPECT_GT(width, 0);
  EXPECT_LT(width, kW / 2);
  EXPECT_EQ(Count(ink, 0, 0, 6, kH), 0);
  EXPECT_EQ(Count(ink, kW - 6, 0, kW, kH), 0);
  EXPECT_GT(Count(ink), 0);
  EXPECT_LT(Count(ink), leftInk);
}

TEST_F(CtlDrawFrameTest, DotsNothingAndTheFocusRectangle) {
  // {caption, focused}: "..." for 0 and nothing for 0xFFFF; focus drawn either way.
  for (WORD caption : {kDots, kNoCaption}) {
    const int width = Draw(caption, 2, FALSE, FALSE, button_);
    const int ink = Count(GetTextColor(dc_), 3, 3, kW - 3, kH - 3);
    EXPECT_EQ(width > 0, caption == kDots);
    EXPECT_EQ(ink > 0, caption == kDots);
    // Unfocused: the row the focus rectangle takes is face colour where no text is.
    EXPECT_EQ(At(4, 3), Sys(COLOR_BTNFACE));
    Draw(caption, 2, FALSE, TRUE, button_);
    EXPECT_NE(Count(Sys(COLOR_BTNFACE), 3, 3, kW - 3, 4), kW - 6) << "no focus rectangle";
    EXPECT_EQ(At(0, 0), Sys(COLOR_BTNFACE)) << "the rings move in by one";
  }
  EXPECT_EQ(Draw(kDots, 2, FALSE, FALSE, nullptr), 0);
}

TEST_F(CtlDrawFrameTest, ADisabledCaptionIsEngraved) {
  const COLORREF grey = Sys(COLOR_GRAYTEXT), white = RGB(255, 255, 255);
  SetTextColor(dc_, RGB(1, 2, 3));
  EnableWindow(button_, TRUE);
  Draw(kDots, 0, FALSE, FALSE, button_);
  EXPECT_EQ(Count(grey), 0);
  EXPECT_GT(Count(RGB(1, 2, 3)), 0);
  EnableWindow(button_, FALSE);
  Draw(kDots, 0, FALSE, FALSE, button_);
  EXPECT_EQ(Count(RGB(1, 2, 3)), 0);
  // Every grey pixel of the dots has its white copy one pixel down and right
  // (or grey over it where the copies overlap).
  int greyPixels = 0;
  for (int y = 0; y + 1 < kH; ++y)
    for (int x = 0; x + 1 < kW; ++x)
      if (At(x, y) == grey) {
        ++greyPixels;
        EXPECT_TRUE(At(x + 1, y + 1) == white || At(x + 1, y + 1) == grey) << x << "," << y;
      }
  EXPECT_GT(greyPixels, 0);
  EXPECT_GT(Count(white), 0);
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

  EXPECT_EQ(UiHiWord(0xABCD1234), 0xABCD);
  EXPECT_EQ(UiParamEquals(0, 7, 7), 1u);
  EXPECT_EQ(UiParamEquals(0, 7, 8), 0u);
}

}  // namespace
}  // namespace vorntest
