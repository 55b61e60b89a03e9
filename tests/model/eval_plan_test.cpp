// The option-list refresh from the context's evaluation plan: for every
// keyword and option it answers exactly as the evaluator asked one
// condition at a time, on generated models after rounds of setting
// changes, on the shipped model, for hand-made cells of every kind, and
// after the context's image or rows have been replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "../../bench/scale_model.h"
#include "expression_cells.h"
#include "shipped_model_fixture.h"
#include "model/eval_plan.h"
#include "model/md_compile.h"
#include "model/model_queries.h"
#include "settings/checked_writes.h"
#include "settings/context_memo.h"

namespace vorntest {
namespace {

constexpr LONG kRoom = 512;

const void *OptionsOf(const MdImKeyword *k) {
  const WORD form = MdTypeForm(k->type);
  return (form & 0xFF) == MD_TYPE_PICKONE || form == MD_TYPE_PICKMANY ? MdPtr<const void>(k->options) : nullptr;
}

struct Tally {
  int keywords = 0, answers = 0, holding = 0;
};

// Every keyword of the image: the refresh and the evaluator agree on each
// place. Counts what was compared and how many conditions held.
void ExpectRefreshAsEvaluator(DriverContext *context, Tally *tally, const char *step) {
  std::vector<DWORD> c1(kRoom), c2(kRoom);
  for (auto *k = MdPtr<const MdImKeyword>(context->image->keywords); k; k = MdPtr<const MdImKeyword>(k->next)) {
    ++tally->keywords;
    const void *options = OptionsOf(k);
    const LONG places = MdRefreshKeywordConds(k, context, c1.data(), c2.data(), kRoom);
    ASSERT_EQ(places, 1 + MdListCount(options)) << step << " keyword " << k->symbol;
    EXPECT_EQ(c1[0], MdEvalOptionCond(k, 0, context)) << step << " keyword " << k->symbol;
    EXPECT_EQ(c2[0], MdEvalOptionCond2(k, 0, context)) << step << " keyword " << k->symbol;
    LONG i = 1;
    for (const void *o = options; o; o = MdNextOption(o), ++i) {
      const WORD id = MdOptionId(o);
      EXPECT_EQ(c1[i], MdEvalOptionCond(k, id, context)) << step << " keyword " << k->symbol << " option " << id;
      EXPECT_EQ(c2[i], MdEvalOptionCond2(k, id, context)) << step << " keyword " << k->symbol << " option " << id;
    }
    for (LONG j = 0; j < places; ++j) tally->holding += (c1[j] != 0) + (c2[j] != 0);
    tally->answers += 2 * places;
  }
  EXPECT_EQ(context->work->evalTop, 0) << step;
}

// --- Generated models -------------------------------------------------------

struct GeneratedCase {
  int keywords, constraints;
  uint32_t seed;
};

class PlanOnGeneratedModels : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(PlanOnGeneratedModels, AnswersAsTheEvaluatorAfterEachRoundOfChanges) {
  const GeneratedCase g = GetParam();
  scale::Model m;
  scale::Generate(m, g.keywords, g.constraints, g.seed);
  scale::Context ctx(m, scale::Compile(m, scale::DataFile(m)));
  ASSERT_NE(ctx.image, nullptr);
  DriverContext *c = &ctx.context;
  std::mt19937 rng(g.seed);
  // Rounds of changes: none, a few keywords, many, every keyword to its
  // last option, values no option has, and a constrained pair set on purpose.
  enum Round { kNone, kFew, kMany, kAllLast, kNoOption, kConflict };
  Tally tally;
  for (Round round : {kNone, kFew, kMany, kAllLast, kNoOption, kConflict, kMany}) {
    ctx.Reset(m);
    const int n = int(m.keywords.size());
    if (round == kFew || round == kMany) {
      for (int i = 0; i < (round == kFew ? 3 : n / 2); ++i) {
        int k = int(rng() % uint32_t(n));
        ItemSetValue(c, m.keywords[size_t(k)].itemId, m.OptionId(k, int(rng() % uint32_t(m.keywords[size_t(k)].options))));
      }
    } else if (round == kAllLast) {
      for (int k = 0; k < n; ++k) ItemSetValue(c, m.keywords[size_t(k)].itemId, m.OptionId(k, m.keywords[size_t(k)].options - 1));
    } else if (round == kNoOption) {
      for (int k = 0; k < n; k += 2) ItemSetValue(c, m.keywords[size_t(k)].itemId, k % 4 ? 0xFFFF : 0);
    } else if (round == kConflict) {
      for (const scale::Constraint &x : m.constraints) {
        if (rng() % 3) continue;
        ItemSetValue(c, m.keywords[size_t(x.b)].itemId, m.OptionId(x.b, x.bo));
      }
    }
    ExpectRefreshAsEvaluator(c, &tally, "round");
  }
  EXPECT_GT(tally.holding, 0);
  EXPECT_GT(tally.answers, tally.holding);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlanOnGeneratedModels,
                         ::testing::Values(GeneratedCase{12, 30, 1}, GeneratedCase{60, 300, 7},
                                           GeneratedCase{150, 900, 11}));

// The plan is made again when the context is given another image, or other
// rows whose items lie elsewhere in the settings.
TEST(PlanRebuild, FollowsTheContextsImageAndRows) {
  scale::Model a, b;
  scale::Generate(a, 40, 200, 3);
  scale::Generate(b, 40, 200, 4);  // the same keywords and items, other constraints
  scale::Context ctx(a, scale::Compile(a, scale::DataFile(a)));
  ModelImage *other = scale::Compile(b, scale::DataFile(b));
  ASSERT_NE(ctx.image, nullptr);
  ASSERT_NE(other, nullptr);
  DriverContext *c = &ctx.context;
  std::mt19937 rng(5);
  for (size_t k = 0; k < a.keywords.size(); ++k)
    ItemSetValue(c, a.keywords[k].itemId, a.OptionId(int(k), int(rng() % uint32_t(a.keywords[k].options))));
  Tally tally;
  ExpectRefreshAsEvaluator(c, &tally, "first image");
  const MdEvalPlan *first = MdEvalPlanOf(c);
  EXPECT_EQ(MdEvalPlanOf(c), first);  // kept while nothing changed

  c->image = other;
  ExpectRefreshAsEvaluator(c, &tally, "second image");

  // Rows in reverse order of offsets: every item now reads another's bytes.
  std::vector<ItemRuntimeDescriptor> moved(ctx.rows);
  for (size_t i = 0; i < moved.size(); ++i) moved[i].offset = ctx.rows[moved.size() - 1 - i].offset;
  ItemRuntimeDescriptor *kept = ctx.table.rows;
  ctx.table.rows = moved.data();
  ExpectRefreshAsEvaluator(c, &tally, "moved rows");
  // Fewer rows: the last keywords' items are gone.
  ctx.table.count = int16_t(ctx.table.count - 5);
  ExpectRefreshAsEvaluator(c, &tally, "fewer rows");
  ctx.table.count = int16_t(ctx.table.count + 5);
  ctx.table.rows = kept;
  c->image = ctx.image;
  ExpectRefreshAsEvaluator(c, &tally, "first again");
  EXPECT_GT(tally.holding, 0);
  MdImageFree(other);
}

// --- The shipped model ------------------------------------------------------

class PlanOnShippedModel : public ShippedModelTest {};

// The items the model's conditions read.
std::set<WORD> ItemsRead(const ModelImage *image) {
  std::set<WORD> ids;
  auto scan = [&](uint64_t ref) {
    const auto *cells = MdPtr<const uint16_t>(ref);
    for (int i = 0; cells && i < 4096; i += 2) {
      if (cells[i] == 3 && cells[i + 1] == 10) break;
      if (cells[i] == 1) ids.insert(cells[i + 1]);
    }
  };
  for (auto *x = MdPtr<const MdImExclusive>(image->exclusives); x; x = MdPtr<const MdImExclusive>(x->next)) {
    scan(x->judge1);
    scan(x->judge2);
    for (auto *e = MdPtr<const MdImItemEntry>(x->items); e; e = MdPtr<const MdImItemEntry>(e->next)) {
      scan(e->judges[0]);
      scan(e->judges[1]);
    }
  }
  return ids;
}

TEST_F(PlanOnShippedModel, AnswersAsTheEvaluatorAfterEachRoundOfChanges) {
  std::set<WORD> read = ItemsRead(ctx->image);
  ASSERT_GT(read.size(), 10u);
  std::mt19937 rng(17);
  Tally tally;
  // Round 0 leaves every item 0; later rounds give the items the
  // conditions read small values (their options and flags), text items a
  // text, and one round the landscape orientation the value maps depend on.
  for (int round = 0; round < 8; ++round) {
    for (WORD id : read) {
      ItemRuntimeDescriptor *d = ItemFindDescriptor(ctx, id);
      if (!d || round == 0 || rng() % 2) continue;
      const uint32_t type = ItemType(*d);
      if (ItemTypeIsAnsi(type) || ItemTypeIsWide(type)) {
        ItemSetString(ctx, d, rng() % 2 ? u"abc" : u"");
      } else if (type <= kItemTypeU32 || ItemTypeIsBit(type)) {
        Set(id, rng() % 4 == 0 ? rng() % 3000 : rng() % 4);
      }
    }
    if (round == 5) Set(kItemOrientation, 2);
    ExpectRefreshAsEvaluator(ctx, &tally, "round");
  }
  EXPECT_GT(tally.keywords, 100);
  EXPECT_GT(tally.holding, 0);
}

// The plan is built a keyword at a time, in whatever order callers ask,
// and what it answers does not depend on that order: after each round of
// changes the plan is dropped and the keywords are asked again in the
// case's order and manner. An item check (a caller that takes the plan's
// answers only once its keyword is built) gives the same verdicts before
// and after, and single asks and option lists agree with the evaluator.
TEST_F(PlanOnShippedModel, KeywordsBuiltOnDemandInAnyOrderAnswerAsTheEvaluator) {
  std::vector<const MdImKeyword *> keywords;
  for (auto *k = MdPtr<const MdImKeyword>(ctx->image->keywords); k; k = MdPtr<const MdImKeyword>(k->next))
    keywords.push_back(k);
  // Verdicts of the item check for every option of every list keyword (the
  // N-up type's check writes settings, so it is left out).
  auto checks = [&] {
    std::vector<int> out;
    for (const MdImKeyword *k : keywords) {
      ItemRuntimeDescriptor *d = ItemFindDescriptor(ctx, k->itemId);
      if (!d || k->itemId == kItemNUPType || !OptionsOf(k)) continue;
      for (const void *o = OptionsOf(k); o; o = MdNextOption(o))
        out.push_back(ItemCheckValue(d, k->itemId, MdOptionId(o), ctx));
    }
    return out;
  };
  enum Ask { kRefresh, kSingle, kLists };
  struct Case {
    const char *what;
    bool reverse;
    Ask ask;
  };
  const Case cases[] = {{"refresh in list order", false, kRefresh},
                        {"refresh in reverse", true, kRefresh},
                        {"single asks first", false, kSingle},
                        {"option lists first, in reverse", true, kLists}};
  std::set<WORD> read = ItemsRead(ctx->image);
  std::mt19937 rng(23);
  for (const Case &c : cases) {
    for (WORD id : read) {
      ItemRuntimeDescriptor *d = ItemFindDescriptor(ctx, id);
      if (d && ItemType(*d) <= kItemTypeU32 && rng() % 2) Set(id, rng() % 4);
    }
    ContextMemo *memo = ContextMemoOf(ctx);
    ASSERT_NE(memo, nullptr);
    MdEvalPlanFree(memo->evalPlan);
    memo->evalPlan = nullptr;
    const std::vector<int> before = checks();  // nothing built: the evaluator's verdicts
    EXPECT_EQ(memo->evalPlan, nullptr) << c.what;
    std::vector<const MdImKeyword *> order = keywords;
    if (c.reverse) std::reverse(order.begin(), order.end());
    for (const MdImKeyword *k : order) {
      if (c.ask == kSingle) {
        // Nothing is built for a single ask: the evaluator answers.
        DWORD c1 = 7, c2 = 7;
        MdOptionConds(k, 0, ctx, &c1, &c2);
        EXPECT_EQ(c1, MdEvalOptionCond(k, 0, ctx)) << c.what << " keyword " << k->symbol;
        EXPECT_EQ(c2, MdEvalOptionCond2(k, 0, ctx)) << c.what << " keyword " << k->symbol;
      } else if (c.ask == kLists && OptionsOf(k)) {
        DWORD hidden[kMdListedOptions];
        const LONG n = MdOptionsHidden(k, ctx, hidden, kMdListedOptions);
        ASSERT_EQ(n, MdListCount(OptionsOf(k))) << c.what << " keyword " << k->symbol;
        LONG i = 0;
        for (const void *o = OptionsOf(k); o; o = MdNextOption(o), ++i)
          EXPECT_EQ(hidden[i], MdEvalOptionCond(k, MdOptionId(o), ctx)) << c.what << " keyword " << k->symbol;
      }
    }
    Tally tally;
    ExpectRefreshAsEvaluator(ctx, &tally, c.what);  // builds what is left
    // Every keyword is built now: single asks and item checks take the plan.
    for (const MdImKeyword *k : keywords) {
      for (const void *o = OptionsOf(k); o; o = MdNextOption(o)) {
        DWORD c1 = 7, c2 = 7;
        MdOptionConds(k, MdOptionId(o), ctx, &c1, &c2);
        EXPECT_EQ(c1, MdEvalOptionCond(k, MdOptionId(o), ctx)) << c.what << " keyword " << k->symbol;
        EXPECT_EQ(c2, MdEvalOptionCond2(k, MdOptionId(o), ctx)) << c.what << " keyword " << k->symbol;
      }
    }
    EXPECT_EQ(checks(), before) << c.what;
    EXPECT_GT(tally.holding, 0) << c.what;
  }
}

// --- Hand-made cells --------------------------------------------------------

constexpr WORD kCopies = 12, kScale = 11, kOrientation = 7, kFormName = 20;

// One keyword whose record holds the expression under test as the
// keyword's condition 1, and as condition 2 of its second option; an image
// made by hand around it. An image does not change once loaded, so each
// expression is put in a new one: two image headers are taken in turn.
class PlanOnHandMadeCells : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    ASSERT_EQ(MdEvalStackInit(ctx), 0);
    for (auto &h : headers_) {
      h.assign(sizeof(ModelImage), 0);
      reinterpret_cast<ModelImage *>(h.data())->keywords = Ref(&keyword_);
    }
    options_[0] = {Ref(&options_[1]), 5, 0};
    options_[1] = {Ref(&options_[2]), 6, 0};
    options_[2] = {0, 7, 0};
    entry_ = {};
    entry_.optionId = 6;
    record_ = {};
    record_.items = Ref(&entry_);
    keyword_ = {};
    keyword_.exclusive = Ref(&record_);
    keyword_.options = Ref(&options_[0]);
    keyword_.type = MD_TYPE_PICKONE;
    keyword_.itemId = kCopies;
    NextImage();
  }
  void NextImage() { ctx->image = reinterpret_cast<ModelImage *>(headers_[++turn_ % 2].data()); }
  void TearDown() override {
    ctx->image = nullptr;
    ConstraintTest::TearDown();
  }
  static uint64_t Ref(const void *p) { return reinterpret_cast<uintptr_t>(p); }

