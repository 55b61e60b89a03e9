// The printer picture's hot spots: which tray a point stands for under the
// current options, the hand and the tip over it, and the click that
// chooses the tray's option in the paper-source or output-tray combo,
// held back by the administrator's tray lock.
#include <gtest/gtest.h>

#include "data/ui_page_tables.h"
#include "data/vocabulary_binding.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_window_proc.h"
#include "ui/framework/ui_environment.h"
#include "window_proc_fixture.h"

namespace vorntest {
namespace {

constexpr WORD kItemBank = 10020;  // qdmSourceOptionTypeBank, the condition of the tray-3 and tray-4 spots
constexpr WORD kItemLct2 = 10019;  // qdmSourceOptionTypeLCT2
constexpr WORD kItemLct1 = 10018;  // qdmSourceOptionTypeLCT1
constexpr WORD kItemUpperBin = 10056;
constexpr WORD kItemTrayLock = 10419;
constexpr WORD kItemLockedSource = 1233;
constexpr WORD kItemDefaultSource = 13;

WORD Source(WORD spot) { return VocabularyBoundOption(kBindPaperSourceSpot, spot); }
WORD Tray(WORD spot) { return VocabularyBoundOption(kBindOutputTraySpot, spot); }

class CtlHotSpotsTest : public WindowProcTest {
 protected:
  void SetUp() override {
    WindowProcTest::SetUp();
    MakeLivePage({{u"STATIC", kPrinterPicture, SS_NOTIFY, 10, 10, 160, 120, 2},
                  {u"COMBOBOX", kPaperSourceCombo, CBS_DROPDOWNLIST, 200, 10, 120, 200, 43},
                  {u"COMBOBOX", kOutputTrayCombo, CBS_DROPDOWNLIST, 200, 50, 120, 200, 43}});
    for (WORD spot : {2, 3, 4, 5, 6, 7}) AddEntry(kPaperSourceCombo, Source(spot));
    for (WORD spot : {25, 428, 26, 13779}) AddEntry(kOutputTrayCombo, Tray(spot));
    Subclass();
    for (WORD item : {kItemBank, kItemLct2, kItemLct1, kItemUpperBin}) ItemSetByOptionId(context_, item, 0);
    ItemSetValue(context_, kItemTrayLock, 0);
  }
  void AddEntry(UINT combo, WORD option) {
    const LRESULT i = SendMessageW(Win(combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"entry"));
    SendMessageW(Win(combo), CB_SETITEMDATA, WPARAM(i), option);
  }
  LRESULT Selected(UINT combo) {
    const LRESULT i = SendMessageW(Win(combo), CB_GETCURSEL, 0, 0);
    return i < 0 ? 0 : SendMessageW(Win(combo), CB_GETITEMDATA, WPARAM(i), 0);
  }
  // A click on the picture at a point of the picture.
  void ClickAt(int x, int y) {
    SendMessageW(Win(kPrinterPicture), WM_NCHITTEST, 0, Screen(kPrinterPicture, x, y));
    SendMessageW(Win(kPrinterPicture), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
};

TEST_F(CtlHotSpotsTest, TheFilterTakesTheFirstRowThatAppliesAndHoldsThePoint) {
  struct Case {
    const char *name;
    WORD bank, lct2;
    POINT point;
    WORD option;  // 0: none
  };
  const Case cases[] = {
      {"tray 1", 0, 0, {80, 70}, 2},
      {"left and top edges belong to the spot", 0, 0, {76, 68}, 2},
      {"right and bottom edges do not", 0, 0, {126, 72}, 0},
      {"tray 3 without the bank", 0, 0, {80, 92}, 0},
      {"tray 3 with the bank", 1, 0, {80, 92}, 5},
      {"the large tray's spot under LCT2", 0, 1, {80, 100}, 5},
      {"both: the bank's row comes first", 1, 1, {80, 100}, 6},
      {"the bypass", 0, 0, {140, 74}, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ItemSetByOptionId(context_, kItemBank, c.bank);
    ItemSetByOptionId(context_, kItemLct2, c.lct2);
    RECT r{};
    const HotSpotRow *row = ChoiceListFilter(context_, &r, c.point, OptionTableGet2(0));
    EXPECT_EQ(row ? row->optionId : 0, c.option);
    if (row) {
      EXPECT_TRUE(c.point.x >= r.left && c.point.x < r.right && c.point.y >= r.top && c.point.y < r.bottom);
    }
  }
}

TEST_F(CtlHotSpotsTest, APointMeasuredFromTheRightEdgeFallsBetweenRightAndLeft) {
  const HotSpotRow rows[] = {{106, -10, 0, -30, 10, 0, 25, 0, 0, nullptr}, {}};
  EXPECT_NE(ChoiceListFilter(context_, nullptr, POINT{-20, 5}, rows), nullptr);
  EXPECT_NE(ChoiceListFilter(context_, nullptr, POINT{-30, 5}, rows), nullptr) << "right is inclusive";
  EXPECT_EQ(ChoiceListFilter(context_, nullptr, POINT{-10, 5}, rows), nullptr) << "left is exclusive";
  EXPECT_EQ(ChoiceListFilter(context_, nullptr, POINT{20, 5}, rows), nullptr);
}

TEST_F(CtlHotSpotsTest, AnOffsetRowMovesTheSpotWhileItsItemHoldsOne) {
  const HotSpotOffset offsets[] = {{kItemBank, 100, 50}, {}};
  const HotSpotRow rows[] = {{106, 0, 0, 10, 10, 0, 25, 0, 0, offsets}, {}};
  EXPECT_NE(ChoiceListFilter(context_, nullptr, POINT{5, 5}, rows), nullptr);
  ItemSetByOptionId(context_, kItemBank, 1);
  EXPECT_EQ(ChoiceListFilter(context_, nullptr, POINT{5, 5}, rows), nullptr);
  EXPECT_NE(ChoiceListFilter(context_, nullptr, POINT{105, 55}, rows), nullptr);
}

TEST_F(CtlHotSpotsTest, HoverOverASpotShowsTheHandAndNamesTheTraysOptionAsTip) {
  Ui().cursor8000 = reinterpret_cast<void *>(0x8000);
  Ui().cursor8001 = reinterpret_cast<void *>(0x8001);
  HCURSOR arrow = reinterpret_cast<HCURSOR>(0x1234);
  SetCursor(arrow);
  ItemControl &picture = Ctl(kPrinterPicture);
  EXPECT_EQ(SendMessageW(Win(kPrinterPicture), WM_NCHITTEST, 0, Screen(kPrinterPicture, 80, 70)), HTCLIENT);
  EXPECT_EQ(GetCursor(), Ui().cursor8000);
  EXPECT_EQ(picture.TipStringId, Source(2)) << "the bound option, never the picture's tray number";
  // Off every spot: the cursor before comes back and no tip is named.
  SendMessageW(Win(kPrinterPicture), WM_NCHITTEST, 0, Screen(kPrinterPicture, 5, 5));
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(Ui().savedCursor, nullptr);
  EXPECT_EQ(picture.TipStringId, 0);
  // The output tray's spot, while the paper source's combo cannot be used.
  Ctl(kPaperSourceCombo).CtlState = 0x4;
  SendMessageW(Win(kPrinterPicture), WM_NCHITTEST, 0, Screen(kPrinterPicture, 80, 36));
  EXPECT_EQ(picture.TipStringId, Tray(25));
  Ui().cursor8000 = Ui().cursor8001 = Ui().savedCursor = nullptr;
  SetCursor(nullptr);
}

TEST_F(CtlHotSpotsTest, AWindowOverTheSpotTakesTheHover) {
  ItemControl &picture = Ctl(kPrinterPicture);
  // A child of the page that is no item control (a mark) over tray 1.
  RECT r{};
  GetWindowRect(Win(kPrinterPicture), &r);
  POINT at{r.left + 76, r.top + 68};
  ScreenToClient(window_, &at);
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, at.x, at.y, 20, 20, window_, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(mark, nullptr);
  picture.TipStringId = 777;
  SendMessageW(Win(kPrinterPicture), WM_NCHITTEST, 0, Screen(kPrinterPicture, 80, 70));
  EXPECT_EQ(picture.TipStringId, 777) << "left to the window above";
  DestroyWindow(mark);
  // A later control of the table over the spot, unless it is hidden.
  SetWindowPos(Win(kOutputTrayCombo), nullptr, at.x, at.y, 40, 20, SWP_NOZORDER);
  SendMessageW(Win(kPrinterPicture), WM_NCHITTEST, 0, Screen(kPrinterPicture, 80, 70));
  EXPECT_EQ(picture.TipStringId, 777);
  Ctl(kOutputTrayCombo).CtlState = 0x1;
  SendMessageW(Win(kPrinterPicture), WM_NCHITTEST, 0, Screen(kPrinterPicture, 80, 70));
  EXPECT_EQ(picture.TipStringId, Source(2));
}

TEST_F(CtlHotSpotsTest, AClickChoosesTheTraysOptionInItsCombo) {
  struct Case {
    const char *name;
    WORD bank;
    POINT point;
    LRESULT source, output;
  };
  const Case cases[] = {
      {"tray 2", 0, {80, 80}, Source(3), 0},
      {"the bank's tray 3 without the bank", 0, {80, 92}, 0, 0},
      {"the bank's tray 3", 1, {80, 92}, Source(5), 0},
      {"the inner tray", 0, {80, 36}, 0, Tray(25)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(Win(kPaperSourceCombo), CB_SETCURSEL, WPARAM(-1), 0);
    SendMessageW(Win(kOutputTrayCombo), CB_SETCURSEL, WPARAM(-1), 0);
    ItemSetByOptionId(context_, kItemBank, c.bank);
    ClickAt(c.point.x, c.point.y);
    EXPECT_EQ(Selected(kPaperSourceCombo), c.source);
    EXPECT_EQ(Selected(kOutputTrayCombo), c.output);
  }
}

TEST_F(CtlHotSpotsTest, UnderTheTrayLockOnlyTheLockedSourcesSpotChooses) {
  ItemRuntimeDescriptor *source = ItemFindDescriptor(context_, kItemDefaultSource);
  ASSERT_NE(source, nullptr);
  ItemSetValue(context_, kItemLockedSource, ItemValueFromOptionId(context_, source, Source(2)));
  ItemSetValue(context_, kItemTrayLock, 1);
  ClickAt(80, 80);  // tray 2
  EXPECT_EQ(Selected(kPaperSourceCombo), 0);
  ClickAt(80, 70);  // tray 1, the locked one
  EXPECT_EQ(Selected(kPaperSourceCombo), Source(2));
}

TEST_F(CtlHotSpotsTest, AComboThatCannotBeUsedTakesNoClick) {
  Ctl(kPaperSourceCombo).CtlState = 0x4;
  ClickAt(80, 80);
  EXPECT_EQ(Selected(kPaperSourceCombo), 0);
}

}  // namespace
}  // namespace vorntest
