// The model's constants and the small fixed tables of the model database.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/model_constants.h"
#include "data/model_tables.h"
#include "data/settings_layout.h"
#include "data/template_context.h"

namespace {

// Copies the slot's text into a string so that the tests compare characters, not pointers. Use it
// only for slots that hold wide text.
std::u16string Text(int slot) { return kModelConstants.slot[slot].text; }

TEST(ModelConstantsTest, NumberSlotsHoldTheModelValues) {
  // The value is 64 bits wide because slots 65 and 66 need it: 0x100000001 has a 1 in its low half
  // and a 1 in its high half, and a 32-bit compare would miss the second.
  struct Case {
    int slot;
    uint64_t value;
  };
  // Slots left out here, such as 2, 3 and 24, hold text and are checked in the next test.
  const Case cases[] = {
      {0, 1025},   {1, 1024},      {4, 0x7F03},     {5, 999},   {6, 1},    {7, 4},
      {8, 90},     {9, 600},       {10, 0},         {11, 1},    {12, 9},   {13, 0},
      {14, 0},     {15, 100},      {16, 1},         {17, 7},    {18, 600}, {19, 1},
      {20, 1},     {21, 600},      {22, 3},         {23, 0},    {25, 1},   {26, 1},
      {27, 1},     {28, 1},        {29, 1},         {30, 1000}, {31, 1},   {32, 999},
      {33, 0x76697270}, {34, 0},   {35, 330},       {36, 106},  {37, 1},   {38, 600},
      {39, 600},   {40, 1},        {41, 1},         {42, 1},    {43, 1},   {44, 0},
      {45, 16},    {46, 32},       {54, 0},         {58, 330},  {59, 4250}, {60, 14408},
      {61, 6992},  {62, 28346},    {65, 0x100000001}, {66, 0x100000001},
  };
  for (const Case &c : cases) EXPECT_EQ(kModelConstants.slot[c.slot].value, c.value) << "slot " << c.slot;
}

TEST(ModelConstantsTest, TextSlotsHoldTheModelNames) {
  EXPECT_EQ(Text(2), u"KT5AE170.ini");
  EXPECT_EQ(Text(3), u"Kt5ac124.dll");
  EXPECT_EQ(Text(24), u"A4");
  EXPECT_EQ(Text(47), u"01.00");
  EXPECT_EQ(Text(48), u"01.00");
  EXPECT_EQ(Text(49), u"US");
  // This slot is narrow text, so it is read through ansi. EXPECT_STREQ tells an empty string from
  // a null pointer, so the slot must point to a real, empty string.
  EXPECT_STREQ(kModelConstants.slot[50].ansi, "");
  EXPECT_EQ(Text(51), u"KT5AE172.ini");
  EXPECT_EQ(Text(52), u"KT00C140.dll");
  EXPECT_EQ(Text(53), u"KT5AE140.DLL");
  EXPECT_EQ(Text(55), u"QL730d64.dll");
  EXPECT_STREQ(kModelConstants.slot[56].ansi, "");
  EXPECT_EQ(Text(57), u"7.66");
  EXPECT_EQ(Text(63), u"KTINST.INI");
  // Compares addresses: the slot must lead to the shared table itself, not to a copy with equal
  // rows.
  EXPECT_EQ(kModelConstants.slot[kMcDriverNameTable].driverNames, &kDriverNameTable);
}

TEST(ModelConstantsTest, ModelIdIsTheLettersPrivInMemoryOrder) {
  // The cast keeps the low 32 bits, 0x76697270. Stored low byte first, they lie in memory as 70 72
  // 69 76, which are the letters compared below.
  uint32_t id = uint32_t(kModelConstants.slot[kMcModelId].value);
  EXPECT_EQ(std::memcmp(&id, "priv", 4), 0);
}

TEST(ModelTablesTest, DriverNamesAreTheTwentyFourInstallNames) {
  // The count is asserted before rows up to 23 are read. Names are sampled at the start, middle
  // and end, while the flags are checked in all 24 rows.
  ASSERT_EQ(kDriverNameTable.count, 24);
  EXPECT_EQ(std::u16string(kDriverNameTable.rows[0].name), u"TAVEN Zorvik QL 7340 VORN");
  EXPECT_EQ(std::u16string(kDriverNameTable.rows[13].name), u"MORTEN QL 7340B/WT340B VORN");
  EXPECT_EQ(std::u16string(kDriverNameTable.rows[23].name), u"pellis QL 7350B VORN");
  for (int i = 0; i < 24; ++i) EXPECT_EQ(kDriverNameTable.rows[i].modelFlags, 0u);
}

TEST(ModelTablesTest, ResolutionCodesInTableOrder) {
  // Each row is code, x and y resolution. The order is part of the check and isn't numeric: 6
  // comes first, and 33 to 37 stand before 20 to 23.
  const uint16_t expected[][3] = {{6, 200, 200},  {1, 300, 300},   {2, 400, 400},  {3, 600, 600},
                                  {4, 1200, 1200}, {5, 2400, 2400}, {17, 600, 600}, {18, 600, 600},
                                  {19, 600, 600}, {33, 150, 150},  {34, 300, 300}, {35, 300, 300},
                                  {36, 600, 600}, {37, 1200, 1200}, {20, 600, 600}, {21, 600, 600},
                                  {22, 600, 600}, {23, 600, 600}};
  const ResolutionCodeRow *rows = CfgGetResolutionTable();
  size_t i = 0;
  // Code 0 ends the table. The assert inside stops a longer table before expected is overrun, and
  // the count after the loop catches a shorter one.
  for (; rows[i].code != 0; ++i) {
    ASSERT_LT(i, std::size(expected));
    EXPECT_EQ(rows[i].code, expected[i][0]);
    EXPECT_EQ(rows[i].xDpi, expected[i][1]);
    EXPECT_EQ(rows[i].yDpi, expected[i][2]);
  }
  EXPECT_EQ(i, std::size(expected));
}

TEST(ModelTablesTest, IndexedValueListsHaveThirteenRowsAndATerminator) {
  int16_t count = 0;
  const ValidValueRow *rows = CfgGetIndexedValueLists(&count);
  // The count includes the closing row: 13 lists and the terminator make 14.
  ASSERT_EQ(count, 14);
  // The count pointer is optional; a caller that passes null still gets the rows.
  EXPECT_NE(CfgGetIndexedValueLists(nullptr), nullptr);
  // These lists are reached by index, so 0xFFFF fills the item field. It can't be 0, which marks
  // the end.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(rows[i].itemId, 0xFFFF) << i;
  EXPECT_EQ(rows[13].itemId, 0);
  EXPECT_EQ(rows[13].count, 0u);
  EXPECT_EQ(rows[13].values, nullptr);
  const uint32_t counts[] = {3, 6, 6, 5, 5, 13, 32, 128, 64, 2, 2, 1, 1};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(rows[i].count, counts[i]) << i;
  // Neighbouring values on either side of a jump in the 128-value list, from 10109 to 10290, so a
  // list filled with one unbroken run would fail.
  EXPECT_EQ(rows[7].values[63], 10109);
  EXPECT_EQ(rows[7].values[64], 10290);
  EXPECT_EQ(rows[5].values[12], 10355);
  EXPECT_EQ(rows[12].values[0], 20);
}

TEST(ModelTablesTest, StateItemsAreTheFirstNamedControls) {
  // The table may hold more rows, but the first 19 must run without gaps: row 18, for example, has
  // item 742 and symbol 28.
  ASSERT_GE(kNamedControlTable.count, 19);
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(kNamedControlTable.rows[i].itemId, 724 + i);
    EXPECT_EQ(kNamedControlTable.rows[i].symbol, 10 + i);
  }
  EXPECT_STREQ(kNamedControlTable.rows[0].name, "QMD_qdmJobBinder");
  EXPECT_STREQ(kNamedControlTable.rows[2].name, "QMD_qdmCallSrc");
  EXPECT_STREQ(kNamedControlTable.rows[18].name, "QMD_qdmBidiFunc");
}

}  // namespace

