// The chapter dialog as the user drives it: ADD, DELETE and DELETE ALL
// through its buttons and boxes, what OK and Cancel keep, Cancel of an
// outer dialog after a nested one, the delete button's state and where
// the selection goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/chapter_table.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "../shown_boxes.h"
#include "chapter_sheet_fixture.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/chapter_module.h"

namespace vorntest {
namespace {

// Runs the chapter dialog from opening to its answer and checks which chapters remain. SetUp gives
// the sheet a calling tab; a test then fills the table with Start, queues a script of clicks and
// answers, and calls Open, which returns once the dialog has closed. Pages reads the table back
// afterwards. Tests that must act inside an open dialog queue a callback with Later, and one
// queues a second callback from within the first to reach a nested dialog.
constexpr WORD kCoverTab = 1042, kCoverDialog = 1030;
constexpr WORD kDeleteButton = 2802;

class ChapterDialogTest : public ChapterSheetTest {
 protected:
  void SetUp() override {
    ChapterSheetTest::SetUp();
    // Checked first because a later test expects the list to have exactly this many rows.
    ASSERT_EQ(ChapterMaxOf(context_), kModelChapterMax);
    ItemSetValue(context_, ITEM_CHAPTER_KIND, CHAPTER_KIND_COPY);
    ItemSetValue(context_, ITEM_CHAPTER_PRINT, CHAPTER_PRINT_OFF);
    // The calling tab inside the sheet.
    HWND tab = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, sheet_, nullptr, nullptr,
                               nullptr);
    GroupFind(context_, kCoverTab)->PageWindow = tab;
    context_->activePageId = kCoverTab;
  }
  void Start(const char16_t *pages) {
    ChapterClearAll(context_);
    // An empty page list must also return 0, since some cases start with no chapters.
    ASSERT_EQ(ChapterAddPageText(context_, pages), 0);
  }
  INT_PTR Open(WORD page = PAGE_DIALOG_CHAPTER) { return SubDialogOpen(context_, 4, page, sheet_); }
  std::vector<int> Pages() {
    std::vector<int> out;
    // Stops at the first index without an entry, so it relies on the table having no gaps.
    for (int i = 0; const ChapterEntry *e = ChapterEntryAt(context_, i); ++i) out.push_back(e->page);
    return out;
  }
  HWND ChapterList() {
    const ItemControl *c = GroupFindOptionByKey(context_, GroupFind(context_, PAGE_DIALOG_CHAPTER), CONTROL_CHAPTER_LIST);
    return c ? static_cast<HWND>(c->Window) : nullptr;
  }
};

TEST_F(ChapterDialogTest, ButtonsAndTheDialogsAnswerDecideWhatStays) {
  const struct {
    const char *name;
    const char16_t *before;
    std::string script;
    INT_PTR result;
    std::vector<int> pages;
    std::vector<WORD> boxes;
  } cases[] = {
      {"add, OK", u"", "click #2776\ntype \"4-3,1\"\nclick #2792\nok", IDOK, {1, 3, 4}, {}},
      {"add, Cancel", u"2", "click #2776\ntype \"5\"\nclick #2792\ncancel", IDCANCEL, {2}, {}},
      {"a refused list", u"2", "click #2776\ntype \"1,,2\"\nclick #2792\nanswer ok\nok", IDOK, {2},
       {MSG_CHAPTER_BAD_NUMBER}},
      {"delete, OK", u"1,3,4", "press #2800 5 21\nrelease\nclick #2802\nanswer ok\nok", IDOK, {1, 4}, {10064}},
      {"delete answered Cancel", u"1,3,4", "press #2800 5 21\nrelease\nclick #2802\nanswer cancel\nok", IDOK,
       {1, 3, 4}, {10064}},
      {"two deletes, Cancel", u"1,3,4",
       "press #2800 5 7\nrelease\nclick #2802\nanswer ok\nclick #2802\nanswer ok\ncancel", IDCANCEL, {1, 3, 4},
       {10064, 10064}},
      {"delete all, OK", u"1,3,4", "click #2803\nanswer ok\nok", IDOK, {}, {12001}},
      {"delete all, Cancel", u"1,3,4", "click #2803\nanswer ok\ncancel", IDCANCEL, {1, 3, 4}, {12001}},
  };
  // "4-3,1" shows that a reversed range is accepted and the table is kept sorted: 1, 3, 4. In the
  // list, a press at height 21 selects the second row (page 3) and one at 7 the first. The second
  // of two deletes needs no new press, because a row stays selected.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.before);
    plat::ui::DialogLogsReset();
    Script(c.script);
    EXPECT_EQ(Open(), c.result);
    EXPECT_EQ(Pages(), c.pages);
    // The count item must agree with the table after Cancel too, not just after OK.
    EXPECT_EQ(ItemGetValue(context_, ITEM_CHAPTER_NUM), c.pages.size());
    EXPECT_EQ(ShownBoxes(), StringTexts(context_, c.boxes));
    // A step left over would mean that an expected box never came or the dialog closed early, and
    // it would run into the next case.
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  }
}

