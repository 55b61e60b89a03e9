// Whether a control is shown and usable, from its keyword's conditions,
// and whether a change may have moved either.
#include <gtest/gtest.h>

#include "model/md_cond.h"
#include "page_fixture.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/ctl_enable_state.h"
#include "ui/framework/item_change_marks.h"

namespace vorntest {
namespace {

class EnableStateTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    MakePage(1002, {{u"BUTTON", 2026, BS_AUTORADIOBUTTON, 10, 10, 100, 20, 41},
                    {u"BUTTON", 2478, BS_AUTOCHECKBOX, 10, 40, 100, 20, 22}});
    orientation_ = MdFindKeywordBySymbol(context_, 10007);
    ASSERT_NE(orientation_, nullptr);
  }
  const MdImKeyword *orientation_ = nullptr;
};

TEST_F(EnableStateTest, HideStateOfAKeywordAndOfTheSpoolCheckBox) {
  EXPECT_EQ(CtlNodeHideState(context_, nullptr, 2478), 0u) << "no keyword: shown";
  EXPECT_EQ(CtlNodeHideState(context_, orientation_, 2478), 1u) << "always hidden";
  EXPECT_EQ(CtlNodeHideState(context_, orientation_, 2026), 0u);
}

TEST_F(EnableStateTest, AHookAnsweringEventThreeFreezesTheDisableState) {
  ItemControl &radio = Ctl(2026);
  radio.Node = orientation_;
  radio.CtlState = 0x8;  // disabled (2)
  EXPECT_EQ(CtlEvalDisableState(context_, &page_, &radio), 0u) << "the keyword's own condition";
  EXPECT_EQ(radio.CtlState, 0x8) << "the state itself is left as it is";
  disableStates_[2026] = 2;
  radio.CtlState = 0;
  EXPECT_EQ(CtlEvalDisableState(context_, &page_, &radio), 2u);
  EXPECT_EQ(event3Calls_, 2);
  // Without a keyword the present state stands.
  disableStates_.clear();
  radio.Node = nullptr;
  radio.CtlState = 0x4;
  EXPECT_EQ(CtlEvalDisableState(context_, &page_, &radio), 1u);
}

TEST_F(EnableStateTest, ConditionsReferToItemsMarkedAsJustChanged) {
  struct Case {
    const char *name;
    std::vector<CondCell> cells;
    WORD marked;  // item written before the question (0: none)
    BOOL refers;
  };
  const Case cases[] = {
      {"item changed", {{1, 7}, {2, 1}, {3, 1}, {3, 10}}, 7, TRUE},
      {"other item changed", {{1, 7}, {2, 1}, {3, 1}, {3, 10}}, 8, FALSE},
      {"second item changed", {{1, 8}, {1, 7}, {3, 3}, {3, 10}}, 7, TRUE},
      {"ends before the item", {{3, 10}, {1, 7}, {3, 10}}, 7, FALSE},
      {"end cell of kind ten", {{2, 1}, {10, 0}, {1, 7}, {3, 10}}, 7, FALSE},
      {"unknown item", {{1, 9999}, {3, 10}}, 7, FALSE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ItemChangeMarksClear(context_);
    if (c.marked) ItemSetValue(context_, c.marked, ItemGetValue(context_, c.marked));
    EXPECT_EQ(CondRefersToChangedItem(context_, c.cells.data()), c.refers);
  }
  // Marks other than 1 are not "just changed".
  ItemChangeMarksClear(context_);
  ItemFindDescriptor(context_, 7)->flags |= 2;
  context_->items->marksClean = 0;  // written by hand, not by a writer
  const CondCell cells[] = {{1, 7}, {3, 10}};
  EXPECT_FALSE(CondRefersToChangedItem(context_, cells));
}

TEST_F(EnableStateTest, AStateThatDiffersFromTheStoredOneMayHaveChanged) {
  ItemControl &check = Ctl(2478);
  check.Node = orientation_;
  ItemChangeMarksClear(context_);
  check.CtlState = 0;
  EXPECT_TRUE(CtlHideStateChanged(context_, &check)) << "stored shown, evaluated hidden";
  check.CtlState = 1;
  EXPECT_FALSE(CtlHideStateChanged(context_, &check));
  check.Node = nullptr;
  check.CtlState = 0;
  EXPECT_FALSE(CtlHideStateChanged(context_, &check));
  EXPECT_FALSE(CtlDisableStateChanged(context_, &page_, &check));
}

}  // namespace
}  // namespace vorntest
