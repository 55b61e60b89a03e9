// Value texts of the settings-status text, by keyword type: option strings
// through the option-text map, on/off, numbers and lengths with their unit
// and decimal separator, item texts, and the watermark's fixed texts.
#include <gtest/gtest.h>

#include <string>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model_printer.h"
#include "plat/spooler.h"
#include "printer_fixture.h"
#include "ui_printer_fixture.h"
#include "settings/item_store.h"
#include "ui/framework/item_format_value.h"
#include "ui/framework/ui_context.h"
#include "ui/framework/ui_variants.h"

namespace vorntest {
namespace {

constexpr WORD kOrientation = 7;        // dmOrientation, PickOne
constexpr WORD kCopies = 12;            // dmCopies, Numeric without a unit
constexpr WORD kShiftMarginX = 96;      // signed 16-bit length, unit string 153
constexpr WORD kWmKind = 117;           // of no known type in the variant
constexpr WORD kWmId = 118;             // of no known type in the variant
constexpr WORD kHFFontPoint = 116;      // of no known type in the variant
constexpr WORD kLanguageId = 169;       // 2-15 write a decimal comma
constexpr WORD kDisplayUnit = 171;      // 0 millimetres, 1 inches
constexpr WORD kUserId = 202;           // String
constexpr WORD kLoadShare = 227;        // options 2669-2674
constexpr WORD kPaperFreeWidth = 340;   // unsigned 32-bit length, unit string 153
constexpr WORD kWmPage = 961;           // Boolean over a byte
constexpr WORD kWmCharName = 951;       // the item of control 2310
constexpr WORD kWmImageName = 952;      // the item of controls 2339 and 2584

class ItemFormatValueTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    UiVariantsInstall();
    printer_ = OpenModelVariantPrinter("value_texts", u"Value Text Printer");
    ASSERT_NE(printer_, nullptr);
    context_ = UiContextOpen(printer_, printer_, nullptr, 0, UI_KIND_SHEET);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    UiContextClose(context_, UI_RELEASE_NOW);
    if (printer_) ClosePrinter(printer_);
    UiVariantsRemove();
    PrinterTest::TearDown();
  }
  void Set(WORD item, ULONG_PTR value) {
    ASSERT_NE(ItemFindDescriptor(context_, item), nullptr) << item;
    ItemSetValue(context_, item, value);
  }
  void SetText(WORD item, const char16_t *text) { ItemSetString(context_, ItemFindDescriptor(context_, item), text); }
  // The sheets show these items as lengths; the model marks none itself.
  void MarkLength(WORD item) { ItemFindDescriptor(context_, item)->changeGroups |= kItemLengthMark; }
  std::u16string Format(WORD item, DWORD length = 256) {
    std::u16string buffer(length + 1, u'#');
    ItemFormatValue(context_, WORD(10000 + item), buffer.data(), length);
    EXPECT_EQ(buffer[length], u'#') << "written past the buffer";
    return std::u16string(buffer.c_str());
  }
  HANDLE printer_ = nullptr;
  DriverContext *context_ = nullptr;
};

TEST_F(ItemFormatValueTest, AnOptionShowsItsStringOrTheMappedOne) {
  // {item, stored value, text}
  const struct {
    WORD item;
    ULONG_PTR value;
    const char16_t *text;
  } cases[] = {
      {kOrientation, 1, u"Portrait"},                  // 2026, mapped to 13479
      {kOrientation, 2, u"Landscape"},                 // 2027, mapped to 13480
      {kLoadShare, 0, u"Automatic"},                   // 2669 -> 92, not its own "Automatic (32-bit)"
      {kLoadShare, 16, u"Automatic"},                  // 2672 -> 92
      {kLoadShare, 1, u"Printer"},                     // 2670 -> 13471
      {kOrientation, 30001, u"30001 is not string-ID"},  // no option, no string
  };
  for (const auto &c : cases) {
    Set(c.item, c.value);
    EXPECT_EQ(Format(c.item), c.text) << c.item << " " << c.value;
  }
}

