#include <gtest/gtest.h>

#include "option_dialog_fixture.h"

namespace {

using namespace vorntest;

TEST_F(OptionDialogTest, TheTableShowsOnlyTheTraysThatAreThereAndMarksThem) {
  // The bank is absent (trays 3 and 4 hidden), the large capacity tray is
  // there; tray 4 still claims to be present.
  Installed(0, 1, 0, 1);
  ItemSetValue(context_, kTrayField + kTray4, 1);
  ItemSetValue(context_, kTrayField + kLct, 0);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Table(), u"Tray|57 Paper size|57 Feed|57 Paper type|57\n"
                     u"Tray 1=2 *\nTray 2=13624\nLarge Capacity Tray=7\nBypass Tray=4\n");
  EXPECT_EQ(Value(kTrayField + kTray4), 0u) << "a hidden tray loses its bit";
  EXPECT_EQ(Value(kTrayField + kTray3), 0u);
  EXPECT_EQ(Value(kTrayField + kLct), 1u) << "a shown tray gets its bit";
  EXPECT_EQ(Value(kTrayField + kTray1), 1u);
  EXPECT_EQ(Value(kTrayField + kLctSecond), 0u);
}

TEST_F(OptionDialogTest, TheEditorsWriteTheSelectedTraysItems) {
  Installed(0, 0, 0, 1);
  ItemSetValue(context_, kTrayOrient + kBypass, 0);
  ASSERT_NE(Open(), nullptr);
  Choose("choose #2166 \"Bypass Tray\"");
  EXPECT_EQ(CtlGetValue(context_, GroupFindOptionByKey(context_, GroupFind(context_, kOptionPageId), kCtlTrayTable)), 4u);
  const ULONG_PTR trayOnePaper = Value(kTrayPaper + kTray1);
  // The size choice offers the bypass tray's own papers.
  Choose("choose #2168 \"A5\"");
  EXPECT_EQ(Value(kTrayPaper + kBypass), 11u) << "A5's paper code";
  EXPECT_EQ(Value(kTrayPaper + kTray1), trayOnePaper);
  Choose("click #2175");
  EXPECT_EQ(Value(kTrayOrient + kBypass), 1u);
  EXPECT_EQ(Value(kTrayOrient + kTray1), 0u);
  Choose("click #2551");
  EXPECT_EQ(Value(kTrayLock + kBypass), 1u);
  EXPECT_EQ(Value(kTrayLock + kTray1), 0u);
  // Back on tray 1, the editors show its own items.
  Choose("choose #2166 data=2");
  EXPECT_EQ(IsDlgButtonChecked(page_, kCtlFeedLong), UINT(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(page_, kCtlTrayLock), UINT(BST_UNCHECKED));
}

TEST_F(OptionDialogTest, SwitchingAnOptionRebuildsTheTrayTable) {
  Installed(0, 0, 0, 0);
  ASSERT_NE(Open(), nullptr);
  Choose("choose #2166 data=13624");
  // The large capacity tray pulls the bank in: trays 3 and 4 and the
  // large capacity tray appear, and the first tray is selected again.
  Choose("choose #2164 data=421");
  EXPECT_EQ(Value(kLct1), 1u);
  EXPECT_EQ(Value(kBank), 1u);
  EXPECT_EQ(Table(), u"Tray|57 Paper size|57 Feed|57 Paper type|57\n"
                     u"Tray 1=2 *\nTray 2=13624\nTray 3=5\nTray 4=6\nLarge Capacity Tray=7\n");
  EXPECT_EQ(Value(kTrayField + kTray4), 1u);
}

TEST_F(OptionDialogTest, ADisabledListSwitchesNothing) {
  Installed(0, 0, 0, 0);
  ASSERT_NE(Open(), nullptr);
  auto *list = const_cast<ItemControl *>(
      GroupFindOptionByKey(context_, GroupFind(context_, kOptionPageId), kCtlOptionList));
  ASSERT_NE(list, nullptr);
  list->CtlState = WORD((list->CtlState & ~0xC) | 0x4);
  SendMessageW(Item(kCtlOptionList), LB_SETCURSEL, 4, 0);  // the large capacity tray's row
  SendMessageW(Item(kCtlOptionList), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(Value(kLct1), 0u);
  EXPECT_EQ(Value(kBank), 0u);
}

}  // namespace

namespace {

using namespace vorntest;

TEST_F(OptionDialogTest, TheSpaceBarSwitchesTheSelectedRowAsAClickDoes) {
  Installed(0, 0, 0, 0);
  ASSERT_NE(Open(), nullptr);
  HWND list = Item(kCtlOptionList);
  SendMessageW(list, LB_SETCURSEL, 4, 0);  // the large capacity tray's row
  ASSERT_EQ(SendMessageW(list, LB_GETITEMDATA, 4, 0), 421);
  SendMessageW(list, WM_CHAR, 'x', 0);
  EXPECT_EQ(Value(kLct1), 0u) << "only the space bar switches";
  SendMessageW(list, WM_CHAR, ' ', 0);
  EXPECT_EQ(Value(kLct1), 1u);
  EXPECT_EQ(Value(kBank), 1u);
  SendMessageW(list, WM_CHAR, ' ', 0);
  EXPECT_EQ(Value(kLct1), 0u);
  EXPECT_EQ(Value(kBank), 1u) << "switching off pulls nothing back";
  // A row without a rule switches nothing, and without a selection nothing happens.
  SendMessageW(list, LB_SETCURSEL, 16, 0);
  ASSERT_EQ(SendMessageW(list, LB_GETITEMDATA, 16, 0), 285);
  SendMessageW(list, WM_CHAR, ' ', 0);
  SendMessageW(list, LB_SETCURSEL, WPARAM(-1), 0);
  SendMessageW(list, WM_CHAR, ' ', 0);
  EXPECT_EQ(Value(kLct1), 0u);
  EXPECT_EQ(Value(kBank), 1u);
}

TEST_F(OptionDialogTest, RestoringTheDefaultsRebuildsTheTableOnItsFirstTray) {
  Installed(1, 0, 0, 0);
  ASSERT_NE(Open(), nullptr);
  Choose("choose #2166 data=6");
  ASSERT_EQ(Value(kTrayField + kTray4), 1u);
  Choose("click #2176");
  const std::u16string table = Table();
  EXPECT_NE(table.find(u"Tray 1=2 *\n"), std::u16string::npos) << std::string(table.begin(), table.end());
  EXPECT_EQ(table.find(u"=6 *"), std::u16string::npos);
}

}  // namespace
