// The rule walker on small data files (repair, page jump, repeated
// conditions), model queries over them, and the shipped data file's rules
// for stapling without a finisher.
#include <algorithm>
#include <vector>

#include "shipped_model_fixture.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"

namespace vorntest {
namespace {

constexpr WORD kScale = 11, kCopies = 12, kServerUse = 10001;

const char kModel[] =
    "*FileVersion: 7.66\n"
    "*OpenUI *QMD_F: PickOne\n*QMD_F V1: \"a\"\n*QMD_F V2: \"b\"\n*QMD_F V3: \"c\"\n*DefaultQMD_F: V3\n*CloseUI\n"
    "*OpenUI *QMD_N: PickOne\n*QMD_N V1: \"\"\n*QMD_N V2: \"\"\n*DefaultQMD_N: V2\n*CloseUI\n"
    "*OpenUI *QMD_C: Boolean\n*QMD_C True: \"on\"\n*QMD_C False: \"off\"\n*DefaultQMD_C: True\n*CloseUI\n"
    "*OpenUI *QMD_B: PickOne\n*QMD_B V1: \"\"\n*CloseUI\n"
    "*OpenUI *QMD_P: PickOne\n*QMD_P V2: \"\"\n*CloseUI\n"
    "*OpenUI *QMD_D: PickOne\n*QMD_D V1: \"far\"\n*CloseUI\n"
    "*Judge 1=FisV2: QMD_F == V2\n"
    "*Judge 2=FisV3: QMD_F == V3\n"
    "*Judge 3=CisOn: QMD_C == 1\n"
    "*Action 1=SetN: { QMD_N V1 }\n"
    "*Action 2=GoPage: { PAGE_P 0 QMD_C 1 }\n"
    "*Action 3=SetC: { QMD_C 1 }\n"
    "*Action 4=SetFV3: { QMD_F V3 }\n"
    "*Transact 1: { FisV2 SetN FisV3 GoPage NULL SetC }\n"
    "*Transact 2: { FisV2 SetFV3 FisV2 SetC }\n"
    "*Transact 3: { FisV3 SetC FisV3 SetN }\n"
    "*Exclusive: { QMD_F NULL NULL NULL NULL Transact1 NULL NULL QMD_N NULL NULL NULL NULL Transact2 NULL NULL "
    "QMD_C NULL NULL NULL NULL Transact3 NULL NULL QMD_B CisOn NULL NULL NULL NULL NULL NULL }\n";

class RuleWalkerTest : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    ASSERT_EQ(MdEvalStackInit(ctx), 0);
    image_.Build(kModel);
    ASSERT_NE(image_.image, nullptr);
    ctx->image = image_.image;
  }
  WORD Run(WORD item) { return MdRunRules(MdFindKeyword(item, ctx), ctx); }
  TestImage image_;
};

TEST_F(RuleWalkerTest, RepairsInOrder) {
  Set(kCopies, 2002);
  Set(kScale, 2002);
  EXPECT_EQ(Run(kCopies), 0);
  EXPECT_EQ(Get(kScale), 2001u);       // FisV2 -> N = V1
  EXPECT_EQ(Get(kServerUse), 1u);      // the unconditional entry ran too
  EXPECT_EQ(ctx->work->evalTop, 0);
}

TEST_F(RuleWalkerTest, PageActionStopsTheWalk) {
  Set(kCopies, 2003);
  EXPECT_EQ(Run(kCopies), 1001);
  EXPECT_EQ(Get(kServerUse), 0u);  // neither the action after the jump nor later entries ran
  EXPECT_EQ(MdRunCondNodeRules(MdFindKeyword(kCopies, ctx)->symbol, 77, ctx), 1001);
  EXPECT_EQ(MdRunCondNodeRules(9999, 0, ctx), 0);
}

TEST_F(RuleWalkerTest, RepeatedConditions) {
  // True: the second entry is evaluated again after the first one's actions.
  Set(kCopies, 2002);
  EXPECT_EQ(Run(kScale), 0);
  EXPECT_EQ(Get(kCopies), 2003u);
  EXPECT_EQ(Get(kServerUse), 0u);
  // Both true: both run.
  EXPECT_EQ(Run(kServerUse), 0);
  EXPECT_EQ(Get(kServerUse), 1u);
  EXPECT_EQ(Get(kScale), 2001u);
  // False: neither runs.
  Set(kCopies, 2001);
  Set(kServerUse, 0);
  Set(kScale, 2002);
  EXPECT_EQ(Run(kServerUse), 0);
  EXPECT_EQ(Get(kServerUse), 0u);
  EXPECT_EQ(Get(kScale), 2002u);
}

TEST_F(RuleWalkerTest, NoRecordNoRules) {
  EXPECT_EQ(MdRunRules(nullptr, ctx), 0);
  EXPECT_EQ(MdWalkRules(nullptr, ctx), 0);
  EXPECT_EQ(Run(1600), 0);  // QMD_D's keyword has no record
}

