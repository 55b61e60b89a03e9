// Base blocks, updates and change lists of the PJL command family through
// its exports, with the refusals and what they leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "api_fixture.h"
#include "data/command_tables.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "data/settings_sizes.h"
#include "settings/command_vocabulary.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace vorntest {
namespace {

const std::string kRequired =
    "@PJL SET APLPAGESIZE = A4\r\n@PJL SET APLPAGELAYOUT = PORTRAIT\r\n@PJL SET PAPER = A4\r\n"
    "@PJL SET TRAY = TRAY1\r\n";

std::string Line(const char *name, const char *value) {
  return std::string("@PJL SET ") + name + " = " + value + " \r\n";
}

std::string kRequiredWritten() {
  return Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "A4") + Line("TRAY", "TRAY1");
}

class ExcBlocksTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    h_ = ExcGetExclusive(kApiPrinter);
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    ExcFreeExclusive(h_);
    ApiTest::TearDown();
  }
  DriverContext *Ctx() { return exc::ExcHandleCount() ? ExcLiveHandle(h_)->context : nullptr; }
  // The text a getter hands out, asked for its size first.
  template <class Getter>
  std::string Get(Getter getter) {
    int32_t needed = -1;
    const int32_t first = getter(h_, 0, nullptr, &needed);
    if (needed <= 0) return first == 0 ? "" : "(error)";
    std::vector<char> buffer(static_cast<size_t>(needed), 0);
    EXPECT_EQ(getter(h_, needed, buffer.data(), &needed), 0);
    return std::string(buffer.data(), size_t(needed));
  }
  std::string Base() { return Get(ExcGetCommandBase); }
  std::string Change() { return Get(ExcGetCommandChange); }
  ExcHandle *h_ = nullptr;
};

TEST_F(ExcBlocksTest, BaseBlocks) {
  struct Case {
    const char *what;
    const char *text;  // null: no text
    std::string block;
    int32_t result;
    std::string base;  // the stored block after the call
  } cases[] = {
      {"required four", "", kRequired, 0,
       Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "A4") + Line("TRAY", "TRAY1") +
           std::string(1, '\0')},
      {"unknown names passed over", "", kRequired + "@PJL SET NOSUCH = 1\r\n@PJL SET COPIES = 2\r\n", 0,
       Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "A4") + Line("TRAY", "TRAY1") +
           "@PJL SET COPIES = 2 \r\n" + std::string(1, '\0')},
      {"without TRAY", "", kRequired.substr(0, kRequired.find("@PJL SET TRAY")), -2, ""},
      {"empty", "", "", -2, ""},
      {"no text", nullptr, "", -2, ""},
      {"malformed line in the middle", "", "@PJL SET APLPAGESIZE = A3\r\n@PJL SET PAPER= A4\r\n" + kRequired, -1,
       ""},
      {"token over 271", "", kRequired + "@PJL SET COPIES = " + std::string(300, '1') + "\r\n", -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int32_t changeSize = -1;
    EXPECT_EQ(ExcSetCommandBase(h_, c.text ? c.block.c_str() : nullptr, &changeSize), c.result);
    EXPECT_EQ(changeSize, 0);
    EXPECT_EQ(Base(), c.base);
    ExcHandle *h = ExcLiveHandle(h_);
    if (c.result == -2) {
      // A refused base leaves a fresh handle.
      EXPECT_EQ(std::count(h->setFlags, h->setFlags + kExcSlots, 1), 0);
      EXPECT_EQ(h->changeLength, 0);
    }
  }
  // The lines before a malformed one stay applied.
  ExcSetCommandBase(h_, "@PJL SET APLPAGESIZE = A3\r\n@PJL SET PAPER= A4\r\n", nullptr);
  EXPECT_TRUE(ExcSlotSet(ExcLiveHandle(h_), 8));
  EXPECT_EQ(ItemGetValue(Ctx(), 8), 8u);
}