namespace {

TEST(ItemDescriptorTest, LayoutWordPacksSizeTypeAndArea) {
  uint64_t w = ItemLayout(2, kItemTypeI16, kItemAreaDevmode);
  // The size is in the low bits and the top byte holds area and type: area 1 gives 0x40 and type 2
  // gives 0x02, together 0x42.
  EXPECT_EQ(w, 0x42000002u);
  EXPECT_EQ(LayoutSize(w), 2u);
  EXPECT_EQ(LayoutType(w), 2u);
  EXPECT_EQ(LayoutArea(w), 1u);
  // Type 47 needs six bits and area 3 needs two, so this pair fills the top byte and shows that
  // neither field spills into the other.
  w = ItemLayout(4, 47, 3);
  EXPECT_EQ(LayoutType(w), 47u);
  EXPECT_EQ(LayoutArea(w), 3u);
  EXPECT_EQ(w & 0xFF0000u, 0u);
}

TEST(ItemDescriptorTest, RowsOfIds) {
  // Two id ranges share one run of rows. Ids 1 to 1599 map to id - 1, and 10001 to 10434 follow on
  // as id - 8402, which puts 10001 at row 1599.
  EXPECT_EQ(ItemRowOfId(1), 0);
  EXPECT_EQ(ItemRowOfId(1599), 1598);
  EXPECT_EQ(ItemRowOfId(10001), 1599);
  EXPECT_EQ(ItemRowOfId(10434), 2032);
  // The ids just outside both ranges, where an off-by-one bound would show, must give -1 and not a
  // row.
  for (uint32_t id : {0u, 1600u, 10000u, 10435u, 65535u}) EXPECT_EQ(ItemRowOfId(id), -1) << id;
}

TEST(ItemDescriptorTest, SentinelDefaultItems) {
  EXPECT_TRUE(ItemHasSentinelDefault(524));
  EXPECT_TRUE(ItemHasSentinelDefault(1141));
  // The ids just below the two sentinel items must not be caught with them.
  EXPECT_FALSE(ItemHasSentinelDefault(523));
  EXPECT_FALSE(ItemHasSentinelDefault(1140));
}

}  // namespace

