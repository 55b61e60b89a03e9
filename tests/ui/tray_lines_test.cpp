// The tray lines of the feature pages: the tray's name (the control's own
// text on the tray page), the paper size, the feed-orientation picture and
// the paper type by style, trays 29-31 without picture and type, and the
// look-up of a control's tray in the table.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "memory_canvas.h"
#include "page_fixture.h"
#include "plat/gdi.h"
#include "settings/context_pages.h"
#include "settings/item_store.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/tray_lines.h"

namespace vorntest {
namespace {

// Paints single tray lines into a memory canvas and judges them by the return value, the logged
// picture calls and the pixels. The fixture hands the canvas to the work area as paintDC, and Page
// must run before a control is looked up, as it creates the window and its three controls. Paint
// empties the log and blackens the canvas first, so Pictures and InkedColumns tell of the latest
// paint alone. The last test walks the constant table and needs no page.
constexpr int kW = 300, kH = 24;
constexpr WORD kItemFeedType = 235;
constexpr WORD kItemTrayOrient = 10143;
constexpr UINT kTray1 = 2458, kTray29 = 2809, kOther = 2300;

class TrayLinesTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    BindPageControls(context_);
    canvas_ = std::make_unique<MemoryCanvas>(kW, kH);
    dc_ = canvas_->dc();
    Ui().paintDC = dc_;
  }
  void TearDown() override {
    // Cleared before the canvas is freed, so the work area does not keep a DC that no longer
    // exists.
    Ui().paintDC = nullptr;
    canvas_.reset();
    PageFixture::TearDown();
  }
  void Page(WORD pageId) {
    // A test may ask for several pages in turn; the old window goes first, so its controls do not
    // linger beside new ones with the same ids.
    if (window_) DestroyWindow(window_);
    MakePage(pageId, {{u"STATIC", kTray1, 0, 0, 0, kW, kH, 1},
                      {u"STATIC", kTray29, 0, 0, 30, kW, kH, 1},
                      {u"STATIC", kOther, 0, 0, 60, kW, kH, 1}});
  }
  LONG_PTR Paint(UINT id, int tray, int style) {
    PictureDrawCallsReset();
    // Black differs from the usual face colour, so a pixel the paint leaves untouched counts as
    // ink. An empty InkedColumns therefore also shows that the whole background was filled.
    PatBlt(dc_, 0, 0, kW, kH, BLACKNESS);
    return TrayLinePaint(context_, &page_, &Ctl(id), WM_PAINT, tray, style);
  }
  std::vector<ULONG_PTR> Pictures() {
    std::vector<ULONG_PTR> ids;
    for (const PictureDrawCall &call : PictureDrawCalls()) ids.push_back(call.picture);
    return ids;
  }
  // The columns with something drawn on the face colour.
  std::set<int> InkedColumns() {
    // A set holds a column once however many of its pixels are inked, so two paints can be
    // compared by where their text reaches.
    std::set<int> columns;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (GetPixel(dc_, x, y) != face) columns.insert(x);
    return columns;
  }
  std::unique_ptr<MemoryCanvas> canvas_;
  HDC dc_ = nullptr;
};

TEST_F(TrayLinesTest, TheOrientationPictureFollowsFeedTypeAndTrayOrientation) {
  struct Case {
    ULONG_PTR feed, orientation;
    ULONG_PTR picture;
  };
  // Equal values give 6194 and unequal ones 6193: feed 1 with orientation 0 is 6193, feed 1 with
  // orientation 1 is 6194.
  const Case cases[] = {{1, 0, 6193}, {1, 1, 6194}, {0, 0, 6194}, {0, 1, 6193}};
  Page(1030);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.feed) + " " + std::to_string(c.orientation));
    ItemSetValue(context_, kItemFeedType, c.feed);
    // The orientation items lie one per tray, so tray 3 uses 10143 + 3 = 10146, matching the tray
    // index passed to Paint.
    ItemSetValue(context_, kItemTrayOrient + 3, c.orientation);
    EXPECT_EQ(Paint(kTray1, 3, TRAY_LINE_FULL), 1);
    EXPECT_EQ(Pictures(), std::vector<ULONG_PTR>{c.picture});
  }
}

TEST_F(TrayLinesTest, StylesAndTraysDecideWhatTheLineShows) {
  struct Case {
    const char *name;
    int tray;
    int style;
    bool picture;
  };
  // Trays 28 and 29 stand on either side of the limit from which the picture is left out, even in
  // the full style.
  const Case cases[] = {
      {"full line", 0, TRAY_LINE_FULL, true},
      {"without the paper type", 0, TRAY_LINE_NO_TYPE, true},
      {"the name only", 0, TRAY_LINE_NAME, false},
      {"tray 28", 28, TRAY_LINE_FULL, true},
      {"tray 29", 29, TRAY_LINE_FULL, false},
      {"tray 30", 30, TRAY_LINE_NO_TYPE, false},
      {"tray 31", 31, TRAY_LINE_FULL, false},
  };
  Page(1030);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // One control serves for every tray here, because TrayLinePaint takes the tray from its
    // argument and not from the table.
    EXPECT_EQ(Paint(kTray1, c.tray, c.style), 1);
    EXPECT_EQ(Pictures().size(), c.picture ? 1u : 0u);
    // The control shows no value: its name is empty, the suffix follows it.
    EXPECT_EQ(InkedColumns().empty(), c.style == TRAY_LINE_NAME);
  }
  Paint(kTray1, 0, TRAY_LINE_NAME);
  // With the empty name this is 0, as the name-only case above found no inked column.
  const size_t nameOnly = InkedColumns().size();
  Paint(kTray1, 0, TRAY_LINE_NO_TYPE);
  EXPECT_GT(InkedColumns().size(), nameOnly) << "the suffix and the paper size follow the name";
}

