// The rows of the control-type table for the edits, spins, scroll bars,
// sliders, the trackbar, tabs and the tree: a control of each type bound
// through the table shows its item after init and refresh and stores what
// its command or message brings, routed as the page routes them.
#include <gtest/gtest.h>

#include <string>

#include "data/ui_page_tables.h"
#include "plat/controls.h"
#include "ui/framework/control_types.h"
#include "value_control_fixture.h"

namespace vorntest {
namespace {

constexpr UINT kId = 6001;
constexpr WORD kCopies = 10012;         // I16
constexpr WORD kMergeFileName = 10205;  // ANSI text

struct TypeCase {
  WORD type;
  const char16_t *className;
  DWORD style;
  WORD symbol;           // 0: no item
  const char16_t *item;  // the item before: a number or a text
  const char16_t *shown; // after init and refresh
  UINT message;          // WM_COMMAND goes through CtlCommand, others CtlMouseMessage
  UINT code;
  int thumb;             // a scroll thumb, or the trackbar's new position
  const char16_t *typed; // the edit's text before the message
  LONG_PTR result;
  const char16_t *after;
};

class CtlEditSliderTypesTest : public ValueControlFixture {
 protected:
  std::u16string Shown(const TypeCase &c) {
    HWND w = Win(kId);
    const std::u16string cls = c.className;
    if (cls == u"EDIT") return Text(kId);
    if (cls == u"SCROLLBAR") return Number(SendMessageW(w, SBM_GETPOS, 0, 0));
    if (cls == u"msctls_trackbar32") return Number(SendMessageW(w, TBM_GETPOS, 0, 0));
    if (cls == u"SysTabControl32") return u"tabs " + Number(SendMessageW(w, TCM_GETITEMCOUNT, 0, 0));
    return u"items " + Number(SendMessageW(w, TVM_GETCOUNT, 0, 0) > 0 ? 1 : 0);
  }
  std::u16string Stored(const TypeCase &c) {
    if (!c.symbol) return u"";
    if (c.symbol == kMergeFileName) {
      char16_t text[80] = {};
      ItemGetString(context_, Item(kId), text, 80);
      return text;
    }
    return Number(Value(kId));
  }
  void Put(const TypeCase &c) {
    if (!c.symbol) return;
    if (c.symbol == kMergeFileName) ItemSetString(context_, Item(kId), c.item);
    else SetValue(kId, LONG(std::stol(std::string(c.item, c.item + std::char_traits<char16_t>::length(c.item)))));
  }
  static std::u16string Number(LONG_PTR n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  ValueKeywords keywords_;
};

TEST_F(CtlEditSliderTypesTest, EachTypeShowsItsItemAndStoresWhatItsControlBrings) {
  static const WORD tabs[] = {kId};
  static const TabPageRow tabRows[] = {{0, 1, 0, tabs}, {0, 1, 0, tabs}};
  static const TabTypeData tabData{6, 2, 0, tabRows};
  const TypeCase cases[] = {
      {61, u"EDIT", 0, kMergeFileName, u"stored", u"stored", WM_COMMAND, EN_CHANGE, 0, u"typed", 1, u"typed"},
      {62, u"EDIT", ES_MULTILINE, kMergeFileName, u"a\\nb", u"a\r\nb", WM_COMMAND, EN_CHANGE, 0, u"x\r\ny", 1,
       u"x\\ny"},
      {63, u"EDIT", 0, kCopies, u"5", u"5", WM_COMMAND, EN_CHANGE, 0, u"12", 1, u"12"},
      {63, u"EDIT", 0, kCopies, u"5", u"5", WM_KILLFOCUS, 0, 0, u"7", 1, u"7"},
      {23, u"SCROLLBAR", SBS_VERT, kCopies, u"5", u"5", WM_VSCROLL, SB_LINEUP, 0, nullptr, 1, u"6"},
      {81, u"SCROLLBAR", SBS_VERT, kCopies, u"5", u"5", WM_VSCROLL, SB_LINEDOWN, 0, nullptr, 1, u"4"},
      {82, u"SCROLLBAR", SBS_HORZ, kCopies, u"50", u"50", WM_HSCROLL, SB_PAGERIGHT, 0, nullptr, 1, u"60"},
      {84, u"SCROLLBAR", SBS_HORZ, kCopies, u"50", u"50", WM_HSCROLL, SB_LINELEFT, 0, nullptr, 1, u"49"},
      {85, u"msctls_trackbar32", 0, kCopies, u"50", u"50", WM_HSCROLL, TB_THUMBPOSITION, 70, nullptr, 1, u"70"},
      {104, u"SysTabControl32", 0, 0, nullptr, u"tabs 2", WM_NOTIFY, TCN_SELCHANGE, 0, nullptr, 0, u""},
      {105, u"SysTreeView32", 0, 0, nullptr, u"items 1", WM_NOTIFY, TVN_SELCHANGEDW, 0, nullptr, 0, u""},
  };
  for (const TypeCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " message " << c.message);
    if (window_) DestroyWindow(window_);
    MakePage(1002, {{c.className, kId, c.style, 10, 10, 200, 40, c.type}});
    const bool text = c.symbol == kMergeFileName;
    if (c.symbol) Bind(kId, c.symbol, text ? keywords_.String(64, 1, 0) : keywords_.Numeric({0, 3, 1, 20, 0, 100}));
    if (c.type == 104) Ctl(kId).TypeData = reinterpret_cast<const WORD *>(&tabData);
    Put(c);
    CtlInitControl(context_, &page_, &Ctl(kId));
    EXPECT_EQ(GetWindowLongPtrW(Win(kId), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CtlWindowProc));
    CtlTypeRefresh(context_, &page_, &Ctl(kId));
    EXPECT_EQ(Shown(c), c.shown);

    if (c.typed) SetWindowTextW(Win(kId), c.typed);
    if (c.type == 85) SendMessageW(Win(kId), TBM_SETPOS, TRUE, c.thumb);
    const LPARAM self = reinterpret_cast<LPARAM>(Win(kId));
    NMHDR header{Win(kId), kId, c.code};
    LONG_PTR result;
    if (c.message == WM_COMMAND)
      result = CtlCommand(context_, &page_, &Ctl(kId), MAKEWPARAM(kId, c.code), self);
    else if (c.message == WM_NOTIFY)
      result = CtlMouseMessage(context_, &page_, &Ctl(kId), WM_NOTIFY, kId, reinterpret_cast<LPARAM>(&header));
    else
      result = CtlMouseMessage(context_, &page_, &Ctl(kId), c.message, MAKEWPARAM(c.code, c.thumb), self);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Stored(c), c.after);
  }
}

}  // namespace
}  // namespace vorntest
