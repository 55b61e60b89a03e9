// Combo boxes: entries for the shown options, the selection following the
// item, a choice through the value check, a grey option refused with the
// control's note, the opened list announced, and the owner-drawn entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "option_keyword_fixture.h"
#include "memory_canvas.h"
#include "page_fixture.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

constexpr WORD kPaperSizeSymbol = 10008;
// The tests write the value through this number and bind the combo through the symbol above; both
// have to reach the same item, or the selection would not follow.
constexpr WORD kPaperSizeItem = 8;
constexpr WORD kA3 = 3001, kA4 = 3002, kA5 = 3003, kA6 = 3004;
constexpr UINT kComboId = 2017;
constexpr WORD kNote = 60301;
constexpr WORD kMarkPicture = 7005;
// Kind 4 with the mark flag set and the mark picture.
constexpr WORD kMarking[] = {4, 0, 1, 0, kMarkPicture};
// Differs from kMarking in the flag word alone and keeps the picture, so a case using it proves
// that the flag decides, not the presence of a picture.
constexpr WORD kNotMarking[] = {4, 0, 0, 0, kMarkPicture};

// Combo builds a page with one box, binds it to the paper size and fills it from the keyword.
// Tests then change the value and refresh, or pick an entry through Choose, and compare the
// selection, the stored option, the message boxes and the recorded events.
class CtlComboTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_EQ(MdEvalStackInit(context_), 0);
    AddLanguageStrings("60301\tNot with this paper type.\n");
    context_->activePageId = 1002;
    ItemSetByOptionId(context_, kPaperSizeItem, kA4);
  }
  // A combo of the type on the Basic page, filled from the keyword.
  ItemControl &Combo(WORD type, const OptionKeyword &keyword) {
    if (window_) DestroyWindow(window_);
    // CBS_HASSTRINGS makes the owner-drawn box keep its texts; without it CB_GETLBTEXT would
    // return the item data and Texts could not read the entries.
    const DWORD style = CBS_DROPDOWNLIST | (type == 48 ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0);
    MakePage(1002, {{u"COMBOBOX", kComboId, style, 10, 10, 100, 200, type}});
    ItemControl &c = Ctl(kComboId);
    BindItem(context_, c, kPaperSizeSymbol);
    c.Node = keyword.get();
    // Runs after the binding and the node are in place, because it fills the list from the
    // keyword's options and selects the entry of the item's value.
    CtlInitControl(context_, &page_, &c);
    return c;
  }
  HWND Box() { return Win(kComboId); }
  std::vector<std::u16string> Texts() {
    std::vector<std::u16string> texts;
    const LRESULT n = SendMessageW(Box(), CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // CB_GETLBTEXT takes no buffer length, so an entry's text must fit in 64 characters with its
      // terminator.
      WCHAR text[64] = {};
      SendMessageW(Box(), CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    return texts;
  }
  std::vector<LRESULT> Data() {
    std::vector<LRESULT> data;
    const LRESULT n = SendMessageW(Box(), CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) data.push_back(SendMessageW(Box(), CB_GETITEMDATA, WPARAM(i), 0));
    return data;
  }
  LRESULT Selection() { return SendMessageW(Box(), CB_GETCURSEL, 0, 0); }
  LONG_PTR Choose(ItemControl &c, LRESULT entry) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is delivered by hand. The selection
    // has to be set first, since the handler learns the choice from it.
    SendMessageW(Box(), CB_SETCURSEL, WPARAM(entry), 0);
    return CtlTypeCommand(context_, &page_, &c, MAKEWPARAM(kComboId, CBN_SELCHANGE), LPARAM(Box()));
  }
  ULONG_PTR Paper() { return ItemGetOptionId(context_, kPaperSizeItem); }
  bool Saw(const char *event) { return std::find(events_.begin(), events_.end(), event) != events_.end(); }
};

TEST_F(CtlComboTest, EntriesAreTheShownOptionsAndTheValueIsSelected) {
  // The first flag hides an option, the second disables it. A5 is hidden and gets no entry, which
  // puts A6 at index 2; A4, the value from SetUp, is at index 1.
  const OptionKeyword keyword(1, {{kA3, false}, {kA4, false}, {kA5, true}, {kA6, false, true}});
  for (WORD type : {43, 48}) {
    SCOPED_TRACE(type);
    Combo(type, keyword);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"A3", u"A4", u"A6"})) << "hidden left out, disabled kept";
    EXPECT_EQ(Data(), (std::vector<LRESULT>{kA3, kA4, kA6}));
    EXPECT_EQ(Selection(), 1);
  }
}