  // The refresh's answers for the cells beside the evaluator's.
  void Expect(const std::vector<C> &cells, const char *what) {
    record_.judge1 = Ref(cells.data());
    entry_.judges[1] = Ref(cells.data());
    NextImage();
    DWORD c1[4] = {}, c2[4] = {};
    ASSERT_EQ(MdRefreshKeywordConds(&keyword_, ctx, c1, c2, 4), 4) << what;
    EXPECT_EQ(c1[0], MdEvalOptionCond(&keyword_, 0, ctx)) << what;
    EXPECT_EQ(c2[2], MdEvalOptionCond2(&keyword_, 6, ctx)) << what;
    EXPECT_EQ(c1[1] | c1[2] | c1[3] | c2[0] | c2[1] | c2[3], 0u) << what;
    EXPECT_EQ(ctx->work->evalTop, SHORT(top_)) << what;
    record_.judge1 = entry_.judges[1] = 0;
  }

  std::vector<uint8_t> headers_[2];
  int turn_ = 0;
  MdImOption options_[3];
  MdImItemEntry entry_;
  MdImExclusive record_;
  MdImKeyword keyword_;
  int top_ = 0;
};

// The first stored item of the table that the predicate accepts.
template <class P>
WORD FirstItem(DriverContext *context, P accept) {
  for (int i = 0; i < context->items->count; ++i) {
    const ItemRuntimeDescriptor &d = context->items->rows[i];
    const WORD id = ItemId(d);
    if ((id < kItemFirstComputed || id > kItemLastComputed) && (id < 1301 || id > 1492) && accept(d))
      return id;
  }
  return 0;
}