namespace {

// Scans from the start and returns the first match. Item 0 ends the table, so asking for 0 gives
// null, as does an id that isn't listed.
const ValidValueRow *FindValidRow(uint16_t id) {
  for (const ValidValueRow *r = CfgGetValueListTable(); r->itemId != 0; ++r)
    if (r->itemId == id) return r;
  return nullptr;
}

// A null row counts as not having the value. EXPECT_FALSE alone would therefore pass for a missing
// row, so callers have to check that the row exists by other means.
bool RowHas(const ValidValueRow *r, int32_t v) {
  for (uint32_t i = 0; r && i < r->count; ++i)
    if (r->values[i] == v) return true;
  return false;
}

TEST(ValidValueTableTest, RowsInTableOrderEndedByZero) {
  const ValidValueRow *rows = CfgGetValueListTable();
  int n = 0;
  while (rows[n].itemId != 0) ++n;
  EXPECT_EQ(n, kValidValueRowCount);
  EXPECT_EQ(rows[0].itemId, 8);
  EXPECT_EQ(rows[1].itemId, 13);
  // The device-configuration rows come before the work items 938 and on.
  int at10434 = -1, at938 = -1;
  for (int i = 0; i < n; ++i) {
    if (rows[i].itemId == 10434) at10434 = i;
    if (rows[i].itemId == 938) at938 = i;
  }
  // The -1 starting values can't pass by accident: with both rows missing this compares -1 with 0,
  // and with only 10434 missing, 938 would have to be row 0, which holds item 8.
  EXPECT_EQ(at938, at10434 + 1);
  EXPECT_EQ(rows[n - 1].itemId, 1552);
  for (int i = 0; i < n; ++i) EXPECT_EQ(rows[i].zero, 0) << i;
}

TEST(ValidValueTableTest, TellingRows) {
  for (uint16_t id : {14, 17, 38, 39}) {
    const ValidValueRow *r = FindValidRow(id);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(r->count, 7u);
    EXPECT_TRUE(RowHas(r, 600));
    EXPECT_TRUE(RowHas(r, 2400));
    EXPECT_FALSE(RowHas(r, 500));
  }
  const ValidValueRow *both = FindValidRow(152);
  // The 19 values have gaps: 7 and 33 are in the list but 8 is not, so the row can't be treated as
  // a range.
  EXPECT_EQ(both->count, 19u);
  EXPECT_TRUE(RowHas(both, 7));
  EXPECT_FALSE(RowHas(both, 8));
  EXPECT_TRUE(RowHas(both, 33));
  EXPECT_EQ(FindValidRow(87)->count, 4u);
  EXPECT_EQ(FindValidRow(171)->count, 2u);
  for (uint16_t id : {169, 170}) {
    // Here too the count isn't a bound: there are 21 values and 21 is one of them, yet 19 is left
    // out.
    EXPECT_EQ(FindValidRow(id)->count, 21u);
    EXPECT_TRUE(RowHas(FindValidRow(id), 21));
    EXPECT_FALSE(RowHas(FindValidRow(id), 19));
  }
  // An item without a row is a normal answer, given as null.
  EXPECT_EQ(FindValidRow(9), nullptr);
}

}  // namespace