TEST_F(ItemFormatValueTest, ABooleanIsOnForAnyValueButZero) {
  const std::pair<ULONG_PTR, const char16_t *> cases[] = {{0, u"Off"}, {1, u"On"}, {2, u"On"}};
  for (const auto &[value, text] : cases) {
    Set(kWmPage, value);
    EXPECT_EQ(Format(kWmPage), text) << value;
  }
}

TEST_F(ItemFormatValueTest, NumbersAndLengthsByUnitAndLanguage) {
  MarkLength(kShiftMarginX);
  MarkLength(kPaperFreeWidth);
  // {item, stored value, display unit, language, text}; 1200 dots are an
  // inch, 25.4 millimetres.
  const struct {
    WORD item;
    ULONG_PTR value;
    int unit, language;
    const char16_t *text;
  } cases[] = {
      {kPaperFreeWidth, 6000, 0, 1, u"127.0mm"},
      {kPaperFreeWidth, 6000, 1, 1, u"5.00inch"},  // the unit string names the display unit
      {kPaperFreeWidth, 6000, 0, 2, u"127,0mm"},
      {kPaperFreeWidth, 6000, 1, 15, u"5,00inch"},
      {kPaperFreeWidth, 6000, 0, 16, u"127.0mm"},
      {kShiftMarginX, ULONG_PTR(-600), 0, 1, u"-12.7mm"},
      {kShiftMarginX, ULONG_PTR(-600), 1, 2, u"-0,50inch"},
      {kCopies, 3, 0, 2, u"3"},                    // no length, no unit
  };
  for (const auto &c : cases) {
    Set(kDisplayUnit, c.unit);
    Set(kLanguageId, c.language);
    Set(c.item, c.value);
    EXPECT_EQ(Format(c.item), c.text) << c.item << " " << c.unit << " " << c.language;
  }
}

TEST_F(ItemFormatValueTest, AStringItemShowsItsText) {
  SetText(kUserId, u"Clerk");
  EXPECT_EQ(Format(kUserId), u"Clerk");
}

TEST_F(ItemFormatValueTest, TheWatermarkKindAndStampHaveTextsOfTheirOwn) {
  BindPageControls(context_);
  SetText(kWmCharName, u"Draft");
  SetText(kWmImageName, u"Logo");
  // {kind option id, kind text, stamp text}
  const struct {
    ULONG_PTR kind;
    const char16_t *kindText, *stampText;
  } cases[] = {
      {1, u"文字ｽﾀﾝﾌﾟ", u"Draft"},
      {2, u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ", u"Logo"},
      {3, u"合成", u"Logo"},
      {13725, u"(none)", u"(none)"},  // the pattern stamp: string 96
  };
  for (const auto &c : cases) {
    ItemSetByOptionId(context_, kWmKind, c.kind);
    EXPECT_EQ(Format(kWmKind), c.kindText) << c.kind;
    EXPECT_EQ(Format(kWmId), c.stampText) << c.kind;
  }
  Set(kHFFontPoint, 12);
  EXPECT_EQ(Format(kHFFontPoint), u"12");  // any other item: its number
}

TEST_F(ItemFormatValueTest, TheTextIsCutToTheBuffer) {
  MarkLength(kPaperFreeWidth);
  Set(kDisplayUnit, 0);
  Set(kPaperFreeWidth, 6000);
  Set(kOrientation, 2);
  SetText(kUserId, u"Clerk");
  // {item, buffer length, text}
  const struct {
    WORD item;
    DWORD length;
    const char16_t *text;
  } cases[] = {
      {kOrientation, 4, u"Lan"},
      {kPaperFreeWidth, 6, u"127.0"},   // no room for the unit
      {kPaperFreeWidth, 7, u"127.0m"},
      {kPaperFreeWidth, 3, u"12"},
      {kUserId, 3, u"Cl"},
      {kOrientation, 1, u""},
  };
  for (const auto &c : cases) EXPECT_EQ(Format(c.item, c.length), c.text) << c.item << " " << c.length;
}

}  // namespace
}  // namespace vorntest
