// A page brought in line with the items: the guards, the enable state and
// its marks, tabs that hide controls, the focus leaving a disabled
// control, the pictures' repaint and the preset selection kept honest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/ui_page_tables.h"
#include "page_fixture.h"
#include "plat/controls.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/page_marks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/property_pages.h"

namespace vorntest {
namespace {

// Checks that a page's child windows follow the state of its items. PageRefreshTest builds one
// page of controls in SetUp; each test then changes an input such as a disable state, a note id,
// the tab selection or an item's change mark, calls PageRefresh and reads back the windows and
// control records. PageLayoutTest does the same for PageLayoutControls, comparing child rectangles
// in client coordinates. Tests that loop over cases keep using the same page, so a case starts
// from what the one before it left unless the loop resets it.
constexpr WORD kTabId = 150;

class PageRefreshTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    MakePage(1001, {{u"BUTTON", 100, BS_AUTOCHECKBOX, 40, 10, 100, 20, 22},
                    {u"EDIT", 101, WS_TABSTOP, 40, 40, 100, 20, 61},
                    {u"EDIT", 102, WS_TABSTOP, 40, 70, 100, 30, 61},
                    {u"LISTBOX", 103, 0, 200, 10, 100, 100, 50},
                    {u"SysTabControl32", kTabId, 0, 200, 150, 150, 100, 104}});
    for (const char16_t *text : {u"One", u"Two"}) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(text);
      // Index 9 lies past the end, so each tab is appended and the order stays One (0), Two (1).
      SendMessageW(Win(kTabId), TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(Win(kTabId), TCM_SETCURSEL, 0, 0);
  }
  // Reads the control's own WS_VISIBLE bit; IsWindowVisible would also depend on the parent
  // windows being shown.
  bool Visible(UINT id) { return (GetWindowLongPtrW(Win(id), GWL_STYLE) & WS_VISIBLE) != 0; }
};

TEST_F(PageRefreshTest, NothingHappensWhileThePageIsLaidOutOrARefreshRuns) {
  disableStates_[100] = 1;
  // Each guard is set alone, so either one must be enough to stop the refresh. The button staying
  // enabled despite its disable state shows that nothing was evaluated.
  for (DWORD *guard : {&Ui().layoutPending, &Ui().refreshBusy}) {
    *guard = 1;
    PageRefresh(context_, &page_, 1);
    EXPECT_TRUE(IsWindowEnabled(Win(100)));
    EXPECT_EQ(event3Calls_, 0);
    *guard = 0;
  }
  PageRefresh(context_, &page_, 1);
  EXPECT_FALSE(IsWindowEnabled(Win(100)));
  // The refresh has to release its own busy guard, or the next PageRefresh would do nothing, as in
  // the loop above.
  EXPECT_EQ(Ui().refreshBusy, 0u);
  EXPECT_FALSE(ItemChangeMarksAny(context_)) << "the refresh clears every mark";
}

TEST_F(PageRefreshTest, ADisabledControlWithANoteGetsItsMarkRightAfterIt) {
  struct Case {
    WORD disable;
    WORD note;
    bool mark;
  };
  // A mark comes and goes when the enable state moves; a control that
  // stays disabled keeps what it has.
  const Case cases[] = {{1, 5000, true}, {0, 5000, false}, {2, 5000, true}, {1, 5000, true}, {1, 0, false}};
  // The cases run in order on one control, so each starts from the previous enable state. The
  // disable values 1 and 2 both leave the window disabled, and the last case expects no mark once
  // the note id is 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "disable " << c.disable << " note " << c.note);
    ItemControl &edit = Ctl(102);
    edit.NoteStringId = c.note;
    disableStates_[102] = c.disable;
    PageRefresh(context_, &page_, 1);
    EXPECT_EQ(IsWindowEnabled(Win(102)) != 0, c.disable == 0);
    // Marks are looked up by the address of the control record, so this finds the mark of this
    // edit and no other.
    HWND mark = MarkFind(window_, &edit);
    ASSERT_EQ(mark != nullptr, c.mark);
    if (!mark) continue;
    // GW_HWNDNEXT is the next sibling in z-order, so the mark must follow its control directly.
    EXPECT_EQ(GetWindow(Win(102), GW_HWNDNEXT), mark);
    RECT m{}, e{};
    GetWindowRect(mark, &m);
    GetWindowRect(Win(102), &e);
    EXPECT_EQ(m.right - m.left, 20);
    EXPECT_EQ(m.bottom - m.top, 20);
    // The 20 x 20 mark touches the edit's left edge: the edit starts at x = 40, so the mark covers
    // 20 to 40. Both rectangles are in screen coordinates and need no conversion.
    EXPECT_EQ(m.left, e.left - 20);
    EXPECT_EQ(m.top, e.top) << "the control is taller than the mark";
    // The mark keeps the procedure it replaced.
    EXPECT_NE(MarkReplacedProc(mark), nullptr);
    EXPECT_EQ(SendMessageW(mark, WM_GETTEXTLENGTH, 0, 0), 0);
  }
}

