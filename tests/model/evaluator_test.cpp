// The condition evaluator: the stack, every operator, item cells of every
// kind, the bounds of the stack, and the conditions of a compiled model.
#include <cstring>
#include <vector>

#include "constraint_fixture.h"
#include "constraint_image.h"
#include "expression_cells.h"
#include "model/condition_evaluator.h"
#include "model/model_image.h"
#include "model/model_queries.h"

namespace vorntest {
namespace {

constexpr WORD kScale = 11, kCopies = 12, kFormName = 20, kOrientation = 7, kServerUse = 10001;

class EvaluatorTest : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    ASSERT_EQ(MdEvalStackInit(ctx), 0);
  }
  DWORD Eval(std::initializer_list<C> cells) {
    std::vector<C> v(cells);
    return MdEvalExpr(v.data(), ctx);
  }
  SHORT Top() { return ctx->work->evalTop; }
};

TEST_F(EvaluatorTest, StackPushAndPopStayInBounds) {
  EXPECT_EQ(Top(), 0);
  EXPECT_EQ(MdEvalStackPop(ctx), 0);  // empty
  EXPECT_EQ(Top(), 0);
  for (int i = 0; i < kMdEvalStackValues; ++i) ASSERT_TRUE(MdEvalStackPush(ctx, i));
  EXPECT_FALSE(MdEvalStackPush(ctx, 999));  // full: nothing written
  EXPECT_EQ(Top(), kMdEvalStackValues);
  EXPECT_EQ(MdEvalStackPop(ctx), kMdEvalStackValues - 1);
  MdEvalStackFree(ctx);
  EXPECT_FALSE(MdEvalStackPush(ctx, 1));
  EXPECT_EQ(MdEvalExpr(std::vector<C>{K(1), End()}.data(), ctx), 0u);  // no stack, no crash
  EXPECT_EQ(MdEvalStackInit(ctx), 0);
  EXPECT_EQ(Top(), 0);
}

TEST_F(EvaluatorTest, EveryOperator) {
  struct Case {
    uint16_t left, op, right;
    DWORD result;
  } cases[] = {
      {3, 1, 3, 1}, {3, 1, 4, 0}, {3, 2, 4, 1}, {3, 2, 3, 0}, {2, 3, 5, 1}, {0, 3, 5, 0}, {2, 3, 0, 0},
      {0, 4, 0, 0}, {0, 4, 7, 1}, {7, 4, 0, 1}, {5, 6, 4, 1}, {4, 6, 4, 0}, {4, 7, 5, 1}, {5, 7, 5, 0},
      {5, 8, 5, 1}, {4, 8, 5, 0}, {5, 9, 5, 1}, {6, 9, 5, 0}, {65535, 6, 0, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Eval({K(c.left), K(c.right), Op(c.op), End()}), c.result) << c.left << " op" << c.op << " " << c.right;
    EXPECT_EQ(Top(), 0);
  }
  // "!" takes one value.
  EXPECT_EQ(Eval({K(0), Op(5), End()}), 1u);
  EXPECT_EQ(Eval({K(9), Op(5), End()}), 0u);
  // No precedence: left to right as compiled.
  EXPECT_EQ(Eval({K(1), K(1), Op(1), K(2), K(2), Op(1), Op(3), End()}), 1u);
  // Cells of other kinds and operators of other values are skipped.
  EXPECT_EQ(Eval({K(4), {7, 1}, K(4), Op(11), Op(0), {0, 0}, Op(1), End()}), 1u);
  EXPECT_EQ(MdEvalExpr(nullptr, ctx), 0u);
}

TEST_F(EvaluatorTest, ItemCells) {
  Set(kCopies, DWORD(-1));
  EXPECT_EQ(Eval({Item(kCopies), K(5), Op(6), End()}), 1u);  // unsigned: -1 is large
  Set(kCopies, 3);
  EXPECT_EQ(Eval({Item(kCopies), Item(kCopies), Op(1), End()}), 1u);
  EXPECT_EQ(Eval({Item(kCopies), End()}), 3u);
  Set(kServerUse, 200);
  EXPECT_EQ(Eval({Item(kServerUse), K(200), Op(1), End()}), 1u);
  // Text items stand for their length in characters.
  ItemSetString(ctx, ItemFindDescriptor(ctx, kFormName), u"0123456789");
  EXPECT_EQ(Eval({Item(kFormName), End()}), 10u);
  ItemSetString(ctx, ItemFindDescriptor(ctx, kFormName), u"");
  EXPECT_EQ(Eval({Item(kFormName), K(0), Op(1), End()}), 1u);
  // Computed items are computed, not read.
  Set(kOrientation, 2);
  EXPECT_EQ(Eval({Item(839), End()}), 1u);
  Set(kOrientation, 1);
  EXPECT_EQ(Eval({Item(839), End()}), 0u);
}

