// Text edits: their typing limit, the item shown, every keystroke stored
// cut to the item's bytes, line breaks in multi-line edits, spaces trimmed
// on leaving, and the scratch text wiped after each handler.
#include <gtest/gtest.h>

#include <algorithm>

#include "plat/machine.h"
#include "settings/work_area.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/typed_text.h"
#include "value_control_fixture.h"

namespace vorntest {
namespace {

constexpr UINT kEdit = 3001, kMulti = 3002;
constexpr WORD kMergeFileName = 10205;  // ANSI, 65 bytes
constexpr WORD kUserId = 10202;         // ANSI, 9 bytes
constexpr WORD kFormName = 10020;       // wide, 64 bytes
constexpr WORD kQcomMark = 10720;       // ANSI, 8 bytes
// These are control flags, passed to Bind as its last argument.
constexpr DWORD kFileNameLimit = 0x400000, kKeepSpaces = 0x800000;

class CtlTextEditTest : public ValueControlFixture {
 protected:
  void SetUp() override {
    ValueControlFixture::SetUp();
    MakePage(1002, {{u"EDIT", kEdit, ES_AUTOHSCROLL, 10, 10, 200, 20, 61},
                    {u"EDIT", kMulti, ES_MULTILINE | ES_WANTRETURN, 10, 40, 200, 60, 62}});
  }
  // This reads the stored item, not the window, so it can differ from Text after typing.
  std::u16string Stored(UINT id) {
    char16_t text[300] = {};
    ItemGetString(context_, Item(id), text, 300);
    return text;
  }
  void Store(UINT id, const std::u16string &text) { ItemSetString(context_, Item(id), text.c_str()); }
  // The notification goes to the type's command handler in the form of WM_COMMAND: id in the low
  // word, code in the high word, and the edit's window in lParam.
  LONG_PTR Command(UINT id, UINT code) {
    return CtlTypeCommand(context_, &page_, &Ctl(id), MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Win(id)));
  }
  // The handlers share this one buffer in the work area. All 1025 characters are looked at, since
  // a check of the first alone would miss text left behind a terminator.
  bool ScratchWiped() {
    const WCHAR *b = context_->work->textBuffer;
    return std::all_of(b, b + 1025, [](WCHAR c) { return c == 0; });
  }
};

TEST_F(CtlTextEditTest, TheTypingLimitComesFromTheKeywordOrTheItem) {
  struct Case {
    const char *name;
    WORD symbol;
    int keywordLength;  // -1: no keyword record
    DWORD flags;
    LRESULT limit;
  };
  // Without a record the limit follows from the item's size less a terminator: 65 ANSI bytes give
  // 64, and 64 wide bytes are 32 characters and give 31. A record's length is used as it is, even
  // where 300 is more than the item holds.
  const Case cases[] = {
      {"the keyword's characters", kMergeFileName, 20, 0, 20},
      {"a file name is held to 260", kMergeFileName, 300, kFileNameLimit, 260},
      {"others keep the keyword's", kMergeFileName, 300, 0, 300},
      {"an ANSI item without a record", kMergeFileName, -1, 0, 64},
      {"a wide item without a record", kFormName, -1, 0, 31},
  };
  ValueKeywords keywords;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bind(kEdit, c.symbol, c.keywordLength < 0 ? nullptr : keywords.String(WORD(c.keywordLength), 1, 0), c.flags);
    CtlTypeFind(61)->OnInit(context_, &page_, &Ctl(kEdit));
    EXPECT_EQ(SendMessageW(Win(kEdit), EM_GETLIMITTEXT, 0, 0), c.limit);
    EXPECT_EQ(SendMessageW(Win(kEdit), EM_GETPASSWORDCHAR, 0, 0), 0);
  }
  Bind(kEdit, kUserId, keywords.String(8, 4, 0x100));
  CtlTypeFind(61)->OnInit(context_, &page_, &Ctl(kEdit));
  EXPECT_EQ(SendMessageW(Win(kEdit), EM_GETPASSWORDCHAR, 0, 0), u'*') << "a password shows stars";
}

TEST_F(CtlTextEditTest, EveryKeystrokeIsStoredCutToTheItemsBytes) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  Bind(kEdit, kMergeFileName, nullptr);
  struct Case {
    std::u16string typed;
    std::u16string stored;
  };
  const std::u16string a63(63, u'a');
  // The item has room for 64 bytes of text. After 63 letters one byte is left, so the two-byte
  // character is dropped whole and not split. Of the 40 double-byte characters, 64 / 2 = 32 fit.
  const Case cases[] = {
      {u"plain", u"plain"},
      {a63 + u"b" + u"c", a63 + u"b"},               // 64 bytes and the terminator
      {a63 + u"\u3042", a63},                         // a double-byte character needs two
      {std::u16string(40, u'\u3042'), std::u16string(32, u'\u3042')},
  };
  for (const Case &c : cases) {
    SetWindowTextW(Win(kEdit), c.typed.c_str());
    EXPECT_EQ(Command(kEdit, EN_CHANGE), 1);
    EXPECT_EQ(Stored(kEdit), c.stored);
    EXPECT_TRUE(ScratchWiped());
  }
  // The same text again stores nothing, and still answers that it acted.
  ItemChangeMarksClear(context_);
  // The edit still holds 40 characters and the item 32. The text is cut before it is compared, so
  // it counts as unchanged and sets no mark.
  EXPECT_EQ(Command(kEdit, EN_UPDATE), 1);
  EXPECT_FALSE(ItemChangeMarksAny(context_));
  // The refresh puts the cut text back into the edit.
  CtlTypeRefresh(context_, &page_, &Ctl(kEdit));
  EXPECT_EQ(Text(kEdit).substr(0, 5), u"\u3042\u3042\u3042\u3042\u3042");
  EXPECT_EQ(Text(kEdit).size(), 32u);
}

