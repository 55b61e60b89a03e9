// The change marks' summary must answer as a walk over the rows would, for
// every writer of a mark and every way the marks are cleared.
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/settings_history.h"
#include "ui/framework/item_change_marks.h"

namespace vorntest {
namespace {

class ChangeMarksTest : public PageFixture {
 protected:
  // What a walk over every row finds, the summary aside.
  bool AnyRowMarked() const {
    const ItemRuntimeTable *t = context_->items;
    for (int i = 0; i < t->count; ++i)
      if (t->rows[i].flags & kClassChangeMarkMask) return true;
    return false;
  }
  DWORD MarksOf(WORD id) { return ItemChangeMarks(context_, ItemFindDescriptor(context_, id)); }
  void Write(WORD id) { ItemSetValue(context_, id, ItemGetValue(context_, id)); }
};

TEST_F(ChangeMarksTest, TheSummaryFollowsWritesAndClears) {
  ItemChangeMarksClear(context_);
  EXPECT_FALSE(ItemChangeMarksAny(context_));
  EXPECT_FALSE(AnyRowMarked());
  Write(7);
  EXPECT_TRUE(ItemChangeMarksAny(context_)) << "a write after a clear is seen";
  EXPECT_EQ(MarksOf(7), 1u);
  EXPECT_EQ(MarksOf(8), 0u);
  ItemChangeMarksClear(context_);
  EXPECT_FALSE(AnyRowMarked()) << "the clear wipes the row, not only the summary";
  EXPECT_FALSE(ItemChangeMarksAny(context_));
  // A write after a question answered "nothing" is seen as well.
  Write(8);
  EXPECT_TRUE(ItemChangeMarksAny(context_));
}

TEST_F(ChangeMarksTest, MarkingAllMakesEveryRowReadAsJustChangedUntilTheClear) {
  ItemChangeMarksClear(context_);
  ItemChangeMarksSetAll(context_);
  EXPECT_TRUE(ItemChangeMarksAny(context_));
  EXPECT_EQ(MarksOf(7), 1u);
  EXPECT_EQ(MarksOf(10001), 1u);
  Write(8);  // a write while all are marked
  ItemChangeMarksClear(context_);
  EXPECT_EQ(MarksOf(7), 0u);
  EXPECT_EQ(MarksOf(8), 0u) << "the row written while all were marked is cleared too";
  EXPECT_FALSE(AnyRowMarked());
  EXPECT_FALSE(ItemChangeMarksAny(context_));
}

TEST_F(ChangeMarksTest, ARestoredTableSnapshotBringsItsMarksBack) {
  ItemChangeMarksClear(context_);
  Write(7);
  ItemTableCopy *copy = ItemTableSnapshot(context_);
  ASSERT_NE(copy, nullptr);
  ItemChangeMarksClear(context_);
  EXPECT_FALSE(ItemChangeMarksAny(context_));
  ItemTableRestore(context_, copy);
  EXPECT_TRUE(ItemChangeMarksAny(context_));
  EXPECT_EQ(MarksOf(7), 1u);
}

TEST_F(ChangeMarksTest, AHistoryRestoreClearsEveryMarkAndLaterWritesAreSeen) {
  ItemChangeMarksSetAll(context_);
  HistoryPush(context_);
  Write(8);
  HistoryPop(context_, TRUE);
  EXPECT_FALSE(ItemChangeMarksAny(context_));
  EXPECT_EQ(MarksOf(8), 0u);
  EXPECT_FALSE(AnyRowMarked());
  Write(9);
  EXPECT_TRUE(ItemChangeMarksAny(context_));
}

}  // namespace
}  // namespace vorntest
