// The driver's push buttons drawn into a bitmap and read back: which
// actions draw, the pressed and focus looks, the pictures of the shown
// options beside or instead of the caption, and the two-line button's
// texts, separator and embossing.
#include <gtest/gtest.h>

#include <vector>

#include "data/ui_page_tables.h"
#include "option_keyword_fixture.h"
#include "page_fixture.h"
#include "plat/gdi.h"
#include "ui/framework/button_captions.h"
#include "ui/framework/control_types.h"
#include "ui/framework/paint_dc.h"
#include "ui/framework/picture_call_log.h"

namespace vorntest {
namespace {

// Button and bitmap share this size, so a pixel read at (x, y) is the button's own pixel there.
// Expected places follow from it: captions centre on x = 80, and the picture square is 40 wide.
constexpr int kW = 160, kH = 40;
constexpr UINT kTwoLineId = 3100;

// The bitmap and its DC last for the whole test, while Button builds a new page for each case.
// Draw hands the DC to the WM_DRAWITEM handler; the test then reads pixels back from it, and the
// pictures from the call log that Draw empties first.
class CtlButtonDrawTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    AddLanguageStrings("60201\tFirst\n60202\tSecond\n");
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with that would lose the colours compared below.
    bitmap_ = CreateCompatibleBitmap(screen, kW, kH);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    font_ = GetStockObject(DEFAULT_GUI_FONT);
  }
  void TearDown() override {
    // The bitmap must leave the DC before DeleteObject, which fails on a bitmap still selected.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    PageFixture::TearDown();
  }
  // One owner-drawn button of the type on a fresh page.
  ItemControl &Button(UINT id, WORD type) {
    if (window_) DestroyWindow(window_);
    MakePage(1002, {{u"BUTTON", id, BS_OWNERDRAW, 0, 0, kW, kH, type}});
    SendMessageW(Win(id), WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
    return Ctl(id);
  }
  // Draws after painting the bitmap white; answers the handler's result.
  LONG_PTR Draw(ItemControl &c, UINT action, UINT state) {
    PatBlt(dc_, 0, 0, kW, kH, WHITENESS);
    PictureDrawCallsReset();
    DRAWITEMSTRUCT item{ODT_BUTTON, c.ControlId, 0, action, state, Win(c.ControlId), dc_, {0, 0, kW, kH}, 0};
    return CtlTypeMessage(context_, &page_, &c, WM_DRAWITEM, c.ControlId, reinterpret_cast<LPARAM>(&item));
  }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> p;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) p.push_back(GetPixel(dc_, x, y));
    return p;
  }
  int Count(COLORREF colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += GetPixel(dc_, x, y) == colour;
    return n;
  }
  // Counts whatever is not face colour, untouched white included, so the result means text or
  // lines only in an area the frame has filled.
  int Marked(int x0, int y0, int x1, int y1) {
    return (x1 - x0) * (y1 - y0) - Count(GetSysColor(COLOR_BTNFACE), x0, y0, x1, y1);
  }
  // The caption's width as the frame painter answers it.
  int CaptionWidth(ItemControl &c) {
    ButtonCaptionLookup(context_, &c);
    const RECT r{0, 0, kW, kH};
    // This paints into dc_ too; the white fill at the start of Draw wipes it. The lookup has to
    // come first to supply the caption, and the clear keeps it from reaching the next Draw.
    const int width = CtlDrawFrame(context_, &page_, &c, Win(c.ControlId), dc_, &r, 2, FALSE, FALSE);
    ButtonCaptionClear(context_);
    return width;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HGDIOBJ font_ = nullptr;
};

TEST_F(CtlButtonDrawTest, MeasuringAnswersTheClientSize) {
  ItemControl &c = Button(2003, 21);
  // Both sizes start at 0, so the 160 and 40 expected below can only come from the handler.
  MEASUREITEMSTRUCT measure{ODT_BUTTON, 2003, 0, 0, 0, 0};
  EXPECT_EQ(CtlTypeMessage(context_, &page_, &c, WM_MEASUREITEM, 2003, reinterpret_cast<LPARAM>(&measure)), 1);
  EXPECT_EQ(measure.itemWidth, UINT(kW));
  EXPECT_EQ(measure.itemHeight, UINT(kH));
}

