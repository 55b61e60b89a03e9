/*
 * Drives the controls of one dialog by script lines and window messages, and checks both their
 * state and what they tell their parent. SetUp builds the dialog from kPage with PageProc as its
 * procedure; PageProc turns notifications into short lines in the trace that g_trace points to.
 * Run clears that trace, plays a script and expects it to succeed, so the lines compared
 * afterwards come from that script alone. Changes made by message, such as CB_SETCURSEL, are
 * checked apart from a user's choices, as they must not notify.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using vorntest::MessageTrace;
using vorntest::UiTest;

// A control line gives class, id, style, place and size, and for some a text. The tests find
// controls by these ids or texts, and the scroll bar test works out its click points from the
// place given here, so a change has to be made in both.
constexpr char kPage[] =
    "[dialog 200]\n"
    "caption\tControls\n"
    "size\t400 300\n"
    "control\tCOMBOBOX\t20\t0x50210003\t10 10 150 120\n"
    "control\tLISTBOX\t21\t0x50A10001\t10 40 150 80\n"
    "control\tEDIT\t22\t0x50810080\t10 130 150 22\n"
    "control\tEDIT\t23\t0x508100A0\t10 160 150 22\n"
    "control\tBUTTON\t24\t0x50030009\t200 10 100 20\tFirst\n"
    "control\tBUTTON\t25\t0x50010009\t200 30 100 20\tSecond\n"
    "control\tBUTTON\t26\t0x50030003\t200 60 100 20\tCheck\n"
    "control\tSCROLLBAR\t27\t0x50000001\t370 10 17 200\n"
    "control\tmsctls_trackbar32\t28\t0x50010000\t200 100 150 30\n"
    "control\tSysTreeView32\t29\t0x50810000\t200 140 150 100\n";

// The dialog procedure is a plain function with no access to the test object, so it finds the
// trace through this pointer. While it is null nothing is recorded.
MessageTrace *g_trace = nullptr;

// The id has to be looked at first, since notification codes overlap between control classes:
// CBN_SELCHANGE and LBN_SELCHANGE are both 1. A null result keeps the notification out of the
// trace.
const char *Code(UINT id, UINT code) {
  if (id == 20) {
    switch (code) {
      case CBN_SELCHANGE: return "selchange";
      case CBN_DROPDOWN: return "dropdown";
      case CBN_CLOSEUP: return "closeup";
      case CBN_SELENDOK: return "selendok";
      default: return nullptr;
    }
  }
  if (id == 21) return code == LBN_SELCHANGE ? "lb-selchange" : nullptr;
  if (id == 22 || id == 23) {
    switch (code) {
      case EN_UPDATE: return "update";
      case EN_CHANGE: return "change";
      case EN_MAXTEXT: return "max";
      case EN_KILLFOCUS: return "killfocus";
      default: return nullptr;
    }
  }
  return code == BN_CLICKED ? "clicked" : nullptr;
}

INT_PTR PageProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  if (!g_trace) return FALSE;
  if (m == WM_COMMAND) {
    // WM_COMMAND carries the control's id in the low word and the notification code in the high
    // word; a combo box opening gives "20 dropdown".
    if (const char *c = Code(LOWORD(wp), HIWORD(wp))) g_trace->Add(std::to_string(LOWORD(wp)) + " " + c);
  } else if (m == WM_VSCROLL || m == WM_HSCROLL) {
    // Only the scroll code in the low word is noted, not the position: a line down on a vertical
    // bar gives "v 1".
    g_trace->Add(std::string(m == WM_VSCROLL ? "v" : "h") + " " + std::to_string(LOWORD(wp)));
  }
  return FALSE;
}

class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    lib_ = LoadResources("ctltest.dll", kPage);
    dialog_ = ShowDialog(lib_, 200, PageProc);
    ASSERT_NE(dialog_, nullptr);
    // Set only once the dialog is shown, so notifications sent while it is being created are not
    // recorded.
    g_trace = &trace_;
  }
  void TearDown() override {
    // Cleared before the base class tears down, so messages sent during that are no longer
    // recorded.
    g_trace = nullptr;
    UiTest::TearDown();
  }
  void Run(const std::string &lines) {
    trace_.lines.clear();
    Script(lines);
    EXPECT_TRUE(plat::ui::ScriptRun());
  }
  HWND Item(int id) { return GetDlgItem(dialog_, id); }
  HMODULE lib_ = nullptr;
  HWND dialog_ = nullptr;
  MessageTrace trace_;
};

TEST_F(ControlsTest, AUsersComboChoiceNotifiesAndCbSetCurSelDoesNot) {
  HWND combo = Item(20);
  for (const char16_t *t : {u"A4", u"Letter", u"Legal"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  // Entry 2 is "Legal"; its data lets the script below pick it by number instead of by text.
  SendMessageW(combo, CB_SETITEMDATA, 2, 5);
  trace_.lines.clear();
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_TRUE(trace_.lines.empty());
  Run("choose #20 \"A4\"");
  EXPECT_EQ(trace_.Joined(), "20 dropdown, 20 selchange, 20 selendok, 20 closeup");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  Run("choose #20 data=5");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  char16_t buf[16];
  GetWindowTextW(combo, buf, 16);
  EXPECT_EQ(WStringView(buf), u"Legal");
  expectFailures_ = true;
  // Run would report the failing script as a test failure, so the script is played directly here.
  Script("choose #20 \"B5\"");
  EXPECT_FALSE(plat::ui::ScriptRun());
  EXPECT_NE(failures_.back().find("no entry \"B5\""), std::string::npos);
}

TEST_F(ControlsTest, AListBoxNotifiesAUsersClickOnly) {
  HWND list = Item(21);
  for (const char16_t *t : {u"One", u"Two", u"Three"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  trace_.lines.clear();
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(trace_.lines.empty());
  // "Two" has index 1, while the message above selected index 2, so this is a real change and
  // notifies.
  Run("choose #21 \"Two\"");
  EXPECT_EQ(trace_.Joined(), "21 lb-selchange");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  Run("choose #21 \"Two\"");  // the same entry again changes nothing
  EXPECT_EQ(trace_.Joined(), "");
}

TEST_F(ControlsTest, TypingEditsAtTheSelectionWithinTheLimit) {
  HWND edit = Item(22);
  SendMessageW(edit, EM_LIMITTEXT, 5, 0);
  Run("click #22\ntype \"abc\"");
  // Every typed character is an edit of its own, with an update followed by a change: three
  // characters, three pairs.
  EXPECT_EQ(trace_.Joined(), "22 update, 22 change, 22 update, 22 change, 22 update, 22 change");
  SendMessageW(edit, EM_SETSEL, 1, 2);  // "b" selected
  // X replaces the selected "b" and Y and Z follow, giving "aXYZc". That is the limit of 5, so W
  // is dropped and EN_MAXTEXT sent.
  Run("type \"XYZW\"");
  char16_t buf[16];
  GetWindowTextW(edit, buf, 16);
  EXPECT_EQ(WStringView(buf), u"aXYZc");  // the fourth character finds no room
  EXPECT_EQ(trace_.lines.back(), "22 max");
  // The caret stands behind Z: back removes Z, home goes to the start and delete removes the "a".
  Run("key back\nkey home\nkey delete");
  GetWindowTextW(edit, buf, 16);
  EXPECT_EQ(WStringView(buf), u"XYc");
  // The caret is still at the start and "XYc" leaves room for 5 - 3 = 2 characters, so only "12"
  // goes in.
  Run("paste \"12345\"");
  GetWindowTextW(edit, buf, 16);
  EXPECT_EQ(WStringView(buf), u"12XYc");
  Run("click #23");
  // The edit losing the focus hears of it before anything else is recorded.
  EXPECT_EQ(trace_.lines.front(), "22 killfocus");
}

TEST_F(ControlsTest, PasswordEditsShowStarsAndKeepTheirText) {
  HWND edit = Item(23);
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');
  Run("click #23\ntype \"secret\"\nkey ctrl+a\nkey ctrl+c");
  OpenClipboard(nullptr);
  auto *clip = static_cast<char16_t *>(GetClipboardData(CF_UNICODETEXT));
  // An empty clipboard passes too; only the plain password would fail.
  EXPECT_TRUE(clip == nullptr || WStringView(clip) != u"secret");  // a password is never copied out
  CloseClipboard();
  char16_t buf[16];
  GetWindowTextW(edit, buf, 16);
  EXPECT_EQ(WStringView(buf), u"secret");
}

TEST_F(ControlsTest, RadioGroupsAndCheckBoxesFollowClicks) {
  Run("click \"Second\"");
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 25), BST_CHECKED);
  EXPECT_EQ(trace_.Joined(), "25 clicked");
  // Choosing one radio button of the group clears the other without a call from the dialog.
  Run("click \"First\"");
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 24), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 25), BST_UNCHECKED);
  // Three clicks on an unchecked box turn it on, off and on again.
  Run("click #26\nclick #26\nclick #26");
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 26), BST_CHECKED);
  SendMessageW(Item(26), BM_SETCHECK, BST_UNCHECKED, 0);
  trace_.lines.clear();
  // BM_CLICK acts like a user's click, so it both notifies and toggles, unlike the BM_SETCHECK
  // before it.
  SendMessageW(Item(26), BM_CLICK, 0, 0);
  EXPECT_EQ(trace_.Joined(), "26 clicked");
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 26), BST_CHECKED);
}

TEST_F(ControlsTest, ScrollBarPartsSendTheirCodes) {
  HWND bar = Item(27);
  SendMessageW(bar, SBM_SETRANGE, 0, 100);
  // Position 50 of 0 to 100 puts the thumb in the middle, leaving a page area on either side.
  SendMessageW(bar, SBM_SETPOS, 50, TRUE);
  // y counts from the top of the bar. A click sends its own code, 0 or 1 for a line and 2 or 3 for
  // a page, then 8 for the end of scrolling.
  struct Case {
    int y;
    const char *codes;
  };
  // Arrows at both ends, page areas around the thumb in the middle.
  const Case cases[] = {{5, "v 0, v 8"}, {195, "v 1, v 8"}, {40, "v 2, v 8"}, {170, "v 3, v 8"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.y);
    // The bar starts at 370, 10 and is 17 wide, so x 378 is its middle and 10 is added to y.
    Run("point 378 " + std::to_string(10 + c.y));
    EXPECT_EQ(trace_.Joined(), c.codes);
  }
  int lo = 0, hi = 0;
  SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(hi, 100);
}

TEST_F(ControlsTest, ScrollInfoSetsTheFieldsItsMaskNames) {
  HWND bar = Item(27);
  struct Case {
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    int gotMin, gotMax;
    UINT gotPage;
    int gotPos;
  };
  // The rows build on each other, as the bar keeps what a mask leaves out. With a page set, the
  // highest position is maximum - page + 1: 90 - 20 + 1 = 71. A page of 500 is cut to the whole
  // range, 90 - 10 + 1 = 81, which leaves only position 10. Without a page the position is merely
  // held within the range, so 7 becomes 5 in the last row.
  const Case cases[] = {
      {SIF_RANGE, 10, 90, 20, 0, 10, 90, 0, 10},      // the page left out: the maximum is reachable
      {SIF_POS, 0, 0, 0, 90, 10, 90, 0, 90},
      {SIF_PAGE, 0, 0, 20, 0, 10, 90, 20, 71},        // a page ends at the maximum
      {SIF_PAGE, 0, 0, 500, 0, 10, 90, 81, 10},       // no larger than the range
      {SIF_ALL, -5, 5, 0, 7, -5, 5, 0, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mask);
    SCROLLINFO in{sizeof in, c.mask, c.min, c.max, c.page, c.pos, 0};
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&in));
    SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_EQ(SendMessageW(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&out)), TRUE);
    EXPECT_EQ(out.nMin, c.gotMin);
    EXPECT_EQ(out.nMax, c.gotMax);
    EXPECT_EQ(out.nPage, c.gotPage);
    EXPECT_EQ(out.nPos, c.gotPos);
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), c.gotPos);
  }
  EXPECT_EQ(GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL));
}

TEST_F(ControlsTest, TrackbarStepsByKeysAndPages) {
  HWND track = Item(28);
  SendMessageW(track, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
  SendMessageW(track, TBM_SETPOS, TRUE, 10);
  // Keys go to the control with the focus, so the trackbar is clicked first.
  Run("click #28");
  trace_.lines.clear();
  Run("key right\nkey pagedown");
  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 20);  // 11, then a page of 10 clipped to the range
  // Each key sends its step, 1 for a line or 3 for a page, and then 8 for the end.
  EXPECT_EQ(trace_.Joined(), "h 1, h 8, h 3, h 8");
}

TEST_F(ControlsTest, TreeViewReadsBack) {
  HWND tree = Item(29);
  auto insert = [&](HTREEITEM parent, const char16_t *text) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    // Appending after the last sibling makes the order of the calls the order in the dump.
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<LPWSTR>(text);
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  };
  HTREEITEM basic = insert(TVI_ROOT, u"Basic");
  insert(basic, u"Paper\uFF1A4");
  insert(basic, u"Copies\uFF1Anone");
  HTREEITEM finish = insert(TVI_ROOT, u"Finish");
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(basic));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(finish));
  // The dump indents children by two spaces, marks the expanded item with [+] and the selected one
  // with a star.
  EXPECT_EQ(plat::ui::TreeViewDump(tree), u"Basic [+]\n  Paper\uFF1A4\n  Copies\uFF1Anone\nFinish *\n");
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 4);
  // TVI_ROOT stands for the whole tree here, so this one message removes all four items.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(plat::ui::TreeViewDump(tree), u"");
}

}  // namespace
