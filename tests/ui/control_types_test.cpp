// The control-type table and its routing: hook chain first, then the
// type's handler, then a repaint posted to the page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/settings_sizes.h"
#include "page_fixture.h"
#include "plat/controls.h"
#include "ui/framework/control_types.h"
#include "ui/framework/ctl_cell_size.h"
#include "ui/framework/ctl_hit_test.h"
#include "ui/framework/page_hooks.h"
#include "data/ui_page_tables.h"

namespace vorntest {
namespace {

// Checks how a page's controls are subclassed, routed, searched and hit-tested, on a small page
// built for each test. Control 100 is a check box of type 22, 101 a push button of type 21, 102 a
// static of type 7, which has no row in the table, and 103 a combo box of type 43. Tests put
// answers into hookAnswers_ by message number, call the routing functions directly and then read
// hookCalls_, whose entries are "message id" pairs, and the message queue. MakePage does not
// subclass the controls, so a test that needs this calls CtlInitControl itself.
class ControlTypesTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    MakePage(1001, {{u"BUTTON", 100, BS_AUTOCHECKBOX, 10, 10, 100, 20, 22},
                    {u"BUTTON", 101, BS_PUSHBUTTON, 10, 40, 100, 20, 21},
                    {u"STATIC", 102, 0, 10, 70, 100, 20, 7},
                    {u"COMBOBOX", 103, CBS_DROPDOWNLIST, 10, 100, 100, 80, 43}});
  }
  // A WM_PAINT waits in the queue for the page (every window was painted
  // before, so only a posted one can be found).
  bool PaintPosted() {
    MSG m{};
    bool posted = false;
    // PeekMessageW does not take a WM_PAINT off the queue while the window still has an update
    // region, so the loop is bounded. Going on after the first find drains further posted ones,
    // which would otherwise be counted for the next case.
    for (int i = 0; i < 8 && PeekMessageW(&m, window_, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) posted = true;
    return posted;
  }
};

TEST(ControlTypeTable, HoldsTheThirtyFourTypesInSearchOrder) {
  const WORD order[kControlTypeCount] = {1,  2,  3,  4,  5,  6,  21, 24, 22, 41, 42, 43, 44, 45, 46, 47, 48,
                                         49, 50, 61, 62, 63, 23, 64, 65, 81, 82, 83, 84, 85, 101, 102, 104, 105};
  for (int i = 0; i < kControlTypeCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kControlTypeTable[i].Type, order[i]);
    // Comparing addresses also shows that no type has a second, earlier row, since the search
    // would have returned that one.
    EXPECT_EQ(CtlTypeFind(order[i]), &kControlTypeTable[i]);
    const bool button = order[i] == 21 || order[i] == 24;
    // The two button types, 21 and 24, have a window procedure of their own; all other rows share
    // CtlWindowProc.
    EXPECT_EQ(kControlTypeTable[i].WndProc, button ? &CtlButtonWindowProc : &CtlWindowProc);
  }
  // Includes gaps between existing types, such as 103 between 102 and 104, and values beyond one
  // byte.
  for (WORD missing : {0, 7, 25, 103, 106, 255, 256, 0xFFFF}) EXPECT_EQ(CtlTypeFind(missing), nullptr) << missing;
}

