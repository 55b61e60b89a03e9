// Typed text: the number reader, the keystroke filters of number and text
// edits, the paste limit and the cut of a text to its item's bytes.
#include <gtest/gtest.h>

#include "plat/machine.h"
#include "settings/work_area.h"
#include "ui/framework/typed_text.h"
#include "ui_printer_fixture.h"

namespace vorntest {
namespace {

constexpr WORD kLanguageId = 169;  // 2-15 write a decimal comma

class TypedTextTest : public UiPrinterTest {
 protected:
  void Comma(bool on) { ItemSetValue(context_, kLanguageId, on ? 6 : 1); }
  void Negative(bool on) { context_->work->allowNegative = on ? 701 : 0; }
};

TEST_F(TypedTextTest, NumbersReadWithTheirScaleAndTheLanguagesSeparator) {
  struct Case {
    const char16_t *text;
    DWORD scale;
    bool comma;
    LONG value;
  };
  const Case cases[] = {
      {u"-12,5", 10, true, -125},         // a comma language
      {u"-12,5", 10, false, -120},        // the comma ends the number elsewhere
      {u"12.345", 100, false, 1234},      // the third decimal dropped, not rounded
      {u"12.349", 100, false, 1234},
      {u"7", 100, false, 700},            // missing decimals supplied
      {u"7.", 100, false, 700},
      {u"7.5", 1000, false, 7500},
      {u"7.5", 0, false, 7},              // scale 0 and 1 read no decimals
      {u"7.5", 1, false, 7},
      {u"", 10, false, 0},
      {u"mm", 10, false, 0},              // no digits
      {u"-", 10, false, 0},               // a lone minus
      {u"ab-c12", 1, false, -12},         // leading non-digits skipped, the minus kept
      {u"12-3", 1, false, 12},
      {u"2147483647", 1, false, 2147483647},
      {u"2147483648", 1, false, 2147483647},   // saturates
      {u"-2147483648", 1, false, INT32_MIN},
      {u"-99999999999999999999", 1, false, INT32_MIN},
      {u"429496729.6", 10, false, 2147483647},  // 4294967296 would wrap to 0
      {u"\uFF11\uFF12", 1, false, 0},      // full-width digits are not digits
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
                                    << " scale " << c.scale);
    Comma(c.comma);
    EXPECT_EQ(UiParseNumber(c.text, c.scale, context_), c.value);
  }
  EXPECT_EQ(UiParseNumber(nullptr, 10, context_), 0);
}

TEST_F(TypedTextTest, TheNumberFilterTestsTheWholeCharacter) {
  struct Case {
    char16_t character;
    bool negative, comma, accepted;
  };
  const Case cases[] = {
      {u'0', false, false, true},  {u'9', false, false, true},  {8, false, false, true},
      {u'.', false, false, true},  {u',', false, false, false}, {u',', false, true, true},
      {u'.', false, true, false},  {u'-', false, false, false}, {u'-', true, false, true},
      {u'-', true, true, true},    {u'a', true, true, false},   {u' ', false, false, false},
      // Letters whose low byte is a digit, a comma or a minus.
      {0x0131, false, false, false}, {0x0A39, false, false, false}, {0xFF10, false, false, false},
      {0x012C, false, true, false},  {0x012D, true, false, false},  {0x0108, false, false, false},
      {0xB5, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.character) << " negative " << c.negative
                                    << " comma " << c.comma);
    Negative(c.negative);
    Comma(c.comma);
    EXPECT_EQ(CtlNumericKeyFilter(context_, c.character), c.accepted ? 1 : 0);
  }
}

TEST_F(TypedTextTest, ATextKeepsRoomForItsTerminatorInTheCodePage) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  struct Case {
    const char16_t *text;
    int selStart, selEnd;
    char16_t character;
    DWORD itemBytes;
    bool lettersDigits;
    bool accepted;
  };
  const Case cases[] = {
      {u"abcdef", 6, 6, u'g', 8, false, true},        // 7 bytes
      {u"abcdefg", 7, 7, u'h', 8, false, false},      // 8 would leave no terminator
      {u"abcdef", 6, 6, u'\u3042', 8, false, false},  // a double-byte character needs two
      {u"abcde", 5, 5, u'\u3042', 8, false, true},
      {u"abc\u3042e", 0, 2, u'\u3044', 8, false, true},  // the selection is replaced
      {u"abcdefg", 2, 5, u'x', 8, false, true},
      {u"abcdefg", 7, 7, 8, 8, false, true},          // backspace always
      {u"", 0, 0, u'-', 8, true, false},              // letters and digits only
      {u"", 0, 0, u'Z', 8, true, true},
      {u"", 0, 0, 0x0131, 8, true, false},
      {u"", 0, 0, u'x', 1, false, false},             // an item of one byte holds nothing
      {u"", 0, 0, u'x', 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.itemBytes << " character " << int(c.character));
    EXPECT_EQ(CtlTextKeyAccepts(c.text, c.selStart, c.selEnd, c.character, c.itemBytes, c.lettersDigits),
              c.accepted ? 1 : 0);
  }
}

TEST_F(TypedTextTest, APasteIntoAFullEditIsRefusedUnlessTextIsSelected) {
  EXPECT_EQ(CtlTextPasteAccepts(u"abcdefg", 7, 7, 8), 0);
  EXPECT_EQ(CtlTextPasteAccepts(u"abcdefg", 0, 7, 8), 1);
  EXPECT_EQ(CtlTextPasteAccepts(u"abcdef", 6, 6, 8), 1);
  EXPECT_EQ(CtlTextPasteAccepts(u"", 0, 0, 1), 0);
}

TEST_F(TypedTextTest, TheCutKeepsWholeCharactersWithinTheItem) {
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  struct Case {
    const char16_t *text;
    DWORD itemBytes;
    const char16_t *kept;
  };
  const Case cases[] = {
      {u"abcdefghij", 8, u"abcdefg"},
      {u"abcdef\u3042", 8, u"abcdef"},       // the double-byte character is not split
      {u"abcde\u3042", 8, u"abcde\u3042"},
      {u"\u3042\u3044\u3046\u3048", 8, u"\u3042\u3044\u3046"},
      {u"x\U0001F600y", 3, u"x\U0001F600"},  // a pair counts as the one character it converts to
      {u"x\U0001F600y", 2, u"x"},
      {u"abc", 0, u""},
      {u"abc", 1, u""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.itemBytes);
    std::u16string text = c.text;
    EXPECT_EQ(UiCutTextToItemBytes(text.data(), c.itemBytes), int(std::u16string(c.kept).size()));
    EXPECT_EQ(std::u16string(text.c_str()), std::u16string(c.kept));
  }
}

}  // namespace
}  // namespace vorntest
