// List boxes: entries for the shown options, the selection following the
// item, a choice through the value check with the grey option's note, the
// drawn list's pictures and marks, and the check list's rows switching
// their own items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/condition_evaluator.h"
#include "option_keyword_fixture.h"
#include "memory_canvas.h"
#include "page_fixture.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/picture_call_log.h"
#include "ui/framework/picture_draw.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

constexpr WORD kPaperSizeSymbol = 10008;
constexpr WORD kPaperSizeItem = 8;
constexpr WORD kA3 = 3001, kA4 = 3002, kA5 = 3003, kA6 = 3004;
constexpr UINT kListId = 2100;
constexpr WORD kNote = 60401;
constexpr WORD kMarking[] = {4, 0, 1, 0, 7005};
// Check-list rows switch qdmHiddenFunc0 .. 2.
constexpr WORD kRowItems[] = {349, 350, 351, 0};

class CtlListTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_EQ(MdEvalStackInit(context_), 0);
    AddLanguageStrings("60401\tNot with stapling.\n");
    ItemSetByOptionId(context_, kPaperSizeItem, kA4);
    canvas_ = std::make_unique<MemoryCanvas>(200, 20);
    dc_ = canvas_->dc();
  }
  void TearDown() override {
    canvas_.reset();
    PageFixture::TearDown();
  }
  ItemControl &List(WORD type, const OptionKeyword &keyword) {
    if (window_) DestroyWindow(window_);
    const DWORD style = type == 42 ? 0 : LBS_OWNERDRAWFIXED;
    MakePage(1004, {{u"LISTBOX", kListId, style | LBS_NOTIFY, 10, 10, 200, 100, type}});
    ItemControl &c = Ctl(kListId);
    BindItem(context_, c, kPaperSizeSymbol);
    c.Node = keyword.get();
    CtlInitControl(context_, &page_, &c);
    return c;
  }
  HWND Box() { return Win(kListId); }
  LRESULT Count() { return SendMessageW(Box(), LB_GETCOUNT, 0, 0); }
  LRESULT Selection() { return SendMessageW(Box(), LB_GETCURSEL, 0, 0); }
  std::u16string Text(LRESULT i) {
    WCHAR text[64] = {};
    SendMessageW(Box(), LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  LONG_PTR Choose(ItemControl &c, LRESULT entry) {
    SendMessageW(Box(), LB_SETCURSEL, WPARAM(entry), 0);
    return CtlTypeCommand(context_, &page_, &c, MAKEWPARAM(kListId, LBN_SELCHANGE), LPARAM(Box()));
  }
  LONG_PTR Draw(ItemControl &c, UINT entry, ULONG_PTR data, UINT state = 0) {
    PictureDrawCallsReset();
    DRAWITEMSTRUCT item{ODT_LISTBOX, kListId, entry, ODA_DRAWENTIRE, state, Box(), dc_, {0, 0, 200, 20}, data};
    return CtlTypeMessage(context_, &page_, &c, WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&item));
  }
  std::vector<ULONG_PTR> Drawn() {
    std::vector<ULONG_PTR> ids;
    for (const PictureDrawCall &call : PictureDrawCalls()) ids.push_back(call.picture);
    return ids;
  }
  ULONG_PTR Paper() { return ItemGetOptionId(context_, kPaperSizeItem); }
  std::unique_ptr<MemoryCanvas> canvas_;
  HDC dc_ = nullptr;
};

