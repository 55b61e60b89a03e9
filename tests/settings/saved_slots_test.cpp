#include "core_context_fixture.h"
#include "settings/saved_slots.h"

namespace {

using SavedSlotsTest = coretest::ContextTest;

constexpr WORD kDefaultSource = 13;  // a preset item
constexpr WORD kWmId = 118;          // preset and stamp item
constexpr WORD kCopies = 12;         // in no group
constexpr WORD kFuncSelectWaterMark = 60;  // preset bit item (bit 5 of its word)
constexpr WORD kFuncSelectPoster = 57;     // bit 2 of the same word, in no group

TEST_F(SavedSlotsTest, SaveThenRestoreWritesBytesBackWithoutMarks) {
  Set(kDefaultSource, 4);
  Set(kWmId, 9);
  Set(kCopies, 2);
  EXPECT_EQ(SavedSlots(context, u"PresetList3", SAVED_SLOTS_SAVE), 0u);
  Set(kDefaultSource, 1);
  Set(kWmId, 1);
  Set(kCopies, 5);
  for (WORD id : {kDefaultSource, kWmId}) ItemFindDescriptor(context, id)->flags &= ~uint64_t(3);
  context->work->dirty = 0;

  EXPECT_EQ(SavedSlots(context, u"PresetList3", SAVED_SLOTS_RESTORE), 1u);
  EXPECT_EQ(Get(kDefaultSource), 4u);
  EXPECT_EQ(Get(kWmId), 9u);
  EXPECT_EQ(Get(kCopies), 5u);  // not a slot item
  EXPECT_EQ(context->work->dirty, 0u);
  EXPECT_EQ(ItemFindDescriptor(context, kDefaultSource)->flags & 3, 0u);
}

TEST_F(SavedSlotsTest, KeysMustMatchExactly) {
  struct Case {
    const char16_t *key;
    DWORD restored;
  } cases[] = {{u"PresetList0", 1}, {u"presetlist0", 0}, {u"PresetList16", 0}, {u"PresetList", 0}, {nullptr, 0}};
  SavedSlots(context, u"PresetList0", SAVED_SLOTS_SAVE);
  for (const Case &c : cases) EXPECT_EQ(SavedSlots(context, c.key, SAVED_SLOTS_RESTORE), c.restored);
  EXPECT_EQ(SavedSlots(context, u"PresetList1", SAVED_SLOTS_RESTORE), 0u);  // empty slot
}

TEST_F(SavedSlotsTest, BitItemsTakeOnlyTheirBit) {
  Set(kFuncSelectWaterMark, 1);
  SavedSlots(context, u"PresetList2", SAVED_SLOTS_SAVE);
  Set(kFuncSelectWaterMark, 0);
  Set(kFuncSelectPoster, 1);  // saved as 0, but its bit belongs to no slot item
  EXPECT_EQ(SavedSlots(context, u"PresetList2", SAVED_SLOTS_RESTORE), 1u);
  EXPECT_EQ(Get(kFuncSelectWaterMark), 1u);
  EXPECT_EQ(Get(kFuncSelectPoster), 1u);
}

TEST_F(SavedSlotsTest, GrownGroupNeverUsesAnOldBlock) {
  Set(kCopies, 2);
  SavedSlots(context, u"PresetList5", SAVED_SLOTS_SAVE);
  // A stamp transfer adds an item to the stamp group.
  ItemFindDescriptor(context, kCopies)->flags |= 0x40;
  Set(kCopies, 6);
  EXPECT_EQ(SavedSlots(context, u"PresetList5", SAVED_SLOTS_RESTORE), 0u);
  EXPECT_EQ(Get(kCopies), 6u);
  // A new save takes the larger group.
  SavedSlots(context, u"PresetList5", SAVED_SLOTS_SAVE);
  Set(kCopies, 8);
  EXPECT_EQ(SavedSlots(context, u"PresetList5", SAVED_SLOTS_RESTORE), 1u);
  EXPECT_EQ(Get(kCopies), 6u);
}

TEST_F(SavedSlotsTest, FreeEmptiesEverySlot) {
  SavedSlots(context, u"PresetList0", SAVED_SLOTS_SAVE);
  SavedSlots(context, u"PresetList15", SAVED_SLOTS_SAVE);
  SavedSlots(context, nullptr, SAVED_SLOTS_FREE);
  for (SavedSlot *slot : context->work->savedSlots) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(SavedSlots(context, u"PresetList0", SAVED_SLOTS_RESTORE), 0u);
}

}  // namespace
