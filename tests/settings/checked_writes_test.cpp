// Value checks per kind and special item, checked-write corrections per
// merge flag, and the repair loop per handler kind and mode.
#include <gtest/gtest.h>

#include "core_context_fixture.h"
#include "data/item_repair.h"
#include "data/model_vocabulary.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "settings/checked_writes.h"
#include "settings/work_area.h"

namespace {

class CheckedWrites : public coretest::ContextTest {
 protected:
  // The first item with a main control whose keyword has that form.
  WORD FindItemOfForm(WORD form, WORD first = 35, WORD last = 716) {
    for (WORD id = first; id <= last; ++id) {
      const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, id);
      const MdImKeyword *k = MdFindKeywordPaper(id, context);
      if (d && d->controlSymbol != 0 && k && k->type != 0x2000 && MdTypeForm(k->type) == form) return id;
    }
    return 0;
  }
};

TEST_F(CheckedWrites, CodesByValueKind) {
  // Internal item: 2 even for a good value.
  EXPECT_EQ(ItemValueAllowed(35, 106, context), ITEM_CHECK_INTERNAL);
  EXPECT_EQ(ItemSetChecked(35, 106, context), ITEM_CHECK_INTERNAL);
  const WORD boolean = FindItemOfForm(MD_TYPE_BOOLEAN);
  ASSERT_NE(boolean, 0);
  struct Case {
    WORD item;
    ULONG_PTR value;
    int allowed;
  } cases[] = {
      {boolean, 0, 1}, {boolean, 1, 1}, {boolean, 2, 0},
      {89, 25, 1},     {89, 400, 1},    {89, 24, 0},     {89, 401, 0},  // qdmScaleH: 25-400
      {12, 999, 1},    {12, 1000, 0},                                   // dmCopies: 1-999
      {7, 1, 1},       {7, 2, 1},       {7, 3, 0},                      // orientation options
      {8, 9, 1},       {8, 12345, 0},                                   // a paper the map does not know
      {134, 255, 1},   {179, 160, 1},                                   // always allowed
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << "=" << c.value);
    const int answer = ItemValueAllowed(c.item, c.value, context);
    if (c.item == 134 || c.item == 179) {
      // Without a control the item is internal; with one the value passes.
      EXPECT_NE(answer, ITEM_CHECK_REJECTED);
    } else {
      EXPECT_EQ(answer, c.allowed);
    }
  }
}

TEST_F(CheckedWrites, CorrectionsFollowTheMergeFlags) {
  const LONG scaleDefault = MdKeywordValue(89, context);
  struct Case {
    DWORD flags;
    DWORD value;
    DWORD expected;
  } cases[] = {
      {0, 500, DWORD(scaleDefault)},  // reset to the model default
      {0x40000000, 500, 400},         // clamped to the maximum
      {0x40000000, 3, 25},            // clamped to the minimum
      {0x80000, 500, DWORD(scaleDefault)},  // only a forbidden option is kept
      {0, 250, 250},                  // allowed: never written
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " " << c.value);
    context->work->mergeFlags = c.flags;
    Set(89, c.value);
    EXPECT_EQ(ItemSetChecked(89, c.value, context), ITEM_CHECK_ALLOWED);
    EXPECT_EQ(Get(89), c.expected);
  }
}

TEST_F(CheckedWrites, PresetNumberKeepsItsIndexRange) {
  // 118 is "none" and stays; 200 lies outside the presets and goes back to
  // the first option.
  ItemSetByOptionId(context, 37, 0);
  const DWORD firstOption = Get(37);
  Set(37, 118);
  ItemSetChecked(37, 118, context);
  EXPECT_EQ(Get(37), 118u);
  Set(37, 200);
  ItemSetChecked(37, 200, context);
  EXPECT_EQ(Get(37), firstOption);
  EXPECT_NE(Get(37), 200u);
}