TEST_F(CtlListTest, EntriesAreTheShownOptionsAndTheValueIsSelected) {
  const OptionKeyword keyword(1, {{kA3, false}, {kA4, true}, {kA5, false, true}, {kA6, false}});
  ItemSetByOptionId(context_, kPaperSizeItem, kA5);
  for (WORD type : {42, 47, 49}) {
    SCOPED_TRACE(type);
    ItemControl &list = List(type, keyword);
    // The plain list is selected by its refresh, the drawn ones by their init.
    if (type == 42) CtlTypeRefresh(context_, &page_, &list);
    ASSERT_EQ(Count(), 3);
    const WORD data[] = {kA3, kA5, kA6};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessageW(Box(), LB_GETITEMDATA, WPARAM(i), 0), data[i]);
    if (type == 42) {
      EXPECT_EQ(Text(0) + Text(1) + Text(2), u"A3A5A6");
    }
    EXPECT_EQ(Selection(), 1);
  }
  ItemSetByOptionId(context_, kPaperSizeItem, kA4);
  ItemControl &list = List(42, keyword);
  SendMessageW(Box(), LB_SETCURSEL, 0, 0);
  CtlTypeRefresh(context_, &page_, &list);
  EXPECT_EQ(Selection(), LB_ERR) << "a value no entry carries shows no selection";
}

TEST_F(CtlListTest, AChoiceGoesThroughTheValueCheck) {
  struct Case {
    const char *name;
    const WORD *typeData;
    WORD note;
    LRESULT entry;
    LONG_PTR result;
    ULONG_PTR after;
    LRESULT selection;
    size_t boxes;
  };
  const Case cases[] = {
      {"another option is stored", nullptr, 0, 0, 1, kA3, 0, 0},
      {"the value's own entry does nothing", nullptr, 0, 1, 0, kA4, 1, 0},
      {"a grey option: the note, item and selection stay", kMarking, kNote, 2, 1, kA4, 1, 1},
      {"a grey option without a note is taken", kMarking, 0, 2, 1, kA6, 2, 0},
      {"a grey option of a list that does not mark is taken", nullptr, kNote, 2, 1, kA6, 2, 0},
  };
  const OptionKeyword keyword(1, {{kA3, false}, {kA4, false}, {kA6, false, true}});
  for (WORD type : {42, 47}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(type) + " " + c.name);
      ItemSetByOptionId(context_, kPaperSizeItem, kA4);
      ItemControl &list = List(type, keyword);
      CtlListRefresh(context_, &page_, &list);
      list.TypeData = c.typeData;
      list.NoteStringId = c.note;
      plat::ui::DialogLogsReset();
      EXPECT_EQ(Choose(list, c.entry), c.result);
      EXPECT_EQ(Paper(), c.after);
      EXPECT_EQ(Selection(), c.selection);
      ASSERT_EQ(plat::ui::MessageBoxLog().size(), c.boxes);
      if (c.boxes) {
        EXPECT_EQ(plat::ui::MessageBoxLog()[0].text, u"Not with stapling.");
        EXPECT_EQ(plat::ui::MessageBoxLog()[0].caption, u"Information");
        EXPECT_EQ(plat::ui::MessageBoxLog()[0].owner, Box());
      }
    }
  }
}

