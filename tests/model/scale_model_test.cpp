// The generated models of the speed measurements: the driver data file must
// constrain exactly as the PPD written from the same structure says, and
// repair a conflict by resetting the other keyword.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "../../bench/scale_model.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"

namespace {

using Pair = std::tuple<std::string, std::string, std::string, std::string>;

// The PPD's constraints, read from its text as a PPD reader would.
std::set<Pair> PpdConstraints(const std::string &ppd) {
  std::set<Pair> out;
  std::istringstream in(ppd);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("*UIConstraints:", 0) != 0) continue;
    std::istringstream words(line.substr(15));
    std::string k1, o1, k2, o2;
    words >> k1 >> o1 >> k2 >> o2;
    if (k1.size() > 1 && k1[0] == '*' && k2.size() > 1 && k2[0] == '*') out.insert({k1.substr(1), o1, k2.substr(1), o2});
  }
  return out;
}

struct Case {
  int keywords;
  int constraints;
  uint32_t seed;
};

class ScaleModelTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScaleModelTest, DataFileConstrainsAndRepairsAsThePpdSays) {
  const Case c = GetParam();
  scale::Model m;
  scale::Generate(m, c.keywords, c.constraints, c.seed);
  std::set<Pair> said = PpdConstraints(scale::Ppd(m));
  ASSERT_EQ(said.size(), 2 * size_t(c.constraints));
  scale::Context ctx(m, scale::Compile(m, scale::DataFile(m)));
  ASSERT_NE(ctx.image, nullptr);

  // Every constrained pair of the PPD and as many random pairs.
  std::vector<std::tuple<int, int, int, int>> samples;
  for (const scale::Constraint &k : m.constraints) {
    samples.push_back({k.a, k.ao, k.b, k.bo});
    samples.push_back({k.b, k.bo, k.a, k.ao});
  }
  std::mt19937 rng(c.seed + 1);
  for (int i = 0; i < 2 * c.constraints; ++i) {
    int a = int(rng() % uint32_t(c.keywords)), b = int(rng() % uint32_t(c.keywords));
    if (a == b) continue;
    samples.push_back({a, int(rng() % uint32_t(m.keywords[size_t(a)].options)), b,
                       int(rng() % uint32_t(m.keywords[size_t(b)].options))});
  }
  int constrained = 0;
  for (auto [a, ao, b, bo] : samples) {
    const scale::Keyword &ka = m.keywords[size_t(a)];
    const scale::Keyword &kb = m.keywords[size_t(b)];
    bool expected = said.count({ka.name, m.OptionName(a, ao), kb.name, m.OptionName(b, bo)}) != 0;
    ctx.Reset(m);
    ItemSetValue(&ctx.context, kb.itemId, m.OptionId(b, bo));
    const MdImKeyword *keyword = MdFindKeyword(ka.itemId, &ctx.context);
    ASSERT_NE(keyword, nullptr) << ka.name;
    EXPECT_EQ(MdEvalOptionCond2(keyword, m.OptionId(a, ao), &ctx.context) != 0, expected)
        << ka.name << " " << ao << " beside " << kb.name << " " << bo;
    if (!expected) continue;
    ++constrained;
    // Choosing the option anyway: the keyword's rules put the other keyword
    // back to its first option, and nothing conflicts any more.
    ItemSetValue(&ctx.context, ka.itemId, m.OptionId(a, ao));
    EXPECT_EQ(MdRunRules(keyword, &ctx.context), 0);
    EXPECT_EQ(ItemGetValue(&ctx.context, kb.itemId), m.OptionId(b, 0)) << kb.name;
    EXPECT_EQ(ItemGetValue(&ctx.context, ka.itemId), m.OptionId(a, ao)) << ka.name;
    EXPECT_EQ(MdEvalOptionCond2(keyword, m.OptionId(a, ao), &ctx.context), 0u);
  }
  EXPECT_GE(constrained, 2 * c.constraints);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaleModelTest,
                         ::testing::Values(Case{12, 30, 3}, Case{200, 1000, 1}));

TEST(ScaleModelLimits, TheLargestSizeKeepsItsNumbersWithin16Bits) {
  const scale::Size &largest = scale::kSizes[2];
  scale::Model m;
  scale::Generate(m, largest.keywords, largest.constraints, 1);
  EXPECT_LE(uint32_t(m.keywords.back().firstOption) + uint32_t(m.keywords.back().options), 65536u);
  EXPECT_FALSE(scale::DataFile(m).empty());
}

// The compiled image of a generated model, unrelocated, is pinned byte for
// byte: a faster compile must write exactly the image it wrote before.
struct PinnedImage {
  Case size;
  uint32_t length;
  uint64_t digest;  // FNV-1a over the image's bytes
};

class ScaleModelImageTest : public ::testing::TestWithParam<PinnedImage> {};

TEST_P(ScaleModelImageTest, CompilesToThePinnedBytes) {
  const PinnedImage &p = GetParam();
  scale::Model m;
  scale::Generate(m, p.size.keywords, p.size.constraints, p.size.seed);
  const std::string data = scale::DataFile(m);
  scale::Current() = &m;
  MdCompileState *state = MdCompileBuffer(data.data(), uint32_t(data.size()), &scale::kLookups);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->dropped, 0u);
  ModelImage *image = MdImageBuild(state);
  MdCompileStateFree(state);
  scale::Current() = nullptr;
  ASSERT_NE(image, nullptr);
  const auto *bytes = reinterpret_cast<const uint8_t *>(image);
  uint64_t digest = 0xCBF29CE484222325ull;
  for (uint32_t i = 0; i < image->length; ++i) digest = (digest ^ bytes[i]) * 0x100000001B3ull;
  EXPECT_EQ(image->length, p.length);
  EXPECT_EQ(digest, p.digest) << std::hex << digest;
  MdImageFree(image);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaleModelImageTest,
                         ::testing::Values(PinnedImage{{12, 30, 3}, 26368, 16169497119848912773ull},
                                           PinnedImage{{200, 1000, 1}, 251640, 14953033312763657078ull},
                                           PinnedImage{{2000, 10000, 1}, 2343936, 6626176907762435999ull}));

}  // namespace