// A text cell stands for the length ItemGetString gives, also for a text
// that fills its item with no terminator, and for each kind of text item.
TEST_F(EvaluatorTest, TextCellsCountWhatTheTextReaderGives) {
  int kinds = 0;
  for (int i = 0; i < ctx->items->count; ++i) {
    ItemRuntimeDescriptor *d = &ctx->items->rows[i];
    uint32_t type = ItemType(*d);
    WORD id = WORD(ItemId(*d));
    bool computed = (id >= kItemFirstComputed && id <= kItemLastComputed) || (id >= 1301 && id <= 1492);
    if (computed || (!ItemTypeIsAnsi(type) && !ItemTypeIsWide(type))) continue;
    DWORD size = ItemSize(*d);
    BYTE *p = ItemCurrentAddress(ctx, d);
    if (size < 4 || p == nullptr) continue;
    ++kinds;
    for (int fill : {0, 1, 2}) {
      if (fill == 0) ItemSetString(ctx, d, u"abc");
      if (fill == 1) std::memset(p, 'A', size);                    // no terminator at all
      if (fill == 2) ItemSetString(ctx, d, u"\u00e9\u00e8xyz");  // outside ASCII
      std::vector<WCHAR> text(size + 1, 0);
      ItemGetString(ctx, d, text.data(), size);
      DWORD expected = 0;
      while (expected < size && text[expected]) ++expected;
      EXPECT_EQ(Eval({Item(id), End()}), expected) << "item " << id << " fill " << fill;
    }
  }
  EXPECT_GT(kinds, 1);
}

TEST_F(EvaluatorTest, ItemWithoutDescriptorMakesTheExpressionFalse) {
  EXPECT_EQ(Eval({K(1), Item(1600), Op(4), End()}), 0u);
  EXPECT_EQ(Top(), 0);
  EXPECT_EQ(Eval({Item(10435), K(0), Op(1), End()}), 0u);
  EXPECT_EQ(Top(), 0);
}

TEST_F(EvaluatorTest, OverflowEvaluatesToZeroWithoutWritingPastTheStack) {
  std::vector<C> cells(300, K(1));
  for (int i = 0; i < 299; ++i) cells.push_back(Op(3));
  cells.push_back(End());
  EXPECT_EQ(MdEvalExpr(cells.data(), ctx), 0u);
  EXPECT_EQ(Top(), 0);
  // 256 values fit exactly.
  std::vector<C> fit(256, K(1));
  for (int i = 0; i < 255; ++i) fit.push_back(Op(3));
  fit.push_back(End());
  EXPECT_EQ(MdEvalExpr(fit.data(), ctx), 1u);
}

TEST_F(EvaluatorTest, AnEvaluationNeverTakesTheValuesOfAnOuterOne) {
  // Values an outer evaluation has pushed.
  ASSERT_TRUE(MdEvalStackPush(ctx, 7));
  ASSERT_TRUE(MdEvalStackPush(ctx, 7));
  EXPECT_EQ(Eval({K(1), Op(1), End()}), 0u);  // would compare the outer 7 with 1
  EXPECT_EQ(Eval({Op(3), End()}), 0u);
  EXPECT_EQ(Eval({End()}), 0u);
  EXPECT_EQ(Top(), 2);
  EXPECT_EQ(MdEvalStackPop(ctx), 7);
  EXPECT_EQ(MdEvalStackPop(ctx), 7);
  // A nested evaluation near the top that overflows leaves the outer values.
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(MdEvalStackPush(ctx, i));
  std::vector<C> deep(10, K(1));
  deep.push_back(End());
  EXPECT_EQ(MdEvalExpr(deep.data(), ctx), 0u);
  EXPECT_EQ(Top(), 250);
  EXPECT_EQ(MdEvalStackPop(ctx), 249);
}

TEST_F(EvaluatorTest, JudgeHookItem) {
  auto value = [&] { return MdJudgeHookValue(ctx, 1461); };
  Set(348, 0x100);
  Set(601, 1);
  Set(725, 1);
  EXPECT_EQ(value(), 1u);
  EXPECT_EQ(Eval({Item(1461), End()}), 1u);
  EXPECT_EQ(MdJudgeHookValue(ctx, 1462), 0u);
  Set(243, 1);
  EXPECT_EQ(value(), 0u);
  Set(243, 0);
  Set(724, 1);
  EXPECT_EQ(value(), 0u);
  Set(724, 0);
  Set(601, 0);
  EXPECT_EQ(value(), 0u);
  Set(601, 1);
  Set(348, 0xFF);
  EXPECT_EQ(value(), 0u);
}

