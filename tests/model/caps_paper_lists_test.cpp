// The paper lists (device codes, sizes, names) byte for byte as the caller's
// buffers receive them, kept or made afresh, and a paper that a rule hides
// leaving all three lists while the rule holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/caps.h"
#include "model_context_fixture.h"
#include "settings/context_memo.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kPapers = 8;

struct Paper {
  WORD code;
  LONG width, length;  // tenths of a millimetre
  const char *name;
};

// The shipped model's papers in list order; the user-size slots are empty.
const Paper kShipped[] = {
    {8, 2970, 4200, "A3"},        {9, 2100, 2970, "A4"},           {11, 1480, 2100, "A5"},
    {70, 1050, 1480, "A6"},       {12, 2570, 3640, "B4 (JIS)"},    {13, 1820, 2570, "B5 (JIS)"},
    {88, 1280, 1820, "B6 (JIS)"}, {1, 2159, 2794, "Letter"},       {5, 2159, 3556, "Legal"},
    {6, 1397, 2159, "Statement"}, {3, 2794, 4318, "Tabloid"},      {512, 3048, 4572, "A3 Wide"},
    {7, 1841, 2667, "Executive"}, {514, 2100, 3300, "F"},          {513, 2032, 3302, "Foolscap"},
    {14, 2159, 3302, "Folio"},    {93, 1950, 2700, "16K"},         {517, 2700, 3900, "8K"},
    {256, 2100, 2970, "Custom Size"},
    {384, 0, 0, ""}, {385, 0, 0, ""}, {386, 0, 0, ""}, {387, 0, 0, ""}, {388, 0, 0, ""},
    {389, 0, 0, ""}, {390, 0, 0, ""}, {391, 0, 0, ""}, {392, 0, 0, ""}, {393, 0, 0, ""},
};

// The three lists as the buffers hold them, one spare entry past the count
// each (filled beforehand, it must come back untouched).
struct Buffers {
  LONG count = 0;
  std::vector<WORD> codes;
  std::vector<LONG> sizes;
  std::vector<char16_t> names;
  bool operator==(const Buffers &) const = default;
};

constexpr WORD kSpareCode = 0xABCD;
constexpr LONG kSpareSize = -7;
constexpr char16_t kSpareChar = u'#';

Buffers Take(DriverContext *context, DWORD width) {
  Buffers b;
  b.count = CapsOptionValues(context, nullptr, kPapers);
  EXPECT_GT(b.count, 0);
  if (b.count <= 0) return b;
  const size_t n = size_t(b.count);
  b.codes.assign(n + 1, kSpareCode);
  b.sizes.assign(2 * (n + 1), kSpareSize);
  b.names.assign(width * (n + 1), kSpareChar);
  EXPECT_EQ(CapsOptionValues(context, b.codes.data(), kPapers), b.count);
  EXPECT_EQ(CapsOptionSizes(context, b.sizes.data(), kPapers), b.count);
  EXPECT_EQ(CapsOptionNames(context, b.names.data(), width, kPapers), b.count);
  return b;
}

// What the buffers must hold for these papers: each name cut to the width
// and terminated, the rest of its entry zero.
Buffers Expected(const std::vector<Paper> &papers, DWORD width) {
  Buffers b;
  b.count = LONG(papers.size());
  for (const Paper &p : papers) {
    b.codes.push_back(p.code);
    b.sizes.push_back(p.width);
    b.sizes.push_back(p.length);
    std::vector<char16_t> entry(width, 0);
    for (DWORD i = 0; p.name[i] && i + 1 < width; ++i) entry[i] = char16_t(p.name[i]);
    b.names.insert(b.names.end(), entry.begin(), entry.end());
  }
  b.codes.push_back(kSpareCode);
  b.sizes.insert(b.sizes.end(), {kSpareSize, kSpareSize});
  b.names.insert(b.names.end(), width, kSpareChar);
  return b;
}

std::vector<Paper> Without(WORD code) {
  std::vector<Paper> papers;
  for (const Paper &p : kShipped)
    if (p.code != code) papers.push_back(p);
  return papers;
}

class CapsPaperLists : public vorntest::ModelContextTest {
 protected:
  // The lists with nothing kept, then again from what the first call kept:
  // both must be the expected bytes.
  void ExpectLists(const std::vector<Paper> &papers, const char *what) {
    for (DWORD width : {1u, 4u, 10u, 64u, 80u}) {
      SCOPED_TRACE(testing::Message() << what << ", width " << width);
      ContextMemoFree(context->work);
      const Buffers expected = Expected(papers, width);
      EXPECT_EQ(Take(context, width), expected);
      EXPECT_EQ(Take(context, width), expected);
    }
  }
};

TEST_F(CapsPaperLists, EveryByteOfTheThreeLists) {
  ExpectLists(std::vector<Paper>(std::begin(kShipped), std::end(kShipped)), "shipped");
}

class CapsPaperRule : public CapsPaperLists {
 protected:
  CapsPaperRule() { variant = "paper_option_rule"; }
};

TEST_F(CapsPaperRule, AHiddenPaperLeavesEveryListWhileItsRuleHolds) {
  ExpectLists(Without(70), "sorting off");
  // Kept lists see the setting change without being dropped.
  const Buffers hidden = Take(context, 64);
  ItemSetValue(context, dmi::FuncSelectSort, 1);
  EXPECT_EQ(Take(context, 64), Expected(std::vector<Paper>(std::begin(kShipped), std::end(kShipped)), 64));
  ItemSetValue(context, dmi::FuncSelectSort, 0);
  EXPECT_EQ(Take(context, 64), hidden);
  ItemSetValue(context, dmi::FuncSelectSort, 1);
  ExpectLists(std::vector<Paper>(std::begin(kShipped), std::end(kShipped)), "sorting on");
}

}  // namespace
