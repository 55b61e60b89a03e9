// Tabs show one group of a page's controls at a time; the settings tree
// lists every page with each control and its value.
#include <gtest/gtest.h>

#include "data/ui_page_tables.h"
#include "plat/controls.h"
#include "settings/driver_context.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_tab_tree.h"
#include "value_control_fixture.h"

namespace vorntest {
namespace {

constexpr UINT kTabs = 5000, kTree = 5010;
// kBoth is listed under the first two tabs, kSecond only under the second and kThird only under
// the third.
constexpr UINT kBoth = 5001, kSecond = 5002, kThird = 5003;
// This is the first of three consecutive string ids, 60311 to 60313, one for each tab.
constexpr WORD kCaptions = 60311;

class CtlTabTreeTest : public ValueControlFixture {
 protected:
  // The caption strings are added here because inserting the tabs looks them up. The tests call
  // CtlInitControl themselves, so no tab exists yet when SetUp ends.
  void SetUp() override {
    ValueControlFixture::SetUp();
    AddLanguageStrings("60311\tGeneral\n60312\tLayout\n60313\tMore\n");
    MakePage(1002, {{u"SysTabControl32", kTabs, 0, 0, 0, 480, 300, 104},
                    {u"BUTTON", kBoth, BS_AUTOCHECKBOX, 10, 40, 100, 20, 22},
                    {u"BUTTON", kSecond, BS_AUTOCHECKBOX, 10, 70, 100, 20, 22},
                    {u"BUTTON", kThird, BS_AUTOCHECKBOX, 10, 100, 100, 20, 22},
                    {u"SysTreeView32", kTree, 0, 10, 130, 300, 200, 105}});
    Ctl(kTabs).TypeData = reinterpret_cast<const WORD *>(&data_);
  }
  // One digit stands for each check box, in the order kBoth, kSecond, kThird: "110" means that
  // only kThird is hidden.
  std::string Shown() {
    std::string s;
    for (UINT id : {kBoth, kSecond, kThird}) s += IsWindowVisible(Win(id)) ? "1" : "0";
    return s;
  }
  // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, so the notification is built
  // by hand and given to the handler. With another window in `from`, the notification looks as if
  // it came from elsewhere.
  void Select(int index, UINT code = TCN_SELCHANGE, HWND from = nullptr) {
    SendMessageW(Win(kTabs), TCM_SETCURSEL, WPARAM(index), 0);
    NMHDR header{from ? from : Win(kTabs), kTabs, code};
    CtlTypeFind(104)->OnMessage(context_, &page_, &Ctl(kTabs), WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
  }
  static constexpr WORD first_[] = {kBoth};
  static constexpr WORD second_[] = {kBoth, kSecond};
  static constexpr WORD third_[] = {kThird};
  // Each row holds a caption id, the number of control ids and the list of them. The count must
  // match the length of its list.
  const TabPageRow rows_[3] = {{kCaptions, 1, 0, first_}, {kCaptions + 1, 2, 0, second_}, {kCaptions + 2, 1, 0, third_}};
  // The second number is the count of rows. Ctl(kTabs).TypeData points at this member, so it must
  // live as long as the page is used.
  const TabTypeData data_{6, 3, 0, rows_};
};

TEST_F(CtlTabTreeTest, TheTabsAreInsertedWithTheirCaptionsAndTheFirstIsShown) {
  CtlInitControl(context_, &page_, &Ctl(kTabs));
  ASSERT_EQ(SendMessageW(Win(kTabs), TCM_GETITEMCOUNT, 0, 0), 3);
  const char16_t *captions[] = {u"General", u"Layout", u"More"};
  for (int i = 0; i < 3; ++i) {
    char16_t text[32] = {};
    TCITEMW item{TCIF_TEXT | TCIF_PARAM, 0, 0, text, 32, 0, 0};
    SendMessageW(Win(kTabs), TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(text), captions[i]);
  }
  // Init itself shows the first tab's controls; no selection message is needed.
  EXPECT_EQ(Shown(), "100");
}

TEST_F(CtlTabTreeTest, SelectingATabShowsItsControlsAndHidesTheOthers) {
  CtlInitControl(context_, &page_, &Ctl(kTabs));
  struct Case {
    int tab;
    UINT code;
    bool fromTabs;
    const char *shown;
  };
  // The cases build on each other. An ignored notification must leave what the row before it
  // showed, which is why "001" appears three times in a row.
  const Case cases[] = {
      {1, TCN_SELCHANGE, true, "110"},     // a control of two tabs stays shown
      {2, TCN_SELCHANGE, true, "001"},     // the others' controls are hidden
      {0, TCN_SELCHANGING, true, "001"},   // only the change itself counts
      {0, TCN_SELCHANGE, false, "001"},    // another window's notification
      {0, TCN_SELCHANGE, true, "100"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " code " << int(c.code));
    Select(c.tab, c.code, c.fromTabs ? nullptr : Win(kTree));
    EXPECT_EQ(Shown(), c.shown);
  }
  // The result is the number of controls shown: the second tab lists two, and an index past the
  // last tab gives 0.
  EXPECT_EQ(CtlTabShowPage(&page_, &Ctl(kTabs), 1), 2);
  EXPECT_EQ(CtlTabShowPage(&page_, &Ctl(kTabs), 3), 0) << "no such tab: every listed control hidden";
  EXPECT_EQ(Shown(), "000");
  // Without tab data there is no list of controls to show or hide, so the check boxes stay as the
  // last call left them.
  Ctl(kTabs).TypeData = nullptr;
  EXPECT_EQ(CtlTabShowPage(&page_, &Ctl(kTabs), 0), 0);
  EXPECT_EQ(Shown(), "000");
}

TEST_F(CtlTabTreeTest, TheTreeListsEveryPageWithItsControlsAndValues) {
  ItemControl first[2] = {};
  first[0].Symbol = int16_t(10012);  // QMD_dmCopies
  BindItem(context_, first[0], 10012);
  first[1].Symbol = 0;  // no named control
  ItemControl second[1] = {};
  // BindItem is left out on purpose, so the tree has a name for this control but no item to read
  // and shows the value 0.
  second[0].Symbol = int16_t(10007);  // QMD_dmOrientation, shown without its item
  const PageRecord rows[2] = {{1001, 0, 0, "QMD_IDD_FIRST", 0, first, 0, 2, nullptr, 0},
                              {1002, 0, 0, "QMD_IDD_SECOND", 0, second, 0, 1, nullptr, 0}};
  PageTable table{2, rows};
  // The context is pointed at a small local table for one init. Its own table must be put back
  // before the local one goes out of scope, and the second init below uses it.
  PageTable *own = context_->pages;
  context_->pages = &table;
  // This is the item behind QMD_dmCopies, and the 3 comes back in the tree's second line.
  ItemSetValue(context_, 12, 3);
  CtlInitControl(context_, &page_, &Ctl(kTree));
  context_->pages = own;
  EXPECT_EQ(plat::ui::TreeViewDump(Win(kTree)),
            u"QMD_IDD_FIRST\n  QMD_dmCopies\uFF1A3\n  none\uFF1A0\nQMD_IDD_SECOND\n  QMD_dmOrientation\uFF1A0\n");
  // Built afresh each time.
  CtlInitControl(context_, &page_, &Ctl(kTree));
  // The expected count is one node for each page plus one for each control. The first build left 2
  // + 3 = 5 nodes, so the total fits only if they were removed before the second build.
  EXPECT_EQ(SendMessageW(Win(kTree), TVM_GETCOUNT, 0, 0), LRESULT(context_->pages->count) + [&] {
    LRESULT n = 0;
    for (int p = 0; p < context_->pages->count; ++p) n += context_->pages->rows[p].ControlCount;
    return n;
  }());
}

}  // namespace
}  // namespace vorntest