TEST_F(CheckedWrites, RepairByHandlerKindAndMode) {
  struct Case {
    WORD item;
    DWORD value;
    DWORD mode;
    DWORD expected;
  } cases[] = {
      {402, 7, REPAIR_RESET, 5}, {402, 7, REPAIR_KEEP, 7}, {402, 0, REPAIR_KEEP, 5},  // range 1-9, parameter 5
      {35, 106, REPAIR_KEEP, 106}, {35, 7, REPAIR_KEEP, 106}, {35, 106, REPAIR_RESET, 106},  // machine id
      {233, 3, REPAIR_KEEP, 16},                                                     // write: the VORN version
      {140, 50, REPAIR_KEEP, 50}, {140, 51, REPAIR_KEEP, 0},                          // range -50 to 50
      {611, 0, REPAIR_KEEP, 1027},                                                   // write
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << "=" << c.value << " mode " << c.mode);
    Set(c.item, c.value);
    ItemsRepairPrivate(context->settings, context, c.mode);
    EXPECT_EQ(Get(c.item), c.expected);
  }
}

TEST_F(CheckedWrites, RepairStopsBeforeItem655) {
  // An item of 655-716 with an option keyword keeps a value its keyword
  // rejects: the loop never reaches it.
  WORD late = FindItemOfForm(MD_TYPE_PICKONE, 655, 716);
  if (late == 0) late = FindItemOfForm(MD_TYPE_NUMERIC, 655, 716);
  ASSERT_NE(late, 0);
  Set(late, 0xBEEF);
  ASSERT_EQ(ItemValueAllowed(late, 0xBEEF, context), ITEM_CHECK_REJECTED);
  ItemsRepairPrivate(context->settings, context, REPAIR_RESET);
  EXPECT_EQ(Get(late), DWORD(ItemGetValue(context, late)));
  EXPECT_EQ(ItemReadValue(context, ItemFindDescriptor(context, late)) & 0xFFFF,
            0xBEEFu & ((1u << (8 * ItemSize(*ItemFindDescriptor(context, late)))) - 1) & 0xFFFF);
}

TEST(ItemRepairTable, HandledRowsAreTheItemsWithoutMainControl) {
  const ItemRepairRow *rows = CfgGetItemRepairTable();
  int handled = 0;
  for (int i = 0; i < kItemRepairRowCount; ++i) {
    EXPECT_EQ(rows[i].itemId, kItemRepairFirstId + uint32_t(i));
    if (rows[i].kind == kRepairNone) continue;
    ++handled;
    bool listed = false;
    for (uint16_t id : kItemsWithoutMainControl) listed = listed || id == rows[i].itemId;
    EXPECT_TRUE(listed) << rows[i].itemId;
    EXPECT_LT(rows[i].itemId, 616u);
  }
  EXPECT_EQ(handled, int(sizeof kItemsWithoutMainControl / sizeof kItemsWithoutMainControl[0]));
  // A few rows as stated: kind, parameter, range.
  auto row = [&](uint32_t id) { return rows[id - kItemRepairFirstId]; };
  EXPECT_EQ(row(35).kind, kRepairMachine);
  EXPECT_EQ(row(132).kind, kRepairList);
  EXPECT_EQ(row(132).parameter, 1);
  EXPECT_EQ(row(147).parameter, 8);
  EXPECT_EQ(row(411).kind, kRepairRange);
  EXPECT_EQ(row(411).low, 1);
  EXPECT_EQ(row(411).high, 99);
  EXPECT_EQ(row(611).parameter, 1027);
  EXPECT_EQ(row(233).parameter, kRepairParamVornVersion);
}

TEST(SmallChecks, BooleanAndRange) {
  EXPECT_TRUE(IsBooleanValue(0));
  EXPECT_TRUE(IsBooleanValue(1));
  EXPECT_FALSE(IsBooleanValue(2));
  MdImNumeric range{};
  range.minimum = -5;
  range.maximum = 5;
  EXPECT_TRUE(MdNumericInRange(&range, -5));
  EXPECT_TRUE(MdNumericInRange(&range, 5));
  EXPECT_FALSE(MdNumericInRange(&range, 6));
  EXPECT_FALSE(MdNumericInRange(nullptr, 0));
}

}  // namespace