TEST_F(CtlButtonDrawTest, OnlyTheThreeActionsDrawAndFocusComesFromTheStateOrTheFocusAction) {
  for (WORD type : {21, 24}) {
    SCOPED_TRACE(type);
    const TwoLineTypeData data{9, 60201, 60202, 0, 0};
    ItemControl &c = Button(type == 21 ? 2003 : kTwoLineId, type);
    if (type == 24) c.TypeData = reinterpret_cast<const uint16_t *>(&data);
    // The handler answers 1 even when no action bit asks for drawing. The focus state alone leaves
    // all 160 * 40 = 6400 pixels white.
    ASSERT_EQ(Draw(c, 0, ODS_FOCUS), 1);
    EXPECT_EQ(Count(RGB(255, 255, 255), 0, 0, kW, kH), kW * kH) << "nothing drawn";
    Draw(c, ODA_DRAWENTIRE, 0);
    const std::vector<COLORREF> plain = Pixels();
    EXPECT_NE(Count(RGB(255, 255, 255), 0, 0, kW, kH), kW * kH);
    Draw(c, ODA_SELECT, 0);
    EXPECT_EQ(Pixels(), plain);
    // ODA_SELECT is 2 and ODA_FOCUS is 4, so the action is 6. It draws, but the focus look needs
    // an action of exactly 4 or the ODS_FOCUS state.
    Draw(c, ODA_SELECT | ODA_FOCUS, 0);
    EXPECT_EQ(Pixels(), plain) << "a focus bit among others is not the focus action";
    Draw(c, ODA_DRAWENTIRE, ODS_FOCUS);
    const std::vector<COLORREF> focused = Pixels();
    EXPECT_NE(focused, plain);
    Draw(c, ODA_FOCUS, 0);
    EXPECT_EQ(Pixels(), focused);
    // Pressed: the outer ring's top edge turns from light to shadow.
    Draw(c, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(GetPixel(dc_, kW / 2, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    Draw(c, ODA_DRAWENTIRE, ODS_SELECTED);
    EXPECT_EQ(GetPixel(dc_, kW / 2, 0), GetSysColor(COLOR_BTNSHADOW));
  }
}

TEST_F(CtlButtonDrawTest, PicturesOfTheShownOptionsSitLeftOfTheCaptionOrInTheMiddle) {
  // The flag after an option's id hides it: 2027 must be missing from the pictures, while 2026 and
  // 2028 appear in this order.
  const OptionKeyword keyword(1, {{2026, false}, {2027, true}, {2028, false}});
  struct Case {
    const char *name;
    UINT id;
    bool caption;
  };
  const Case cases[] = {
      {"a caption string", 2003, true},
      {"no caption row: three dots", 2999, true},
      {"a row without a caption", 2037, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    ItemControl &c = Button(k.id, 21);
    c.Node = keyword.get();
    const int width = CaptionWidth(c);
    EXPECT_EQ(width != 0, k.caption);
    ASSERT_EQ(Draw(c, ODA_DRAWENTIRE, 0), 1);
    EXPECT_EQ(Ui().buttonCaptionId, 0) << "cleared after drawing";
    // A square as wide as the button is high ends where the centred caption starts: a width of 30
    // gives 80 - 15 - 40 = 25. Without a caption the square itself is centred, at 80 - 20 = 60.
    // Both pictures share the place.
    const int x = k.caption ? kW / 2 - width / 2 - kH : kW / 2 - kH / 2;
    std::vector<ULONG_PTR> ids;
    for (const PictureDrawCall &call : PictureDrawCalls()) {
      ids.push_back(call.picture);
      EXPECT_EQ(call.x, x);
      EXPECT_EQ(call.y, 2);
      EXPECT_EQ(call.flags, 1u);
      EXPECT_EQ(call.rect.right, kW);
      EXPECT_EQ(call.rect.bottom, kH);
    }
    EXPECT_EQ(ids, (std::vector<ULONG_PTR>{2026, 2028}));
  }
}

TEST_F(CtlButtonDrawTest, AButtonWhosePicturesAreAllHiddenShowsOnlyItsCaption) {
  const OptionKeyword keyword(1, {{2026, true}, {2027, true}});
  ItemControl &c = Button(2003, 21);
  c.Node = keyword.get();
  Draw(c, ODA_DRAWENTIRE, 0);
  EXPECT_TRUE(PictureDrawCalls().empty());
  EXPECT_GT(Marked(kW / 2 - 10, 8, kW / 2 + 10, kH - 8), 0) << "the caption";
}

TEST_F(CtlButtonDrawTest, TheTwoLineButtonDrawsItsTextsBesideTheSquareOfItsPictures) {
  const OptionKeyword keyword(2, {{2026, false}, {2027, true}, {2028, false}});
  // The first text's height in the button's font, as the painter wraps it.
  HGDIOBJ oldFont = SelectObject(dc_, font_);
  RECT measure{kH, 8, kW - 8, kH - 8};
  // DT_CALCRECT returns the height without drawing. The width it wraps at is the text column right
  // of the square, x from 40 to 152.
  const int firstHeight = DrawTextW(dc_, u"First", -1, &measure, DT_WORDBREAK | DT_CALCRECT);
  SelectObject(dc_, oldFont);
  // A first text 13 pixels high puts the separator at 8 + 13 + 7 - 4 = 24 and the band searched
  // for the second text at rows 28 to 35. A much taller font would push both off the face, hence
  // the assertion.
  const int separatorY = 8 + firstHeight + 7 - 4;
  ASSERT_LT(separatorY, kH - 4);
  struct Case {
    const char *name;
    DWORD separator;
    BOOL enabled;
  };
  const Case cases[] = {
      {"enabled, no separator", 0, TRUE},
      {"enabled with a separator", 1, TRUE},
      {"disabled with a separator", 1, FALSE},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    const TwoLineTypeData data{9, 60201, 60202, 0, k.separator};
    ItemControl &c = Button(kTwoLineId, 24);
    c.TypeData = reinterpret_cast<const uint16_t *>(&data);
    c.Node = keyword.get();
    EnableWindow(Win(kTwoLineId), k.enabled);
    ASSERT_EQ(Draw(c, ODA_DRAWENTIRE, 0), 1);

    EXPECT_EQ(Marked(4, 4, kH - 4, kH - 4), 0) << "the square holds no text";
    EXPECT_EQ(Marked(kW - 7, 4, kW - 4, kH - 4), 0) << "the right margin holds no text";
    EXPECT_GT(Marked(kH, 8, kW - 8, 8 + firstHeight), 0) << "the first text at the top";
    EXPECT_GT(Marked(kH, separatorY + 4, kW - 8, kH - 4), 0) << "the second text below it";
    const COLORREF line = k.enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
    // A separator fills its one-pixel row across the whole text column, 152 - 40 = 112 pixels.
    // Anything less, such as strokes of text crossing that row, does not count as one.
    EXPECT_EQ(Count(line, kH, separatorY, kW - 8, separatorY + 1) == kW - 8 - kH, k.separator != 0);
    EXPECT_EQ(Count(RGB(255, 255, 255), kH, 8, kW - 8, kH - 4) > 0, !k.enabled) << "embossed when disabled";

    std::vector<ULONG_PTR> ids;
    for (const PictureDrawCall &call : PictureDrawCalls()) {
      ids.push_back(call.picture);
      EXPECT_EQ(call.rect.left, 0);
      EXPECT_EQ(call.rect.right, kH) << "the square is as wide as the button is high";
      EXPECT_EQ(call.x, kH / 2);
      EXPECT_EQ(call.y, kH / 2);
      EXPECT_EQ(call.flags, 0x51u);
    }
    EXPECT_EQ(ids, (std::vector<ULONG_PTR>{2026, 2028}));
  }
}

}  // namespace
}  // namespace vorntest
