// What the controls' window procedure adds to the standard controls: the
// characters an edit takes, the paste limit, arrow stepping at its bounds,
// the partner that a release activates, the slider's guarded ends and the
// right button that ends a left press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/md_compile.h"
#include "model/model_queries.h"
#include "option_keyword_fixture.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_window_proc.h"
#include "window_proc_fixture.h"

namespace vorntest {
namespace {

// Each number case sets this item to choose which decimal separator is accepted.
constexpr WORD kItemLanguage = 169;

// The clicks that reached a control's own procedure.
int g_ownClicks = 0;
// The scroll bar's standard procedure. It has to be stored before CountingClicks is put in place,
// since every message is handed on to it.
WNDPROC g_ownProc = nullptr;
// Takes the place of the procedure behind the subclass, so it counts only the clicks that the
// controls' own procedure let through.
LRESULT CountingClicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) ++g_ownClicks;
  return CallWindowProcW(g_ownProc, window, message, wParam, lParam);
}

// The tests first make the live page, then bind items and keywords to its controls and subclass
// them; from then on messages sent to a window pass through the controls' procedure. Results are
// read from the window text, the item, the focus or events_.
class CtlWindowProcTest : public WindowProcTest {
 protected:
  // The control takes the item and keyword of the named control.
  void Bind(UINT id, const char *name) {
    const NamedControlRow *row = ControlFindByName(name);
    ASSERT_NE(row, nullptr) << name;
    ItemControl &c = Ctl(id);
    BindItem(context_, c, row->symbol);
    c.Node = MdFindKeywordBySymbol(context_, row->symbol);
    ASSERT_NE(c.Item, nullptr) << name;
  }
  ItemRuntimeDescriptor *Item(UINT id) { return ItemFindDescriptor(context_, ItemId(*Ctl(id).Item)); }
  // Going through DWORD keeps the low 32 bits, so a stored 0xFFFFFFFF reads as -1.
  LONG Value(UINT id) { return LONG(DWORD(ItemReadOptionId(context_, Item(id)))); }
  // The counterpart of Value(): -1 is written as 0xFFFFFFFF and not widened to 64 bits with its
  // sign.
  void Set(UINT id, LONG v) { ItemWriteByOptionId(context_, Item(id), ULONG_PTR(DWORD(v))); }
  // WM_CHAR as the edit's procedure gets it: true when it reached the edit.
  bool Typed(UINT id, char16_t ch) {
    // Judges by a change of the text, so a character that would leave the text as it was counts as
    // refused. A backspace counts as taken when it deletes something.
    WCHAR before[64] = {};
    GetWindowTextW(Win(id), before, 64);
    SendMessageW(Win(id), WM_CHAR, ch, 0);
    WCHAR after[64] = {};
    GetWindowTextW(Win(id), after, 64);
    return std::u16string(before) != std::u16string(after);
  }
};

TEST_F(CtlWindowProcTest, ANumberEditTakesDigitsItsLanguagesSeparatorAndAMinusWhereAllowed) {
  MakeLivePage({{u"EDIT", 3001, 0, 10, 10, 80, 20, 63}, {u"EDIT", 3002, 0, 10, 40, 80, 20, 63}});
  Bind(3001, "QMD_dmCopies");
  Bind(3002, "QMD_qdmAjstPosVer");  // may be negative
  Subclass();
  struct Case {
    UINT control;
    DWORD language;  // 2-15: a decimal comma
    char16_t ch;
    bool taken;
  };
  // The separator goes with the language and not with the item, so even a count of copies takes
  // one. The minus goes with the item: 3002 takes it in both languages and 3001 does not.
  const Case cases[] = {
      {3001, 1, u'7', true},       {3001, 1, u'.', true},       {3001, 1, u',', false},
      {3001, 2, u',', true},       {3001, 2, u'.', false},      {3001, 1, u'-', false},
      {3002, 1, u'-', true},       {3002, 2, u'-', true},       {3001, 1, u'a', false},
      {3001, 1, u'\x0137', false},  // its low byte is '7'
      {3001, 1, u'\xFF10', false},  // a full-width zero
      {3001, 1, u'\x00B7', false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " language " << c.language << " char " << int(c.ch));
    ItemSetValue(context_, kItemLanguage, c.language);
    // Every character meets an empty edit, so neither a minus nor a separator is affected by what
    // an earlier case typed.
    SetWindowTextW(Win(c.control), u"");
    EXPECT_EQ(Typed(c.control, c.ch), c.taken);
    EXPECT_EQ(UiNegativeNumberItem(context_), 0) << "the mark is cleared after the character";
  }
}

