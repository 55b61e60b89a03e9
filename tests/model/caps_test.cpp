// Capability answers on the shipped model: list conventions, widths, and
// the single answers.
#include <gtest/gtest.h>

#include <vector>

#include "machine_fixture.h"
#include "model/caps.h"
#include "model_printer.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

class Caps : public vorntest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    HANDLE printer = vorntest::OpenModelPrinter();
    ASSERT_NE(printer, nullptr);
    context = ContextCreateEx(printer, printer, nullptr, 0, 0, 0, nullptr);
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    ContextDestroy(context, CONTEXT_DISPOSE_NOW);
    MachineTest::TearDown();
  }
  DriverContext *context = nullptr;
};

TEST_F(Caps, BinCodesAndNamesStayAligned) {
  const LONG n = CapsBinCodes(context, nullptr);
  ASSERT_GT(n, 0);
  EXPECT_EQ(CapsBinNames(context, nullptr, 24), n);
  // One spare entry past the count must stay untouched.
  std::vector<WORD> codes(size_t(n) + 1, 0xABCD);
  EXPECT_EQ(CapsBinCodes(context, codes.data()), n);
  EXPECT_EQ(codes[size_t(n)], 0xABCD);
  constexpr DWORD kWidth = 6;
  std::vector<char16_t> names(kWidth * (size_t(n) + 1), u'#');
  EXPECT_EQ(CapsBinNames(context, names.data(), kWidth), n);
  for (LONG i = 0; i < n; ++i) {
    bool terminated = false;
    for (DWORD c = 0; c < kWidth; ++c) terminated = terminated || names[size_t(i) * kWidth + c] == 0;
    EXPECT_TRUE(terminated) << i;
  }
  for (DWORD c = 0; c < kWidth; ++c) EXPECT_EQ(names[kWidth * size_t(n) + c], u'#');
}

TEST_F(Caps, PaperListsAndSizes) {
  const LONG n = CapsOptionValues(context, nullptr, 8);
  ASSERT_GT(n, 0);
  EXPECT_EQ(CapsOptionNames(context, nullptr, 64, 8), n);
  EXPECT_EQ(CapsOptionSizes(context, nullptr, 8), n);
  std::vector<LONG> sizes(2 * size_t(n) + 2, -7);
  EXPECT_EQ(CapsOptionSizes(context, sizes.data(), 8), n);
  EXPECT_EQ(sizes[2 * size_t(n)], -7);
  std::vector<WORD> papers(static_cast<size_t>(n), 0);
  CapsOptionValues(context, papers.data(), 8);
  for (LONG i = 0; i < n; ++i) {
    if (papers[size_t(i)] == 9) {  // A4
      EXPECT_EQ(sizes[2 * size_t(i)], 2100);
      EXPECT_EQ(sizes[2 * size_t(i) + 1], 2970);
    }
  }
  // Names of any width stay inside their entries, free sizes included.
  std::vector<char16_t> names(4 * (size_t(n) + 1), u'#');
  EXPECT_EQ(CapsOptionNames(context, names.data(), 4, 8), n);
  for (DWORD c = 0; c < 4; ++c) EXPECT_EQ(names[4 * size_t(n) + c], u'#');
  // Only the papers carry sizes.
  EXPECT_EQ(CapsOptionSizes(context, nullptr, 46), -1);
  // The output paper lists every option: at least as many as condition 1 allows.
  EXPECT_GE(CapsOptionValues(context, nullptr, 46), CapsEnabledOptionWords(context, nullptr, 46));
  EXPECT_EQ(CapsValueOf(context, nullptr, 46), CapsEnabledOptionWords(context, nullptr, 46));
  EXPECT_EQ(CapsOptionValues(context, nullptr, 12), -1);  // copies: Numeric, no list
}

TEST_F(Caps, ResolutionsNeverFail) {
  const LONG codes = CapsListResolutions(context, nullptr, CAPS_RES_CODES);
  const LONG pairs = CapsListResolutions(context, nullptr, CAPS_RES_PAIRS);
  ASSERT_GT(codes, 0);
  ASSERT_GT(pairs, 0);
  std::vector<DWORD> entries(2 * size_t(pairs));
  EXPECT_EQ(CapsListResolutions(context, entries.data(), CAPS_RES_PAIRS), pairs);
  for (LONG i = 0; i < pairs; ++i) EXPECT_EQ(entries[2 * size_t(i)], entries[2 * size_t(i) + 1]);
  std::vector<WORD> small(static_cast<size_t>(codes), 0);
  EXPECT_EQ(CapsListResolutions16(context, small.data()), codes);
}

TEST_F(Caps, SingleAnswers) {
  WORD length = 0, width = 0;
  EXPECT_EQ(CapsExtent(context, &length, &width, CAPS_EXTENT_SMALLEST), (1480u << 16) | 900u);
  EXPECT_EQ(width, 900);
  EXPECT_EQ(length, 1480);
  LONG w = 0, l = 0;
  EXPECT_EQ(CapsGetExtent32(context, &w, &l, 0), 1);
  EXPECT_EQ(w, 900);
  EXPECT_EQ(l, 1480);
  EXPECT_EQ(CapsGetExtent32(context, &w, &l, 1), 1);
  EXPECT_GT(w, 900);
  EXPECT_GT(l, w);
  EXPECT_EQ(CapsMaxCopies(context), 999);
  WORD minimums[2] = {}, maximums[2] = {};
  EXPECT_EQ(CapsScaleRange(context, minimums, maximums), 1);
  EXPECT_EQ(minimums[0], 25);
  EXPECT_EQ(maximums[0], 400);
  EXPECT_EQ(CapsScaleRange(context, nullptr, nullptr), 0);
  EXPECT_EQ(CapsMarginRange(context, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CapsLandscapeAngle(context), 90);
  ItemSetValue(context, 10014, 0);
  EXPECT_EQ(CapsHasDuplexUnit(context), 0);
  ItemSetValue(context, 10014, 2);
  EXPECT_EQ(CapsHasDuplexUnit(context), 1);
  EXPECT_EQ(CapsIsAvailable(context, 0, 8), 1);
  EXPECT_EQ(CapsIsAvailable(context, 0, 21), 0);  // dmLogPixels: no keyword
}

}  // namespace