TEST_F(PlanOnHandMadeCells, EveryKindOfCellAnswersAsTheEvaluator) {
  const WORD signedByte = FirstItem(ctx, [](const ItemRuntimeDescriptor &d) { return ItemType(d) == kItemTypeI8 && ItemArea(d) != 0; });
  const WORD signedWord = FirstItem(ctx, [](const ItemRuntimeDescriptor &d) { return ItemType(d) == kItemTypeI16 && ItemArea(d) != 0; });
  const WORD bit = FirstItem(ctx, [](const ItemRuntimeDescriptor &d) {
    return ItemTypeIsBit(ItemType(d)) && ItemTypeBitIndex(ItemType(d)) > 8 && ItemArea(d) != 0;
  });
  // A number kept in no area of the settings.
  const WORD nowhere = FirstItem(ctx, [](const ItemRuntimeDescriptor &d) {
    return ItemArea(d) == 0 && ItemType(d) >= kItemTypeI8 && ItemType(d) <= kItemTypeU32 && !d.extension->valueMap;
  });
  const WORD mapped = kItemNUPType;  // a value map with a second run for landscape
  ASSERT_NE(ItemFindDescriptor(ctx, mapped)->extension->valueMap, nullptr);
  ASSERT_NE(signedByte, 0);
  ASSERT_NE(signedWord, 0);
  ASSERT_NE(bit, 0);
  struct Case {
    const char *what;
    std::vector<C> cells;
  };
  std::vector<C> deep;  // 120 constants and the "&&" of them
  for (int i = 0; i < 120; ++i) deep.push_back(K(1));
  for (int i = 0; i < 119; ++i) deep.push_back(Op(3));
  deep.push_back(End());
  const Case cases[] = {
      {"item == constant", {Item(kCopies), K(3), Op(1), End()}},
      {"an item and nothing else", {Item(kCopies), End()}},
      {"the same item twice", {Item(kCopies), Item(kCopies), Op(1), Item(kCopies), K(3), Op(1), Op(3), End()}},
      {"item 0 before any read", {Item(0), K(0), Op(1), End()}},
      {"every operator", {Item(kCopies), K(2), Op(6), Item(kScale), K(9), Op(7), Op(3), Item(kCopies), K(3), Op(8), Op(4),
                          Item(kScale), K(9), Op(9), Op(2), Op(5), End()}},
      {"|| of terms", {Item(kScale), K(1), Op(1), Item(kCopies), K(3), Op(1), Op(4), Item(kOrientation), K(2), Op(1), Op(4), End()}},
      {"skipped kinds and operators", {K(4), {7, 1}, Item(kCopies), Op(11), Op(0), {0, 0}, Op(2), End()}},
      {"no value left for an operator", {Op(1), K(1), End()}},
      {"one value for a binary operator", {K(1), Op(3), End()}},
      {"an item without row", {K(1), Item(1600), Op(4), End()}},
      {"an empty expression", {End()}},
      {"a computed item", {Item(839), K(1), Op(1), End()}},
      {"a text item's length", {Item(kFormName), K(3), Op(1), End()}},
      {"signed items", {Item(signedByte), K(0), Op(7), Item(signedWord), K(65535), Op(6), Op(4), End()}},
      {"a bit", {Item(bit), K(1), Op(1), End()}},
      {"a number kept nowhere", {Item(nowhere), K(0), Op(1), End()}},
      {"a value-mapped item", {Item(mapped), K(1), Op(1), Item(mapped), Op(5), Op(4), End()}},
      {"the judge-hook item", {Item(1461), End()}},
      {"a deep expression", deep},
  };
  struct Settings {
    DWORD copies, scale, orientation;
    const char16_t *form;
  };
  const Settings settings[] = {{0, 0, 1, u""}, {3, 9, 2, u"abc"}, {4, 1, 1, u"x"}, {0xFFFFFFFF, 10, 2, u"abcdef"}};
  for (int top : {0, 60, 200, 255}) {
    for (const Settings &s : settings) {
      Set(kCopies, s.copies);
      Set(kScale, s.scale);
      Set(kOrientation, s.orientation);
      Set(signedByte, s.copies);
      Set(signedWord, s.copies);
      Set(bit, s.scale & 1);
      Set(mapped, s.scale);
      ItemSetString(ctx, ItemFindDescriptor(ctx, kFormName), s.form);
      // An outer evaluation's values below: the refresh starts where the
      // stack stands and has only the room above.
      ctx->work->evalTop = SHORT(top);
      top_ = top;
      for (const Case &c : cases) Expect(c.cells, c.what);
      ctx->work->evalTop = 0;
      top_ = 0;
    }
  }
  // Base words that put each area past the buffer's end (they come in
  // devmodes from outside): every stored item reads 0.
  for (uint32_t area = 1; area <= 3; ++area) {
    ctx->settings[AreaBaseWordOffset(area)] = 0xF0;
    ctx->settings[AreaBaseWordOffset(area) + 1] = 0xFF;
  }
  for (const Case &c : cases) Expect(c.cells, c.what);
}