TEST_F(ExcBlocksTest, UpdatesAndTheirChangeLists) {
  const std::string base = kRequired + "@PJL SET DUPLEX = OFF\r\n@PJL SET COPIES = 2\r\n";
  ASSERT_EQ(ExcSetCommandBase(h_, base.c_str(), nullptr), 0);
  struct Case {
    const char *what;
    const char *line;
    int32_t result;
    std::string change;
    const char *name;  // the base line to look at
    const char *value;
  } cases[] = {
      {"holds", "@PJL SET COPIES = 3\r\n", 0, "", "COPIES", "3"},
      {"does not hold", "@PJL SET DUPLEX = ON\r\n", 1, Line("DUPLEX", "OFF") + std::string(1, '\0'), "DUPLEX",
       "OFF"},
      {"unknown name", "@PJL SET NOSUCH = 1\r\n", 0, "", "COPIES", "3"},
      {"setting not in the base", "@PJL SET NUP = 4IN1P1\r\n", 0, "", "COPIES", "3"},
      {"listing-only setting", "@PJL SET MEMORYSIZE = 512\r\n", 0, "", "COPIES", "3"},
      {"malformed", "@PJL SET COPIES = 4\n", -1, "", "COPIES", "3"},
      {"blank", "  ", 0, "", "COPIES", "3"},
      {"null line", nullptr, 0, "", "COPIES", "3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int32_t changeSize = -7;
    EXPECT_EQ(ExcUpdateCommand(h_, c.line, &changeSize), c.result);
    EXPECT_EQ(changeSize, c.line ? int32_t(c.change.size()) : -7);
    EXPECT_EQ(Change(), c.change);
    // The change list is handed out once.
    int32_t needed = -1;
    EXPECT_EQ(ExcGetCommandChange(h_, 0, nullptr, &needed), 0);
    EXPECT_EQ(needed, 0);
    char value[kExcTokenBytes];
    EXPECT_TRUE(CmdFindValue(Base().c_str(), c.name, value));
    EXPECT_STREQ(value, c.value);
  }
}

// A number outside the keyword's range (COPIES 1-999) never reaches the
// item: it would wrap to 16 bits. An update keeps the old value and offers
// it back; a base takes the item's value in place of the one written.
TEST_F(ExcBlocksTest, NumbersOutsideTheRangeAreRefused) {
  const std::string base = kRequired + "@PJL SET COPIES = 2\r\n";
  struct Case {
    const char *value;
    bool held;
  } cases[] = {{"70000", false}, {"65537", false}, {"2147483647", false}, {"99999999999", false},
               {"1000", false},  {"5000", false},  {"-5", false},         {"0", false},
               {"-65535", false}, {"999", true},   {"1", true},           {"7", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(ExcSetCommandBase(h_, base.c_str(), nullptr), 0);
    const std::string line = std::string("@PJL SET COPIES = ") + c.value + "\r\n";
    EXPECT_EQ(ExcUpdateCommand(h_, line.c_str(), nullptr), c.held ? 0 : 1);
    const std::string kept = c.held ? c.value : "2";
    char value[kExcTokenBytes];
    if (!c.held) {
      ASSERT_TRUE(CmdFindValue(Change().c_str(), "COPIES", value));
      EXPECT_STREQ(value, "2");
    }
    EXPECT_TRUE(CmdFindValue(Base().c_str(), "COPIES", value));
    EXPECT_EQ(value, kept);
    EXPECT_EQ(LONG(ItemGetValue(Ctx(), 12)), std::stol(kept));

    // The same value in a base block.
    ExcFreeExclusive(h_);
    h_ = ExcGetExclusive(kApiPrinter);
    ASSERT_NE(h_, nullptr);
    const LONG before = LONG(ItemGetValue(Ctx(), 12));
    const std::string written = kRequired + line;
    EXPECT_EQ(ExcSetCommandBase(h_, written.c_str(), nullptr), c.held ? 0 : 1);
    const std::string now = c.held ? c.value : std::to_string(before);
    EXPECT_TRUE(CmdFindValue(Base().c_str(), "COPIES", value));
    EXPECT_EQ(value, now);
    EXPECT_EQ(LONG(ItemGetValue(Ctx(), 12)), std::stol(now));
    if (!c.held) {
      ASSERT_TRUE(CmdFindValue(Change().c_str(), "COPIES", value));
      EXPECT_EQ(value, now);
    }
  }
}

// Stapling on a fitted finisher holds and drags the output tray and the
// collation along: the change list names them, the base carries all three.
TEST_F(ExcBlocksTest, UpdateThatDragsOtherSettings) {
  const std::string base =
      kRequired + "@PJL SET OUTBIN = UPPER\r\n@PJL SET COLLATE = OFF\r\n@PJL SET STAPLE = OFF\r\n";
  ASSERT_EQ(ExcSetCommandBase(h_, base.c_str(), nullptr), 0);
  ItemSetValue(Ctx(), 10061, 1);  // output option type 15
  ItemSetValue(Ctx(), 10100, 1);  // a booklet finisher
  int32_t changeSize = 0;
  EXPECT_EQ(ExcUpdateCommand(h_, "@PJL SET STAPLE = LEFTTOP\r\n", &changeSize), 1);
  const std::string change = Line("OUTBIN", "FINISHERPROOF") + Line("COLLATE", "SORT") + std::string(1, '\0');
  EXPECT_EQ(changeSize, int32_t(change.size()));
  EXPECT_EQ(Change(), change);
  EXPECT_EQ(Base(), kRequiredWritten() + Line("OUTBIN", "FINISHERPROOF") + Line("COLLATE", "SORT") +
                        Line("STAPLE", "LEFTTOP") + std::string(1, '\0'));
}

TEST_F(ExcBlocksTest, RefusedForcedFeedKeepsTheBase) {
  const std::string base = kRequired + "@PJL SET STAPLE = OFF\r\n@PJL SET FORCEFEED = ALL\r\n";
  ASSERT_EQ(ExcSetCommandBase(h_, base.c_str(), nullptr), 0);
  const std::string before = Base();
  ExcHandle *h = ExcLiveHandle(h_);
  const std::vector<BYTE> flags(h->setFlags, h->setFlags + kExcSlots);
  int32_t changeSize = 0;
  EXPECT_EQ(ExcUpdateCommand(h_, "@PJL SET FORCEFEED = SEF\r\n", &changeSize), 1);
  const std::string twice = Line("FORCEFEED", "ALL") + Line("FORCEFEED", "ALL") + std::string(1, '\0');
  EXPECT_EQ(changeSize, int32_t(twice.size()));
  EXPECT_EQ(Change(), twice);
  EXPECT_EQ(Base(), before);
  EXPECT_EQ(std::vector<BYTE>(h->setFlags, h->setFlags + kExcSlots), flags);
  // The same value is refused without a word.
  EXPECT_EQ(ExcUpdateCommand(h_, "@PJL SET FORCEFEED = ALL\r\n", &changeSize), 0);
  EXPECT_EQ(changeSize, 0);
  EXPECT_EQ(Base(), before);
}

// The first option, in table order, whose value matches (or that switches
// the setting off) and whose actions agree with the handle is written.
TEST_F(ExcBlocksTest, WrittenWordFollowsTheActions) {
  ASSERT_EQ(ExcSetCommandBase(h_, (kRequired + "@PJL SET COLLATE = SORT\r\n").c_str(), nullptr), 0);
  ExcHandle *h = ExcLiveHandle(h_);
  ASSERT_EQ(ExcSlotValue(h, 119), 1);
  struct Case {
    LONG sort;
    const char *word;
  } cases[] = {{0, "OFF"}, {1, "SORT"}};
  for (const Case &c : cases) {
    CmdApplyValue(h, 61, c.sort, 0);
    ExcText block;
    ASSERT_TRUE(CmdBuildLines(h, &block));
    char value[kExcTokenBytes];
    EXPECT_TRUE(CmdFindValue(block.data, "COLLATE", value));
    EXPECT_STREQ(value, c.word);
    ExcTextFree(&block);
  }
}

TEST_F(ExcBlocksTest, PunchPositionFollowsTheHoleKind) {
  ExcHandle *h = ExcLiveHandle(h_);
  const CmdSettingRow *punch = CmdFindSetting(h->context, "PUNCH", 1);
  const CmdSettingRow *hole = CmdFindSetting(h->context, "PUNCHHOLE", 1);
  ASSERT_TRUE(punch && hole);
  EXPECT_EQ(CmdApplyLine(h, punch, "PUNCH", "RIGHT", 0), 3);
  EXPECT_EQ(ExcSlotValue(h, 120), 2);
  ItemSetValue(h->context, 10091, 1);  // an EU punch unit
  EXPECT_EQ(CmdApplyLine(h, hole, "PUNCHHOLE", "EU4", 0), 2);
  EXPECT_EQ(ExcSlotValue(h, kExcPunchHoleSlot), 4);
  EXPECT_EQ(CmdApplyLine(h, punch, "PUNCH", "RIGHT", 0), 3);
  EXPECT_EQ(ExcSlotValue(h, 120), 34);
  EXPECT_EQ(ItemGetValue(h->context, 120), 34u);
  EXPECT_EQ(ExcSlotValue(h, 62), 1);
}

TEST_F(ExcBlocksTest, ValueTextsOfEveryKind) {
  ASSERT_EQ(ExcSetCommandBase(h_, (kRequired + "@PJL SET COPIES = 2\r\n@PJL SET STAPLE = OFF\r\n"
                                               "@PJL SET FORCEFEED = ALL\r\n")
                                      .c_str(),
                              nullptr),
            0);
  struct Case {
    const char *name;
    int32_t filter;
    std::string list;
  } cases[] = {
      {"TRAY", 0, std::string("ALL\0TRAY1\0TRAY2\0\0", 17)},
      {"FORCEFEED", 0, std::string("SEF\0LEF\0ALL\0\0", 13)},
      {"FORCEFEED", 1, std::string("ALL\0\0", 5)},
      {"COPIES", 0, std::string("1\0" "999\0" "1\0\0", 9)},
      {"PAPERSCALEW", 0, std::string("25\0" "400\0" "1\0\0", 10)},
      {"APLPAGELAYOUT", 0, std::string("PORTRAIT\0LANDSCAPE\0\0", 20)},
      {"COLLATE", 1, ""},  // not in the base: no value holds
      {"NOSUCH", 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " filter " + std::to_string(c.filter));
    int32_t needed = -1;
    char buffer[256];
    EXPECT_EQ(ExcGetCommandValue(h_, c.name, c.filter, sizeof buffer, buffer, &needed), 0);
    EXPECT_EQ(needed, int32_t(c.list.size()));
    if (needed > 0) { EXPECT_EQ(std::string(buffer, size_t(needed)), c.list); }
  }
  // Printer values: the user code only while it is in use, quoted.
  char code[16] = "12\"34";
  ItemSetValue(Ctx(), 10003, reinterpret_cast<ULONG_PTR>(code));
  char buffer[64];
  int32_t needed = -1;
  EXPECT_EQ(ExcGetPrinterValue(h_, "USERCODE", sizeof buffer, buffer, &needed), 0);
  EXPECT_EQ(needed, 0);
  ItemSetValue(Ctx(), 10002, 1);
  EXPECT_EQ(ExcGetPrinterValue(h_, "USERCODE", sizeof buffer, buffer, &needed), 0);
  EXPECT_EQ(std::string(buffer, size_t(needed)), std::string("\"12'34\"\0", 8));
  EXPECT_EQ(ExcGetPrinterValue(h_, "USERCODE", 7, buffer, &needed), 1);
  ItemSetValue(Ctx(), 10176, 9);  // tray 2 holds A4
  EXPECT_EQ(ExcGetPrinterValue(h_, "TRAYPAPER2", sizeof buffer, buffer, &needed), 0);
  EXPECT_EQ(std::string(buffer, size_t(needed)), std::string("A4\0", 3));
  EXPECT_EQ(ExcGetPrinterValue(h_, "COPIES", sizeof buffer, buffer, &needed), 0);
  EXPECT_EQ(needed, 0);
}

// Filtered lists try each value on a copy: the handle's slots and the
// context's devmode part come back as they were, and only values that
// change no other base line are listed.
TEST_F(ExcBlocksTest, TrialsLeaveTheHandleAndTheDevmode) {
  ASSERT_EQ(ExcSetCommandBase(h_, (kRequired + "@PJL SET COPIES = 2\r\n").c_str(), nullptr), 0);
  ExcHandle *h = ExcLiveHandle(h_);
  const std::vector<BYTE> flags(h->setFlags, h->setFlags + kExcSlots);
  const std::vector<LONG> values(h->values, h->values + kExcSlots);
  const std::vector<BYTE> devmode(h->context->settings, h->context->settings + DmTotalSize());
  char buffer[512];
  int32_t needed = 0;
  ASSERT_EQ(ExcGetCommandValue(h_, "PAPER", 1, sizeof buffer, buffer, &needed), 0);
  EXPECT_EQ(std::string(buffer, size_t(needed)),
            std::string("SAME\0A3\0A4\0A5\0A6\0JISB4\0JISB5\0JISB6\0LETTER\0LEGAL\0HALFLETTER\0LEDGER\0A3WIDE\0\0", 74));
  ASSERT_EQ(ExcGetCommandValue(h_, "COPIES", 1, sizeof buffer, buffer, &needed), 0);
  EXPECT_EQ(std::string(buffer, size_t(needed)), std::string("1\0" "999\0" "1\0\0", 9));
  EXPECT_EQ(std::vector<BYTE>(h->setFlags, h->setFlags + kExcSlots), flags);
  EXPECT_EQ(std::vector<LONG>(h->values, h->values + kExcSlots), values);
  EXPECT_EQ(std::vector<BYTE>(h->context->settings, h->context->settings + DmTotalSize()), devmode);
}

// A data file whose number keywords scale their device values: the value
// the driver keeps and the text on the line differ by the keyword's scale,
// both ways, and a margin also by the destination resolution.
class ExcScaledNumbersTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    scaled_ = OpenModelVariantPrinter("scaled_numbers", u"Scaled Printer");
    ASSERT_NE(scaled_, nullptr);
    h_ = ExcGetExclusive("Scaled Printer");
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    ExcFreeExclusive(h_);
    if (scaled_) ClosePrinter(scaled_);
    ApiTest::TearDown();
  }
  std::string Base() {
    int32_t needed = -1;
    char buffer[1024];
    if (ExcGetCommandBase(h_, sizeof buffer, buffer, &needed) != 0 || needed <= 0) return "(error)";
    return std::string(buffer, size_t(needed - 1));
  }
  HANDLE scaled_ = nullptr;
  ExcHandle *h_ = nullptr;
};