TEST_F(PageRefreshTest, AControlUnderATabThatIsNotSelectedStaysHidden) {
  // The row order matches the tab index: tab 0 owns control 100 and tab 1 owns 101. The tables are
  // static because the control record holds only a pointer to them.
  static const uint16_t first[] = {100}, second[] = {101};
  static const TabPageRow rows[] = {{0, 1, 0, first}, {0, 1, 0, second}};
  static const TabTypeData tabs = {6, 2, 0, rows};
  Ctl(kTabId).TypeData = reinterpret_cast<const WORD *>(&tabs);
  // Controls with a keyword have their hide state evaluated afresh.
  for (UINT id : {100, 101}) Ctl(id).Node = MdFindKeywordBySymbol(context_, 10007);
  PageRefresh(context_, &page_, 1);
  EXPECT_TRUE(Visible(100));
  EXPECT_FALSE(Visible(101));
  // The low two bits of CtlState hold the hide state and the next two the disable state. A value
  // of 5 (binary 0101) reads as 1 and 1; higher bits are masked off.
  EXPECT_EQ(Ctl(101).CtlState & 0x3, 1);
  EXPECT_EQ(Ctl(101).CtlState >> 2 & 0x3, 1) << "a hidden control is disabled";
  // TCM_SETCURSEL sends no selection notification to the parent, so the refresh that follows has
  // to pick up the new tab.
  SendMessageW(Win(kTabId), TCM_SETCURSEL, 1, 0);
  PageRefresh(context_, &page_, 1);
  EXPECT_FALSE(Visible(100));
  EXPECT_TRUE(Visible(101));
}

TEST_F(PageRefreshTest, TheFocusLeavesAControlThatBecomesDisabled) {
  SetFocus(Win(101));
  disableStates_[101] = 1;
  PageRefresh(context_, &page_, 1);
  EXPECT_FALSE(IsWindowEnabled(Win(101)));
  EXPECT_NE(GetFocus(), Win(101));
  // Either no focus or focus on an enabled window is accepted; the test does not fix which control
  // receives it.
  EXPECT_TRUE(GetFocus() == nullptr || IsWindowEnabled(GetFocus()));
}

// A full refresh re-fills exactly the lists whose state moved and that
// allow it; every control's window still follows its state.
TEST_F(PageRefreshTest, AFullRefreshRefillsTheListsWhoseStateMoved) {
  constexpr WORD kList = 103;
  // The page from SetUp is replaced, because this test needs a list created with 47 as its last
  // value instead of 50.
  DestroyWindow(window_);
  MakePage(1001, {{u"EDIT", 101, WS_TABSTOP, 40, 40, 100, 20, 61},
                  {u"LISTBOX", kList, 0, 200, 10, 100, 100, 47}});
  struct Case {
    const char *name;
    UINT id;
    bool wasHidden;  // the state before: hidden, where nothing evaluates it so
    DWORD flags;
    WORD markBits;
    bool refilled;
  };
  const Case cases[] = {
      {"a list whose state moved", kList, true, 0, 0, true},
      {"a list whose state stayed", kList, false, 0, 0, false},
      {"a list that keeps its entries", kList, true, 0x4000000, 0, false},
      {"a list just filled", kList, true, 0, 0x2, false},
      {"an edit is no list", 101, true, 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The first refresh brings the control to a settled state, so the second one reacts only to
    // what is changed between them.
    PageRefresh(context_, &page_, 1);
    ItemControl &control = Ctl(c.id);
    const DWORD savedFlags = control.CtlFlags;
    control.CtlFlags |= c.flags;
    control.MarkBits = WORD(c.markBits);
    // Sets the hidden bit as if an earlier refresh had left it. The next refresh evaluates the
    // control as visible, and that difference is the state move under test.
    if (c.wasHidden) control.CtlState = WORD(control.CtlState | 1);
    hookCalls_.clear();
    PageRefresh(context_, &page_, 1);
    // The fixture records hook calls as "phase id" text, so an exact match counts the fills of
    // this control alone.
    const std::string init = std::to_string(kHookPhaseInit) + " " + std::to_string(c.id);
    EXPECT_EQ(std::count(hookCalls_.begin(), hookCalls_.end(), init), c.refilled ? 1 : 0);
    // The bit goes away in every case, including the one where it held back the refill.
    EXPECT_EQ(control.MarkBits & 0x2, 0);
    EXPECT_EQ(Visible(c.id), (control.CtlState & 0x3) == 0) << "the window follows the state";
    // Flags and hide bits are put back because the next case may use the same control.
    control.CtlFlags = savedFlags;
    control.CtlState = WORD(control.CtlState & ~0x3u);
  }
}

TEST_F(PageRefreshTest, TheCopyCountAloneDoesNotRepaintThePictures) {
  struct Case {
    std::vector<WORD> written;
    bool repainted;
  };
  const Case cases[] = {{{12}, false}, {{12, 7}, true}, {{}, false}};
  PageRefresh(context_, &page_, 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.written.size());
    // Drops any pending update region, so one found later must come from the PageRefresh below.
    ValidateRect(Win(103), nullptr);
    context_->work->dirty = 0;
    // Writing an item's own value back changes no setting; it is the write itself that marks the
    // item as changed.
    for (WORD id : c.written) ItemSetValue(context_, id, ItemGetValue(context_, id));
    PageRefresh(context_, &page_, 0);
    RECT update{};
    EXPECT_EQ(GetUpdateRect(Win(103), &update, FALSE) != 0, c.repainted);
  }
}

