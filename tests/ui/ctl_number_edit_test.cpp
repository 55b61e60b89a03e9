// Number edits: the typing limit with the unit, the value shown with its
// decimals and unit, every keystroke stored, lengths in millimetres and
// inches with their guards, and what happens when the edit is left.
#include <gtest/gtest.h>

#include "ui/framework/control_types.h"
#include "settings/units.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/typed_text.h"
#include "value_control_fixture.h"

namespace vorntest {
namespace {

// Calls the number edit's handlers directly and compares the edit's text, the stored item and the
// events raised to hooks. Bind ties the edit to an item and a numeric keyword (unit string, typing
// limit, scale, range), SetValue and Value reach the item behind it, and Type, Refresh and Leave
// play the user and the page. Lengths are stored at 1200 to the inch but shown and typed in tenths
// of a millimetre or hundredths of an inch, so many expected values are conversions between the
// two.
constexpr UINT kNumber = 3001;
constexpr WORD kCopies = 10012;          // I16
constexpr WORD kBrightness = 10138;      // I8
constexpr WORD kMarginOdd = 10098;       // I16
constexpr WORD kScaleH = 10089;          // U16
constexpr WORD kPositionVer = 10701;     // I16, may be negative
constexpr WORD kFreeSizeLength = 10937;  // U32
constexpr WORD kUnitString = 60301;      // " mm"
// Passed to Bind to make the item a length, which is then converted between stored and display
// units.
constexpr DWORD kLength = 0x80000000;

class CtlNumberEditTest : public ValueControlFixture {
 protected:
  void SetUp() override {
    ValueControlFixture::SetUp();
    AddLanguageStrings(std::to_string(kUnitString) + "\t mm\n");
    Open(1002);
  }
  // Replaces the whole page, so a test that opens another one has to bind its edit again
  // afterwards.
  void Open(WORD pageId) {
    if (window_) DestroyWindow(window_);
    MakePage(pageId, {{u"EDIT", kNumber, ES_AUTOHSCROLL, 10, 10, 100, 20, 63},
                      {u"EDIT", kNumber + 1, ES_AUTOHSCROLL, 10, 40, 100, 20, 63}});
  }
  // Type 63 is the number edit; going through its table row tests the handlers that are registered
  // for it.
  const ControlTypeRow &Row() { return *CtlTypeFind(63); }
  // The text goes into the window first because the handler reads it from there. The result is 1
  // when a number was stored and 0 when it was refused, unchanged or ignored.
  LONG_PTR Type(const std::u16string &text) {
    SetWindowTextW(Win(kNumber), text.c_str());
    return Row().OnCommand(context_, &page_, &Ctl(kNumber), MAKEWPARAM(kNumber, EN_CHANGE),
                           reinterpret_cast<LPARAM>(Win(kNumber)));
  }
  void Refresh() { Row().OnRefresh(context_, &page_, &Ctl(kNumber)); }
  // Delivers just the message; the real focus does not move.
  void Leave() { Row().OnMessage(context_, &page_, &Ctl(kNumber), WM_KILLFOCUS, 0, 0); }
  // A refused keystroke is undone by a posted backspace, WM_CHAR 8. The loop takes such messages
  // off the queue undelivered, so the typed text stays and the next case starts with none waiting.
  bool BackspacePosted() {
    MSG m{};
    bool posted = false;
    while (PeekMessageW(&m, Win(kNumber), WM_CHAR, WM_CHAR, PM_REMOVE)) posted = posted || m.wParam == 8;
    return posted;
  }
  ValueKeywords keywords_;
};

TEST_F(CtlNumberEditTest, TheTypingLimitCountsTheUnit) {
  // Three characters of number and the three of " mm" make the limit of 6.
  Bind(kNumber, kCopies, keywords_.Numeric({kUnitString, 3, 1, 1, 1, 999}));
  Row().OnInit(context_, &page_, &Ctl(kNumber));
  EXPECT_EQ(SendMessageW(Win(kNumber), EM_GETLIMITTEXT, 0, 0), 6);
  // Init also has to cope with an edit that has no keyword.
  Bind(kNumber, kCopies, nullptr);
  Row().OnInit(context_, &page_, &Ctl(kNumber));
  EXPECT_EQ(SendMessageW(Win(kNumber), EM_GETLIMITTEXT, 0, 0), 6);
  // While typing the unit counts only while the text still ends with it.
  Bind(kNumber, kCopies, keywords_.Numeric({kUnitString, 3, 1, 1, 1, 999}));
  // "12 mm" still ends with the unit, giving 3 + 3 = 6; with the unit deleted, "12" leaves 3.
  for (auto [text, limit] : {std::pair{u"12 mm", 6}, std::pair{u"12", 3}}) {
    SetWindowTextW(Win(kNumber), text);
    Row().OnCommand(context_, &page_, &Ctl(kNumber), MAKEWPARAM(kNumber, EN_UPDATE), 0);
    EXPECT_EQ(SendMessageW(Win(kNumber), EM_GETLIMITTEXT, 0, 0), limit);
  }
}

TEST_F(CtlNumberEditTest, TheValueIsShownWithItsDecimalsAndUnit) {
  struct Case {
    WORD unit;
    int16_t scale;
    LONG value;
    bool comma;
    const char16_t *shown;
  };
  // The scale divides the stored value and sets the number of decimals: 125 at scale 10 is 12.5,
  // and 7 at scale 100 is padded to 0.07. A scale of 0 shows the plain number instead of dividing
  // by it.
  const Case cases[] = {
      {0, 1, 5, false, u"5"},
      {kUnitString, 1, 5, false, u"5 mm"},
      {0, 10, 125, false, u"12.5"},
      {0, 10, 125, true, u"12,5"},
      {0, 100, 7, false, u"0.07"},
      {0, 0, 42, false, u"42"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.shown, c.shown + std::char_traits<char16_t>::length(c.shown)));
    Bind(kNumber, kCopies, keywords_.Numeric({c.unit, 6, c.scale, 1, -999, 999}));
    SetCommaLanguage(c.comma);
    SetValue(kNumber, c.value);
    // An empty edit without the focus is written by a refresh, so the text compared below is
    // fresh.
    SetWindowTextW(Win(kNumber), u"");
    Refresh();
    EXPECT_EQ(Text(kNumber), c.shown);
  }
}

TEST_F(CtlNumberEditTest, AFocusedEditIsRewrittenOnlyWhenItsTextAndTheItemDisagree) {
  Bind(kNumber, kCopies, keywords_.Numeric({0, 3, 1, 1, 0, 999}));
  SetFocus(Win(kNumber));
  ASSERT_EQ(GetFocus(), Win(kNumber));
  struct Case {
    const char *name;
    const char16_t *text;
    LONG value;
    const char16_t *after;
  };
  // The text is compared as a number, so "007" agrees with 7 and is left as typed. An empty edit
  // counts as 0, which lets the user clear the field without a 0 springing back.
  const Case cases[] = {
      {"empty reads as 0", u"", 0, u""},
      {"empty but the item holds 7", u"", 7, u"7"},
      {"the text agrees", u"007", 7, u"007"},
      {"changed elsewhere", u"3", 8, u"8"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowTextW(Win(kNumber), c.text);
    SetValue(kNumber, c.value);
    // With the marks cleared, a mark left by setting the value cannot be what triggers the
    // rewrite.
    ItemChangeMarksClear(context_);
    Refresh();
    EXPECT_EQ(Text(kNumber), c.after);
  }
  // Without the focus an empty edit is always written.
  SetFocus(nullptr);
  SetWindowTextW(Win(kNumber), u"");
  SetValue(kNumber, 0);
  Refresh();
  EXPECT_EQ(Text(kNumber), u"0");
}

TEST_F(CtlNumberEditTest, AHookMayAnswerTheValueShown) {
  SetDisplayMillimetres(true);
  Bind(kNumber, kMarginOdd, keywords_.Numeric({0, 8, 1, 1, 0, 30000}), kLength);
  // 1200 is one inch, 25.4 mm, which is what shows once the hook stops answering.
  SetValue(kNumber, 1200);
  answers_[38] = 508;  // in display units: 50.8 mm is two inches
  Refresh();
  EXPECT_EQ(Text(kNumber), u"50.8");
  answers_.clear();
  SetWindowTextW(Win(kNumber), u"");
  Refresh();
  EXPECT_EQ(Text(kNumber), u"25.4");
}

TEST_F(CtlNumberEditTest, TypingStoresTheNumberAndReportsItAsTyped) {
  Bind(kNumber, kCopies, keywords_.Numeric({0, 3, 1, 1, 1, 999}));
  SetValue(kNumber, 1);
  EXPECT_EQ(Type(u"12"), 1);
  EXPECT_EQ(Value(kNumber), 12);
  ASSERT_EQ(raised_.count(39), 1u);
  // Event 39 carries the number just typed.
  EXPECT_EQ(raised_.find(39)->second, 12);
  EXPECT_EQ(Type(u"12"), 0) << "the same number again";
  EXPECT_EQ(raised_.count(39), 1u);
  Ctl(kNumber).CtlState = 1;  // hidden
  EXPECT_EQ(Type(u"13"), 0);
  EXPECT_EQ(Value(kNumber), 12);
}

TEST_F(CtlNumberEditTest, ANumberTheItemCannotHoldIsTakenBack) {
  struct Case {
    WORD symbol;
    const char16_t *typed;
    bool refused;
  };
  // The bounds are those of the item's type: 127 for I8, 32767 for I16, 65535 for U16. The
  // keyword's range of 0 to 100 does not refuse anything here, since half-typed numbers may lie
  // outside it.
  const Case cases[] = {
      {kBrightness, u"127", false}, {kBrightness, u"128", true}, {kCopies, u"32767", false},
      {kCopies, u"32768", true},    {kScaleH, u"65535", false},  {kScaleH, u"65536", true},
      {kFreeSizeLength, u"4294967", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.symbol << " " << UiParseNumber(c.typed, 1, context_));
    Bind(kNumber, c.symbol, keywords_.Numeric({0, 12, 1, 1, 0, 100}));
    SetValue(kNumber, 1);
    EXPECT_EQ(Type(c.typed), c.refused ? 0 : 1);
    EXPECT_EQ(BackspacePosted(), c.refused);
    EXPECT_EQ(Value(kNumber), c.refused ? 1 : UiParseNumber(c.typed, 1, context_)) << "kept even beyond its range";
  }
}

// A refusal is checked three ways: a posted backspace, a result of 0 and an item still at 0.
struct LengthCase {
  const char *name;
  WORD symbol;
  bool millimetres;
  const char16_t *typed;
  bool refused;
};

TEST_F(CtlNumberEditTest, LengthsAreGuardedBeforeTheyConvert) {
  // In inches the stored value has to fit a signed 32-bit number: 1789569 x 1200 = 2147482800
  // fits, 1789570 x 1200 = 2147484000 does not, and 1789569.99 fails although its integer part
  // passes. For the 16-bit items, 600 mm is about 28346 and 700 mm about 33070, past 32767; 1400
  // mm is about 66141, past 65535.
  const LengthCase cases[] = {
      {"inch integer part at its bound", kFreeSizeLength, false, u"1789569", false},
      {"inch integer part past it", kFreeSizeLength, false, u"1789570", true},
      {"inch integer part with decimals", kFreeSizeLength, false, u"1789569.5", false},
      {"inch decimals that would not convert", kFreeSizeLength, false, u"1789569.99", true},
      {"millimetre integer part at its bound", kFreeSizeLength, true, u"45454046", false},
      {"millimetre integer part past it", kFreeSizeLength, true, u"45454047", true},
      {"a huge number", kFreeSizeLength, true, u"99999999999999", true},
      {"a 16-bit item", kMarginOdd, true, u"600", false},
      {"past a 16-bit item", kMarginOdd, true, u"700", true},
      {"an unsigned 16-bit item", kScaleH, true, u"1300", false},
      {"past an unsigned 16-bit item", kScaleH, true, u"1400", true},
      {"a negative length", kMarginOdd, true, u"-5", true},
      {"a negative adjustment", kPositionVer, true, u"-5", false},
  };
  for (const LengthCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetDisplayMillimetres(c.millimetres);
    // The widest range is given, so a refusal comes from the guards and not from the keyword.
    Bind(kNumber, c.symbol, keywords_.Numeric({0, 12, 1, 1, INT32_MIN, INT32_MAX}), kLength);
    SetValue(kNumber, 0);
    const LONG_PTR result = Type(c.typed);
    EXPECT_EQ(BackspacePosted(), c.refused);
    EXPECT_EQ(result, c.refused ? 0 : 1);
    // The scale turns the text into display units: "600" mm becomes 6000 tenths, and "1789569.5"
    // inches becomes 178956950 hundredths.
    const LONG display = UiParseNumber(c.typed, c.millimetres ? 10 : 100, context_);
    EXPECT_EQ(Value(kNumber), c.refused ? 0 : ItemSetDisplayLength(context_, 0, display));
    if (!c.refused) {
      ASSERT_FALSE(raised_.empty());
      EXPECT_EQ(raised_.find(39)->second, display) << "reported in display units";
    }
    // Cleared so that the next case's lookup cannot find this report.
    raised_.clear();
  }
}

TEST_F(CtlNumberEditTest, ALengthThatShowsAsTypedIsNotStoredAgain) {
  SetDisplayMillimetres(true);
  Bind(kNumber, kMarginOdd, keywords_.Numeric({0, 8, 1, 1, 0, 30000}), kLength);
  SetValue(kNumber, 1201);  // shows 25.5 mm, which would store 1205
  ItemChangeMarksClear(context_);
  SetWindowTextW(Win(kNumber), u"");
  Refresh();
  ASSERT_EQ(Text(kNumber), u"25.5");
  // The typed text is compared with what the item shows, not with its exact value; otherwise
  // retyping 25.5 would move the item from 1201 to 1205.
  EXPECT_EQ(Type(u"25.5"), 0);
  EXPECT_EQ(Value(kNumber), 1201);
}

TEST_F(CtlNumberEditTest, AChangedDisplayUnitRewritesALengthEvenWithTheFocus) {
  SetDisplayMillimetres(true);
  Bind(kNumber, kMarginOdd, keywords_.Numeric({0, 8, 1, 1, 0, 30000}), kLength);
  SetValue(kNumber, 1200);
  SetWindowTextW(Win(kNumber), u"25.4");
  SetFocus(Win(kNumber));
  // Cleared before the unit changes, so that a mark made by the change itself survives until the
  // refresh.
  ItemChangeMarksClear(context_);
  SetDisplayMillimetres(false);
  Refresh();
  EXPECT_EQ(Text(kNumber), u"1.00");
}

TEST_F(CtlNumberEditTest, AnEmptyLengthIsPulledIntoItsRangeUnlessHidden) {
  SetDisplayMillimetres(true);
  for (WORD hidden : {0, 1}) {
    SCOPED_TRACE(hidden);
    Bind(kNumber, kMarginOdd, keywords_.Numeric({0, 8, 1, 1, 1200, 2400}), kLength);
    Ctl(kNumber).CtlState = hidden;
    SetValue(kNumber, 3000);
    // The empty text makes the refresh pull 3000 down to the upper bound of 2400, shown as 50.8
    // mm. A hidden edit keeps 3000 and shows 63.5.
    SetWindowTextW(Win(kNumber), u"");
    Refresh();
    EXPECT_EQ(Value(kNumber), hidden ? 3000 : 2400);
    EXPECT_EQ(Text(kNumber), hidden ? u"63.5" : u"50.8");
  }
}

TEST_F(CtlNumberEditTest, LeavingStoresTheTextAndAsksTheHooksWhatToCompare) {
  Bind(kNumber, kCopies, keywords_.Numeric({0, 3, 1, 1, 1, 999}));
  SetValue(kNumber, 4);
  SetWindowTextW(Win(kNumber), u"9");
  Leave();
  EXPECT_EQ(Value(kNumber), 9);
  EXPECT_EQ(raised_.count(41), 0u) << "reported only when a hook gave the value to compare";
  // The item already holds 9, so comparing with it would show no change. The hook's 5 takes its
  // place in the comparison, and leaving with 9 is therefore reported by event 41.
  answers_[40] = 5;
  SetWindowTextW(Win(kNumber), u"9");
  Leave();
  ASSERT_EQ(raised_.count(41), 1u);
  EXPECT_EQ(raised_.find(41)->second, 9);
}

TEST_F(CtlNumberEditTest, OnTheUserSizePagesALengthIsClampedWhenLeft) {
  SetDisplayMillimetres(true);
  for (WORD pageId : {1002, 1017, 1041}) {
    SCOPED_TRACE(pageId);
    Open(pageId);
    Bind(kNumber, kFreeSizeLength, keywords_.Numeric({0, 8, 1, 1, 1200, 24000}), kLength);
    SetValue(kNumber, 1200);
    // 1.0 mm is about 47 stored units, far below the minimum of 1200. Page 1002 keeps it, while
    // the other two raise it to 1200 and report that value.
    SetWindowTextW(Win(kNumber), u"1.0");
    raised_.clear();
    Leave();
    const LONG typed = ItemSetDisplayLength(context_, 0, 10);
    if (pageId == 1002) {
      EXPECT_EQ(Value(kNumber), typed);
      EXPECT_EQ(raised_.count(41), 0u);
    } else {
      EXPECT_EQ(Value(kNumber), 1200);
      ASSERT_EQ(raised_.count(41), 1u);
      EXPECT_EQ(raised_.find(41)->second, 1200);
    }
  }
}

}  // namespace
}  // namespace vorntest
