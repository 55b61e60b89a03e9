// The message boxes of the printer interface: texts by string id from the
// printer's language library, completed only where the request allows,
// with the printer's name as caption; the system-error box and the
// please-wait window.
#include <gtest/gtest.h>

#include <string>

#include "plat/dialog.h"
#include "plat/system_messages.h"
#include "settings/paths.h"
#include "ui/framework/message_box.h"
#include "ui_printer_fixture.h"

namespace vorntest {
namespace {

// These tests drive the message box functions of the printer interface and read back what would
// have been shown. Boxes land in a log kept by the platform layer, where the tests find text,
// caption, style and owner; the log is emptied in set-up and again wherever a test counts boxes
// case by case. Requests are built by one helper and then varied field by field. The wait window
// is a real window and is examined through its handle instead. The last tests cover small path and
// INI helpers that show no box.
constexpr WORD kPageOf = 15001;      // "Page %d of %d"
constexpr WORD kLengthRange = 60010;  // "Length (%s - %s mm)", added by the test
constexpr WORD kEmptyName = 10031;   // "Enter a name for the preset."
constexpr WORD kHelpMenu = 13775;    // "What's This?"

class MessageBoxTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    // A template with two string placeholders (the model's own are value
    // texts, completed before a box sees them).
    AddLanguageStrings(std::to_string(kLengthRange) + "\tLength (%s - %s mm)\n");
    // Comes last in set-up, so each test starts with an empty log and can rely on box counts and
    // indexes.
    plat::ui::DialogLogsReset();
  }
  const std::vector<plat::ui::MessageBoxRecord> &Boxes() { return plat::ui::MessageBoxLog(); }
  // The defaults make a well-formed request without an argument. Kind 1 goes with a string
  // argument, kind 2 with an array of WORDs whose length is the count.
  MessageBoxRequest Request(WORD id, WORD kind = 0, const void *argument = nullptr, WORD count = 0) {
    MessageBoxRequest r{};
    r.messageId = id;
    r.iconStyle = MB_ICONINFORMATION;
    r.buttonStyle = MB_OKCANCEL;
    r.argumentKind = kind;
    r.argument = argument;
    r.numberCount = count;
    return r;
  }
};

TEST_F(MessageBoxTest, TheTextIsCompletedOnlyAsTheRequestAllows) {
  // Nine entries, so that even the count of 9 stays inside the array. Only 3 and 7 should ever
  // appear; a 9 in a text would mean the wrong number was taken.
  const WORD numbers[9] = {3, 7, 9, 9, 9, 9, 9, 9, 9};
  const struct {
    WORD id, kind, count;
    const void *argument;
    const char16_t *text;
  } cases[] = {
      {kPageOf, 2, 2, numbers, u"Page 3 of 7"},
      {kPageOf, 2, 1, numbers, u"Page 3 of %d"},
      {kPageOf, 2, 9, numbers, u"Page 3 of %d"},  // a count beyond 8: the first number only
      {kPageOf, 1, 0, u"x", u"Page %d of %d"},     // numbers wanted, a string given
      {kLengthRange, 1, 0, u"10", u"Length (10 - %s mm)"},
      {kLengthRange, 0, 0, nullptr, u"Length (%s - %s mm)"},  // no argument: as it stands
      {kLengthRange, 1, 0, nullptr, u"Length (%s - %s mm)"},
      {60000, 1, 0, u"x", u""},  // a string the library lacks
  };
  for (const auto &c : cases) {
    // Emptied for each case, so that entry 0 is the box of this case.
    plat::ui::DialogLogsReset();
    MessageBoxRequest r = Request(c.id, c.kind, c.argument, c.count);
    // The box is shown and answered with OK even when its text is empty, as for the string 60000.
    EXPECT_EQ(UiMessageBox(context_, &r, nullptr), IDOK) << c.id << " " << c.kind;
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.text) << c.id << " " << c.kind << " " << c.count;
    EXPECT_EQ(Boxes()[0].style, UINT(MB_OKCANCEL | MB_ICONINFORMATION));
  }
}