TEST_F(ChapterDialogTest, OkAssignsTheTraysTheChaptersUse) {
  Start(u"");
  // A wrong count is planted so that the 1 below can come only from OK working it out again. Pages
  // 2 and 6 share the current tray, so one tray is in use.
  ItemSetValue(context_, ITEM_CHAPTER_TRAY_NUM, 4);  // stale
  const ULONG_PTR tray = ItemGetValue(context_, ITEM_CHAPTER_TRAY);
  Script("click #2776\ntype \"2,6\"\nclick #2792\nok");
  ASSERT_EQ(Open(), IDOK);
  EXPECT_EQ(ItemGetValue(context_, ITEM_CHAPTER_TRAY_NUM), 1u);
  EXPECT_EQ(ItemGetValue(context_, ChapterUseTrayItem(1)), tray);
}

TEST_F(ChapterDialogTest, CancelOfAnOuterDialogAfterANestedOneGivesBackItsTable) {
  // {nested answer, what the nested dialog adds, outer answer, pages after}
  const struct {
    const char *nested;
    const char *outer;
    std::vector<int> pages;
  } cases[] = {
      {"ok", "cancel", {2}},
      {"cancel", "ok", {2, 7}},
      {"ok", "ok", {2, 7, 9}},
      {"cancel", "cancel", {2}},
  };
  // The table is {2}, then {2, 7} in the outer dialog and {2, 7, 9} in the nested one. A nested
  // Cancel drops only the 9, while an outer Cancel drops both even after a nested OK. A single
  // shared backup would fail here, as the nested dialog would overwrite it with {2, 7}.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.nested) + " then " + c.outer);
    Start(u"2");
    Later(sheet_, 1, [&] {
      ASSERT_EQ(ChapterAddPageText(context_, u"7"), 0);  // in the outer dialog
      // Queued before the nested dialog opens, because the call below does not return until that
      // dialog is closed.
      Later(GetActiveWindow(), 2, [&] { ASSERT_EQ(ChapterAddPageText(context_, u"9"), 0); });
      SubDialogOpen(context_, 4, kCoverDialog, GetActiveWindow());
    });
    // One wait for each dialog, then the nested answer before the outer one.
    Script("wait 20\nwait 20\n" + std::string(c.nested) + "\n" + c.outer);
    Open();
    EXPECT_EQ(Pages(), c.pages);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  }
}

TEST_F(ChapterDialogTest, DeleteButtonServesOnlyAChapterRowAndTheSelectionFollows) {
  Start(u"1,3,4");
  std::vector<int> disabled;
  std::vector<LRESULT> selections;
  Later(sheet_, 1, [&] {
    PageRecord *page = GroupFind(context_, PAGE_DIALOG_CHAPTER);
    auto *button = const_cast<ItemControl *>(GroupFindOptionByKey(context_, page, kDeleteButton));
    HWND list = ChapterList();
    // With three chapters, rows 0 and 2 hold a chapter, 3 is the first empty row and 29 lies well
    // past them.
    for (WPARAM row : {0, 2, 3, 29}) {
      SendMessageW(list, LB_SETCURSEL, row, 0);
      // Cleared so that the disable bits read below come from this broadcast alone.
      button->CtlState = 0;
      HookControlEnableEvent event{button, page, 0};
      HookBroadcastEvent(context_, HOOK_EVT_CONTROL_ENABLE, &event);
      disabled.push_back((button->CtlState >> 2) & 3);
    }
    // The last chapter deleted: the selection moves up to the new last one.
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    // Deleting row 2 of three leaves rows 0 and 1, so the selection becomes 1. Deleting row 0
    // keeps it at 0, even when the table is empty afterwards.
    ChapterDeleteSelected(context_);
    selections.push_back(SendMessageW(list, LB_GETCURSEL, 0, 0));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ChapterDeleteSelected(context_);
    selections.push_back(SendMessageW(list, LB_GETCURSEL, 0, 0));
    ChapterDeleteSelected(context_);
    selections.push_back(SendMessageW(list, LB_GETCURSEL, 0, 0));
    // The row count does not shrink with the deletions; the list keeps a row for every possible
    // chapter.
    selections.push_back(SendMessageW(list, LB_GETCOUNT, 0, 0));
  });
  Script("wait 20\nok");
  Open();
  EXPECT_EQ(disabled, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(selections, (std::vector<LRESULT>{1, 0, 0, kModelChapterMax}));
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(ItemGetValue(context_, ITEM_CHAPTER_NUM), 0u);
}

TEST_F(ChapterDialogTest, MediaCommandsCopyOneInsertMediaTypeToTheOthersAsTheLibraryDoes) {
  constexpr WORD kMediaItems[] = {404, 405, 406, 407, 409};
  // {command, answered, the item whose value the others take (0: none)}
  const struct {
    WORD code;
    DWORD answered;
    WORD source;
  } cases[] = {{303, 1, 404}, {306, 1, 407}, {307, 1, 409}, {308, 0, 0}, {299, 0, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    // Distinct values 1 to 5 make a copy visible: command 306 takes item 407, so all five items
    // end at 4. Codes 308 and 299 are not answered and must leave 1 to 5 as they are.
    for (WORD i = 0; i < 5; ++i) ItemSetValue(context_, kMediaItems[i], i + 1u);
    EXPECT_EQ(ChapterModuleQuery(context_, c.code, nullptr), c.answered);
    for (WORD i = 0; i < 5; ++i) {
      const ULONG_PTR expected = c.source ? ItemGetValue(context_, c.source) : i + 1u;
      EXPECT_EQ(ItemGetValue(context_, kMediaItems[i]), expected) << kMediaItems[i];
    }
  }
}

}  // namespace
}  // namespace vorntest