TEST_F(PageRefreshTest, AChangeWhileAPresetIsSelectedLeavesThePreset) {
  struct Case {
    const char *name;
    WORD page;
    WORD written;
    BYTE presentUiMode;
    ULONG_PTR preset;  // qdmPresetNo's option afterwards
  };
  const Case cases[] = {
      {"a setting", 1001, 7, 0, 118},
      {"the mode-change item", 1001, 36, 0, 120},
      {"on the save-preset page", 1032, 7, 0, 120},
      {"in the preset-edit mode", 1001, 7, 1, 120},
      {"nothing written", 1001, 0, 0, 120},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    page_.PageId = c.page;
    ItemSetValue(context_, 732, c.presentUiMode);
    // Selected again for every case, since the first case ends with option 118.
    ItemSetByOptionId(context_, 37, 120);
    // The two writes above leave marks of their own. Without this they would count as user
    // changes, and "nothing written" would not be tested.
    ItemChangeMarksClear(context_);
    if (c.written) ItemSetValue(context_, c.written, ItemGetValue(context_, c.written));
    PageRefresh(context_, &page_, 0);
    EXPECT_EQ(ItemGetOptionId(context_, 37), c.preset);
  }
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

class PageLayoutTest : public PageFixture {
 protected:
  // Only the top-left corner is converted to client coordinates; width and height come from the
  // screen rectangle, which has the same size.
  RECT At(UINT id) {
    RECT r{};
    GetWindowRect(Win(id), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(window_, &tl);
    return RECT{tl.x, tl.y, tl.x + r.right - r.left, tl.y + r.bottom - r.top};
  }
};

TEST_F(PageLayoutTest, ChildrenThatOverflowThePageAreScaledIntoIt) {
  // The page's client area is 500 x 400: 497 x 397 are available.
  MakePage(1001, {{u"BUTTON", 100, 0, 10, 10, 100, 20, 21}, {u"EDIT", 101, 0, 450, 300, 544, 94, 61}});
  Ui().layoutPending = 1;
  PageLayoutControls(context_, window_);
  EXPECT_EQ(Ui().layoutPending, 0u);
  const RECT first = At(100), wide = At(101);
  // The widest child ends at 450 + 544 = 994 and 497 are available, so x values are halved: left
  // 10 becomes 5, right 110 becomes 55 and 994 becomes 497. The lowest bottom, 300 + 94 = 394, is
  // within 397, so y values stay.
  EXPECT_EQ(first.left, MulDiv(10, 497, 994));
  EXPECT_EQ(first.right, MulDiv(110, 497, 994));
  EXPECT_EQ(wide.right, 497);
  EXPECT_EQ(wide.bottom, 394) << "the height fits: not scaled";
  EXPECT_EQ(first.top, 10);
}

TEST_F(PageLayoutTest, APageThatFitsIsNotMoved) {
  MakePage(1001, {{u"BUTTON", 100, 0, 10, 10, 100, 20, 21}, {u"EDIT", 101, 0, 300, 300, 150, 60, 61}});
  PageLayoutControls(context_, window_);
  // The far edges are 300 + 150 = 450 and 300 + 60 = 360, inside 497 x 397, so neither direction
  // is scaled.
  EXPECT_EQ(At(100).left, 10);
  EXPECT_EQ(At(101).right, 450);
  EXPECT_EQ(At(101).bottom, 360);
}

}  // namespace
}  // namespace vorntest
