// Option value lists of the command vocabulary against a context's items.
#include <gtest/gtest.h>

#include <vector>

#include "core_context_fixture.h"
#include "data/command_tables.h"
#include "settings/option_values.h"

namespace {

constexpr WORD kSortType = 119;
constexpr WORD kTray = 13;
constexpr WORD kNupType = 92;

class OptionValuesTest : public coretest::ContextTest {
 protected:
  // The whole list of the item, asked sizes first as every caller does.
  std::vector<LONG> List(WORD item, BOOL offFilter = FALSE) {
    DWORD count = 77;
    int first = OptValueList(context, item, 0, nullptr, &count, offFilter);
    if (count == 0) {
      EXPECT_EQ(first, OPT_LIST_DONE);
      return {};
    }
    EXPECT_EQ(first, OPT_LIST_MORE_DATA);
    std::vector<LONG> values(count, -99);
    DWORD again = 0;
    EXPECT_EQ(OptValueList(context, item, count, values.data(), &again, offFilter), OPT_LIST_DONE);
    EXPECT_EQ(again, count);
    return values;
  }
};

TEST_F(OptionValuesTest, SortValuesFollowTheOptionConditions) {
  EXPECT_EQ(List(kSortType), (std::vector<LONG>{1, 6, 0}));
  Set(10065, 1);  // a shift tray is fitted
  EXPECT_EQ(List(kSortType), (std::vector<LONG>{1, 6, 4, 0}));
  // The filter leaves out the option that switches sorting off.
  EXPECT_EQ(List(kSortType, TRUE), (std::vector<LONG>{1, 6, 4}));
}

TEST_F(OptionValuesTest, SizesFirstAndShortArrays) {
  DWORD count = 0;
  EXPECT_EQ(OptValueListAll(context, kSortType, 0, nullptr, &count), OPT_LIST_MORE_DATA);
  EXPECT_EQ(count, 3u);
  LONG two[2] = {-1, -1};
  count = 0;
  EXPECT_EQ(OptValueListAll(context, kSortType, 2, two, &count), OPT_LIST_MORE_DATA);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(two[0], -1);  // nothing copied into a short array
  LONG four[4] = {-1, -1, -1, -1};
  EXPECT_EQ(OptValueListAll(context, kSortType, 4, four, &count), OPT_LIST_DONE);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(four[2], 0);
  EXPECT_EQ(four[3], -1);
}

TEST_F(OptionValuesTest, ItemsWithoutARowListNothing) {
  for (WORD item : {WORD(0), WORD(5), WORD(10012) /* data-file row, no options */, WORD(61) /* alias only */}) {
    DWORD count = 42;
    LONG value = -1;
    EXPECT_EQ(OptValueListAll(context, item, 1, &value, &count), OPT_LIST_DONE) << item;
    EXPECT_EQ(count, 0u) << item;
    EXPECT_EQ(value, -1) << item;
  }
  // A row used only for printer values is not found for the value lists.
  EXPECT_EQ(OptFindRowByItem(context, 10175, kCmdUseCommands), nullptr);
  EXPECT_NE(OptFindRowByItem(context, 10175, kCmdUsePrinter), nullptr);
}

TEST_F(OptionValuesTest, TrayLockOffersOnlyTheLockedTrayWhenTheRowHasIt) {
  EXPECT_EQ(List(kTray), (std::vector<LONG>{7, 1, 3}));
  Set(10419, 1);  // tray lock on
  Set(1233, 3);   // locked to tray 2
  EXPECT_EQ(List(kTray), (std::vector<LONG>{3}));
  // A locked tray whose option is not offered by its condition still is the
  // list: the lock names an option of the row, whatever the fitting.
  Set(1233, 256);
  EXPECT_EQ(List(kTray), (std::vector<LONG>{256}));
  // No option carries the locked value: the ordinary list.
  Set(1233, 999);
  EXPECT_EQ(List(kTray), (std::vector<LONG>{7, 1, 3}));
  Set(10419, 0);
  Set(1233, 3);
  EXPECT_EQ(List(kTray), (std::vector<LONG>{7, 1, 3}));
}

TEST_F(OptionValuesTest, NupKindLockKeepsTheLayoutsOfTheLockedKind) {
  const std::vector<LONG> all = List(kNupType);
  ASSERT_GT(all.size(), 4u);
  Set(10421, 1);  // N-up kind locked
  Set(1235, 2);   // to four pages per sheet
  const std::vector<LONG> four = List(kNupType);
  EXPECT_EQ(four, (std::vector<LONG>{33, 37, 34, 38}));
  // Every kind allowed: the whole list less the value 0.
  Set(10422, 1);
  std::vector<LONG> expected;
  for (LONG v : all)
    if (v != 0) expected.push_back(v);
  EXPECT_EQ(List(kNupType), expected);
}

TEST_F(OptionValuesTest, ConditionsHoldWhenAnyTermHolds) {
  const CmdCondTerm second{nullptr, 0, 10091, 0, 1, 0};
  const CmdCondTerm first{&second, 0, 10090, 0, 1, 0};
  EXPECT_EQ(CmdCondHolds(context, nullptr), 1);
  EXPECT_EQ(CmdCondHolds(context, &first), 0);
  Set(10091, 1);
  EXPECT_EQ(CmdCondHolds(context, &first), 1);
  Set(10091, 0);
  Set(10090, 1);
  EXPECT_EQ(CmdCondHolds(context, &first), 1);
}

TEST_F(OptionValuesTest, AndLinkedTermsMustAllHold) {
  // (10090 = 1 and 10091 = 1) or 10092 = 1
  const CmdCondTerm alt{nullptr, 0, 10092, 0, 1, 0};
  const CmdCondTerm b{&alt, 0, 10091, 0, 1, 0};
  const CmdCondTerm a{&b, 0x2, 10090, 0, 1, 0};
  struct Case {
    DWORD v90, v91, v92;
    int holds;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
  for (const Case &c : cases) {
    Set(10090, c.v90);
    Set(10091, c.v91);
    Set(10092, c.v92);
    EXPECT_EQ(CmdCondHolds(context, &a), c.holds) << c.v90 << c.v91 << c.v92;
  }
}

TEST_F(OptionValuesTest, MappedConditionsReadTheDeviceOptionItems) {
  // 10014 stands for item 244; an item outside the ranges has no effect.
  const CmdCondTerm outside{nullptr, 0, 58, 0, 1, 0};
  const CmdCondTerm term{&outside, 0, 10014, 0, 1, 0};
  Set(244, 0);
  Set(10014, 1);
  Set(58, 1);
  EXPECT_EQ(CmdCondHoldsMapped(context, &term), 0);
  Set(244, 1);
  EXPECT_EQ(CmdCondHoldsMapped(context, &term), 1);
}

}  // namespace
