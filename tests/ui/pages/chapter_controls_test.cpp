// The cover and chapter dialogs' controls: default-tray and separator marks
// in the tray lists, with and without the device's word on them, and the
// chapter rows' five cells at two widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../memory_canvas.h"
#include "../shown_boxes.h"
#include "chapter_sheet_fixture.h"
#include "model/chapter_table.h"
#include "plat/controls.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/state_flags.h"
#include "ui/framework/item_controls.h"
#include "ui/framework/sheet_services.h"
#include "ui/pages/chapter_module.h"

namespace vorntest {
namespace {

// Compares what the cover and chapter dialogs show with the items behind them. ListEntries opens a
// dialog, reads its tray list from a delayed callback while the dialog is up, and returns the
// entries once a scripted cancel has closed it. The tray tests call it first for the plain texts
// and then once per case to look for marks. The other tests skip the dialog: one hands a command
// straight to the chapter module, the other draws list rows onto a memory canvas and samples
// pixels.
constexpr WORD kCoverDialog = 1030, kCoverTrayList = 2440, kChapterTrayList = 2771;
constexpr WORD kItemCoverDefTray = 10276, kItemChapterDefTray1 = 10278, kItemChapterSep1 = 10285;

class ChapterControlsTest : public ChapterSheetTest {
 protected:
  struct Entry {
    std::u16string text;
    ULONG_PTR tray;  // the stored value of the entry's option
    WORD option;
  };
  // The entries of a tray list as its dialog shows them.
  std::vector<Entry> ListEntries(WORD page, WORD controlId) {
    std::vector<Entry> out;
    // Queued before the dialog opens, because SubDialogOpen returns only after the dialog has
    // closed and the list exists only in between.
    Later(sheet_, 1, [&] {
      const ItemControl *c = GroupFindOptionByKey(context_, GroupFind(context_, page), controlId);
      // A failed ASSERT leaves just this lambda. The result then stays empty, which the callers
      // check before using the first entry.
      ASSERT_NE(c, nullptr);
      HWND list = static_cast<HWND>(c->Window);
      for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
        WCHAR text[256] = {};
        // LB_GETTEXT takes no buffer size, so an entry has to fit into these 256 characters.
        SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        // The item data is the option id; the stored item value for it is looked up separately,
        // since the two need not be equal.
        const auto option = WORD(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0));
        out.push_back({text, ItemValueFromOptionId(context_, ControlItem(context_, c), option), option});
      }
    });
    // The wait gives the callback time to run before cancel closes the dialog.
    Script("wait 20\ncancel");
    SubDialogOpen(context_, 4, page, sheet_);
    return out;
  }
  std::u16string Text(WORD id) {
    WCHAR text[256] = {};
    ResGetString(context_, id, text, 256, TRUE);
    return text;
  }
  std::u16string Marked(WORD option, WORD mark) { return Text(option) + u"   " + Text(mark); }
};

TEST_F(ChapterControlsTest, CoverTrayListMarksTheDefaultTrayOnlyWhenTheDeviceToldIt) {
  const std::vector<Entry> plain = ListEntries(kCoverDialog, kCoverTrayList);
  ASSERT_FALSE(plain.empty());
  const Entry &first = plain[0];
  // Only the first entry is the default tray, so the others must keep their plain text in every
  // case.
  ItemSetValue(context_, kItemCoverDefTray, first.tray);
  // {qdmBidiFunc, first entry marked}
  const struct {
    DWORD bidi;
    bool marked;
  } cases[] = {{0x00, false}, {0x01, true}, {0x02, false}, {0x41, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bidi);
    // Bit 0x01 decides: 0x02 alone marks nothing, while 0x41 marks although another bit is set as
    // well.
    DmSetBidiFunc(context_, c.bidi);
    const std::vector<Entry> entries = ListEntries(kCoverDialog, kCoverTrayList);
    ASSERT_EQ(entries.size(), plain.size());
    EXPECT_EQ(entries[0].text, c.marked ? Marked(first.option, 916) : Text(first.option));
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(entries[i].text, Text(entries[i].option));
  }
}

TEST_F(ChapterControlsTest, ChapterTrayListMarksDefaultAndSeparatorTrays) {
  const std::vector<Entry> plain = ListEntries(PAGE_DIALOG_CHAPTER, kChapterTrayList);
  ASSERT_FALSE(plain.empty());
  const Entry &first = plain[0];
  // Separator masks have one bit per tray, at the position the tray map gives; a position of 3,
  // for instance, would make the mask 8.
  const DWORD bit = 1u << ChapterTrayMapLookup(first.option);
  // {tray max, bidi bits, default tray item set to the entry's tray (0: none),
  //  separator mask per set, mark}
  const struct {
    const char *name;
    DWORD trayMax, bidi;
    WORD defaultItem;
    DWORD separators[3];
    WORD mark;
  } cases[] = {
      {"nothing", 3, 0x1C, 0, {0, 0, 0}, 0},
      {"default tray 1 told", 3, 0x04, kItemChapterDefTray1, {0, 0, 0}, 912},
      {"default tray 1 not told", 3, 0x18, kItemChapterDefTray1, {0, 0, 0}, 0},
      {"default tray 2 told", 3, 0x08, kItemChapterDefTray1 + 1, {0, 0, 0}, 913},
      {"default tray 2 beyond the limit", 1, 0x08, kItemChapterDefTray1 + 1, {0, 0, 0}, 0},
      {"default tray 3 told", 3, 0x10, kItemChapterDefTray1 + 2, {0, 0, 0}, 914},
      {"a separator without the device", 0, 0, 0, {0, 0, bit}, 914},
      {"default 1 and separator 2", 3, 0x04, kItemChapterDefTray1, {0, bit, 0}, 912},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ItemSetValue(context_, ITEM_CHAPTER_TRAY_MAX, c.trayMax);
    // Bits 0x04, 0x08 and 0x10 stand for default trays 1, 2 and 3. The value 0x18 therefore covers
    // trays 2 and 3 but not 1, and tray 1 stays unmarked.
    DmSetBidiFunc(context_, c.bidi);
    for (WORD k = 0; k < 3; ++k) {
      // Default trays not under test get 0xFFF, so a value left by an earlier case cannot mark the
      // entry.
      ItemSetValue(context_, WORD(kItemChapterDefTray1 + k), c.defaultItem == kItemChapterDefTray1 + k ? first.tray : 0xFFF);
      // A separator needs neither the tray limit nor a bidi bit: with both at 0, set 3 still gives
      // mark 914. Where default 1 and separator 2 meet on one tray, the default's 912 is shown.
      ItemSetValue(context_, WORD(kItemChapterSep1 + k), c.separators[k]);
    }
    const std::vector<Entry> entries = ListEntries(PAGE_DIALOG_CHAPTER, kChapterTrayList);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].text, c.mark ? Marked(first.option, c.mark) : Text(first.option));
  }
}

