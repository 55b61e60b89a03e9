// Alert answers and the administrator's lock mark, over records laid out
// as the compiled model keeps them.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/model_tables.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "ui_printer_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "ui/framework/ui_alerts.h"

namespace vorntest {
namespace {

// Condition cells: a constant, then the end operator.
constexpr uint16_t kTrue[] = {2, 1, 3, 10};
constexpr uint16_t kFalse[] = {2, 0, 3, 10};

uint64_t Ref(const void *p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

class UiAlertsTest : public ModelContextTest {
 protected:
  void SetUp() override {
    ModelContextTest::SetUp();
    ASSERT_EQ(MdEvalStackInit(context_), 0);
  }
};

TEST_F(UiAlertsTest, FirstTrueAlertAndItsAnswers) {
  // Answer 2 sets the copies to 5; answer 1 has no rules.
  MdImActionEntry action{};
  action.targetId = 12;  // dmCopies
  action.value = 5;
  MdImTransactEntry rule{};
  rule.actions = Ref(&action);
  MdImAlertActionEntry answers[2] = {};
  answers[0].symbol = 1;
  answers[0].next = Ref(&answers[1]);
  answers[1].symbol = 2;
  answers[1].transacts = Ref(&rule);
  answers[1].pageId = 1001;  // no such page: the focus stays
  MdImAlertEntry alerts[3] = {};
  alerts[0].judge = Ref(kFalse);
  alerts[0].next = Ref(&alerts[1]);
  alerts[1].judge = Ref(kTrue);
  alerts[1].alertActions = Ref(answers);
  alerts[1].next = Ref(&alerts[2]);
  alerts[2].judge = Ref(kTrue);
  EXPECT_EQ(UiAlertFirstTrue(alerts, context_), &alerts[1]);
  EXPECT_EQ(UiAlertFirstTrue(&alerts[0], context_) , &alerts[1]);
  alerts[0].next = 0;
  EXPECT_EQ(UiAlertFirstTrue(alerts, context_), nullptr);

  ItemSetValue(context_, 12, 1);
  EXPECT_EQ(UiAlertRunAnswer(nullptr, 2, context_), 0);
  EXPECT_EQ(UiAlertRunAnswer(&alerts[1], 3, context_), 0);
  EXPECT_EQ(UiAlertRunAnswer(&alerts[2], 2, context_), 0);  // no answers
  EXPECT_EQ(ItemGetOptionId(context_, 12), 1u);
  EXPECT_EQ(UiAlertAnswerForNode(nullptr, &alerts[1], 2, context_), 0);
  EXPECT_EQ(ItemGetOptionId(context_, 12), 5u);
}

TEST_F(UiAlertsTest, LockMarkFromTheThirdConditions) {
  // Option data with its own lock condition and one option (3001) with one.
  MdImItemEntry option{};
  option.optionId = 3001;
  option.judges[2] = Ref(kFalse);
  MdImExclusive data{};
  data.items = Ref(&option);
  data.judge3 = Ref(kTrue);
  MdImKeyword keyword{};
  keyword.exclusive = Ref(&data);

  EXPECT_EQ(UiKeywordLockCondOf(nullptr, 0, context_), 0u);
  EXPECT_EQ(UiKeywordLockCondOf(&data, 0, context_), 1u);
  EXPECT_EQ(UiKeywordLockCondOf(&data, 3001, context_), 0u);
  EXPECT_EQ(UiKeywordLockCondOf(&data, 3002, context_), 0u);  // no such option
  EXPECT_EQ(UiKeywordLockCond(&keyword, 0, context_), 1u);

  ItemControl control{};
  control.LockStringId = 77;
  control.Node = &keyword;
  struct Case {
    WORD controlId;
    bool optionLock, dataLock;
    WORD lockItem;
    BOOL shown;
  };
  ItemSetValue(context_, 12, 3);
  const Case cases[] = {
      {3001, true, true, 0, FALSE},   // the option's condition decides (false)
      {3002, true, true, 0, TRUE},    // no such option: the data's own condition
      {3002, true, false, 0, FALSE},  // no lock condition at all, no lock item
      {3002, true, false, 12, TRUE},  // the lock item holds a value
  };
  for (const Case &c : cases) {
    control.ControlId = c.controlId;
    data.judge3 = c.dataLock ? Ref(kTrue) : 0;
    control.LockItem = c.lockItem;
    EXPECT_EQ(UiCtlInfoMarkShown(context_, &control), c.shown) << c.controlId << c.dataLock << c.lockItem;
  }
  control.LockStringId = 0;
  EXPECT_FALSE(UiCtlInfoMarkShown(context_, &control));
}

}  // namespace
}  // namespace vorntest
