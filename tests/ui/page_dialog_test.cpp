// The page procedure on pages of the model's table: measuring, the
// right double-click with Ctrl and Shift, page help, the end of a dialog
// while a conflict message waits, and the apply with its page check.
#include <gtest/gtest.h>

#include "model/model_image.h"
#include "model/model_queries.h"
#include "page_fixture.h"
#include "plat/propsheet.h"
#include "settings/change_masks.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "ui/framework/export_services.h"
#include "ui/framework/page_dialog_proc.h"
#include "ui/framework/page_hooks.h"
#include "ui/framework/page_refresh.h"
#include "ui/framework/property_pages.h"
#include "ui/framework/sheet_state.h"
#include "ui/framework/ui_environment.h"

namespace vorntest {
namespace {

// Feeds PageDialogProc the messages a dialog or property sheet sends a page: measuring, commands,
// notifications, pointer messages and the context menu. Results are read from the fixture's
// hookCalls_ and events_, from the page's record, and from the work area and change mask. The two
// recordings grow from the moment a page opens, so they are cleared where a single step must be
// judged. Messages that are posted stay in the queue until a test takes them out, because the
// procedure is called directly without a message loop.
class PageDialogTest : public PageFixture {
 protected:
  // The record in the context's own table. The fixture's page_ is filled only by MakePage, so it
  // says nothing about pages opened with OpenModelPage.
  PageRecord *Page(WORD id) { return GroupFind(context_, id); }
};

TEST_F(PageDialogTest, AListedCellSizeIsAnsweredBeforeAnyControl) {
  HWND page = OpenModelPage(1002, {{u"COMBOBOX", 2007, CBS_DROPDOWNLIST, 132, 234, 100, 80, 43}}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  struct Case {
    UINT id;
    LRESULT answer;
    UINT width, height;
  };
  // Ids 2001 and 2085 have no control on this page and are still answered, so the sizes cannot
  // come from a control. Id 2007 has one but no listed size: its hook answers 0, and the answer is
  // FALSE.
  const Case cases[] = {{2001, TRUE, 108, 107}, {2085, TRUE, 16, 14}, {2007, FALSE, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    hookCalls_.clear();
    // Zeroed, so that 0 by 0 for the unlisted id means nothing was written.
    MEASUREITEMSTRUCT m{};
    m.CtlID = c.id;
    EXPECT_EQ(PageDialogProc(page, WM_MEASUREITEM, c.id, reinterpret_cast<LPARAM>(&m)), c.answer);
    EXPECT_EQ(m.itemWidth, c.width);
    EXPECT_EQ(m.itemHeight, c.height);
    // A listed id reaches only the first hook; an unlisted one its control.
    const bool routed = std::find(hookCalls_.begin(), hookCalls_.end(), "44 2007") != hookCalls_.end();
    EXPECT_EQ(routed, c.answer == FALSE);
  }
}

TEST_F(PageDialogTest, ARightDoubleClickWithCtrlAndShiftAnnouncesTheControl) {
  ItemSetValue(context_, 738, 0);  // the document side: the version text answers
  HWND page = OpenModelPage(1025, {{u"STATIC", 2361, 0, 20, 20, 200, 20, 101}}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  // One row has both keys and the right button. The others each lack a key or use the left button,
  // so no part of the combination is enough alone.
  const std::pair<const char *, bool> cases[] = {{"rdblclick", false},
                                                 {"ctrl+rdblclick", false},
                                                 {"shift+rdblclick", false},
                                                 {"ctrl+shift+rdblclick", true},
                                                 {"ctrl+shift+dblclick", false}};
  for (auto [verb, announced] : cases) {
    SCOPED_TRACE(verb);
    events_.clear();
    std::string error;
    // The click goes through the script to the control's window, with the keys held, instead of
    // straight to the procedure.
    ASSERT_TRUE(plat::ui::ScriptLoad(std::string(verb) + " #2361\n", &error)) << error;
    ASSERT_TRUE(plat::ui::ScriptRun());
    // EventHook writes code 14 with the id of the control named in the event's record.
    const bool seen = std::find(events_.begin(), events_.end(), "14 2361") != events_.end();
    EXPECT_EQ(seen, announced);
  }
}

TEST_F(PageDialogTest, PageHelpShowsThePagesHelpId) {
  HWND page = OpenModelPage(1002, {}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  // 9 is IDHELP, the dialog's Help button; the PSN_HELP notification below is the sheet's. Both
  // must lead to the same help, hence the two calls expected.
  PageDialogProc(page, WM_COMMAND, 9, 0);
  PSHNOTIFY help{{GetParent(page), 0, PSN_HELP}, 0};
  PageDialogProc(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
  const auto &calls = plat::ui::HelpCalls();
  ASSERT_EQ(calls.size(), 2u);
  if (UiModelFlag0(context_)) {
    // HTML help: the page's topic, found by its help id.
    for (const auto &call : calls) {
      EXPECT_EQ(call.kind, "HtmlHelp");
      EXPECT_EQ(call.file, u"vorn_rtf/IDH_TAB_SETUP.htm");
    }
  } else {
    for (const auto &call : calls) {
      EXPECT_EQ(call.kind, "WinHelp");
      EXPECT_EQ(call.command, UINT(HELP_CONTEXT));
      // The page's id is 22001, below 65536, so taking its low word leaves it unchanged.
      EXPECT_EQ(call.data, Page(1002)->PageHelpId & 0xFFFF);
    }
  }
  EXPECT_EQ(Page(1002)->PageHelpId, 22001u);
}

TEST_F(PageDialogTest, OkWhileAConflictMessageWaitsKeepsTheDialogOpen) {
  HWND page = OpenModelPage(1025, {{u"BUTTON", IDOK, BS_PUSHBUTTON, 20, 60, 80, 24, 21}}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  // Posted and not dispatched: nothing pumps messages before the OK below, which therefore finds
  // it still waiting.
  PostMessageW(page, kMsgConflictLater, 2361, 0);
  EXPECT_EQ(PageDialogProc(page, WM_COMMAND, IDOK, 0), FALSE);
  EXPECT_EQ(Page(1025)->PageWindow, page) << "still the dialog's page";
  MSG m{};
  // Does two things: it shows that the refused OK left the message in the queue, and it removes it
  // so that the next OK can go through.
  ASSERT_TRUE(PeekMessageW(&m, page, kMsgConflictLater, kMsgConflictLater, PM_REMOVE));
  // Reset, so that the 1 below comes from the second OK.
  context_->work->dialogAccepted = 0;
  EXPECT_EQ(PageDialogProc(page, WM_COMMAND, IDOK, 0), TRUE);
  EXPECT_EQ(context_->work->dialogAccepted, 1u);
  EXPECT_EQ(Page(1025)->PageWindow, nullptr);
  EXPECT_NE(std::find(events_.begin(), events_.end(), "25"), events_.end()) << "the dialog's end announced";
}

// Adds the sheet's apply notification to the page tests, along with the two items that can make a
// page check refuse it.
class ApplyTest : public PageDialogTest {
 protected:
  static constexpr WORD kItemPrintMethod = 209;
  static constexpr WORD kItemLockPrintType = 10424;
  // A dialog procedure returns TRUE for a handled notification and leaves the real answer in
  // DWLP_MSGRESULT, so both are looked at. The 1 in the notification means the sheet was closed
  // with OK. The check is an EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  LONG_PTR Apply(HWND page) {
    PSHNOTIFY apply{{GetParent(page), 0, PSN_APPLY}, 1};
    EXPECT_EQ(PageDialogProc(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)), TRUE);
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
  }
};

TEST_F(ApplyTest, TheSheetWideApplyRunsOnlyOnTheFirstPageInitialised) {
  HWND first = OpenModelPage(1001, {}, PageDialogProc);
  HWND second = OpenModelPage(1002, {}, PageDialogProc);
  ASSERT_TRUE(first && second);
  // Opening page 1002 afterwards has not taken the role over from 1001.
  EXPECT_EQ(Ui().applyPageId, 1001);
  UiSheetState &sheet = *UiSheet(context_);
  // The second page goes first: once the first page has applied, sheetApplied is 1 and could no
  // longer show that the second leaves it alone.
  EXPECT_EQ(Apply(second), PSNRET_NOERROR);
  EXPECT_EQ(sheet.sheetApplied, 0u);
  EXPECT_EQ(Apply(first), PSNRET_NOERROR);
  EXPECT_EQ(sheet.sheetApplied, 1u);
  EXPECT_EQ(context_->work->dialogAccepted, 1u);
  EXPECT_EQ(ItemGetOptionId(context_, 1009), 1u) << "wdmUIStart back on";
  EXPECT_EQ(Ui().applyInProgress, 0u);
}

TEST_F(ApplyTest, ARefusedPageCheckKeepsThePage) {
  // The finisher page has a keyword of its own, which the check asks; here
  // the print method's, whose first alert refuses the stored method while
  // the administrator locks the print type.
  HWND page = OpenModelPage(1004, {}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  const MdImKeyword *method = MdFindKeyword(kItemPrintMethod, context_);
  ASSERT_NE(method, nullptr);
  // Changes the record in the context's table, and the check reads it from there at the next
  // apply.
  Page(1004)->PageSymbol = int16_t(method->symbol);
  // Kept so that the same page can be applied again with the method it started with.
  const ULONG_PTR before = ItemGetOptionId(context_, kItemPrintMethod);
  ItemSetByOptionId(context_, kItemPrintMethod, OptionIdNamed("QDMSTORAGE_STORED"));
  ItemSetValue(context_, kItemLockPrintType, 1);
  context_->work->dialogAccepted = 0;
  EXPECT_EQ(Apply(page), PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(UiSheet(context_)->sheetApplied, 0u);
  EXPECT_EQ(context_->work->dialogAccepted, 0u) << "put back as it was";
  EXPECT_FALSE(plat::ui::MessageBoxLog().empty()) << "the alert was shown";
  ItemSetValue(context_, kItemLockPrintType, 0);
  ItemSetByOptionId(context_, kItemPrintMethod, before);
  // The page still has the borrowed keyword, so passing now shows that the stored method and the
  // lock caused the refusal, not the keyword itself.
  EXPECT_EQ(Apply(page), PSNRET_NOERROR);
}

TEST_F(ApplyTest, APendingPresetSaveTurnsTheApplyIntoTheSaveCommand) {
  HWND page = OpenModelPage(1002, {}, PageDialogProc);
  ASSERT_NE(page, nullptr);
  // The same bit the preset commands clear when a save is done.
  ChangeMaskSet(context_, 0x800000);
  EXPECT_EQ(Apply(page), PSNRET_INVALID_NOCHANGEPAGE);
  MSG m{};
  // The save is posted, not carried out within the apply, so it is found in the queue; the answer
  // above keeps the sheet open for it.
  ASSERT_TRUE(PeekMessageW(&m, page, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(m.wParam), kCmdSavePreset) << "no save-as-new button on this sheet";
  EXPECT_EQ(UiSheet(context_)->sheetApplied, 0u);
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

TEST_F(PageDialogTest, APaperChangeReinitialisesTheFinishingListsAtTheNextRefresh) {
  HWND page = OpenModelPage(1004, {{u"LISTBOX", 2100, 0, 10, 26, 150, 60, 47},
                                   {u"LISTBOX", 2102, 0, 170, 26, 150, 60, 47},
                                   {u"LISTBOX", 2895, 0, 330, 26, 150, 60, 47},
                                   {u"EDIT", 2470, 0, 10, 100, 100, 20, 63}},
                           PageDialogProc);
  ASSERT_NE(page, nullptr);
  hookCalls_.clear();
  // Writes back the value already there: the write itself must mark the change, even though the
  // paper stays the same.
  ItemSetValue(context_, 8, ItemGetValue(context_, 8));  // dmPaperSize
  // 0x1030000 is the three bits 0x1000000, 0x20000 and 0x10000. They must be set here, or finding
  // them 0 after the refresh would prove nothing.
  EXPECT_EQ(ChangeMaskGet(context_) & 0x1030000, 0x1030000u);
  PageRefresh(context_, Page(1004), 0);
  // 272 is WM_INITDIALOG, offered again for each list.
  for (const char *init : {"272 2100", "272 2102", "272 2895"})
    EXPECT_NE(std::find(hookCalls_.begin(), hookCalls_.end(), init), hookCalls_.end()) << init;
  // The edit control is on the page to show that the refresh picks out the lists and does not
  // initialise everything again.
  EXPECT_EQ(std::find(hookCalls_.begin(), hookCalls_.end(), "272 2470"), hookCalls_.end());
  EXPECT_EQ(ChangeMaskGet(context_) & 0x1030000, 0u) << "each list's bits are spent on it";
}

TEST_F(PageDialogTest, PointerMessagesGoToTheControlUnderThePointerOrHoldingTheCapture) {
  HWND page = OpenModelPage(1002, {{u"COMBOBOX", 2007, CBS_DROPDOWNLIST, 132, 234, 100, 80, 43},
                                   {u"COMBOBOX", 2017, CBS_DROPDOWNLIST, 132, 260, 100, 80, 43}},
                           PageDialogProc);
  ASSERT_NE(page, nullptr);
  RECT r{};
  GetWindowRect(GetDlgItem(page, 2017), &r);
  // Two pixels inside control 2017, in screen coordinates. The messages below carry position 0, so
  // the control has to be found from the cursor.
  SetCursorPos(r.left + 2, r.top + 2);
  hookCalls_.clear();
  PageDialogProc(page, WM_MOUSEMOVE, 0, 0);
  EXPECT_NE(std::find(hookCalls_.begin(), hookCalls_.end(), "512 2017"), hookCalls_.end());
  // The pointer still rests on 2017 while 2007 holds the capture, so the two ways of choosing a
  // control disagree and the capture must win.
  SetCapture(GetDlgItem(page, 2007));
  hookCalls_.clear();
  PageDialogProc(page, WM_LBUTTONUP, 0, 0);
  EXPECT_NE(std::find(hookCalls_.begin(), hookCalls_.end(), "514 2007"), hookCalls_.end());
  EXPECT_EQ(std::find(hookCalls_.begin(), hookCalls_.end(), "514 2017"), hookCalls_.end());
  // Keeps the capture from outlasting this test.
  ReleaseCapture();
}

}  // namespace
}  // namespace vorntest

namespace vorntest {
namespace {

TEST_F(PageDialogTest, TheHelpMenuIsOfferedForAControlWithAHelpTopic) {
  if (!UiModelFlag0(context_)) GTEST_SKIP() << "the model's help is not HTML help";
  HWND page = OpenModelPage(1002, {{u"COMBOBOX", 2007, CBS_DROPDOWNLIST, 132, 234, 100, 80, 43},
                                   {u"COMBOBOX", 2017, CBS_DROPDOWNLIST, 132, 260, 100, 80, 43}},
                           PageDialogProc);
  ASSERT_NE(page, nullptr);
  // The lookup returns a const control, but the test has to change the help ids in the page's live
  // record.
  auto control = [&](WORD id) { return const_cast<ItemControl *>(GroupFindOptionByKey(context_, Page(1002), id)); };
  control(2007)->HelpId = 123;
  control(2017)->HelpId = 0;  // the model gives every item control a topic
  struct Case {
    const char *name;
    WORD id;
    bool onPage;  // clicked on the page itself, else on the control
    bool menu;
  };
  // Crosses topic or none with the two ways a click arrives: with the page as the clicked window,
  // where the control must be found from the point, or with the control's own window.
  const Case cases[] = {{"a control with a topic", 2007, true, true},
                        {"the control's own window", 2007, false, true},
                        {"a control without", 2017, true, false},
                        {"its own window", 2017, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    plat::ui::ScriptReset();
    std::string error;
    if (c.menu) {
      // Closes the menu without a choice. It is loaded only where a menu is due, and the check for
      // nothing pending at the end of the row shows that the menu really came up.
      ASSERT_TRUE(plat::ui::ScriptLoad("menu none\n", &error)) << error;
    }
    // Cleared because two rows in a row expect the same target, and an old value would pass for a
    // new one.
    Ui().helpMenuTarget = nullptr;
    RECT r{};
    HWND target = GetDlgItem(page, c.id);
    GetWindowRect(target, &r);
    // WM_CONTEXTMENU carries screen coordinates, so the corner from GetWindowRect is used as it
    // is, moved three pixels inward.
    PageDialogProc(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(c.onPage ? page : target),
                   MAKELPARAM(r.left + 3, r.top + 3));
    EXPECT_EQ(Ui().helpMenuTarget, c.menu ? target : nullptr);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  }
}

}  // namespace
}  // namespace vorntest