TEST_F(ExcScaledNumbersTest, LinesCarryScaledValues) {
  DriverContext *context = ExcLiveHandle(h_)->context;
  const LONG dpi = LONG(ItemGetValue(context, 38));  // qdmDstResolutionW
  ASSERT_GT(dpi, 0);
  ASSERT_EQ(ExcSetCommandBase(h_, (kRequired + "@PJL SET PAPERSCALEW = 250\r\n@PJL SET MARGINODD = 30\r\n").c_str(),
                              nullptr),
            0);
  context = ExcLiveHandle(h_)->context;
  EXPECT_EQ(ItemGetValue(context, 89), 25u);                           // a tenth of the text
  EXPECT_EQ(LONG(ItemGetValue(context, 98)), 30 * 2 * 1200 / dpi);  // twice the text, in device dots
  const std::string base = Base();
  EXPECT_NE(base.find(Line("PAPERSCALEW", "250")), std::string::npos) << base;
  EXPECT_NE(base.find(Line("MARGINODD", "30")), std::string::npos) << base;
  // The value list gives the keyword's range in the line's terms.
  char buffer[64];
  int32_t needed = -1;
  ASSERT_EQ(ExcGetCommandValue(h_, "PAPERSCALEW", 0, sizeof buffer, buffer, &needed), 0);
  EXPECT_EQ(std::string(buffer, size_t(needed)), std::string("250\0" "4000\0" "10\0\0", 13));
  // An update is read and written back in the same terms.
  ASSERT_EQ(ExcUpdateCommand(h_, "@PJL SET PAPERSCALEW = 1200\r\n", nullptr), 0);
  EXPECT_EQ(ItemGetValue(ExcLiveHandle(h_)->context, 89), 120u);
  EXPECT_NE(Base().find(Line("PAPERSCALEW", "1200")), std::string::npos);
}

}  // namespace
}  // namespace vorntest