TEST_F(CtlWindowProcTest, ATextEditStopsAtItsItemsBytesAndRefusesADoubleByteCharacterForOneByte) {
  // In code page 932 the character 0x3042 takes two bytes, which makes the byte limit differ from
  // a count of characters.
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  MakeLivePage({{u"EDIT", 3001, 0, 10, 10, 200, 20, 61}});
  Bind(3001, "QMD_qdmJOBPassword");  // 9 bytes: 8 of text
  ASSERT_EQ(ItemSize(*Item(3001)), 9u);
  Subclass();
  struct Case {
    const char16_t *present;
    char16_t ch;
    bool taken;
  };
  // After six bytes the double-byte character makes eight and fits; after seven it would make nine
  // and is refused whole. Character 8 is a backspace and must pass even when the text is full.
  const Case cases[] = {
      {u"1234567", u'8', true},     {u"12345678", u'9', false}, {u"123456", u'\x3042', true},
      {u"1234567", u'\x3042', false}, {u"12345678", 8, true},    {u"", u'\x3042', true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "after " << std::u16string(c.present).size() << " char " << int(c.ch));
    SetWindowTextW(Win(3001), c.present);
    // A position past the end puts the caret behind the text with nothing selected. With the caret
    // in front, the backspace would have nothing to delete.
    SendMessageW(Win(3001), EM_SETSEL, 100, 100);
    EXPECT_EQ(Typed(3001, c.ch), c.taken);
  }
  // A selection is replaced: its bytes are free again.
  SetWindowTextW(Win(3001), u"12345678");
  // Two of the eight bytes are selected, so the x leaves seven.
  SendMessageW(Win(3001), EM_SETSEL, 0, 2);
  EXPECT_TRUE(Typed(3001, u'x'));
  EXPECT_EQ(context_->work->textBuffer[0], 0) << "the scratch text is wiped";
}

TEST_F(CtlWindowProcTest, ATextFlaggedForLettersAndDigitsRefusesAnythingElse) {
  MakeLivePage({{u"EDIT", 3001, 0, 10, 10, 200, 20, 61}});
  Bind(3001, "QMD_qdmJOBPassword");
  MdImString text{0, 8, 0, 0x2};
  MdImKeyword keyword{};
  keyword.type = MD_TYPE_STRING;
  keyword.options = MdRef(&text);
  // Replaces the keyword that Bind() found, while the item and its size stay. Both records are
  // locals and have to outlive the messages sent below.
  Ctl(3001).Node = &keyword;
  Subclass();
  // The accented letter is refused as well, so being a letter in some language is not enough.
  for (auto [ch, taken] : {std::pair{u'a', true}, {u'Z', true}, {u'5', true}, {u'-', false}, {u' ', false},
                           {u'\x00E9', false}}) {
    SCOPED_TRACE(int(ch));
    SetWindowTextW(Win(3001), u"");
    EXPECT_EQ(Typed(3001, ch), taken);
  }
}

TEST_F(CtlWindowProcTest, APasteIntoAFullTextIsRefusedUnlessTextIsSelected) {
  MakeLivePage({{u"EDIT", 3001, 0, 10, 10, 200, 20, 61}});
  Bind(3001, "QMD_qdmJOBPassword");
  Subclass();
  // The user's paste: ctrl+V with "zz" on the clipboard.
  plat::ui::ScriptAction paste;
  ASSERT_TRUE(plat::ui::ScriptParseLine("paste \"zz\"", &paste, nullptr));
  struct Case {
    const char16_t *present;
    int selStart, selEnd;
    bool pasted;
  };
  // Only a full text with no selection refuses the paste. In the last row "zz" would make nine
  // bytes out of seven; the case asks only that the text changes, not how much of it fits.
  const Case cases[] = {{u"12345678", 8, 8, false}, {u"12345678", 0, 2, true}, {u"1234567", 7, 7, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::u16string(c.present).size() << " " << c.selStart << "-" << c.selEnd);
    SetWindowTextW(Win(3001), c.present);
    SendMessageW(Win(3001), EM_SETSEL, WPARAM(c.selStart), c.selEnd);
    // The scripted paste goes to the focused window, as a user's would.
    SetFocus(Win(3001));
    ASSERT_TRUE(plat::ui::ScriptPerform(paste));
    WCHAR after[64] = {};
    GetWindowTextW(Win(3001), after, 64);
    EXPECT_EQ(std::u16string(after) != c.present, c.pasted);
  }
}

