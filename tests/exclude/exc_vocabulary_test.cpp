// The command vocabulary on a printer's context: settings by name and item,
// the options offered under the fitted options, the name lists of the
// settings core, and the value texts through data-file keywords.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api_fixture.h"
#include "data/command_tables.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "model/model_image.h"
#include "settings/command_values.h"
#include "settings/command_vocabulary.h"
#include "settings/item_store.h"
#include "settings/option_values.h"

namespace vorntest {
namespace {

// Entries of a NUL-separated list closed by one more NUL.
std::vector<std::string> Entries(const char *list, int32_t length) {
  std::vector<std::string> out;
  // An empty entry ends the list: in "ALL", NUL, "TRAY1", NUL, NUL the reads start at 0 and 4, and
  // the NUL at 10 stops the loop. With length 0 the list is not read at all, so an unfilled buffer
  // is fine.
  for (int32_t at = 0; at < length && list[at];) {
    out.emplace_back(list + at);
    at += int32_t(out.back().size()) + 1;
  }
  return out;
}

// Gives each test a new handle and direct access to its context. Tests change items through
// context_, and the calls made through handle_ see those values, because both refer to the same
// context.
class ExcVocabularyTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    handle_ = exc::ExcGetExclusive(kApiPrinter);
    ASSERT_NE(handle_, nullptr);
    // Borrowed from the handle, so it must not be used once TearDown has freed handle_.
    context_ = handle_->context;
  }
  void TearDown() override {
    exc::ExcFreeExclusive(handle_);
    ApiTest::TearDown();
  }
  std::vector<std::string> PrinterOptions(const char *name) {
    char buffer[512];
    int32_t needed = 0;
    EXPECT_EQ(exc::ExcGetPrinterOption(handle_, name, sizeof buffer, buffer, &needed), 0);
    return Entries(buffer, needed);
  }
  void Fit(std::initializer_list<WORD> items, ULONG_PTR value) {
    // Writes straight to the item store, without going through a command line; value 1 marks an
    // option as fitted and 0 as absent.
    for (WORD item : items) ItemSetValue(context_, item, value);
  }
  ExcHandle *handle_ = nullptr;
  DriverContext *context_ = nullptr;
};

TEST_F(ExcVocabularyTest, SettingsByNameByItemAndAlias) {
  struct Case {
    const char *name;
    DWORD mask;
    bool found;
  } cases[] = {
      {"PUNCHHOLE", 2, true},  {"PUNCHHOLE", 1, true}, {"MEMORYSIZE", 4, true}, {"MEMORYSIZE", 3, false},
      {"COPIES", 1, true},     {"COPIES", 2, false},   {"duplex", 3, false},    {"NOSUCH", 7, false},
      {"FORCEFEED", 1, true},  {"USERCODE", 4, true},
  };
  // The mask picks the uses a row must have. MEMORYSIZE is found with 4 but not with 3, which is 1
  // and 2 together. Names are matched with case, so "duplex" is not found.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mask " + std::to_string(c.mask));
    const CmdSettingRow *row = CmdFindSetting(context_, c.name, c.mask);
    EXPECT_EQ(row != nullptr, c.found);
    if (row) { EXPECT_STREQ(row->name, c.name); }
  }
  EXPECT_EQ(CmdFindSetting(context_, nullptr, 7), nullptr);
  ASSERT_NE(CmdFindSettingByItem(119, 1, context_), nullptr);
  EXPECT_STREQ(CmdFindSettingByItem(119, 1, context_)->name, "COLLATE");
  EXPECT_EQ(CmdFindSettingByItem(10012, 1, context_), nullptr);
  // Item 61 has no row of its own and reaches COLLATE through its alias 119. The alias works one
  // way: asking for 119 gives 0, meaning no alias.
  EXPECT_EQ(CmdFindSettingByItem(61, 1, context_), nullptr);
  EXPECT_EQ(CmdAliasItem(61), 119);
  EXPECT_EQ(CmdAliasItem(119), 0);
}

