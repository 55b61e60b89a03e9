// List boxes under WM_SETREDRAW: filled with redrawing off they neither
// invalidate nor paint themselves; switched on, they repaint once.
#include <gtest/gtest.h>

#include <vector>

#include "ui_fixture.h"

namespace {

using vorntest::UiTest;

constexpr char kPage[] =
    "[dialog 210]\n"
    "caption\tLists\n"
    "size\t300 200\n"
    "control\tLISTBOX\t31\t0x50A10051\t10 10 200 120\n";

// Null until the dialog has been painted once, so the first paint is not recorded.
std::vector<UINT> *g_drawn = nullptr;

INT_PTR PageProc(HWND, UINT m, WPARAM, LPARAM lp) {
  if (m != WM_DRAWITEM || !g_drawn) return FALSE;
  g_drawn->push_back(reinterpret_cast<const DRAWITEMSTRUCT *>(lp)->itemID);
  return TRUE;
}

class ListRedrawTest : public UiTest {
 protected:
  // The first paint is flushed by UpdateWindow before recording starts, so each test begins with a
  // valid list and an empty record.
  void SetUp() override {
    UiTest::SetUp();
    lib_ = LoadResources("listredraw.dll", kPage);
    dialog_ = CreateDialogParamW(lib_, MAKEINTRESOURCEW(210), nullptr, PageProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    list_ = GetDlgItem(dialog_, 31);
    UpdateWindow(dialog_);
    g_drawn = &drawn_;
  }
  // The pointer is cleared first, so drawing during the teardown is ignored by PageProc.
  void TearDown() override {
    g_drawn = nullptr;
    UiTest::TearDown();
  }
  // Only asks whether an update region exists; passing FALSE leaves the background unerased.
  bool Invalid() { return GetUpdateRect(list_, nullptr, FALSE) != FALSE; }
  HMODULE lib_ = nullptr;
  HWND dialog_ = nullptr;
  HWND list_ = nullptr;
  std::vector<UINT> drawn_;
};

// Three additions and a selection must leave no update region while redrawing is off. Switching it
// on invalidates the list, and one update then draws entries 0, 1 and 2 once each. The selection
// made meanwhile is kept.
TEST_F(ListRedrawTest, ChangesWhileOffPaintNothingUntilRedrawingIsBack) {
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  for (const char16_t *t : {u"One", u"Two", u"Three"}) SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessageW(list_, LB_SETCURSEL, 1, 0);
  EXPECT_FALSE(Invalid());
  // Even a repaint asked for from outside paints no entry.
  InvalidateRect(list_, nullptr, TRUE);
  UpdateWindow(list_);
  EXPECT_TRUE(drawn_.empty());
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(Invalid());
  UpdateWindow(list_);
  EXPECT_EQ(drawn_, (std::vector<UINT>{0, 1, 2}));
  EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListRedrawTest, SwitchingOffAndOnWithoutAChangeAsksForNoPaint) {
  SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"One"));
  // Flushes the paint caused by the first entry, so that any region found later comes from the
  // switching.
  UpdateWindow(list_);
  drawn_.clear();
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  EXPECT_FALSE(Invalid());
  // Redrawing on, every change invalidates the list again.
  SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Two"));
  EXPECT_TRUE(Invalid());
  UpdateWindow(list_);
  // The record was cleared after the first entry was painted, so index 0 here is a second drawing:
  // the addition repaints the whole list.
  EXPECT_EQ(drawn_, (std::vector<UINT>{0, 1}));
}

}  // namespace