TEST_F(CtlWindowProcTest, ArrowsStepANumberToItsBoundAndNoFurther) {
  MakeLivePage({{u"EDIT", 3001, 0, 10, 10, 80, 20, 63}});
  Bind(3001, "QMD_dmCopies");
  Subclass();
  // The bounds come from the keyword itself, so the cases hold whatever range the model gives the
  // item.
  const MdImNumeric &limits = *MdNumericOfNode(Ctl(3001).Node);
  struct Case {
    const char *name;
    LONG start;
    UINT key;
    LONG end;
    bool announced;
  };
  const Case cases[] = {
      {"one below the top lands on it", limits.maximum - 1, VK_UP, limits.maximum, true},
      {"at the top nothing changes", limits.maximum, VK_UP, limits.maximum, false},
      {"one above the bottom lands on it", limits.minimum + 1, VK_DOWN, limits.minimum, true},
      {"at the bottom nothing changes", limits.minimum, VK_DOWN, limits.minimum, false},
      {"in between", 5, VK_UP, 6, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Set(3001, c.start);
    events_.clear();
    EXPECT_EQ(SendMessageW(Win(3001), WM_KEYDOWN, c.key, 0), 0);
    EXPECT_EQ(Value(3001), c.end);
    // A step is announced exactly once by event 55, and a key at the bound not at all, so nothing
    // is refreshed for an unchanged value.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "55"), c.announced ? 1 : 0);
  }
  // A control without arrow stepping leaves the key to the edit.
  Ctl(3001).CtlFlags |= 0x200000;
  Set(3001, 5);
  SendMessageW(Win(3001), WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Value(3001), 5);
}

// Three radio-like picture buttons of one symbol group: the member after
// the selected one takes the release; a disabled member is passed over.
TEST_F(CtlWindowProcTest, AReleaseActivatesTheNextUsableMemberOfTheSymbolGroup) {
  MakeLivePage({{u"STATIC", 3101, SS_NOTIFY, 10, 10, 40, 40, 3},
                {u"BUTTON", 3111, BS_AUTORADIOBUTTON, 60, 10, 40, 20, 41},
                {u"BUTTON", 3112, BS_AUTORADIOBUTTON, 60, 40, 40, 20, 41},
                {u"BUTTON", 3113, BS_AUTORADIOBUTTON, 60, 70, 40, 20, 41}});
  for (UINT id : {3111u, 3112u, 3113u}) {
    // The shared symbol makes the three buttons a group; the picture names 777 as its buddy and no
    // single control id.
    Ctl(id).Symbol = 777;
    // All three use one item, so setting it through 3111 selects a member for the whole group.
    Bind(id, "QMD_dmCopies");  // the group's value is a member's control id
  }
  Ctl(3101).BuddyId = 777;
  Subclass();
  struct Case {
    const char *name;
    LONG selected;
    WORD disabled;  // 0: none
    HWND focused;
  };
  // With 3111 selected and 3112 disabled the search goes on to 3113. With 3113 selected nobody
  // follows, so it starts again from the front and takes 3111. The value 5 is no member's id, so
  // there is no place to start from.
  const Case cases[] = {
      {"after the first", 3111, 0, Win(3112)},
      {"after the last: the first that is not selected", 3113, 0, Win(3111)},
      {"a disabled one is passed over", 3111, 3112, Win(3113)},
      {"no member selected: no partner", 5, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // State bit 0x4 marks the control as unusable; the others are reset because an earlier case
    // may have set it.
    for (UINT id : {3111u, 3112u, 3113u}) Ctl(id).CtlState = id == c.disabled ? 0x4 : 0;
    Set(3111, c.selected);
    // The focus is the evidence for the partner, so the one given by the last case has to go
    // first.
    SetFocus(nullptr);
    hookCalls_.clear();
    SendMessageW(Win(3101), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetFocus(), c.focused);
  }
}

TEST_F(CtlWindowProcTest, ABuddyNamingAControlIdFindsItOnAnyPage) {
  MakeLivePage({{u"STATIC", 3101, SS_NOTIFY, 10, 10, 40, 40, 3}, {u"BUTTON", 3111, BS_AUTOCHECKBOX, 60, 10, 80, 20, 22}});
  Bind(3111, "QMD_dmCollate");
  Ctl(3101).BuddyId = 3111;
  Subclass();
  // No symbol equals 3111 here, so the buddy number is matched against control ids.
  ItemControl *partner = CtlFindPartner(context_, Live(), &Ctl(3101), true, nullptr);
  EXPECT_EQ(partner, &Ctl(3111));
  Ctl(3101).BuddyId = 0;
  EXPECT_EQ(CtlFindPartner(context_, Live(), &Ctl(3101), true, nullptr), &Ctl(3101)) << "its own partner";
}

TEST_F(CtlWindowProcTest, TheRightButtonEndsALeftPressFirst) {
  MakeLivePage({{u"BUTTON", 3001, BS_PUSHBUTTON, 10, 10, 80, 24, 22}});
  Subclass();
  struct Case {
    bool leftHeld;
    bool ended;
  };
  for (const Case &c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.leftHeld);
    plat::ui::ScriptAction a;
    // The second case needs the release: the press of the first leaves the left button held in the
    // scripted input.
    ASSERT_TRUE(plat::ui::ScriptParseLine(c.leftHeld ? "press #3001" : "release", &a, nullptr));
    ASSERT_TRUE(plat::ui::ScriptPerform(a));
    SendMessageW(Win(3001), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    MSG m{};
    bool ended = false;
    // The posted release must carry the position and key state of the right press, so a left
    // release from elsewhere is not mistaken for it.
    while (PeekMessageW(&m, Win(3001), WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
      ended = ended || (m.lParam == MAKELPARAM(3, 4) && m.wParam == MK_RBUTTON);
    EXPECT_EQ(ended, c.ended);
  }
}

TEST_F(CtlWindowProcTest, ASliderIgnoresAClickOnTheArrowOfTheEndItStandsAt) {
  MakeLivePage({{u"SCROLLBAR", 3001, SBS_HORZ, 10, 10, 200, 20, 84}});
  Bind(3001, "QMD_dmCopies");
  Subclass();
  const MdImNumeric &limits = *MdNumericOfNode(Ctl(3001).Node);
  // The arrow width of the stand-in is 0: the ends are the outer pixels.
  g_ownProc = reinterpret_cast<WNDPROC>(Ctl(3001).SavedWndProc);
  // The subclass hands unhandled messages to SavedWndProc, so replacing it puts the counter
  // between the subclass and the scroll bar.
  Ctl(3001).SavedWndProc = reinterpret_cast<void *>(&CountingClicks);
  struct Case {
    const char *name;
    LONG value;
    int x;
    LRESULT hit;
  };
  // An end is guarded only while the value stands at that end: one above the minimum, the same
  // pixel 0 is an ordinary click again.
  const Case cases[] = {
      {"left end at the minimum", limits.minimum, 0, HTERROR},
      {"right end at the maximum", limits.maximum, 200, HTERROR},
      {"left end above the minimum", limits.minimum + 1, 0, HTCLIENT},
      {"the middle at the minimum", limits.minimum, 100, HTCLIENT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Set(3001, c.value);
    const LRESULT hit = SendMessageW(Win(3001), WM_NCHITTEST, 0, Screen(3001, c.x, 10));
    // The scroll bar may answer with hit codes of its own; everything but HTERROR counts as an
    // accepted position.
    EXPECT_EQ(hit == HTERROR ? HTERROR : HTCLIENT, c.hit);
    g_ownClicks = 0;
    // A click sent directly is not preceded by a hit test, so this shows that the press itself is
    // held back too.
    SendMessageW(Win(3001), WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, 10));
    EXPECT_EQ(g_ownClicks, c.hit == HTERROR ? 0 : 1) << "the scroll bar's own handling";
  }
  // Hidden or disabled: the click is taken and goes nowhere.
  Ctl(3001).CtlState = 0x4;
  g_ownClicks = 0;
  EXPECT_EQ(SendMessageW(Win(3001), WM_LBUTTONDOWN, 0, MAKELPARAM(100, 10)), 0);
  EXPECT_EQ(g_ownClicks, 0);
  // Gives the scroll bar its standard procedure back before the page is taken down.
  Ctl(3001).SavedWndProc = reinterpret_cast<void *>(g_ownProc);
}

TEST_F(CtlWindowProcTest, AWindowWithoutItsControlAnswersNothingAndAPageWithoutContextIsPlain) {
  MakeLivePage({{u"EDIT", 3001, 0, 10, 10, 80, 20, 63}});
  SetWindowTextW(Win(3001), u"abc");
  // Called directly before Subclass(), so the window has no control attached yet; the answer is 0
  // although the text has three characters.
  EXPECT_EQ(CtlWindowProc(Win(3001), WM_GETTEXTLENGTH, 0, 0), 0);
  Subclass();
  // Takes the page away from the dialog window. The procedure can then no longer reach a context
  // and passes messages on, so the x that a number edit would refuse gets in and the length goes
  // from 3 to 4.
  SetWindowLongPtrW(window_, DWLP_USER, 0);
  EXPECT_EQ(SendMessageW(Win(3001), WM_GETTEXTLENGTH, 0, 0), 3);
  SendMessageW(Win(3001), WM_CHAR, u'x', 0);
  EXPECT_EQ(SendMessageW(Win(3001), WM_GETTEXTLENGTH, 0, 0), 4) << "no filter without the page";
}

}  // namespace
}  // namespace vorntest