TEST_F(RuleWalkerTest, Queries) {
  const MdImKeyword *f = MdFindKeyword(kCopies, ctx);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(MdFindKeyword(0, ctx), nullptr);
  EXPECT_EQ(MdFindKeyword(kScale, ctx)->itemId, kScale);
  ASSERT_NE(MdFindKeyword(1600, ctx), nullptr);  // outside the slots: the list
  EXPECT_EQ(MdFindKeyword(1600, ctx)->itemId, 1600);
  EXPECT_EQ(MdFindKeywordLinear(f->symbol, ctx), f);
  EXPECT_EQ(MdFindKeywordNode(f->symbol, ctx), f);
  EXPECT_EQ(MdFindKeywordExclusive(kCopies, ctx), MdFindCondNode(f->symbol, ctx));
  EXPECT_EQ(MdKeywordType(kCopies, ctx), 1);
  EXPECT_EQ(MdKeywordType(kServerUse, ctx), 4);
  EXPECT_EQ(MdKeywordType(99, ctx), 0);
  EXPECT_EQ(MdKeywordOptionCount(kCopies, ctx), 3);
  EXPECT_EQ(MdKeywordOptionCount(kServerUse, ctx), 0);
  EXPECT_EQ(MdKeywordOptionCount(99, ctx), -1);
  EXPECT_EQ(MdKeywordValue(kCopies, ctx), 2003);  // option at the default position
  EXPECT_EQ(MdKeywordValue(kServerUse, ctx), 1);
  WORD index = 77;
  EXPECT_NE(MdKeywordOptions(kCopies, ctx, &index), nullptr);
  EXPECT_EQ(index, 2);
  index = 77;
  EXPECT_EQ(MdKeywordOptions(99, ctx, &index), nullptr);
  EXPECT_EQ(index, 77);
  EXPECT_EQ(MdOptionId(MdKeywordOptions(kCopies, ctx)), 2001);
  // Two blocks of item 8: the first is hidden while C is on, then the next
  // one answers.
  const MdImKeyword *first = MdFindKeyword(8, ctx);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MdFindKeywordEnabled(8, ctx, 1), first);
  Set(kServerUse, 1);
  const MdImKeyword *other = MdFindKeywordEnabled(8, ctx, 1);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->itemId, 8);
  EXPECT_EQ(MdFindKeywordEnabled(8, ctx, 2), first);
  EXPECT_EQ(MdFindKeywordEnabled(8, ctx, 0), first);
  // The free-size lookup restores the input free-size type.
  Set(1048, 5);
  EXPECT_EQ(MdFindKeywordPaper(340, ctx), nullptr);
  EXPECT_EQ(Get(1048), 5u);
  // Without an image nothing is there.
  ctx->image = nullptr;
  EXPECT_EQ(MdFindKeyword(kCopies, ctx), nullptr);
  EXPECT_EQ(MdFindCondNode(f->symbol, ctx), nullptr);
  EXPECT_EQ(MdKeywordOptionCount(kCopies, ctx), -1);
}

// The shipped data file with the model database's names.
class ShippedRulesTest : public ShippedModelTest {
 protected:
  std::vector<WORD> OptionList(WORD item) {
    std::vector<WORD> ids;
    const MdImKeyword *k = MdFindKeyword(item, ctx);
    for (const void *o = MdKeywordOptions(item, ctx); o; o = MdNextOption(o)) {
      if (!MdEvalOptionCond(k, MdOptionId(o), ctx)) ids.push_back(MdOptionId(o));
    }
    return ids;
  }
};

constexpr WORD kFuncSelectSort = 61, kFuncSelectStaple = 63, kStapleType = 121, kFIN2NA = 10090;

TEST_F(ShippedRulesTest, StaplingWithoutFinisherIsRepaired) {
  const MdImKeyword *staple = MdFindKeyword(kFuncSelectStaple, ctx);
  ASSERT_NE(staple, nullptr);
  Set(kFuncSelectStaple, 1);
  EXPECT_EQ(MdEvalOptionCond(staple, 0, ctx), 1u);  // the switch is hidden
  MdRunRules(staple, ctx);
  EXPECT_EQ(Get(kFuncSelectStaple), 0u);
  // With a finisher the switch shows and stapling stays on.
  Set(kFIN2NA, 1);
  Set(kFuncSelectSort, 1);
  Set(kFuncSelectStaple, 1);
  EXPECT_EQ(MdEvalOptionCond(staple, 0, ctx), 0u);
  MdRunRules(staple, ctx);
  EXPECT_EQ(Get(kFuncSelectStaple), 1u);
}

TEST_F(ShippedRulesTest, HiddenStaplePositionsLeaveTheList) {
  LONG all = MdKeywordOptionCount(kStapleType, ctx);
  ASSERT_GT(all, 0);
  WORD first = MdOptionId(MdKeywordOptions(kStapleType, ctx));
  std::vector<WORD> without = OptionList(kStapleType);
  EXPECT_LT(LONG(without.size()), all);
  EXPECT_EQ(std::count(without.begin(), without.end(), first), 0);
  Set(kFIN2NA, 1);
  std::vector<WORD> with = OptionList(kStapleType);
  EXPECT_EQ(std::count(with.begin(), with.end(), first), 1);
  EXPECT_GT(with.size(), without.size());
}

}  // namespace
}  // namespace vorntest
