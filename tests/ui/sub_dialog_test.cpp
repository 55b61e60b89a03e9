// Sub-dialogs opened from a page: the history bracket (Cancel puts every
// value back, nested accepted ones too), the current page id, the events
// and the calling page's change notice, and the nested quality sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/propsheet.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "sub_dialog_fixture.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

constexpr WORD kItemCopies = 12;         // dmCopies
constexpr WORD kItemSpoolFolderAll = 1135;  // wdmSpoolDirectoryAll

// The calling page inside a stand-in sheet that notes PSM_CHANGED.
struct CallingPage {
  // Static because a dialog procedure has no object to write to. The list is shared by all tests,
  // so Open empties it.
  static inline std::vector<HWND> changed;
  static INT_PTR SheetProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    // The wParam of PSM_CHANGED is the window of the page that changed, which is what the tests
    // compare.
    if (message == PSM_CHANGED) changed.push_back(reinterpret_cast<HWND>(wParam));
    return message == WM_INITDIALOG;
  }
  HWND sheet = nullptr, page = nullptr;
  // Builds the sheet with a plain child window as its page, then enters that window in the page's
  // record and makes the page current, as if the user were on it.
  void Open(DriverContext *context, WORD pageId) {
    plat::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 500;
    t.cy = 400;
    sheet = plat::ui::DialogCreateIndirect(t, nullptr, nullptr, SheetProc, 0);
    page = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, sheet, nullptr, nullptr, nullptr);
    GroupFind(context, pageId)->PageWindow = page;
    context->activePageId = pageId;
    changed.clear();
  }
};

class SubDialogTest : public SubDialogFixture {};

// The outer dialog on 1012 sets copies to 7 and opens 1013, which sets the box to 1 and is
// accepted. Cancelling the outer one must bring back 1 and 0; accepting it keeps 7 and 1.
TEST_F(SubDialogTest, CancelPutsBackEveryValueIncludingAcceptedNestedOnes) {
  // {outer answer, copies and box after, events}: the inner dialog is
  // accepted each time; only the outer answer decides.
  const struct {
    const char *answer;
    ULONG_PTR copies, box;
    INT_PTR result;
    // The inner dialog ends first, so its event leads. 35 stands for an accepted dialog, 34 for a
    // cancelled one.
    std::vector<std::string> events;
  } cases[] = {
      {"cancel", 1, 0, IDCANCEL, {"35 1013", "34 1012"}},
      {"ok", 7, 1, IDOK, {"35 1013", "35 1012"}},
  };
  CallingPage calling;
  calling.Open(context_, 1002);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    ItemSetValue(context_, kItemCopies, 1);
    ItemSetValue(context_, kItemSpoolFolderAll, 0);
    events_.clear();
    HWND sheet = calling.sheet;
    // Armed before the dialog opens, because SubDialogOpen returns only when the dialog has ended.
    // That also keeps the locals captured by reference alive while the step runs.
    Later(sheet, 1, [&] {
      ItemSetValue(context_, kItemCopies, 7);
      // Armed before the inner open for the same reason: the step has to fall due while 1013 is
      // running.
      Later(sheet, 2, [&] { ItemSetValue(context_, kItemSpoolFolderAll, 1); });
      EXPECT_EQ(SubDialogOpen(context_, 4, 1013, GetActiveWindow()), IDOK);
      EXPECT_EQ(context_->activePageId, 1012u) << "the outer dialog's page again";
    });
    // The first wait runs step 1 in the outer dialog, the second runs step 2 in the inner one. The
    // ok then closes 1013, and the last line answers 1012.
    Script("wait 20\nwait 20\nok\n" + std::string(c.answer));
    EXPECT_EQ(SubDialogOpen(context_, 4, 1012, sheet), c.result);
    EXPECT_EQ(ItemGetValue(context_, kItemCopies), c.copies);
    EXPECT_EQ(ItemGetValue(context_, kItemSpoolFolderAll), c.box);
    EXPECT_EQ(SubDialogEnds(), c.events);
    EXPECT_EQ(context_->activePageId, 1002u);
    // Nothing left over means that both dialogs really opened and took their answers.
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  }
}

TEST_F(SubDialogTest, AModalPageRunsMarkedAndItsApplyPageIsForgotten) {
  CallingPage calling;
  calling.Open(context_, 1002);
  PageRecord *page = GroupFind(context_, 1012);
  ULONG_PTR seenModal = 0, seenPage = 0;
  Ui().applyPageId = 0;
  // PageModal and the current page id hold these values only while the dialog runs, so they are
  // copied from inside it and checked afterwards.
  Later(calling.sheet, 1, [&] {
    seenModal = page->PageModal;
    seenPage = context_->activePageId;
  });
  Script("wait 20\ncancel");
  EXPECT_EQ(SubDialogOpen(context_, 4, 1012, calling.sheet), IDCANCEL);
  EXPECT_EQ(seenModal, 1u);
  EXPECT_EQ(seenPage, 1012u);
  EXPECT_EQ(page->PageModal, 0u);
  EXPECT_EQ(Ui().applyPageId, 0) << "the dialog was its own first page";
}