// A compiled model: F (copies) with an Exclusive record, N (scale) without.
const char kModel[] =
    "*FileVersion: 7.66\n"
    "*OpenUI *QMD_F: PickOne\n*QMD_F V1: \"a\"\n*QMD_F V2: \"b\"\n*QMD_F V3: \"c\"\n*DefaultQMD_F: V1\n*CloseUI\n"
    "*OpenUI *QMD_N: PickOne\n*QMD_N V1: \"\"\n*QMD_N V2: \"\"\n*DefaultQMD_N: V2\n*CloseUI\n"
    "*Judge 1=FisV2: QMD_F == V2\n"
    "*Judge 2=FisV3: QMD_F == V3\n"
    "*Judge 3=NisV1: QMD_N == V1\n"
    "*Judge 4=CisOn: QMD_C == 1\n"
    "*Item 1: { V2 NisV1 NULL NULL V3 NULL FisV2 NULL }\n"
    "*Alert 1: { NULL MSG_X MB_ICONSTOP MB_OK AlertAtOnce NULL FisV3 MSG_X MB_OK MB_OK AlertAtOnce NULL }\n"
    "*Exclusive: { QMD_F CisOn NULL Item1 Alert1 NULL NULL NULL }\n";

class ModelConditionTest : public EvaluatorTest {
 protected:
  void SetUp() override {
    EvaluatorTest::SetUp();
    image_.Build(kModel);
    ASSERT_NE(image_.image, nullptr);
    ctx->image = image_.image;
    f_ = MdFindKeyword(kCopies, ctx);
    ASSERT_NE(f_, nullptr);
  }
  TestImage image_;
  const MdImKeyword *f_ = nullptr;
};

TEST_F(ModelConditionTest, KeywordAndOptionConditions) {
  Set(kCopies, 2001);
  Set(kScale, 2002);
  EXPECT_EQ(MdEvalOptionCond(f_, 0, ctx), 0u);
  Set(kServerUse, 1);
  EXPECT_EQ(MdEvalOptionCond(f_, 0, ctx), 1u);  // the keyword is hidden
  EXPECT_EQ(MdEvalOptionCond2(f_, 0, ctx), 0u);  // no condition 2: never disabled
  EXPECT_EQ(MdEvalOptionCond(f_, 2002, ctx), 0u);
  Set(kScale, 2001);
  EXPECT_EQ(MdEvalOptionCond(f_, 2002, ctx), 1u);  // option V2 hidden
  EXPECT_EQ(MdEvalOptionCond2(f_, 2002, ctx), 0u);
  EXPECT_EQ(MdEvalOptionCond2(f_, 2003, ctx), 0u);
  Set(kCopies, 2002);
  EXPECT_EQ(MdEvalOptionCond2(f_, 2003, ctx), 1u);  // option V3 disabled
  EXPECT_EQ(MdEvalOptionCond(f_, 2003, ctx), 0u);
  // An option without an entry.
  EXPECT_EQ(MdEvalOptionCond(f_, 2001, ctx), 0u);
  EXPECT_EQ(MdEvalOptionCond2(f_, 2001, ctx), 0u);
  EXPECT_EQ(MdEvalKeywordOptionCond(kCopies, 2001, ctx), 1);
  EXPECT_EQ(MdEvalKeywordOptionCond(kCopies, 2002, ctx), 1);
  EXPECT_EQ(MdEvalKeywordOptionCond(kCopies, 0, ctx), 1);
  // A keyword without a record, and no keyword.
  EXPECT_EQ(MdEvalOptionCond(MdFindKeyword(kScale, ctx), 0, ctx), 0u);
  EXPECT_EQ(MdEvalKeywordOptionCond(kScale, 0, ctx), -1);
  EXPECT_EQ(MdEvalKeywordOptionCond(kServerUse, 0, ctx), -1);
  EXPECT_EQ(MdEvalOptionCond(nullptr, 0, ctx), 0u);
  EXPECT_EQ(MdEvalRecordCondOrTrue(nullptr, 0, ctx), 1u);
  EXPECT_EQ(Top(), 0);
}

TEST_F(ModelConditionTest, RecordsBySymbol) {
  Set(kServerUse, 1);
  EXPECT_EQ(MdEvalCondNode(f_->symbol, 0, ctx), 1);
  EXPECT_EQ(MdEvalCondNode2(f_->symbol, 0, ctx), 0);
  EXPECT_EQ(MdEvalCondNode(9999, 0, ctx), -1);
  EXPECT_EQ(MdEvalCondNode2(9999, 0, ctx), -1);
}

TEST_F(ModelConditionTest, AlertMessages) {
  Set(kCopies, 2001);
  EXPECT_EQ(MdKeywordConditionalValue(f_, ctx), 0);  // the entry without condition never holds
  Set(kCopies, 2003);
  EXPECT_EQ(MdKeywordConditionalValue(f_, ctx), 31);
  EXPECT_EQ(MdKeywordConditionalValue(MdFindKeyword(kScale, ctx), ctx), 0);
  EXPECT_EQ(MdFirstTrueValue(nullptr, ctx), 0);
}

}  // namespace
}  // namespace vorntest