TEST_F(CtlTextEditTest, AMultiLineEditShowsAndStoresLineBreaksAsBackslashN) {
  Bind(kMulti, kMergeFileName, nullptr);
  // In the stored text the break is a backslash followed by n. A backslash is not an escape for
  // another one: of the two before "nthree" the first stays as text, and the second forms the
  // break together with the n.
  Store(kMulti, u"one\\ntwo\\\\nthree");
  CtlTypeRefresh(context_, &page_, &Ctl(kMulti));
  EXPECT_EQ(Text(kMulti), u"one\r\ntwo\\\r\nthree");
  SetWindowTextW(Win(kMulti), u"first\r\nsecond");
  EXPECT_EQ(Command(kMulti, EN_CHANGE), 1);
  EXPECT_EQ(Stored(kMulti), u"first\\nsecond");
  // A single-line edit keeps the two characters as they are.
  Bind(kEdit, kMergeFileName, nullptr);
  // Both edits are bound to the same item, so this one shows what the multi-line edit has just
  // stored.
  CtlTypeRefresh(context_, &page_, &Ctl(kEdit));
  EXPECT_EQ(Text(kEdit), u"first\\nsecond");
}

TEST_F(CtlTextEditTest, LeavingTrimsSpacesUnlessTheControlKeepsThem) {
  struct Case {
    DWORD flags;
    std::u16string typed;
    std::u16string after;
  };
  const Case cases[] = {
      {0, u"  word  ", u"word"},
      {kKeepSpaces, u"  word  ", u"  word  "},
      {0, u"word", u"word"},
      {0, u"   ", u""},
  };
  for (const Case &c : cases) {
    Bind(kEdit, kMergeFileName, nullptr, c.flags);
    SetWindowTextW(Win(kEdit), c.typed.c_str());
    // The text is stored with its spaces first, so the trimming checked below can only come from
    // leaving the edit.
    Command(kEdit, EN_CHANGE);
    // Leaving is answered with 0 even when the text was trimmed. Both the item and the window get
    // the trimmed text, and a text of spaces only becomes empty.
    EXPECT_EQ(Command(kEdit, EN_KILLFOCUS), 0);
    EXPECT_EQ(Stored(kEdit), c.after);
    EXPECT_EQ(Text(kEdit), c.after);
    EXPECT_TRUE(ScratchWiped());
  }
}

TEST_F(CtlTextEditTest, TheFiltersReadTheEditsTextAndSelectionAndWipeThem) {
  ValueKeywords keywords;
  struct Case {
    const char *name;
    WORD charClass;
    int selStart, selEnd;
    char16_t character;
    bool typed, pasted;
  };
  // The limit is 7 and the edit holds 7 characters, so with the caret at the end there is no room.
  // Selecting 2 to 4 frees two places, and backspace passes because it adds nothing. The last row
  // shows that the character class stops a typed '-', while the paste check looks only at the
  // room.
  const Case cases[] = {
      {"a full edit", 1, 7, 7, u'h', false, false},
      {"a full edit with a selection", 1, 2, 4, u'h', true, true},
      {"backspace", 1, 7, 7, 8, true, false},
      {"letters and digits only", 2, 2, 4, u'-', false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bind(kEdit, kQcomMark, keywords.String(7, c.charClass, 0));
    SetWindowTextW(Win(kEdit), u"abcdefg");
    SendMessageW(Win(kEdit), EM_SETSEL, WPARAM(c.selStart), LPARAM(c.selEnd));
    EXPECT_EQ(CtlTextKeyFilter(context_, &Ctl(kEdit), c.character), c.typed ? 1 : 0);
    EXPECT_EQ(CtlTextPasteAllowed(context_, &Ctl(kEdit)), c.pasted ? 1 : 0);
    EXPECT_TRUE(ScratchWiped());
  }
  // Without a text keyword every character and paste passes.
  Bind(kEdit, kQcomMark, nullptr);
  EXPECT_EQ(CtlTextKeyFilter(context_, &Ctl(kEdit), u'h'), 1);
  EXPECT_EQ(CtlTextPasteAllowed(context_, &Ctl(kEdit)), 1);
}

TEST_F(CtlTextEditTest, ControlsWithoutAnItemOrWithASummaryAreLeftAlone) {
  static const WORD summary[] = {4, 0};
  SetWindowTextW(Win(kEdit), u"as it was");
  // Without an item the refresh must not touch the window, and the command answers 0 to say that
  // it did nothing.
  Ctl(kEdit).Item = nullptr;
  CtlTypeRefresh(context_, &page_, &Ctl(kEdit));
  EXPECT_EQ(Command(kEdit, EN_CHANGE), 0);
  EXPECT_EQ(Text(kEdit), u"as it was");
  Bind(kEdit, kMergeFileName, nullptr);
  Store(kEdit, u"stored");
  // The control now has an item with a different text, so only the summary data, with leading word
  // 4, keeps the refresh from showing "stored".
  Ctl(kEdit).TypeData = summary;
  CtlTypeRefresh(context_, &page_, &Ctl(kEdit));
  EXPECT_EQ(Text(kEdit), u"as it was");
}

}  // namespace
}  // namespace vorntest