TEST_F(TrayLinesTest, OnTheTrayPageTheNameIsTheControlsOwnText) {
  struct Case {
    WORD page;
    bool followsText;
  };
  for (const Case &c : {Case{1010, true}, Case{1030, false}}) {
    SCOPED_TRACE(c.page);
    Page(c.page);
    // One narrow letter against twelve wide ones: if the window text is drawn, the inked columns
    // must differ. On page 1030 the text is ignored and both paints ink the same columns.
    SetWindowTextW(Win(kTray1), u"I");
    Paint(kTray1, 0, TRAY_LINE_NAME);
    const std::set<int> narrow = InkedColumns();
    SetWindowTextW(Win(kTray1), u"WWWWWWWWWWWW");
    Paint(kTray1, 0, TRAY_LINE_NAME);
    const std::set<int> wide = InkedColumns();
    EXPECT_EQ(narrow != wide, c.followsText);
  }
}

TEST_F(TrayLinesTest, OnlyPaintAndEraseAreAnswered) {
  Page(1030);
  HWND tray = Win(kTray1);
  // Drops any pending update region, so the WM_PAINT found below can only be the one posted by the
  // erase.
  ValidateRect(tray, nullptr);
  EXPECT_EQ(TrayLinePaint(context_, &page_, &Ctl(kTray1), WM_ERASEBKGND, 0, 0), 1);
  MSG posted{};
  EXPECT_TRUE(PeekMessageW(&posted, tray, WM_PAINT, WM_PAINT, PM_REMOVE)) << "a paint posted instead of erasing";
  EXPECT_EQ(posted.wParam, 0u);
  EXPECT_EQ(TrayLinePaint(context_, &page_, &Ctl(kTray1), WM_MOUSEMOVE, 0, 0), 0);
  // The style comes before the tray here, the other way round from TrayLinePaint.
  EXPECT_EQ(OwnerButtonPaint(context_, &page_, &Ctl(kTray1), WM_PAINT, TRAY_LINE_NAME, 29), 1);
  // The log is not reset between the calls above, so this check covers them all.
  EXPECT_TRUE(Pictures().empty() && PictureDrawCalls().empty());
}

TEST_F(TrayLinesTest, TheTableGivesEachControlItsTray) {
  Page(1030);
  struct Case {
    const char *name;
    UINT id;  // 0: none given
    UINT message;
    WORD hidden;  // CtlState of the tray-1 control
    LONG_PTR result;
    size_t pictures;
  };
  // The picture count tells which control was drawn when none is given: 1 means tray 1, 0 with
  // result 1 means tray 29, reached because tray 1 is hidden.
  const Case cases[] = {
      {"tray 1 in the table", kTray1, WM_PAINT, 0, 1, 1},
      {"tray 29 in the table: no picture", kTray29, WM_PAINT, 0, 1, 0},
      {"a control not in the table", kOther, WM_PAINT, 0, 0, 0},
      {"a hidden control", kTray1, WM_PAINT, 1, 0, 0},
      {"none given: the first shown table control", 0, WM_ERASEBKGND, 0, 1, 1},
      {"none given, the first hidden: the next", 0, WM_ERASEBKGND, 1, 1, 0},
      {"none given and another message", 0, WM_PAINT, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Set in each case, so a hidden state does not carry over into the next one.
    Ctl(kTray1).CtlState = c.hidden;
    PictureDrawCallsReset();
    ItemControl *control = c.id ? &Ctl(c.id) : nullptr;
    EXPECT_EQ(TrayLinePaintByTable(context_, &page_, control, c.message), c.result);
    EXPECT_EQ(PictureDrawCalls().size(), c.pictures);
  }
}

TEST_F(TrayLinesTest, TheTableHasItsFiftyEightRows) {
  int rows = 0;
  std::set<WORD> trays;
  // A row with control id 0 ends the table and is not counted. Several controls share a tray, so
  // the 58 rows leave only nine distinct indexes.
  for (const TrayLineRow *row = kTrayLineTable; row->controlId; ++row, ++rows) trays.insert(row->trayIndex);
  EXPECT_EQ(rows, 58);
  EXPECT_EQ(trays, (std::set<WORD>{0, 1, 2, 3, 4, 25, 27, 28, 29}));
  // Spot checks on the first, fourth and last rows (57 = 58 - 1) catch a shifted or reordered
  // table that still has the right count.
  EXPECT_EQ(kTrayLineTable[0].controlId, 2410);
  EXPECT_EQ(kTrayLineTable[3].trayIndex, 28);
  EXPECT_EQ(kTrayLineTable[57].controlId, 2811);
  EXPECT_EQ(kTrayLineTable[57].trayIndex, 29);
}

}  // namespace
}  // namespace vorntest
