// The user interface's rule walk: conditions shared by neighbouring rules,
// the stop action, and the built-in function item turned into a refresh.
#include <cstring>

#include "constraint_fixture.h"
#include "constraint_image.h"
#include "model/model_queries.h"
#include "settings/change_masks.h"
#include "ui/framework/ui_rules.h"

namespace vorntest {
namespace {

constexpr WORD kCopies = 12, kScale = 11, kServerUse = 10001;

bool UiFindControl(const char *name, uint16_t *symbol, uint16_t *itemId) {
  if (std::strcmp(name, "QMD_W") == 0) {
    *symbol = 113;
    *itemId = kItemBuiltInFunc;
    return true;
  }
  return mdtest::FindControl(name, symbol, itemId);
}

bool UiFindValue(const char *name, uint16_t *value) {
  if (std::strcmp(name, "R2") == 0) {
    *value = 2;
    return true;
  }
  return mdtest::FindValue(name, value);
}

const MdNameLookups kUiNames = {UiFindControl, UiFindValue, mdtest::FindMessage, mdtest::FindPage,
                                mdtest::FindPageControl};

const char kModel[] =
    "*FileVersion: 7.66\n"
    "*OpenUI *QMD_F: PickOne\n*QMD_F V1: \"a\"\n*QMD_F V2: \"b\"\n*QMD_F V3: \"c\"\n*DefaultQMD_F: V3\n*CloseUI\n"
    "*OpenUI *QMD_N: PickOne\n*QMD_N V1: \"\"\n*QMD_N V2: \"\"\n*DefaultQMD_N: V2\n*CloseUI\n"
    "*OpenUI *QMD_C: Boolean\n*QMD_C True: \"on\"\n*QMD_C False: \"off\"\n*DefaultQMD_C: True\n*CloseUI\n"
    "*OpenUI *QMD_W: PickOne\n*QMD_W R2: \"\"\n*CloseUI\n"
    "*OpenUI *QMD_P: PickOne\n*QMD_P V2: \"\"\n*CloseUI\n"
    "*Judge 1=FisV2: QMD_F == V2\n"
    "*Judge 2=FisV3: QMD_F == V3\n"
    "*Action 1=SetN: { QMD_N V1 }\n"
    "*Action 2=GoPage: { PAGE_P 0 QMD_C 1 }\n"
    "*Action 3=SetC: { QMD_C 1 }\n"
    "*Action 4=SetFV3: { QMD_F V3 }\n"
    "*Action 5=Refresh: { QMD_W R2 }\n"
    "*Transact 1: { FisV2 SetFV3 FisV2 SetC }\n"
    "*Transact 2: { FisV3 Refresh FisV3 SetN NULL GoPage }\n"
    "*Exclusive: { QMD_F NULL NULL NULL NULL Transact1 NULL NULL QMD_N NULL NULL NULL NULL Transact2 NULL NULL }\n";

class UiRulesTest : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    ASSERT_EQ(MdEvalStackInit(ctx), 0);
    image_.Build(kModel, &kUiNames);
    ASSERT_NE(image_.image, nullptr);
    ctx->image = image_.image;
  }
  WORD Walk(WORD item) {
    const MdImKeyword *keyword = MdFindKeyword(item, ctx);
    const MdImExclusive *record = keyword ? MdPtr<const MdImExclusive>(keyword->exclusive) : nullptr;
    return record ? UiMdWalkRules(MdPtr<const MdImTransactEntry>(record->transact1), ctx) : 0xFFFF;
  }
  TestImage image_;
};

TEST_F(UiRulesTest, SharedConditionsAreSkippedOnlyAfterFailing) {
  struct Case {
    DWORD copies;
    DWORD wantCopies;
    DWORD wantServerUse;
  };
  const Case cases[] = {
      // Held: the first rule changes the value, so the second condition is
      // evaluated again and no longer holds.
      {2002, 2003, 0},
      // Failed: the second rule is skipped without evaluation.
      {2001, 2001, 0},
  };
  for (const Case &c : cases) {
    Set(kCopies, c.copies);
    Set(kServerUse, 0);
    EXPECT_EQ(Walk(kCopies), 0);
    EXPECT_EQ(Get(kCopies), c.wantCopies) << c.copies;
    EXPECT_EQ(Get(kServerUse), c.wantServerUse) << c.copies;
  }
}

TEST_F(UiRulesTest, BuiltInFunctionRefreshesAndStopActionEnds) {
  Set(kCopies, 2003);
  Set(kServerUse, 0);
  ChangeMaskClear(ctx, 0xFFFFFFFF);
  const DWORD builtInBefore = Get(kItemBuiltInFunc);
  // The refresh runs, later rules run, and the page action ends the walk
  // before its own setting action.
  EXPECT_EQ(Walk(kScale), 1001);
  EXPECT_EQ(Get(kItemBuiltInFunc), builtInBefore);
  EXPECT_NE(ChangeMaskGet(ctx) & 0x10000000, 0u);
  EXPECT_EQ(Get(kScale), 2001u);
  EXPECT_EQ(Get(kServerUse), 0u);
}

}  // namespace
}  // namespace vorntest