TEST_F(ControlTypesTest, ControlsAreSubclassedOnceAndTheirUserDataIsTheirRecord) {
  ItemControl &check = Ctl(100);
  // Read before the initialisation, as this is the procedure that must end up in SavedWndProc.
  const LONG_PTR own = GetWindowLongPtrW(Win(100), GWLP_WNDPROC);
  CtlInitControl(context_, &page_, &check);
  EXPECT_EQ(GetWindowLongPtrW(Win(100), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CtlWindowProc));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(check.SavedWndProc), own);
  EXPECT_EQ(GetWindowLongPtrW(Win(100), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&check));
  // Subclassing again would save CtlWindowProc as the procedure to pass messages on to, and the
  // control would call itself without end.
  CtlInitControl(context_, &page_, &check);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(check.SavedWndProc), own) << "not subclassed twice";
  // 272 is WM_INITDIALOG. The hook is asked on the second call too, so only the subclassing is
  // skipped, not the whole initialisation.
  EXPECT_EQ(hookCalls_, (std::vector<std::string>{"272 100", "272 100"}));
  // The subclassed control still works through the procedure it replaced.
  SendMessageW(Win(100), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(Win(100), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlTypesTest, AHookTakingTheInitialisationStopsTheSubclassing) {
  // A nonzero answer to WM_INITDIALOG means the hook has dealt with the control. The function
  // still returns 0, so the untouched window procedure and the null SavedWndProc are what tell the
  // difference.
  hookAnswers_[272] = 1;
  const LONG_PTR own = GetWindowLongPtrW(Win(101), GWLP_WNDPROC);
  EXPECT_EQ(CtlInitControl(context_, &page_, &Ctl(101)), 0);
  EXPECT_EQ(GetWindowLongPtrW(Win(101), GWLP_WNDPROC), own);
  EXPECT_EQ(Ctl(101).SavedWndProc, nullptr);
}

// Type 7 finds no row, and each entry point must cope with that by answering 0 instead of calling
// a handler.
TEST_F(ControlTypesTest, ATypeWithoutARowKeepsItsProcedureAndAnswersNothing) {
  ItemControl &plain = Ctl(102);
  const LONG_PTR own = GetWindowLongPtrW(Win(102), GWLP_WNDPROC);
  EXPECT_EQ(CtlInitControl(context_, &page_, &plain), 0);
  EXPECT_EQ(GetWindowLongPtrW(Win(102), GWLP_WNDPROC), own);
  EXPECT_EQ(CtlTypeRefresh(context_, &page_, &plain), 0);
  EXPECT_EQ(CtlTypeCommand(context_, &page_, &plain, 102, 0), 0);
  EXPECT_EQ(CtlTypeMessage(context_, &page_, &plain, WM_LBUTTONUP, 0, 0), 0);
}

// One message sent to control 100, with the hook's prepared answer and what must come of it. A
// hookMessage of 0 leaves the hook without an answer.
struct RouteCase {
  const char *name;
  UINT message;            // routed through CtlMouseMessage; WM_COMMAND: CtlCommand
  WPARAM wParam;
  UINT hookMessage;        // the code the hook answers
  LONG_PTR hookAnswer;
  WORD hidden;             // hide state of the control
  LONG_PTR result;
  bool repaint;
  const char *hookSaw;     // "" when the hook is not asked
};

// An answered command or mouse message posts a repaint; answered drawing and colour messages do
// not, since a repaint would bring on the next drawing. In the hidden case the hook has an answer
// ready, yet it is not asked. The hook is given the id of the control being routed: a command with
// wParam 101 is still seen as "273 100".
TEST_F(ControlTypesTest, RoutingAsksTheHooksFirstAndPostsTheRepaint) {
  const RouteCase cases[] = {
      {"command answered", WM_COMMAND, 100, 273, 5, 0, 5, true, "273 100"},
      {"another control's command", WM_COMMAND, 101, 0, 0, 0, 0, false, "273 100"},
      {"drawing answered", WM_DRAWITEM, 100, WM_DRAWITEM, 1, 0, 1, false, "43 100"},
      {"colour answered", WM_CTLCOLORLISTBOX, 100, WM_CTLCOLORLISTBOX, 1, 0, 1, false, "308 100"},
      {"mouse answered", WM_LBUTTONUP, 0, WM_LBUTTONUP, 1, 0, 1, true, "514 100"},
      {"mouse to a hidden control", WM_LBUTTONUP, 0, WM_LBUTTONUP, 1, 1, 0, false, ""},
      {"nothing answers", WM_RBUTTONUP, 0, 0, 0, 0, 0, false, "517 100"},
  };
  for (const RouteCase &c : cases) {
    SCOPED_TRACE(c.name);
    hookCalls_.clear();
    hookAnswers_.clear();
    if (c.hookMessage) hookAnswers_[c.hookMessage] = c.hookAnswer;
    ItemControl &check = Ctl(100);
    check.CtlState = c.hidden;
    // Works off what is still waiting, so a paint message found afterwards belongs to this case.
    plat::ui::ScriptPump();
    const LONG_PTR result = c.message == WM_COMMAND ? CtlCommand(context_, &page_, &check, c.wParam, 0)
                                                    : CtlMouseMessage(context_, &page_, &check, c.message, c.wParam, 0);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(PaintPosted(), c.repaint);
    // Only the first hook call is compared, which is enough to show who was asked first.
    EXPECT_EQ(hookCalls_.empty() ? std::string() : hookCalls_[0], c.hookSaw);
  }
}

TEST_F(ControlTypesTest, TypeDataIsHandedOutOnlyForItsKind) {
  // The first word is the kind. A request for kind 1 returns this very array, one for kind 8
  // returns null, and so does a control without type data.
  const WORD kind1[9] = {1, 0, 0, 11, 12, 13, 14, 15, 16};
  ItemControl &check = Ctl(100);
  check.TypeData = kind1;
  EXPECT_EQ(CtlGetTypeData(&check, 1), kind1);
  EXPECT_EQ(CtlGetTypeData(&check, 8), nullptr);
  check.TypeData = nullptr;
  EXPECT_EQ(CtlGetTypeData(&check, 1), nullptr);
}

TEST_F(ControlTypesTest, SelectingByDataThatNoEntryCarriesLeavesTheSelection) {
  HWND combo = Win(103);
  for (LONG_PTR data : {7, 9}) {
    // The combo has no CBS_SORT style, so entries stay in the order added: data 7 at index 0 and
    // data 9 at index 1. Sorted, "nine" would come first and the indexes below would be wrong.
    const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(data == 7 ? u"seven" : u"nine"));
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(i), data);
  }
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  // The page record of the context's table is searched by control id.
  EXPECT_EQ(CtlComboSelectByData(context_, &page_, 103, 8), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CtlComboSelectByData(context_, &page_, 103, 7), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ControlTypesTest, HitTestTakesTheLaterOfOverlappingVisibleControls) {
  // 101 lies over 100 once moved there.
  MoveWindow(Win(101), 10, 10, 100, 20, TRUE);
  RECT r{};
  GetWindowRect(Win(100), &r);
  // Both windows cover the point; the control later in the page's list wins. Once CtlState hides
  // it, the search falls through to 100, although the window of 101 is still there.
  EXPECT_EQ(CtlHitTest(&page_, r.left, r.top), &Ctl(101));
  Ctl(101).CtlState = 1;
  EXPECT_EQ(CtlHitTest(&page_, r.left, r.top), &Ctl(100));
  // A window rectangle excludes its right edge: r.right is r.left + 100, one past the last column.
  EXPECT_EQ(CtlHitTest(&page_, r.right, r.top), nullptr) << "the right edge lies outside";
  EXPECT_EQ(CtlFindByHwnd(context_, &page_, Win(103)), &Ctl(103));
}

