#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/hook_modules.h"
#include "plat/propsheet.h"
#include "settings/item_store.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/hook_module_table.h"
#include "ui/pages/option_module.h"
#include "../page_fixture.h"

namespace {

constexpr WORD kLct1 = 10018, kLct2 = 10019, kBank = 10020, kManual = 10021, kMulti = 10022;
// Tray numbers of the table's trays (their present, orientation, paper, media and lock items are these + t).
constexpr WORD kTrayField = 10111, kTrayOrient = 10143, kTrayPaper = 10175, kTrayLock = 10239;
constexpr WORD kTray1 = 0, kTray3 = 2, kTray4 = 3, kTray6 = 5, kTray7 = 6, kLct = 25, kLctSecond = 26, kBypass = 27;

class OptionDialogTest : public vorntest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // Only the option dialog's row answers here.
    optionRow_ = UiHookModuleTable()[HOOK_ROW_OPTION_TRAYS];
    context_->work->hookModules = &optionRow_;
    context_->work->hookModuleCount = 1;
  }
  HWND Open() {
    page_ = OpenModelPage(kOptionPageId,
                          {{u"LISTBOX", kCtlOptionList, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER, 10,
                            28, 225, 356, 47},
                           {u"SysListView32", kCtlTrayTable, 0x40D | WS_BORDER, 250, 28, 230, 180, 47},
                           {u"COMBOBOX", kCtlTrayPaper, 0x3, 372, 216, 108, 200, 43},
                           {u"COMBOBOX", kCtlTrayMedia, 0x3, 372, 242, 108, 200, 43},
                           {u"BUTTON", kCtlFeedLong, BS_AUTORADIOBUTTON, 372, 270, 108, 20, 41},
                           {u"BUTTON", kCtlFeedShort, BS_AUTORADIOBUTTON, 372, 292, 108, 20, 41},
                           {u"BUTTON", kCtlTrayLock, BS_AUTOCHECKBOX, 250, 318, 230, 20, 22},
                           {u"BUTTON", kCtlOptionDefault, BS_PUSHBUTTON, 250, 344, 110, 22, 21}},
                          PageDialogProc);
    return page_;
  }
  // The installed trays: bank, large capacity trays, bypass; no multi-purpose tray, trays 6 and 7.
  void Installed(ULONG_PTR bank, ULONG_PTR lct1, ULONG_PTR lct2, ULONG_PTR bypass) {
    for (auto [item, value] : {std::pair<WORD, ULONG_PTR>{kBank, bank}, {kLct1, lct1}, {kLct2, lct2}, {kManual, bypass},
                               {kMulti, 0}, {WORD(kTrayField + kTray6), 0}, {WORD(kTrayField + kTray7), 0}})
      ItemSetValue(context_, item, value);
  }
  HWND Item(WORD id) { return GetDlgItem(page_, id); }
  std::u16string Table() { return plat::ui::ListViewDump(Item(kCtlTrayTable)); }
  void Choose(const std::string &line) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(line + "\n", &error)) << error;
    EXPECT_TRUE(plat::ui::ScriptRun());
  }
  ULONG_PTR Value(WORD item) { return ItemGetValue(context_, item); }
  HookModule optionRow_{};
  HWND page_ = nullptr;
};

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