// Option listing follows the fitted options: TRAY3 once per allowed row,
// variant options only under their condition, hidden ones never.
TEST_F(ExcVocabularyTest, OptionsOfferedUnderFittedOptions) {
  using List = std::vector<std::string>;
  struct Case {
    const char *what;
    std::initializer_list<WORD> fitted;
    const char *name;
    // Order and repeats count. With 10019 and 10020 both fitted, two rows named TRAY3 are allowed,
    // and the list must show the name twice.
    List expected;
  } cases[] = {
      {"no options", {}, "TRAY", {"ALL", "TRAY1", "TRAY2"}},
      {"LCT2", {10019}, "TRAY", {"ALL", "TRAY1", "TRAY2", "TRAY3"}},
      {"bank", {10020}, "TRAY", {"ALL", "TRAY1", "TRAY2", "TRAY3", "TRAY4"}},
      {"LCT2 and bank", {10019, 10020}, "TRAY", {"ALL", "TRAY1", "TRAY2", "TRAY3", "TRAY3", "TRAY4"}},
      {"LCT1 and manual", {10018, 10021}, "TRAY", {"ALL", "TRAY1", "TRAY2", "LCT", "MANUAL"}},
      {"bare output", {}, "OUTBIN", {"UPPER"}},
      {"type 15", {10061}, "OUTBIN", {"UPPER", "FINISHERPROOF", "FINISHERSHIFT"}},
      {"upper bin and FIN4", {10056, 10100},
       "OUTBIN", {"UPPER", "INNER", "FINISHERPROOF", "FINISHERSHIFT", "FINISHERBOOKLET"}},
      {"finisher 15: hidden SHIFT stays out", {10061}, "COLLATE", {"SORT", "ROTATEALL", "OFF"}},
      {"shift tray", {10065}, "COLLATE", {"SORT", "ROTATEALL", "SHIFT", "OFF"}},
      {"NA punch unit", {10090}, "PUNCHHOLE", {"US2", "US3"}},
      {"duplex unit", {10014}, "DUPLEX", {"ON", "OFF"}},
  };
  // Must name each item that a case fits. The cases share one context, so an item left out here
  // would stay fitted for the cases after it.
  const WORD all[] = {10014, 10018, 10019, 10020, 10021, 10056, 10061, 10065, 10090, 10100};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (WORD item : all) ItemSetValue(context_, item, 0);
    Fit(c.fitted, 1);
    EXPECT_EQ(PrinterOptions(c.name), c.expected);
  }
  // A setting without options, or without a listing use, lists nothing.
  int32_t needed = -1;
  EXPECT_EQ(exc::ExcGetPrinterOption(handle_, "COPIES", 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(exc::ExcGetPrinterOption(handle_, "MEMORYSIZE", 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
}

TEST_F(ExcVocabularyTest, FindOptionPrefersTheOneWhoseConditionHolds) {
  const CmdSettingRow *tray = CmdFindSetting(context_, "TRAY", 1);
  ASSERT_NE(tray, nullptr);
  const CmdOptionRow *first = CmdFindOption(context_, tray, "TRAY", "TRAY3");
  ASSERT_NE(first, nullptr);
  // Comparing row addresses is what tells the two TRAY3 rows apart. With nothing fitted neither
  // condition holds, and the first row of that name is returned instead of null.
  EXPECT_EQ(first, &tray->options->rows[3]);
  Fit({10020}, 1);
  // With 10020 fitted the condition of row 4 holds, so it wins over the earlier row 3.
  EXPECT_EQ(CmdFindOption(context_, tray, "TRAY", "TRAY3"), &tray->options->rows[4]);
  EXPECT_EQ(CmdFindOption(context_, tray, "TRAY", "tray3"), nullptr);
  EXPECT_EQ(CmdFindOption(context_, tray, "TRAY", nullptr), nullptr);
}

// The settings core's name lists: sizes first, words of options whose
// condition holds (hidden ones included, unlike the command listing).
TEST_F(ExcVocabularyTest, NameListSizesFirst) {
  DWORD needed = 99;
  EXPECT_EQ(OptNameList(context_, 13, 0, nullptr, &needed), OPT_LIST_MORE_DATA);
  // "ALL", "TRAY1" and "TRAY2" take 4, 6 and 6 bytes with their NULs, and the NUL that closes the
  // list makes 17.
  EXPECT_EQ(needed, 17u);
  char buffer[32];
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(OptNameList(context_, 13, 16, buffer, &needed), OPT_LIST_MORE_DATA);
  EXPECT_EQ(buffer[0], 0x7F);
  EXPECT_EQ(OptNameList(context_, 13, 17, buffer, &needed), OPT_LIST_DONE);
  // The explicit length keeps the inner NULs in the comparison; a plain string literal would end
  // after "ALL".
  EXPECT_EQ(std::string(buffer, 17), std::string("ALL\0TRAY1\0TRAY2\0\0", 17));
  EXPECT_EQ(buffer[17], 0x7F);
  // Item 10061 is the one under which the command listing leaves SHIFT out, so this shows the two
  // lists differing for the same fitted options.
  Fit({10061}, 1);
  EXPECT_EQ(OptNameList(context_, 119, sizeof buffer, buffer, &needed), OPT_LIST_DONE);
  EXPECT_EQ(Entries(buffer, int32_t(needed)), (std::vector<std::string>{"SORT", "ROTATEALL", "SHIFT", "OFF"}));
  for (WORD item : {WORD(10012), WORD(9999), WORD(0)}) {
    // Reset for each item, so that a 0 left by the previous call cannot pass for a new result.
    // Items without a name list are answered as done, not as an error.
    needed = 99;
    EXPECT_EQ(OptNameList(context_, item, sizeof buffer, buffer, &needed), OPT_LIST_DONE) << item;
    EXPECT_EQ(needed, 0u) << item;
  }
  EXPECT_EQ(OptNameList(context_, 13, 0, nullptr, nullptr), OPT_LIST_MORE_DATA);
}

// Keyword records built here stand for data-file keywords with the scales
// the shipped file does not use.
struct NumberKeyword {
  MdImNumeric numeric{};
  MdImKeyword keyword{};
  NumberKeyword(WORD symbol, int16_t denominator, int16_t numerator) {
    numeric.n7 = denominator;
    numeric.n8 = numerator;
    // The keyword refers to the numeric record inside this same object, so a copy would still
    // point at the original's record. Keep such objects in place while their keyword is in use.
    keyword.options = reinterpret_cast<uintptr_t>(&numeric);
    keyword.symbol = symbol;
    keyword.type = 8;
  }
};

std::string Format(DriverContext *context, const MdImKeyword *k, LONG_PTR value, DWORD kind) {
  // The needed size includes the NUL, and 0 means that there is no text. Since the size can exceed
  // what was written, values formatted here must fit in 64 bytes.
  char text[64] = {};
  const DWORD needed = CmdFormatKeywordValue(context, k, value, kind, sizeof text, text);
  return needed ? std::string(text, needed - 1) : "(none)";
}

TEST_F(ExcVocabularyTest, NumberTextsWithScales) {
  ItemSetValue(context_, 38, 600);  // qdmDstResolutionW
  // The arguments are denominator and numerator. Parsing multiplies by numerator over denominator
  // and formatting does the reverse, so with 10 and 1 the text "25" becomes 2, and 2 is written as
  // "20".
  NumberKeyword tenth(10012, 10, 1), none(10012, 0, 0), noDenominator(10012, 0, 1), unit(10012, 1, 1);
  NumberKeyword margin(10098, 1, 1);
  struct Case {
    const char *what;
    const MdImKeyword *keyword;
    const char *text;
    LONG parsed;
    LONG value;
    const char *formatted;
  } cases[] = {
      {"1/10", &tenth.keyword, "25", 2, 2, "20"},
      {"1/10 to zero becomes 1", &tenth.keyword, "3", 1, 0, "0"},
      {"1/10 of zero", &tenth.keyword, "0", 0, 1, "10"},
      {"1/10 negative", &tenth.keyword, "-25", -2, -2, "-20"},
      {"no scale", &none.keyword, "25", 25, 7, "0"},
      {"zero denominator", &noDenominator.keyword, "25", 25, 7, "0"},
      {"margin at 600 dpi", &margin.keyword, "10", 20, 20, "10"},
      {"saturates", &unit.keyword, "99999999999999999999", 2147483647, 2147483647, "2147483647"},
      {"not a number", &unit.keyword, "abc", 0, 0, "0"},
  };
  // The value formatted is a separate input, not the parsed result. Division drops the fraction
  // toward zero, but a nonzero text that would become 0 becomes 1. Without a usable scale, parsing
  // keeps the number while formatting gives "0".
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CmdParseKeywordValue(context_, c.keyword, kCmdKindNumber, c.text), c.parsed);
    EXPECT_EQ(Format(context_, c.keyword, c.value, kCmdKindNumber), c.formatted);
  }
  // Without a destination resolution a margin keyword has no scale.
  ItemSetValue(context_, 38, 0);
  EXPECT_EQ(CmdParseKeywordValue(context_, &margin.keyword, kCmdKindNumber, "10"), 10);
  EXPECT_EQ(Format(context_, &margin.keyword, 10, kCmdKindNumber), "0");
}

TEST_F(ExcVocabularyTest, WordAndTextValues) {
  const char *const commands[] = {"256", "512"};
  MdImOption options[2] = {};
  // Options form a chain of addresses held as integers. The zero-initialised next of the second
  // one ends it.
  options[0].next = reinterpret_cast<uintptr_t>(&options[1]);
  options[0].id = 3511;
  options[0].command = reinterpret_cast<uintptr_t>(commands[0]);
  options[1].id = 3512;
  options[1].command = reinterpret_cast<uintptr_t>(commands[1]);
  MdImKeyword pick{};
  pick.type = 1;
  pick.options = reinterpret_cast<uintptr_t>(&options[0]);
  EXPECT_EQ(CmdParseKeywordValue(context_, &pick, kCmdKindWord, "512"), 3512);
  // No match gives 0, which is not an id in this chain. Formatting an id outside the chain gives
  // no text at all instead of a substitute word.
  EXPECT_EQ(CmdParseKeywordValue(context_, &pick, kCmdKindWord, "1024"), 0);
  EXPECT_EQ(Format(context_, &pick, 3511, kCmdKindWord), "256");
  EXPECT_EQ(Format(context_, &pick, 3600, kCmdKindWord), "(none)");

  MdImBoolean words{0, reinterpret_cast<uintptr_t>("ON"), reinterpret_cast<uintptr_t>("OFF")};
  MdImKeyword onOff{};
  onOff.type = 4;
  onOff.options = reinterpret_cast<uintptr_t>(&words);
  EXPECT_EQ(CmdParseKeywordValue(context_, &onOff, kCmdKindTwoWords, "ON"), 1);
  // A word other than the exact "ON" gives 0, the same result as for "OFF". In the other direction
  // any nonzero value is written as "ON", as the 5 below shows.
  EXPECT_EQ(CmdParseKeywordValue(context_, &onOff, kCmdKindTwoWords, "on"), 0);
  EXPECT_EQ(Format(context_, &onOff, 5, kCmdKindTwoWords), "ON");
  EXPECT_EQ(Format(context_, &onOff, 0, kCmdKindTwoWords), "OFF");

  // A text value cannot end its quotes or its line.
  MdImKeyword text{};
  text.type = 0x10;
  // A text keyword takes its content from this item, so the 0 passed as value to Format plays no
  // part in the result.
  text.itemId = 203;  // qdmUserCode
  char code[16] = "a\"b\r\nc";  // items copy their whole size
  ItemSetValue(context_, 203, reinterpret_cast<ULONG_PTR>(code));
  EXPECT_EQ(Format(context_, &text, 0, kCmdKindText), "\"a'bc\"");
  char small[6];
  std::memset(small, 0x7F, sizeof small);
  // Two quotes, four characters and the NUL make 7, one more than the buffer holds. Nothing is
  // written then, not even a cut text.
  EXPECT_EQ(CmdFormatKeywordValue(context_, &text, 0, kCmdKindText, sizeof small, small), 7u);
  EXPECT_EQ(small[0], 0x7F);
  char empty[16] = {};
  ItemSetValue(context_, 203, reinterpret_cast<ULONG_PTR>(empty));
  // An item holding an empty text yields no value at all, whereas PjlQuoteText turns an empty text
  // into a pair of quotes.
  EXPECT_EQ(Format(context_, &text, 0, kCmdKindText), "(none)");
  EXPECT_EQ(Format(context_, nullptr, 0, kCmdKindText), "(none)");
}

TEST(PjlQuoteTest, QuotedValues) {
  struct Case {
    const char *text, *quoted;
  } cases[] = {
      {"", "\"\""}, {"a\"b", "\"a'b\""}, {"x\r\ny", "\"xy\""}, {"\t\x1F", "\"\""}, {"\xE9z", "\"\xE9z\""},
  };
  for (const Case &c : cases) {
    char out[32];
    // The result counts the quotes but not the NUL. A double quote turns into a single one,
    // characters below 0x20 are dropped, and bytes above 0x7F pass through.
    EXPECT_EQ(PjlQuoteText(c.text, out, sizeof out), std::strlen(c.quoted)) << c.text;
    EXPECT_STREQ(out, c.quoted);
  }
  char tiny[4];
  // Unlike CmdFormatKeywordValue, this writes what fits: an opening quote, two characters and the
  // NUL, without a closing quote. The result is still the full length of 8, so a result not below
  // the capacity means that the text was cut.
  EXPECT_EQ(PjlQuoteText("abcdef", tiny, sizeof tiny), 8u);
  EXPECT_STREQ(tiny, "\"ab");
}

}  // namespace
}  // namespace vorntest
