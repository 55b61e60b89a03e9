/*
 * Checks a list view in report form: columns and rows read back, state changes notified to the
 * parent, and owner-drawn rows painted by it. PageProc plays the parent and turns notifications
 * and draw requests into trace lines, which the tests compare as whole strings. Selection is
 * changed both by messages and by scripted clicks and keys, and the same kind of notification is
 * expected from each. Run and Fill clear the trace, so a comparison covers only what follows.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using vorntest::MessageTrace;
using vorntest::UiTest;

// The two lists have the same size and differ in style; 31 is the one whose rows the parent draws.
constexpr char kPage[] =
    "[dialog 210]\n"
    "caption\tLists\n"
    "size\t400 300\n"
    "control\tSysListView32\t30\t0x5080000D\t10 10 200 120\n"
    "control\tSysListView32\t31\t0x5080040D\t10 140 200 120\n";

// Null while the dialog is created and shown, so PageProc leaves those messages alone.
MessageTrace *g_trace = nullptr;
bool g_drawn = false;

INT_PTR PageProc(HWND, UINT m, WPARAM, LPARAM lp) {
  if (!g_trace) return FALSE;
  if (m == WM_NOTIFY) {
    auto *nm = reinterpret_cast<const NMLISTVIEW *>(lp);
    // A line reads list id, row, old state, new state and row data. Focused is 1 and selected is
    // 2, so "30 row 2 0>3 data 4" says that row 2 of list 30 gained both.
    if (nm->hdr.code == LVN_ITEMCHANGED)
      g_trace->Add(std::to_string(nm->hdr.idFrom) + " row " + std::to_string(nm->iItem) + " " +
                   std::to_string(nm->uOldState) + ">" + std::to_string(nm->uNewState) + " data " +
                   std::to_string(nm->lParam));
  } else if (m == WM_DRAWITEM) {
    auto *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lp);
    g_trace->Add("draw " + std::to_string(d->CtlID) + " type " + std::to_string(d->CtlType) + " row " +
                 std::to_string(d->itemID) + " state " + std::to_string(d->itemState) + " data " +
                 std::to_string(d->itemData) + " top " + std::to_string(d->rcItem.top));
    g_drawn = true;
    // TRUE tells the list that the row has been drawn.
    return TRUE;
  }
  return FALSE;
}

class ListViewTest : public UiTest {
 protected:
  // The trace is published last, after the dialog is on screen, so messages from showing it do not
  // appear in the tests.
  void SetUp() override {
    UiTest::SetUp();
    lib_ = LoadResources("lvtest.dll", kPage);
    dialog_ = ShowDialog(lib_, 210, PageProc);
    ASSERT_NE(dialog_, nullptr);
    g_trace = &trace_;
  }
  void TearDown() override {
    // Cleared before the windows are destroyed, so nothing from the teardown is recorded.
    g_trace = nullptr;
    UiTest::TearDown();
  }
  HWND List(int id) { return GetDlgItem(dialog_, id); }
  void AddColumn(HWND list, int at, const char16_t *text, int width) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<LPWSTR>(text);
    c.cx = width;
    // The message answers with the index of the new column, which must be the one asked for.
    EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(at), reinterpret_cast<LPARAM>(&c)), at);
  }
  // Returns the index of the new row. The state is put into the mask only when it is not 0, so
  // plain rows are inserted without any state request.
  int AddRow(HWND list, const char16_t *text, LPARAM data, UINT state = 0) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM | (state ? LVIF_STATE : 0);
    // An index far past the end appends the row.
    it.iItem = 0x7FFF;
    it.pszText = const_cast<LPWSTR>(text);
    it.lParam = data;
    it.state = state;
    it.stateMask = state;
    return int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  }
  void Fill(HWND list) {
    AddColumn(list, 0, u"Tray", 50);
    AddColumn(list, 1, u"Size", 50);
    AddRow(list, u"Tray 1", 2);
    AddRow(list, u"Tray 2", 13624);
    AddRow(list, u"Bypass", 4);
    // Drops whatever the inserts reported, so a test starts with an empty trace.
    trace_.lines.clear();
  }
  // Carries out the script at once, with no modal call to drive it, and leaves only its own
  // messages in the trace.
  void Run(const std::string &lines) {
    trace_.lines.clear();
    Script(lines);
    EXPECT_TRUE(plat::ui::ScriptRun());
  }
  HMODULE lib_ = nullptr;
  HWND dialog_ = nullptr;
  MessageTrace trace_;
};

TEST_F(ListViewTest, ColumnsAndRowsReadBack) {
  HWND list = List(30);
  AddColumn(list, 0, u"Tray", 50);
  AddColumn(list, 1, u"Media", 40);
  AddColumn(list, 1, u"Size", 60);  // inserted before Media
  // A null column description is refused with -1, and the columns stay as they are.
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 0, 0), -1);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 60);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 7, 0), 0);
  // The order is now Tray, Size, Media, so index 2 is Media, whose width goes from 40 to 45; index
  // 3 does not exist.
  EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(45, 0)));
  EXPECT_FALSE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 3, MAKELPARAM(45, 0)));
  EXPECT_EQ(AddRow(list, u"Tray 1", 2), 0);
  EXPECT_EQ(AddRow(list, u"Bypass", 4), 1);
  LVITEMW first{};
  first.mask = LVIF_TEXT | LVIF_PARAM;
  first.iItem = 1;  // between the two
  first.pszText = const_cast<LPWSTR>(u"Tray 2");
  first.lParam = 13624;
  EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&first)), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(plat::ui::ListViewDump(list), u"Tray|50 Size|60 Media|45\nTray 1=2\nTray 2=13624\nBypass=4\n");

  // LVM_GETITEMW cuts the text at the buffer and fills only what the mask asks.
  char16_t text[4] = {u'x', u'x', u'x', u'x'};
  LVITEMW it{};
  it.mask = LVIF_TEXT;
  it.iItem = 1;
  it.pszText = text;
  it.cchTextMax = 4;
  // A marker value: it must survive the first call, which asks only for text, and be replaced once
  // the mask asks for the data.
  it.lParam = 99;
  EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  // The buffer of 4 holds three characters and the closing null.
  EXPECT_EQ(WStringView(text), u"Tra");
  EXPECT_EQ(it.lParam, 99);
  it.mask = LVIF_PARAM;
  EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.lParam, 13624);
  // Three rows have the indexes 0 to 2, so 3 is the first one out of range.
  it.iItem = 3;
  EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)));

  EXPECT_TRUE(SendMessageW(list, LVM_DELETECOLUMN, 0, 0));
  // Two columns are left after the deletion above, so index 2 is now out of range. The row
  // deletions below follow the same pattern.
  EXPECT_FALSE(SendMessageW(list, LVM_DELETECOLUMN, 2, 0));
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 2, 0));
  EXPECT_EQ(plat::ui::ListViewDump(list), u"Size|60 Media|45\nTray 2=13624\nBypass=4\n");
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, EveryStateChangeIsNotifiedWhoeverMakesIt) {
  HWND list = List(30);
  Fill(list);
  constexpr UINT kSel = LVIS_SELECTED, kBoth = LVIS_SELECTED | LVIS_FOCUSED;
  LVITEMW state{};
  state.state = kSel;
  state.stateMask = kSel;
  // The program's selection.
  EXPECT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state)));
  EXPECT_EQ(trace_.Joined(), "30 row 1 0>2 data 13624");
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, kBoth), LRESULT(kSel));
  // The same state again changes nothing and says nothing.
  trace_.lines.clear();
  // Row 1 is already selected, so old and new state are equal and no notification is due.
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(trace_.Joined(), "");
  // A user's click: the old row loses the selection first, then the new one takes it.
  Run("choose #30 \"Bypass\"");
  // The message selected row 1 without focusing it, hence 2>0. The click both selects and focuses
  // row 2, hence 0>3.
  EXPECT_EQ(trace_.Joined(), "30 row 1 2>0 data 13624, 30 row 2 0>3 data 4");
  EXPECT_EQ(plat::ui::ListViewDump(list), u"Tray|50 Size|50\nTray 1=2\nTray 2=13624\nBypass=4 *\n");
  EXPECT_EQ(GetFocus(), list);
  // Picks the row by its data instead of its text; the data 2 belongs to row 0.
  Run("choose #30 data=2");
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0);
  // The arrow keys move the selection as a click does; past the end it stays.
  Run("key down");
  EXPECT_EQ(trace_.Joined(), "30 row 0 3>0 data 2, 30 row 1 0>3 data 13624");
  Run("key end\nkey down");
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
  Run("key home");
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0);
  // A row inserted selected takes the selection like any other change.
  trace_.lines.clear();
  // The row asks only for the selection, so the focus stays behind: row 0 goes from 3 to 1 and the
  // new row 3 from 0 to 2.
  AddRow(list, u"Tray 3", 5, kSel);
  EXPECT_EQ(trace_.Joined(), "30 row 0 3>1 data 2, 30 row 3 0>2 data 5");
  // Every row at once (-1) clears the selection.
  trace_.lines.clear();
  state.state = 0;
  // The mask covers only the selection, so row 0 keeps its focus and is not reported. Only row 3
  // changes, which gives a single line.
  SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(trace_.Joined(), "30 row 3 2>0 data 5");
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), -1);

  expectFailures_ = true;
  // No row has this text, so the run stops with a failure that names the entry.
  Script("choose #30 \"Tray 9\"");
  EXPECT_FALSE(plat::ui::ScriptRun());
  EXPECT_NE(failures_.back().find("no entry \"Tray 9\""), std::string::npos);
}

// Type 102 is ODT_LISTVIEW. The state uses the owner-draw flags, not the list view ones: selected
// is 1 and disabled is 4. The tops 20, 38 and 56 mean a heading 20 high and rows of 18.
TEST_F(ListViewTest, OwnerDrawnRowsAreDrawnByTheParentWithTheirStateAndData) {
  HWND list = List(31);
  Fill(list);
  LVITEMW state{};
  state.state = LVIS_SELECTED;
  state.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  trace_.lines.clear();
  // Reset just before the forced repaint, so that earlier drawing cannot satisfy the check below.
  g_drawn = false;
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  ASSERT_TRUE(g_drawn);
  // Rows below the headings, one row height apart.
  EXPECT_EQ(trace_.Joined(),
            "draw 31 type 102 row 0 state 0 data 2 top 20, draw 31 type 102 row 1 state 1 data 13624 top 38, "
            "draw 31 type 102 row 2 state 0 data 4 top 56");
  // A disabled list says so in every row's state.
  EnableWindow(list, FALSE);
  trace_.lines.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  // Row 0 is not selected, so its state is the disabled flag alone.
  EXPECT_NE(trace_.Joined().find("row 0 state 4 data 2"), std::string::npos) << trace_.Joined();
}

}  // namespace