TEST_F(SubDialogTest, AMissingPageOpensNothingAndPutsTheValuesBack) {
  CallingPage calling;
  calling.Open(context_, 1002);
  ItemSetValue(context_, kItemCopies, 3);
  // 0 is neither IDOK nor IDCANCEL, so a caller can tell a dialog that never opened from one that
  // was answered.
  EXPECT_EQ(SubDialogOpen(context_, 4, 999, calling.sheet), 0);
  EXPECT_EQ(ItemGetValue(context_, kItemCopies), 3u);
  EXPECT_EQ(context_->activePageId, 1002u);
  EXPECT_TRUE(SubDialogEnds().empty());
}

TEST_F(SubDialogTest, AnAcceptedDialogMarksTheCallingPageChangedButNotForStatusOrAbout) {
  // {page opened, PSM_CHANGED sent, with a parent}
  const struct {
    WORD page;
    // The last row opens 1012 again but without a parent: the dialog is accepted, yet no change
    // notice goes out.
    bool parent, changed;
  } cases[] = {{1012, true, true}, {1020, true, false}, {1025, true, false}, {1012, false, false}};
  CallingPage calling;
  calling.Open(context_, 1002);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.page);
    CallingPage::changed.clear();
    Script("ok");
    EXPECT_EQ(SubDialogOpen(context_, 4, c.page, c.parent ? calling.sheet : nullptr), IDOK);
    EXPECT_EQ(CallingPage::changed, c.changed ? std::vector<HWND>{calling.page} : std::vector<HWND>{});
  }
}

TEST_F(SubDialogTest, TheQualitySheetLeavesOutHiddenPagesAndStartsWhereAsked) {
  // The finishing tab's condition hides it on this printer; given to a
  // quality page it hides that page.
  const WORD hiding = WORD(GroupFind(context_, 1004)->PageSymbol);
  // A result other than 0 hides a page, so the borrowed condition must give one here or the hidden
  // rows would prove nothing.
  ASSERT_NE(MdEvalSymbolCond(context_, hiding), 0u);
  // Kept so that each row without hiding, and the end of the test, can put the page's own
  // condition back.
  const int16_t own = GroupFind(context_, 1029)->PageSymbol;
  // {page asked for, hide 1029, script, the page current at the end}
  const struct {
    WORD page;
    bool hide;
    const char *script;
    const char *event;
  } cases[] = {
      {1021, false, "cancel", "34 1021"},
      {1038, false, "cancel", "34 1038"},
      {1021, false, "page 1\ncancel", "34 1029"},
      {1021, true, "page 1\ncancel", "34 1038"},
      {1038, true, "page 0\ncancel", "34 1021"},
  };
  CallingPage calling;
  calling.Open(context_, 1002);
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + (c.hide ? " hidden" : "") + " " + c.script);
    // Set before the sheet opens, since the pages are chosen when it is built.
    GroupFind(context_, 1029)->PageSymbol = c.hide ? int16_t(hiding) : own;
    events_.clear();
    Script(c.script);
    SubDialogOpen(context_, 4, c.page, calling.sheet);
    EXPECT_EQ(SubDialogEnds(), std::vector<std::string>{c.event});
    EXPECT_EQ(context_->activePageId, 1002u);
  }
  GroupFind(context_, 1029)->PageSymbol = own;
}

TEST_F(SubDialogTest, TheNestedSheetIsCaptionedByItsKind) {
  // {mode, page, caption}: the quality pages take string 5001, the
  // preset-edit pages the printer's name.
  const struct {
    DWORD mode;
    WORD page;
    std::u16string caption;
  } cases[] = {{4, 1021, u"Custom Quality"}, {16, 1003, kUiTestPrinter}};
  CallingPage calling;
  calling.Open(context_, 1002);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.page);
    std::u16string caption;
    // The caption can be read only while the nested sheet is up and active, so a timer step reads
    // it during the script's wait, before the cancel.
    Later(calling.sheet, 1, [&] {
      WCHAR text[260] = {};
      GetWindowTextW(GetActiveWindow(), text, 260);
      caption = text;
    });
    events_.clear();
    Script("wait 20\ncancel");
    SubDialogOpen(context_, c.mode, c.page, calling.sheet);
    EXPECT_EQ(caption, c.caption);
    // The cancel is reported with the page the sheet was opened on, in both modes.
    EXPECT_EQ(SubDialogEnds(), std::vector<std::string>{"34 " + std::to_string(c.page)});
  }
}

}  // namespace
}  // namespace vorntest