TEST_F(MessageBoxTest, MalformedRequestsShowNothing) {
  const WORD one = 1;
  // An argument without a kind, and below it numbers with a count of 0: both are refused as a
  // whole, with 0 returned and no box, rather than shown uncompleted.
  MessageBoxRequest kindless = Request(kPageOf, 0, &one, 1);
  MessageBoxRequest countless = Request(kPageOf, 2, &one, 0);
  EXPECT_EQ(UiMessageBox(context_, nullptr, nullptr), 0);
  EXPECT_EQ(UiMessageBox(context_, &kindless, nullptr), 0);
  EXPECT_EQ(UiMessageBox(context_, &countless, nullptr), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MessageBoxTest, PrefixSuffixAndCaption) {
  MessageBoxRequest r = Request(kEmptyName);
  r.prefix = u"Before";
  r.suffix = u"After";
  UiMessageBox(context_, &r, nullptr);
  // The same request is used again, so both additions must be cleared to see the bare text.
  r.prefix = r.suffix = nullptr;
  // Without a caption id the box carries the printer's name; with one, that string replaces it.
  r.captionId = kHelpMenu;
  UiMessageBox(context_, &r, nullptr);
  ASSERT_EQ(Boxes().size(), 2u);
  // A blank line follows the prefix, the message and also the suffix. Without additions, as in the
  // second box, the message has no line breaks after it.
  EXPECT_EQ(Boxes()[0].text, u"Before\r\n\r\nEnter a name for the preset.\r\n\r\nAfter\r\n\r\n");
  EXPECT_EQ(Boxes()[0].caption, kUiTestPrinter);
  EXPECT_EQ(Boxes()[1].text, u"Enter a name for the preset.");
  EXPECT_EQ(Boxes()[1].caption, u"What's This?");
}

TEST_F(MessageBoxTest, ALongArgumentIsShownWhole) {
  // The box is sized for its argument: nothing of it is cut.
  const std::u16string big(5000, u'x');
  MessageBoxRequest r = Request(kLengthRange, 1, big.c_str());
  // The suffix comes after the long argument, so its presence shows that the end of the text
  // survived too.
  r.suffix = u"S";
  UiMessageBox(context_, &r, nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::u16string &text = Boxes()[0].text;
  EXPECT_EQ(text, u"Length (" + big + u" - %s mm)\r\n\r\nS\r\n\r\n");
}

TEST_F(MessageBoxTest, TheWarningWrappers) {
  // Without an owner the active window owns the box.
  HWND active = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(active, nullptr);
  SetActiveWindow(active);
  // The owner checks below mean something only if this window really became the active one.
  ASSERT_EQ(GetActiveWindow(), active);
  EXPECT_EQ(UiWarnBox(context_, nullptr, kEmptyName), IDOK);
  UiWarnBoxOkCancel(context_, nullptr, kEmptyName);
  UiWarnBoxWithText(context_, nullptr, kLengthRange, u"5");
  UiMessageBoxStyled(context_, nullptr, kLengthRange, MB_ICONERROR, MB_YESNO);
  ASSERT_EQ(Boxes().size(), 4u);
  // In the order of the calls above. The last wrapper takes no text argument, so both placeholders
  // stay as they are.
  const std::pair<UINT, const char16_t *> expected[] = {
      {MB_OK | MB_ICONWARNING, u"Enter a name for the preset."},
      {MB_OKCANCEL | MB_ICONWARNING, u"Enter a name for the preset."},
      {MB_OK | MB_ICONWARNING, u"Length (5 - %s mm)"},
      {MB_YESNO | MB_ICONERROR, u"Length (%s - %s mm)"},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Boxes()[i].style, expected[i].first) << i;
    EXPECT_EQ(Boxes()[i].text, expected[i].second) << i;
    EXPECT_EQ(Boxes()[i].caption, kUiTestPrinter) << i;
    EXPECT_EQ(Boxes()[i].owner, active) << i;
  }
  DestroyWindow(active);
}

TEST_F(MessageBoxTest, TheErrorBoxShowsTheSystemsText) {
  EXPECT_EQ(UiErrorBox(context_, ERROR_ACCESS_DENIED, nullptr), 1);
  // Returns 1 just as the call above does, so only the single log entry checked next tells the two
  // apart.
  EXPECT_EQ(UiErrorBox(context_, 0x7FFF0001, nullptr), 1);  // no text: no box
  ASSERT_EQ(Boxes().size(), 1u);
  // The line break at the end belongs to the system's message and is kept.
  EXPECT_EQ(Boxes()[0].text, u"Access is denied.\r\n");
  EXPECT_EQ(Boxes()[0].caption, kUiTestPrinter);
  EXPECT_EQ(Boxes()[0].style, UINT(MB_OK | MB_ICONWARNING));
}

TEST_F(MessageBoxTest, ThePleaseWaitWindow) {
  HWND wait = UiWaitDialogOpen(context_, 0, kEmptyName);
  ASSERT_NE(wait, nullptr);
  char16_t text[256] = {};
  GetWindowTextW(wait, text, 256);
  EXPECT_EQ(std::u16string(text), kUiTestPrinter);
  GetDlgItemTextW(wait, 5005, text, 256);
  EXPECT_EQ(std::u16string(text), u"Enter a name for the preset.");
  // With neither button in the window, the code that opened it has to end it through
  // UiWaitDialogClose.
  EXPECT_EQ(GetDlgItem(wait, IDOK), nullptr);
  EXPECT_EQ(GetDlgItem(wait, IDCANCEL), nullptr);
  EXPECT_TRUE(UiWaitDialogClose(0, wait));
  EXPECT_FALSE(IsWindow(wait));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MessageBoxTest, SmallHelpers) {
  EXPECT_EQ(std::u16string(PrinterNameOf(0, context_)), kUiTestPrinter);
  EXPECT_EQ(std::u16string(BatchInstallKey()), u"BatchInstallDone");
  char16_t windows[260] = {};
  EXPECT_EQ(SysWindowsDirGet(windows, 260), 1);
  // A buffer with room for the terminator alone still gives 1, so the result does not tell whether
  // the path fitted.
  EXPECT_EQ(SysWindowsDirGet(windows, 1), 1);

  char16_t folder[260] = {};
  const UINT length = GetUserWorkDirectory(folder, 260);
  ASSERT_GT(length, 0u);
  const std::u16string joined = std::u16string(folder) + u"\\a.rst";
  // {size, expected}: exactly the joined path with its terminator, and one short.
  for (const auto &[size, expected] : {std::pair<UINT, std::u16string>{UINT(joined.size() + 1), joined},
                                       {UINT(joined.size()), u""}, {length, u""}}) {
    char16_t buffer[260];
    // Filled with marks so that an empty result proves the function wrote a terminator when the
    // path did not fit.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // Compares pointers: the caller's own buffer is returned, also when the path does not fit. The
    // added part is 6 characters, so a folder of 20 needs a size of 27; at 26 the result is empty,
    // not cut.
    EXPECT_EQ(JoinWorkFolderPath(buffer, size, u"a.rst"), buffer);
    EXPECT_EQ(std::u16string(buffer), expected) << size;
  }
  char16_t untouched[4] = u"abc";
  // A size of 0 or a null name leaves the buffer as it was, unlike a size that is merely too
  // small, which empties it.
  JoinWorkFolderPath(untouched, 0, u"a");
  JoinWorkFolderPath(untouched, 4, nullptr);
  EXPECT_EQ(std::u16string(untouched), u"abc");
}

TEST_F(MessageBoxTest, IniKeysAreOnWhenSetToAnythingButZero) {
  const char16_t *ini = u"C:\\_vorn\\switches.ini";
  WriteFile(ini, "[S]\none=1\nzero=0\nmissingmark=32767\nneg=-1\n");
  // A stored 32767 counts as off, just like a key that is absent, while -1 counts as on.
  const std::pair<const char16_t *, bool> keys[] = {
      {u"one", true}, {u"neg", true}, {u"zero", false}, {u"missingmark", false}, {u"absent", false}};
  // The label takes the first three characters of the key, which even the shortest keys here have.
  for (const auto &[key, on] : keys) EXPECT_EQ(IniKeyIsOn(ini, u"S", key), on) << std::string(key, key + 3);
  EXPECT_FALSE(IniKeyIsOn(ini, nullptr, u"one"));
}

}  // namespace
}  // namespace vorntest
