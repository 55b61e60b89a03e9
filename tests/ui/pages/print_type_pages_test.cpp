// Other pages the print-type module serves, and its command and event
// hooks over the library's module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"
#include "print_type_fixture.h"
#include "settings/item_store.h"
#include "settings/names.h"
#include "ui/pages/dialog_fields.h"

namespace vorntest {
namespace {

// Covers further pages of the same module and then its two hooks, PrintTypeModuleQuery for
// commands and PrintTypeModuleEvent for events. Page tests open the control's window first and
// then feed messages through Send, where 0 leaves the message to the control or dialog and a
// nonzero answer means the module dealt with it. The results are read from items, window texts,
// update regions and the box log. The hook tests call the module directly with an event structure
// or a page record and check both the answer and what was changed in place.
constexpr WORD kItemPrintPostTrayNo = 1050, kItemDriverVersion = 1291, kItemBiDirect = 730;

// The same control id can be handled on one page and ignored on another: 2017 refreshes page 1001
// but not page 1002. Opening a list (CBN_DROPDOWN) changes no choice and is left alone.
TEST_F(PrintTypeModuleTest, TheSizeAndTrayChoicesOfThePresetAndBasicTabsRefreshTheirPage) {
  // {page, control, notification, handled}
  const struct {
    WORD page, control, code;
    bool handled;
  } cases[] = {
      {1001, 2007, CBN_SELCHANGE, true},  {1001, 2017, CBN_SELCHANGE, true}, {1001, 2023, CBN_SELCHANGE, true},
      {1001, 2007, CBN_DROPDOWN, false},  {1002, 2053, CBN_SELCHANGE, true}, {1002, 2070, CBN_SELCHANGE, true},
      {1002, 2017, CBN_SELCHANGE, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << ":" << c.control << " " << c.code);
    tabs_->Show(c.page, c.control, u"COMBOBOX");
    EXPECT_EQ(Send(c.page, c.control, WM_COMMAND, MAKEWPARAM(c.control, c.code)) != 0, c.handled);
    // Another control's command passing through this row is not its own.
    EXPECT_EQ(Send(c.page, c.control, WM_COMMAND, MAKEWPARAM(c.control + 1, c.code)), 0);
    tabs_->CloseAll();
  }
}

TEST_F(PrintTypeModuleTest, AMailboxNameEditTellsWhichMailboxIsBeingNamed) {
  for (ULONG_PTR n : {1, 3, 9}) {
    // The mailbox edits have ids two apart, starting at 2193: mailbox 1 is 2193, mailbox 3 is 2197
    // and mailbox 9 is 2209. The module has to invert this to get the number back.
    const WORD id = WORD(2193 + 2 * (n - 1));
    SCOPED_TRACE(id);
    tabs_->Show(1015, id, u"EDIT");
    EXPECT_EQ(Send(1015, id, WM_SETFOCUS), 0);
    EXPECT_EQ(ItemGetValue(context_, kItemPrintPostTrayNo), n);
    EXPECT_EQ(Send(1015, id, WM_KILLFOCUS), 0);
    // Losing the focus puts the item back to 0, which stands for no mailbox being named.
    EXPECT_EQ(ItemGetValue(context_, kItemPrintPostTrayNo), 0u);
    tabs_->CloseAll();
  }
}

TEST_F(PrintTypeModuleTest, TheVersionDialogsShowTheDummyVersionAndPutTheRealOneBack) {
  // {page, "DummyVersion", shown while open}
  const struct {
    WORD page;
    const char16_t *dummy, *shown;
  } cases[] = {
      {1025, u"9.9.9", u"9.9.9"}, {4027, u"TEST1234", u"TEST1234"}, {1025, u"", u"1.2.3"}, {4027, u"", u"1.2.3"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(plat::WideToUtf8(c.dummy));
    // A null value deletes the key from the ini file. Without that, the rows with no dummy version
    // would still find TEST1234 from the row before.
    ASSERT_TRUE(WritePrivateProfileStringW(u"common", u"DummyVersion", *c.dummy ? c.dummy : nullptr,
                                           GetCommonIniPath(context_)));
    ItemTextSet(context_, kItemDriverVersion, u"1.2.3");
    // Opening swaps the dummy into the version item and OK swaps the real text back, so the module
    // has to hold 1.2.3 between these two messages.
    EXPECT_EQ(Send(c.page, 0, WM_INITDIALOG), 0);
    EXPECT_EQ(ItemText(context_, kItemDriverVersion, 16), c.shown);
    EXPECT_EQ(Send(c.page, 0, WM_COMMAND, IDOK), 0);
    EXPECT_EQ(ItemText(context_, kItemDriverVersion, 16), u"1.2.3");
  }
}

// Answer 1 swallows the OK and the input dialog stays; 0 lets it close. An empty script afterwards
// proves that the confirmation really was shown in both rows.
TEST_F(PrintTypeModuleTest, NoInTheUserCodeConfirmationKeepsTheInputOpen) {
  // {script of the confirmation, answer of the input's OK}
  const struct {
    const char *script;
    LONG_PTR answer;
  } cases[] = {{"click \"No\"\n", 1}, {"click \"Yes\"\n", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    EXPECT_EQ(Send(1027, 0, WM_COMMAND, IDOK), c.answer);
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  }
}

// Text 10101 needs both driver type and locale at 1; with either at 0 the note reads 10100. In the
// last row the page is not made visible, and the note must keep its empty text although both
// values are 1.
TEST_F(PrintTypeModuleTest, TheInitialSetUpsAreaNoteFollowsTheRegion) {
  // {driver type, locale, page shown, text (0: left as it was)}
  const struct {
    ULONG_PTR driverType, locale;
    bool shown;
    WORD text;
  } cases[] = {{1, 1, true, 10101}, {0, 1, true, 10100}, {1, 0, true, 10100}, {1, 1, false, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    HWND note = tabs_->Show(1010, 2877, u"STATIC");
    if (c.shown) ShowWindow(GetParent(note), SW_SHOWNA);
    ItemSetValue(context_, 242, c.driverType);
    ItemSetValue(context_, 172, c.locale);
    EXPECT_EQ(Send(1010, 2877, WM_PAINT), 0) << "the control still paints itself";
    WCHAR text[1025] = {};
    GetWindowTextW(note, text, 1025);
    EXPECT_EQ(std::u16string(text), c.text ? String(c.text) : u"");
    // The text already shown is not set again: that would ask for another
    // paint, and so on without end.
    ValidateRect(note, nullptr);
    // Setting a window's text invalidates it. After the rectangle was validated, an empty update
    // region therefore proves that this second paint left the text alone.
    Send(1010, 2877, WM_PAINT);
    EXPECT_FALSE(GetUpdateRect(note, nullptr, FALSE));
    tabs_->CloseAll();
  }
}

TEST_F(PrintTypeModuleTest, TheTrayLabelPaintsItselfAfterItsPictures) {
  HWND label = tabs_->Show(1010, 2159, u"STATIC");
  // Opens one of the pictures, so the label's message has a window to paint.
  tabs_->Show(1010, 2410, u"STATIC");
  ShowWindow(GetParent(label), SW_SHOWNA);
  // Answered, the label would stay invalid and be painted again forever.
  for (UINT message : {UINT(WM_PAINT), UINT(WM_ERASEBKGND)}) EXPECT_EQ(Send(1010, 2159, message), 0) << message;
}

// Sends each message twice, because a picture can react in two ways: painting at once or asking
// for a later paint. For WM_MOUSEMOVE the picture stays invalid after the first send and no paint
// is pending after the second, so neither counts.
TEST_F(PrintTypeModuleTest, TheTrayLabelPaintsThePicturesOnPaintAndEraseOnly) {
  const struct {
    UINT message;
    bool painted;
  } cases[] = {{WM_PAINT, true}, {WM_ERASEBKGND, true}, {WM_GETFONT, false}, {WM_MOUSEMOVE, false}, {WM_COMMAND, false}};
  for (const auto &c : cases) {
    HWND label = tabs_->Show(1010, 2159, u"STATIC");
    HWND picture = tabs_->Show(1010, 2410, u"STATIC");
    ShowWindow(GetParent(label), SW_SHOWNA);
    // WM_COMMAND carries the label's own id, so a mismatched id cannot be the reason why nothing
    // is painted.
    const WPARAM wParam = c.message == WM_COMMAND ? 2159 : 0;
    // A tray line paints at once on a paint (its window turns valid) and
    // asks for a paint on an erase.
    InvalidateRect(picture, nullptr, FALSE);
    Send(1010, 2159, c.message, wParam);
    // The picture was invalidated just before. An empty update region now means it was painted
    // during the call.
    const bool paintedNow = !GetUpdateRect(picture, nullptr, FALSE);
    // Removes what is left of the test's own invalidation; otherwise the paint found below could
    // come from that and not from the module.
    ValidateRect(picture, nullptr);
    Send(1010, 2159, c.message, wParam);
    MSG posted{};
    const bool asked = PeekMessageW(&posted, picture, WM_PAINT, WM_PAINT, PM_REMOVE);
    EXPECT_EQ(paintedNow || asked, c.painted) << c.message;
    tabs_->CloseAll();
  }
}

TEST_F(PrintTypeModuleTest, AnotherPrintAreaIsWarnedAbout) {
  HWND combo = tabs_->Show(1010, 2152, u"COMBOBOX");
  // This model shows the area as a label; a model with the choice binds it
  // to the print-area item.
  constexpr WORD item = 173;
  // Send looks the page up in the context again, so the item has to be put into the context's own
  // control record to be seen.
  PageControlById(context_, GroupFind(context_, 1010), 2152)->Item =
      reinterpret_cast<const ItemDescriptor *>(ItemFindDescriptor(context_, item));
  ItemSetValue(context_, item, 1);
  const ULONG_PTR current = ItemGetValue(context_, item);
  // The first entry carries the value already set and the second carries the next one, so choosing
  // entry 0 changes nothing and entry 1 is a different area.
  for (ULONG_PTR data : {current, current + 1}) {
    const LRESULT entry = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"area"));
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(entry), LPARAM(data));
  }
  // {entry chosen, warned}
  for (auto [entry, warned] : {std::pair<int, bool>{0, false}, {1, true}}) {
    Script("");
    // CB_SETCURSEL sends no notification by itself, which is why CBN_SELCHANGE is sent by hand
    // below.
    SendMessageW(combo, CB_SETCURSEL, WPARAM(entry), 0);
    EXPECT_EQ(Send(1010, 2152, WM_COMMAND, MAKEWPARAM(2152, CBN_SELCHANGE)), 0);
    EXPECT_EQ(Shown(), warned ? std::vector<std::u16string>{String(10056)} : std::vector<std::u16string>{});
  }
}

TEST_F(PrintTypeModuleTest, AFailedDeviceQueryIsShownAndRemembered) {
  tabs_->Show(1010, 2160, u"BUTTON");
  // Starts at 0, so the 1 found at the end must have been written when the query failed.
  ItemSetValue(context_, kItemBiDirect, 0);
  // With only the control id in wParam the high word is 0, which is BN_CLICKED.
  EXPECT_EQ(Send(1010, 2160, WM_COMMAND, 2160), 1);
  EXPECT_EQ(Shown(), std::vector<std::u16string>{String(7002)});
  EXPECT_EQ(ItemGetValue(context_, kItemBiDirect), 1u);
}

TEST_F(PrintTypeModuleTest, CommandsAreTheLibrarysWithTheSheetsOwn) {
  // The two items start with different values, so that the copy made by command 901 shows.
  ItemSetValue(context_, 12, 7);
  ItemSetValue(context_, 411, 1);
  // {command, answered}
  const struct {
    WORD code;
    DWORD answered;
  } cases[] = {{250, 1}, {324, 1}, {329, 1}, {330, 1}, {331, 1}, {901, 1}, {300, 0}, {0, 0}};
  for (const auto &c : cases) EXPECT_EQ(PrintTypeModuleQuery(context_, c.code, nullptr), c.answered) << c.code;
  EXPECT_EQ(ItemGetValue(context_, 411), 7u) << "901 copies the copy count";
}

// Answer 1 means the event was handled and its argument may have been changed; 0 leaves it as it
// was. Events 21 and 54 turn the word from 0 into 1, while 12 and 99 leave the 5 alone.
TEST_F(PrintTypeModuleTest, EventsAreTheLibrarysWithTheHiddenFunctionsOfTheSheet) {
  // {event, first word before, after, answered}
  const struct {
    DWORD code;
    DWORD before, after, answered;
  } words[] = {{21, 0, 1, 1}, {54, 0, 1, 1}, {12, 5, 5, 0}, {99, 5, 5, 0}};
  for (const auto &c : words) {
    HookWordEvent event{c.before};
    EXPECT_EQ(PrintTypeModuleEvent(context_, c.code, &event, nullptr), c.answered) << c.code;
    EXPECT_EQ(event.word, c.after) << c.code;
  }
  int anything = 0;
  // Event 30 replaces the pointer with null; it starts at a real address so that this can be seen.
  HookPointerEvent list{&anything};
  EXPECT_EQ(PrintTypeModuleEvent(context_, 30, &list, nullptr), 1u);
  EXPECT_EQ(list.word, nullptr);
  ItemControl control{};
  HookControlEvent changed{&control};
  EXPECT_EQ(PrintTypeModuleEvent(context_, 67, &changed, nullptr), 1u);
  EXPECT_EQ(control.MarkBits, 2u);
  // These two codes take the page record itself as their argument, not an event structure around
  // it.
  for (DWORD code : {34u, 35u})
    EXPECT_EQ(PrintTypeModuleEvent(context_, code, GroupFind(context_, 1019), nullptr), 1u) << code;

  // 14: the hidden functions open only when the sheet was called so.
  PageRecord *page = GroupFind(context_, 1001);
  HookPageControlEvent click{page, nullptr};
  // Event 14 is answered with 1 in both cases. What differs is the dialog: with item 726 at 0 the
  // cancel stays pending, with 1 the dialog opens and takes it.
  for (auto [source, opened] : {std::pair<ULONG_PTR, bool>{0, false}, {1, true}}) {
    SCOPED_TRACE(source);
    ItemSetValue(context_, 726, source);
    Script("cancel\n");
    EXPECT_EQ(PrintTypeModuleEvent(context_, 14, &click, nullptr), 1u);
    EXPECT_EQ(plat::ui::ScriptPending(), opened ? 0u : 1u);
  }
}

}  // namespace
}  // namespace vorntest