// The routing answers at once a message that no type takes: every type's
// handler, sent any other message for a control of its type, answers 0,
// posts nothing and writes no setting.
TEST_F(ControlTypesTest, EveryTypeAnswersNothingToAMessageNoTypeIsSaidToTake) {
  std::vector<FixtureControl> controls;
  UINT id = 200;
  for (const ControlTypeRow &row : kControlTypeTable)
    if (row.OnMessage) controls.push_back({u"STATIC", id++, 0, 10, 10, 100, 20, row.Type});
  DestroyWindow(window_);
  MakePage(1001, controls);
  std::vector<UINT> messages;
  // All numbers below WM_USER, then the first 16 from WM_APP on: 1040 messages less those
  // CtlTypeMayTake claims.
  for (UINT m = 0; m < 0x400; ++m) messages.push_back(m);
  for (UINT m = 0x8000; m < 0x8010; ++m) messages.push_back(m);
  plat::ui::ScriptPump();
  const std::vector<BYTE> before(context_->settings, context_->settings + DmSettingsBufferSize());
  int asked = 0;
  for (UINT message : messages) {
    if (CtlTypeMayTake(message)) continue;
    for (const FixtureControl &f : controls) {
      ItemControl &c = Ctl(f.id);
      // Three wParams, among them the space key and a command from the control itself, with two
      // lParams make six calls for each control and message.
      for (WPARAM wParam : {WPARAM(0), WPARAM(' '), WPARAM(MAKEWPARAM(f.id, 0))})
        for (LPARAM lParam : {LPARAM(0), reinterpret_cast<LPARAM>(c.Window)}) {
          ++asked;
          // The handler is called directly, past the hooks and the routing. If one starts to
          // answer a new message, CtlTypeMayTake has to accept that message too, or the routing
          // will drop it before the handler is reached.
          if (CtlTypeFind(c.Type)->OnMessage(context_, &page_, &c, message, wParam, lParam) != 0)
            ADD_FAILURE() << "type " << c.Type << " answers message " << message;
        }
    }
  }
  // If CtlTypeMayTake accepted everything, the loops would call nothing and the checks below would
  // pass without meaning.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(std::memcmp(before.data(), context_->settings, before.size()), 0) << "a message changed a setting";
  MSG posted{};
  // A null window looks at all messages of this thread, so a post to the page or to any control is
  // found.
  EXPECT_FALSE(PeekMessageW(&posted, nullptr, 0, 0, PM_NOREMOVE)) << "message " << posted.message << " was posted";
}

TEST(CtlCellSize, FindsTheFirstRowOfAControl) {
  // Ids without a row give null, so a caller has to check before reading the width or height.
  const CellSizeRow *icons = CtlCellSize(2001);
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->width, 108);
  EXPECT_EQ(icons->height, 107);
  EXPECT_EQ(CtlCellSize(2002), nullptr);
  EXPECT_EQ(CtlCellSize(0), nullptr);
}

}  // namespace
}  // namespace vorntest
