/*
 * Pins the driver's constant tables to known contents: row counts, sampled rows, zero end rows,
 * and lookups that must succeed or fail. The tests need no printer or context; they read through
 * the table getters and share no state. The tables carry no length, so each scan relies on a zero
 * key to stop.
 */
#include <gtest/gtest.h>

#include "settings/fixed_tables.h"

namespace {

// Works for any row type with an item member. The zero row is not counted, and a table without one
// would be read past its end.
template <typename Row>
size_t CountRows(const Row *rows) {
  size_t n = 0;
  while (rows[n].item != 0) ++n;
  return n;
}

TEST(FixedTables, LockCommandMapRuns) {
  // Here the command, not the item, ends the table.
  const LockCommandRow *rows = LockGetCommandItemTable();
  size_t n = 0;
  while (rows[n].command != 0) ++n;
  EXPECT_EQ(n, 1991u);
  // The samples mostly pair up at a constant distance: 10000 and 10651 both lie 9965 above their
  // items, while 10652 and 10894 lie 9935 above theirs. A row inserted or dropped with the
  // numbering shifted shows up here.
  struct Pair {
    WORD command, item;
  } samples[] = {{10000, 35},    {10651, 686},  {10652, 717},  {10894, 959}, {10895, 961},
                 {11068, 1144},  {11169, 1247}, {11170, 1291}, {11414, 10001}, {11847, 10434},
                 {11880, 1},     {11911, 32},   {11912, 31},   {11915, 34},  {11921, 692},
                 {11923, 693},   {11976, 1584}, {11979, 697},  {11993, 711}};
  for (const Pair &p : samples) {
    const LockCommandRow *found = nullptr;
    for (size_t i = 0; i < n && !found; ++i)
      if (rows[i].command == p.command) found = &rows[i];
    ASSERT_NE(found, nullptr) << p.command;
    EXPECT_EQ(found->item, p.item) << p.command;
  }
  // Commands 11922, 11977 and 11978 have no item.
  for (size_t i = 0; i < n; ++i) {
    // Items run on across the gap: 11921 gives 692 and 11923 gives 693, so a command's item can't
    // be computed by one subtraction.
    EXPECT_NE(rows[i].command, 11922);
    EXPECT_NE(rows[i].command, 11977);
    EXPECT_NE(rows[i].command, 11978);
  }
}

TEST(FixedTables, CustomMediaRows) {
  const CustomMediaRow *rows = CfgGetCustomMediaTable();
  // Slots count from 1, rows from 0. The last row, i = 15, has slot 16, option 13723 and items
  // 1552, 1568 and 1584, so the three item ranges adjoin without overlapping.
  for (WORD i = 0; i < 16; ++i) {
    EXPECT_EQ(rows[i].slot, i + 1);
    EXPECT_EQ(rows[i].mediaOption, 13708 + i);
    EXPECT_EQ(rows[i].quotaItem, 1537 + i);
    EXPECT_EQ(rows[i].nameItem, 1553 + i);
    EXPECT_EQ(rows[i].charsetItem, 1569 + i);
  }
  EXPECT_EQ(rows[16].slot, 0);
  EXPECT_EQ(rows[16].mediaOption, 0);
}

TEST(FixedTables, CustomSizeLimits) {
  const CustomSizeLimitRow *rows = CfgGetCustomSizeLimitTable();
  size_t n = 0;
  while (rows[n].source != 0) {
    EXPECT_EQ(rows[n].platform, CSL_PLATFORM_BOTH);
    ++n;
  }
  EXPECT_EQ(n, 10u);
  // The tenth and last row before the end. Its minimum width differs between the mm and inch
  // columns, 4250 against 4258.
  const CustomSizeLimitRow &bypassPortrait = rows[9];
  EXPECT_EQ(bypassPortrait.source, 4);
  EXPECT_EQ(bypassPortrait.orientation, 1);
  EXPECT_EQ(bypassPortrait.mmMaxLength, 28346u);
  EXPECT_EQ(bypassPortrait.mmMinWidth, 4250u);
  EXPECT_EQ(bypassPortrait.inchMinWidth, 4258u);
  EXPECT_EQ(CfgGetModelCustomSizeTables()[0].table, nullptr);
}

// The first entry is already the end mark, so a scan finds no rows.
TEST(FixedTables, EmptyModelTables) {
  EXPECT_EQ(CfgGetValueLimitTable()[0].item, 0);
  EXPECT_EQ(CfgGetSourceOptionSwapTable()[0].option, 0);
  EXPECT_EQ(CfgGetStandardPaperList()[0], 0u);
}

TEST(FixedTables, BidiTableSizes) {
  EXPECT_EQ(CountRows(BidiGetPaperCodeTable()), BIDI_PAPER_CODE_ROWS);
  EXPECT_EQ(CountRows(BidiGetPaperCodeTableRotated()), BIDI_PAPER_CODE_ROTATED_ROWS);
  EXPECT_EQ(CountRows(BidiGetMediaCodeTable()), BIDI_MEDIA_CODE_ROWS);
  EXPECT_EQ(CountRows(BidiGetOptionCodeTable()), 10u);
  EXPECT_EQ(CountRows(BidiGetTrayFieldTable()), 15u);
  EXPECT_EQ(CountRows(BidiGetTraySourceTable()), 15u);
  EXPECT_EQ(CountRows(BidiGetModelTrayLockTable()), 7u);
  EXPECT_EQ(CountRows(BidiGetModelTraySourceTable()), 7u);
}

// Rows are checked by position, so reordering a table fails even if its pairs stay the same.
TEST(FixedTables, BidiTrayItemsFollowTheirFamily) {
  struct Case {
    const BidiItemCodeRow *table;
    size_t row;
    WORD item;
    DWORD code;
  } cases[] = {
      {BidiGetTrayFieldTable(), 0, 10111, 3},    {BidiGetTrayOrientTable(), 2, 10144, 12},
      {BidiGetTrayPaperTable(), 12, 10188, 70},  {BidiGetTrayMediaTable(), 14, 10238, 102},
      {BidiGetTrayLockTable(), 9, 10266, 1},     {BidiGetModelTrayFieldTable(), 3, 10113, 13},
      {BidiGetModelTrayPaperTable(), 5, 10200, 11}, {BidiGetTraySourceTable(), 8, 11, 7},
      {BidiGetModelTraySourceTable(), 6, 4, 1},  {BidiGetPaperCodeTable(), 29, 2049, 1},
      {BidiGetPaperCodeTableRotated(), 7, 268, 88}, {BidiGetMediaCodeTable(), 64, 1040, 115},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.table[c.row].item, c.item) << c.row;
    EXPECT_EQ(c.table[c.row].code, c.code) << c.row;
  }
}

TEST(FixedTables, PunchUnitCodes) {
  // The accepted codes are not one range: 134 and 137 pass, 135 between them does not.
  for (DWORD code : {132u, 133u, 134u, 142u, 137u, 138u, 12u, 145u}) EXPECT_TRUE(BidiIsPunchUnitCode(code));
  for (DWORD code : {0u, 135u, 13u, 146u}) EXPECT_FALSE(BidiIsPunchUnitCode(code));
}

TEST(FixedTables, ItemPageControls) {
  EXPECT_EQ(CfgItemGroupOptionCount(), 11u);
  const ItemPageControlRow *row = ItemPageControlFind(128);  // qdmAdjustMode
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->page, 1038);
  EXPECT_EQ(row->control, 2633);
  EXPECT_EQ(ItemPageControlFind(37)->control, 2001);  // qdmPresetNo
  // An item without a row gives null.
  EXPECT_EQ(ItemPageControlFind(7), nullptr);
}

}  // namespace