// Type 43 follows the value whether or not it is marked as changed, and drops the selection when
// no entry fits. Type 48 moves only for a marked item, and keeps the old entry when none fits: for
// A5 the plain box ends at CB_ERR, the drawn one at 1.
TEST_F(CtlComboTest, RefreshSelectsTheValueOrClearsOrKeepsTheSelection) {
  struct Case {
    const char *name;
    WORD type;
    WORD value;
    bool marked;  // the item carries change marks
    LRESULT selection;
    LRESULT before = 1;  // the selection the refresh finds
  };
  const Case cases[] = {
      {"plain: the value's entry", 43, kA3, false, 0},
      {"plain: a value no entry carries clears", 43, kA5, false, CB_ERR},
      {"plain: the value's entry already selected stays", 43, kA4, false, 1},
      {"plain: without a selection, the value's entry", 43, kA4, false, 1, CB_ERR},
      {"plain: without a selection, the first entry's value", 43, kA3, false, 0, CB_ERR},
      {"plain: without a selection and a value no entry carries", 43, kA5, false, CB_ERR, CB_ERR},
      {"drawn, changed: the value's entry", 48, kA3, true, 0},
      {"drawn, changed: a value no entry carries keeps the old", 48, kA5, true, 1},
      {"drawn, changed: without a selection, the value's entry", 48, kA4, true, 1, CB_ERR},
      {"drawn, unchanged: nothing moves", 48, kA3, false, 1},
  };
  const OptionKeyword keyword(1, {{kA3, false}, {kA4, false}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case leaves its own value behind; going back to A4 before the box is filled makes
    // each case start from entry 1.
    ItemSetByOptionId(context_, kPaperSizeItem, kA4);
    ItemControl &combo = Combo(c.type, keyword);
    ASSERT_EQ(Selection(), 1);
    SendMessageW(Box(), CB_SETCURSEL, WPARAM(c.before), 0);
    ItemSetByOptionId(context_, kPaperSizeItem, c.value);
    // The writes above leave change marks on the item, so a case that wants an unchanged item
    // clears them just before the refresh.
    if (!c.marked) ItemChangeMarksClear(context_);
    CtlTypeRefresh(context_, &page_, &combo);
    EXPECT_EQ(Selection(), c.selection);
  }
}

// Refusing a grey entry takes three things together: a disabled option, type data with the mark
// flag, and a note id. Choosing entry 2 then shows the note and goes back to entry 1; if the flag
// or the note is missing, A6 is stored.
TEST_F(CtlComboTest, AChoiceGoesThroughTheValueCheck) {
  struct Case {
    const char *name;
    WORD page;
    const WORD *typeData;
    WORD note;
    bool refuseEveryChange;
    LRESULT entry;
    LONG_PTR result;
    ULONG_PTR after;
    LRESULT selection;
    size_t boxes;
    // Two separate steps: choosing the value already held still runs the rules but raises no
    // change event. A refusal by the rules keeps A4 in the item and leaves the selection on the
    // entry chosen.
    bool rulesRan, changedEvent;
  };
  const Case cases[] = {
      {"another option is stored", 1002, nullptr, 0, false, 0, 1, kA3, 0, 0, true, true},
      {"the same option is checked again, not written", 1002, nullptr, 0, false, 1, 1, kA4, 1, 0, true, false},
      {"another page's notification is ignored", 1003, nullptr, 0, false, 0, 0, kA4, 0, 0, false, false},
      {"a grey entry: the note, the old selection", 1002, kMarking, kNote, false, 2, 1, kA4, 1, 1, false, false},
      {"a grey entry without a note is taken", 1002, kMarking, 0, false, 2, 1, kA6, 2, 0, true, true},
      {"a grey entry of a combo that does not mark is taken", 1002, kNotMarking, kNote, false, 2, 1, kA6, 2, 0,
       true, true},
      {"a change the rules refuse: no change event", 1002, nullptr, 0, true, 0, 1, kA4, 0, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OptionKeyword keyword(1, {{kA3, false}, {kA4, false}, {kA6, false, true}});
    if (c.refuseEveryChange) keyword.RefuseEveryChange();
    ItemSetByOptionId(context_, kPaperSizeItem, kA4);
    ItemControl &combo = Combo(43, keyword);
    combo.TypeData = c.typeData;
    combo.NoteStringId = c.note;
    // Set after Combo, which builds the page as 1002. With 1003 here the page no longer matches
    // the active page id from SetUp, and the choice must be ignored.
    page_.PageId = c.page;
    plat::ui::DialogLogsReset();
    // Cleared once the box is built, so that events from filling it are not counted as results of
    // the choice.
    events_.clear();
    EXPECT_EQ(Choose(combo, c.entry), c.result);
    EXPECT_EQ(Paper(), c.after);
    EXPECT_EQ(Selection(), c.selection);
    ASSERT_EQ(plat::ui::MessageBoxLog().size(), c.boxes);
    if (c.boxes) {
      const plat::ui::MessageBoxRecord &box = plat::ui::MessageBoxLog()[0];
      EXPECT_EQ(box.text, u"Not with this paper type.");
      EXPECT_EQ(box.caption, u"Information");
      EXPECT_EQ(box.style, UINT(MB_ICONINFORMATION));
      EXPECT_EQ(box.owner, Box());
    }
    EXPECT_EQ(Saw("47"), c.rulesRan) << "the keyword's rules";
    EXPECT_EQ(Saw("67"), c.changedEvent);
  }
}

TEST_F(CtlComboTest, OpeningTheListOnTheSecondToFourthEntryIsAnnounced) {
  // Five options, so that the list has an entry on either side of the announced range, 0 below it
  // and 4 above.
  const OptionKeyword keyword(1, {{kA3, false}, {kA4, false}, {kA5, false}, {kA6, false}, {3005, false}});
  ItemControl &combo = Combo(43, keyword);
  for (LRESULT entry : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(entry);
    SendMessageW(Box(), CB_SETCURSEL, WPARAM(entry), 0);
    MSG drop{};
    // Empties the queue of this message first; one left from an earlier entry would look like an
    // announcement for this one.
    while (PeekMessageW(&drop, Box(), 32773, 32773, PM_REMOVE)) {}
    EXPECT_EQ(CtlTypeCommand(context_, &page_, &combo, MAKEWPARAM(kComboId, CBN_DROPDOWN), 0), 0);
    MSG posted{};
    // Indexes count from 0, so the second to fourth entries are 1, 2 and 3. The message is posted,
    // not returned: the handler answers 0 either way.
    EXPECT_EQ(PeekMessageW(&posted, Box(), 32773, 32773, PM_REMOVE) != 0, entry >= 1 && entry <= 3);
  }
}

TEST_F(CtlComboTest, TheDrawnComboMarksGreyOptionsAndShowsListPictures) {
  struct Case {
    const char *name;
    WORD controlId;
    const WORD *typeData;
    WORD option;
    bool disabledOption;
    std::vector<ULONG_PTR> pictures;
  };
  const Case cases[] = {
      {"a grey option of a marking combo: the mark", kComboId, kMarking, kA6, true, {kMarkPicture}},
      {"an option that is not grey: no picture", kComboId, kMarking, kA3, false, {}},
      {"a combo that does not mark: no picture", kComboId, kNotMarking, kA6, true, {}},
      {"the list-picture table's entry", 2937, nullptr, 13137, false, {7447}},
  };
  // One canvas serves all the cases without being wiped, because the checks read the picture log
  // and not the pixels.
  const MemoryCanvas canvas(100, 20);
  HDC dc = canvas.dc();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const OptionKeyword keyword(1, {{c.option, false, c.disabledOption}});
    ItemControl &combo = Combo(48, keyword);
    // Changes the id in the control record while the window keeps kComboId. The list-picture case
    // can thus pose as 2937, whose option 13137 must give picture 7447.
    combo.ControlId = c.controlId;
    combo.TypeData = c.typeData;
    PictureDrawCallsReset();
    // The last field is the entry's item data, the option id, which is what tells the handler
    // which option it is drawing.
    DRAWITEMSTRUCT item{ODT_COMBOBOX, kComboId, 0, ODA_DRAWENTIRE, 0, Box(), dc, {0, 0, 100, 20}, c.option};
    EXPECT_EQ(CtlTypeMessage(context_, &page_, &combo, WM_DRAWITEM, kComboId, reinterpret_cast<LPARAM>(&item)), 1);
    std::vector<ULONG_PTR> pictures;
    for (const PictureDrawCall &call : PictureDrawCalls()) {
      pictures.push_back(call.picture);
      EXPECT_EQ(call.rect.right, 20) << "a square of the entry's height at the left";
    }
    EXPECT_EQ(pictures, c.pictures);
    // A DC left here after the drawing would be handed out by UiGetPaintDC as if a paint were
    // still running.
    EXPECT_EQ(Ui().paintDC, nullptr);
  }
}

}  // namespace
}  // namespace vorntest