TEST_F(ChapterControlsTest, ChaptersSwitchedOnWarnOnceWhenAChapterUsesTheMainSource) {
  constexpr WORD kChaptersBox = 2726, kItemDefaultSource = 13;
  // {main source, chapter tray, box ticked, chapters, warned}
  const struct {
    const char *name;
    DWORD source, tray;
    bool ticked, chapters, warned;
  } cases[] = {
      {"a chapter on the main source", 3, 3, true, true, true},
      {"automatic source", 7, 7, true, true, false},
      {"another tray", 3, 4, true, true, false},
      {"switched off", 3, 3, false, true, false},
      {"no chapters", 3, 3, true, false, false},
  };
  MakePage(1042, {{u"Button", kChaptersBox, BS_AUTOCHECKBOX, 10, 10, 100, 20, 22}});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    plat::ui::DialogLogsReset();
    ChapterClearAll(context_);
    ItemSetValue(context_, ITEM_CHAPTER_TRAY, c.tray);
    if (c.chapters) {
      ASSERT_EQ(ChapterAddPageText(context_, u"3,8"), 0);
    }
    ItemSetValue(context_, kItemDefaultSource, c.source);
    // BM_SETCHECK sends no click notification, so the command is passed to the module by hand
    // below.
    SendMessageW(Win(kChaptersBox), BM_SETCHECK, c.ticked ? BST_CHECKED : BST_UNCHECKED, 0);
    // The answer must be queued before the call, since the warning waits for it inside the
    // handler.
    if (c.warned) Script("answer ok");
    EXPECT_EQ(ChapterModuleMessage(context_, &page_, &Ctl(kChaptersBox), WM_COMMAND, kChaptersBox, 0, nullptr), 0)
        << "the change goes on";
    // Comparing the whole list catches a second warning as well as a missing one. Source 7 gives
    // none even though the chapter tray is equal to it.
    EXPECT_EQ(ShownBoxes(), c.warned ? StringTexts(context_, {10074}) : std::vector<std::u16string>{});
  }
}

TEST_F(ChapterControlsTest, RowsHaveFiveCellsOverTheirWidth) {
  const struct {
    int width;
    std::vector<int> edges;
  } cases[] = {{320, {0, 24, 50, 142, 246, 320}}, {500, {0, 37, 78, 221, 384, 500}}};
  ChapterClearAll(context_);
  ASSERT_EQ(ChapterAddPageText(context_, u"12"), 0);
  PageRecord *page = GroupFind(context_, PAGE_DIALOG_CHAPTER);
  const COLORREF line = GetSysColor(COLOR_BTNSHADOW), fill = GetSysColor(COLOR_WINDOW);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.width);
    int edges[6];
    // Six edges bound five cells, running from 0 to the full width.
    ChapterListCells(c.width, edges);
    EXPECT_EQ(std::vector<int>(edges, edges + 6), c.edges);
    MemoryCanvas canvas(c.width, 20);
    // Only one chapter was added, so row 0 has data and row 5 is empty; both must show the same
    // grid.
    for (int row : {0, 5}) {  // a chapter, and a row past the chapters
      DRAWITEMSTRUCT item{ODT_LISTBOX, CONTROL_CHAPTER_LIST, UINT(row), ODA_DRAWENTIRE, 0, nullptr, canvas.dc(),
                          RECT{0, 0, c.width, 20}, 0};
      ChapterListDrawRow(context_, page, nullptr, &item);
      for (int k = 1; k < 5; ++k) {
        // The line takes the last column of the cell before: at width 320, cell 1 starts at 24, so
        // x = 23 is line and x = 24 is fill.
        EXPECT_EQ(GetPixel(canvas.dc(), edges[k] - 1, 1), line) << "line before cell " << k;
        EXPECT_EQ(GetPixel(canvas.dc(), edges[k], 1), fill) << "cell " << k << " starts after its line";
      }
      // The row is 20 pixels high, so y = 19 is its last pixel line.
      EXPECT_EQ(GetPixel(canvas.dc(), 2, 19), line) << "the row's bottom line";
    }
  }
}

}  // namespace
}  // namespace vorntest