TEST_F(PlanOnHandMadeCells, ShortRoomWritesNothingAndSaysWhatIsNeeded) {
  const std::vector<C> cells = {Item(kCopies), K(0), Op(1), End()};
  record_.judge1 = Ref(cells.data());
  NextImage();
  DWORD c1[4] = {7, 7, 7, 7}, c2[4] = {7, 7, 7, 7};
  EXPECT_EQ(MdRefreshKeywordConds(&keyword_, ctx, c1, c2, 3), 4);
  EXPECT_EQ(c1[0], 7u);
  EXPECT_EQ(MdRefreshKeywordConds(&keyword_, ctx, nullptr, nullptr, 4), 4);
  EXPECT_EQ(MdRefreshKeywordConds(nullptr, ctx, c1, c2, 4), 0);
  EXPECT_EQ(MdRefreshKeywordConds(&keyword_, ctx, c1, c2, 4), 4);
  EXPECT_EQ(c1[0], 1u);
  // A keyword the plan was not made from (not in the image's list) is
  // answered by the evaluator.
  MdImKeyword stranger = keyword_;
  EXPECT_EQ(MdRefreshKeywordConds(&stranger, ctx, c1, c2, 4), 4);
  EXPECT_EQ(c1[0], 1u);
  // Without the evaluator's stack every condition is 0, as the evaluator says.
  MdEvalStackFree(ctx);
  EXPECT_EQ(MdRefreshKeywordConds(&keyword_, ctx, c1, c2, 4), 4);
  EXPECT_EQ(c1[0], 0u);
  EXPECT_EQ(MdEvalStackInit(ctx), 0);
  record_.judge1 = 0;
}

}  // namespace
}  // namespace vorntest