TEST_F(CtlListTest, TheDrawnListShowsPicturesOrMarksTextsOfGreyOptions) {
  struct Case {
    const char *name;
    DWORD flags;
    const WORD *typeData;
    bool disabledOption;
    std::vector<ULONG_PTR> drawn;
  };
  const Case cases[] = {
      {"picture entries: the option's picture", 0x8000000, nullptr, false, {kA6}},
      {"a grey text entry of a marking list: the mark", 0, kMarking, true, {7005}},
      {"a text entry that is not grey: the text alone", 0, kMarking, false, {}},
      {"a grey text entry of a list that does not mark", 0, nullptr, true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const OptionKeyword keyword(1, {{kA6, false, c.disabledOption}});
    ItemControl &list = List(47, keyword);
    list.CtlFlags = c.flags;
    list.TypeData = c.typeData;
    Ui().faceColor = 0x010203;
    EXPECT_EQ(Draw(list, 0, kA6), 1);
    EXPECT_EQ(Drawn(), c.drawn);
    EXPECT_EQ(Ui().faceColor, 0x010203u) << "restored after the picture";
  }
  const OptionKeyword keyword(1, {{kA6, false}});
  ItemControl &list = List(47, keyword);
  list.CtlFlags = 0x8000000;
  EXPECT_EQ(Draw(list, 0, 0), 1);
  EXPECT_TRUE(Drawn().empty()) << "an entry without data";
}

TEST_F(CtlListTest, ACheckListRowSwitchesItsOwnItem) {
  struct Case {
    const char *name;
    ULONG_PTR before;
    WORD state;  // CtlState
    UINT message;
    WPARAM wParam;
    bool selected;
    ULONG_PTR after;
  };
  const Case cases[] = {
      {"a click on a row holding 0 stores 1", 0, 0, WM_LBUTTONUP, 0, true, 1},
      {"a click on a row holding 1 stores 0", 1, 0, WM_LBUTTONUP, 0, true, 0},
      {"the space key switches too", 0, 0, WM_CHAR, ' ', true, 1},
      {"another key switches nothing", 0, 0, WM_CHAR, 'x', true, 0},
      {"without a selection nothing switches", 0, 0, WM_LBUTTONUP, 0, false, 0},
      {"a disabled list switches nothing", 0, 0x4, WM_LBUTTONUP, 0, true, 0},
  };
  const OptionKeyword keyword(1, {{3781, false}, {3782, false}, {3783, false}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ItemControl &list = List(49, keyword);
    list.TypeData = kRowItems;
    list.CtlState = c.state;
    ItemSetByOptionId(context_, 350, c.before);
    SendMessageW(Box(), LB_SETCURSEL, c.selected ? 1 : WPARAM(-1), 0);
    EXPECT_EQ(CtlTypeMessage(context_, &page_, &list, c.message, c.wParam, 0), 0) << "the list still sees it";
    EXPECT_EQ(ItemGetOptionId(context_, 350), c.after);
    EXPECT_EQ(ItemGetOptionId(context_, 349), 0u) << "another row's item";
  }
}

TEST_F(CtlListTest, ACheckListRowShowsTheBoxOfItsItem) {
  struct Case {
    const char *name;
    ULONG_PTR value;
    WORD state;
    bool disabledOption;
    ULONG_PTR box;
  };
  const Case cases[] = {
      {"unchecked", 0, 0, false, 7001},
      {"checked", 1, 0, false, 7003},
      {"unchecked, the list disabled", 0, 0x8, false, 7002},
      {"checked, the option disabled", 1, 0, true, 7004},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const OptionKeyword keyword(1, {{3781, false}, {3782, false, c.disabledOption}});
    ItemControl &list = List(49, keyword);
    list.TypeData = kRowItems;
    list.CtlState = c.state;
    ItemSetByOptionId(context_, 350, c.value);
    EXPECT_EQ(Draw(list, 1, 3782, ODS_SELECTED), 1);
    ASSERT_EQ(Drawn(), std::vector<ULONG_PTR>{c.box});
    EXPECT_EQ(PictureDrawCalls()[0].x, 0);
    EXPECT_EQ(PictureDrawCalls()[0].y, 0) << "at the entry's top-left corner";
  }
}

TEST_F(CtlListTest, TheListsColourIsTheFaceBrushWhileDisabled) {
  const OptionKeyword keyword(1, {{kA3, false}});
  HBRUSH face = CreateSolidBrush(0x808080);
  void *savedFace = Ui().faceBrush;
  Ui().faceBrush = face;
  for (WORD type : {47, 49}) {
    SCOPED_TRACE(type);
    ItemControl &list = List(type, keyword);
    for (WORD state : {0, 0x4}) {
      list.CtlState = state;
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
      EXPECT_EQ(CtlTypeMessage(context_, &page_, &list, WM_CTLCOLORLISTBOX, 0, LPARAM(Box())), 1);
      const auto brush = GetWindowLongPtrW(window_, DWLP_MSGRESULT);
      EXPECT_EQ(brush, state ? reinterpret_cast<LONG_PTR>(Ui().faceBrush)
                             : reinterpret_cast<LONG_PTR>(GetStockObject(WHITE_BRUSH)));
    }
    EXPECT_EQ(CtlTypeMessage(context_, &page_, &list, WM_CTLCOLORLISTBOX, 0, LPARAM(window_)), 0)
        << "another window's colour";
  }
  Ui().faceBrush = savedFace;
  DeleteObject(face);
}

}  // namespace
}  // namespace vorntest
