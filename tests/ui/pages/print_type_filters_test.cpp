// The filters of pasted user ids, names and passwords: only the first bytes
// are examined, a lead byte never lets the check read past the text, and a
// clipboard that cannot be read drops the paste.
#include <gtest/gtest.h>

#include <string>

#include "../ui_printer_fixture.h"
#include "plat/machine.h"
#include "plat/memory.h"
#include "plat/window.h"
#include "plat/wstr.h"
#include "ui/pages/typed_text_filters.h"

namespace vorntest {
namespace {

class PasteFilterTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  }
  void TearDown() override {
    plat::ui::ClipboardFailWith(plat::ui::ClipboardFailure::None);
    UiPrinterTest::TearDown();
  }
  static void Clipboard(const std::u16string &text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    auto *block = static_cast<char16_t *>(GlobalAlloc(GPTR, (text.size() + 1) * 2));
    std::copy(text.begin(), text.end(), block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
  }
};

TEST_F(PasteFilterTest, OnlyTheFirstBytesAreExaminedByEachRule) {
  // {text (code page 932 bytes), rule, bytes examined, dropped}
  const struct {
    const char *text;
    PasteRule rule;
    size_t max;
    bool dropped;
  } cases[] = {
      {"abcd1234-", PasteRule::LettersDigits, 8, false},  // the ninth byte is the edit's business
      {"ab-d1234", PasteRule::LettersDigits, 8, true},
      {"\x82\xa0" "12", PasteRule::LettersDigits, 8, true},  // a double-byte character
      {"", PasteRule::LettersDigits, 8, false},
      {"Owner \"x\"", PasteRule::NoQuote, 16, true},
      {"0123456789abcdef\"", PasteRule::NoQuote, 16, false},  // the quote is the 17th byte
      {"0123456789abcdef\"", PasteRule::NoQuote, 17, true},
      {"\x82\xa0name", PasteRule::NoQuote, 17, false},
      {"name\x82", PasteRule::NoQuote, 17, false},  // a lead byte last has no trail byte to skip
      {"user.name", PasteRule::NameChars, 128, false},
      {"user\"name", PasteRule::NameChars, 128, true},
      {"user\x82\xa0", PasteRule::NameChars, 128, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PasteBytesRefused(c.text, c.rule, c.max), c.dropped);
  }
}

TEST_F(PasteFilterTest, TheClipboardsAnsiTextIsCheckedAndAnUnreadableClipboardDropsThePaste) {
  Clipboard(u"abc123");
  EXPECT_FALSE(PasteRefused(PasteRule::LettersDigits, 8));
  Clipboard(u"abc-123");
  EXPECT_TRUE(PasteRefused(PasteRule::LettersDigits, 8));
  Clipboard(u"\u3042bc");  // one double-byte character in the ANSI text
  EXPECT_TRUE(PasteRefused(PasteRule::LettersDigits, 8));
  EXPECT_FALSE(PasteRefused(PasteRule::NoQuote, 17));

  Clipboard(u"abc123");
  for (auto failure : {plat::ui::ClipboardFailure::Open, plat::ui::ClipboardFailure::Data}) {
    plat::ui::ClipboardFailWith(failure);
    EXPECT_TRUE(PasteRefused(PasteRule::LettersDigits, 8)) << int(failure);
    EXPECT_TRUE(PasteRefused(PasteRule::NoQuote, 17)) << int(failure);
  }
  plat::ui::ClipboardFailWith(plat::ui::ClipboardFailure::None);
  EXPECT_FALSE(PasteRefused(PasteRule::LettersDigits, 8));
}

}  // namespace
}  // namespace vorntest
