/*
 * Checks how change bits build up in a context's mask, either set directly or raised by an item
 * write, and how clearing them can reach the older levels kept beside it. A last import status is
 * stored and read back as well.
 */
#include "core_context_fixture.h"
#include "settings/change_masks.h"

namespace {

using coretest::ContextTest;
using ChangeMasks = ContextTest;

TEST_F(ChangeMasks, LowValueIsReplacedGroupsAccumulate) {
  struct Step {
    DWORD start, bits, result;
  } steps[] = {
      {0x20003, 0x10005, 0x30005},  // group bit 16 plus low value 5
      {0x20003, 0x10000, 0x30003},  // group alone keeps the low value
      {0x20003, 0, 0},              // 0 clears
      {0x4000000, 0x7, 0x4000007},
      {0x30005, 0x20005, 0x30005},
  };
  for (const Step &s : steps) {
    ChangeMaskSet(context, 0);
    // Setting accumulates, so the zero before this keeps one step's groups out of the next.
    ChangeMaskSet(context, s.start);
    // A plain OR of 0x20003 and 0x10005 would end in 7; the low value is replaced, giving 0x30005.
    EXPECT_EQ(ChangeMaskSet(context, s.bits), s.result) << std::hex << s.start << " + " << s.bits;
    EXPECT_EQ(ChangeMaskGet(context), s.result);
  }
}

TEST_F(ChangeMasks, ClearOfHighBitsReachesTheHistoryLevels) {
  DWORD *masks = context->work->changeMasks;
  for (int i = 0; i < 4; ++i) masks[i] = 0x10010000;
  ChangeMaskClear(context, 0x10000);
  // Bit 0x10000 leaves only the last level, while 0x10000000 below leaves all four.
  EXPECT_EQ(masks[3], 0x10000000u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(masks[i], 0x10010000u);
  ChangeMaskClear(context, 0x10000000);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(masks[i] & 0x10000000u, 0u) << i;
}

TEST_F(ChangeMasks, ItemWriteRaisesItsGroups) {
  ItemRuntimeDescriptor *d = ItemFindDescriptor(context, 7);
  ASSERT_NE(d, nullptr);
  // Overwriting the item's groups fixes the expected mask whatever its descriptor held.
  d->changeGroups = 0x20000;
  EXPECT_EQ(ItemSetValue(context, 7, 2), 0x20000u);
  EXPECT_EQ(ChangeMaskGet(context), 0x20000u);
}

TEST_F(ChangeMasks, LastImportStatus) {
  LastImportStatusSet(context, 7);
  EXPECT_EQ(LastImportStatus(context), 7u);
  EXPECT_EQ(LastImportStatus(nullptr), 0u);
}

}  // namespace
