// Capability answers on the shipped model and on small variants of its data
// file: list conventions, widths, module answers and the single answers.
#include <gtest/gtest.h>

#include <vector>

#include "data/model_constants.h"
#include "model/caps.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "model_context_fixture.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

// Tests can make the first module claim that every option is available. The hook is a plain
// function pointer without access to the fixture object, so the function it replaces is kept in a
// static member.
class Caps : public vorntest::ModelContextTest {
 protected:
  // Puts a module in front of the context's first one that answers the
  // list events 30 and 33 with "every option" and leaves the rest to it.
  void AnswerEveryOption() {
    ASSERT_NE(context->work->hookModules, nullptr);
    // This may run only once in a test. A second call would save EveryOption as its own
    // predecessor, and any event it does not answer would then call itself without end.
    first = context->work->hookModules[0].event;
    context->work->hookModules[0].event = EveryOption;
  }
  void TearDown() override {
    // The module gets its own function back before the base class tears the context down, while
    // the module table can still be reached.
    if (context && context->work->hookModules && first) context->work->hookModules[0].event = first;
    ModelContextTest::TearDown();
  }
  static DWORD EveryOption(DriverContext *c, DWORD code, void *record, void *state) {
    if ((code == HOOK_EVT_LIST_RESOLUTIONS || code == HOOK_EVT_LIST_PAPERS_BINS) && record) {
      // The answer is a pointer handed back through the record, so it must outlive this call. A
      // static gives an address that stays valid.
      static int marker;
      static_cast<HookPointerEvent *>(record)->word = &marker;
      return 1;
    }
    return first ? first(c, code, record, state) : 0;
  }
  // Counts the options in the item's keyword without applying any condition, so it is the upper
  // bound the module answers are measured against. An item without a keyword or without options
  // counts 0.
  static LONG OptionCount(DriverContext *c, WORD itemId) {
    const MdImKeyword *k = MdFindKeyword(itemId, c);
    return k && k->options ? LONG(MdListCount(MdPtr<const void>(k->options))) : 0;
  }
  static inline HookEventFn first = nullptr;
};

TEST_F(Caps, BinCodesAndNamesStayAligned) {
  // With a null buffer the call only counts. The same number has to come back when the buffer is
  // filled, since callers size their memory by it.
  const LONG n = CapsBinCodes(context, nullptr);
  ASSERT_GT(n, 0);
  EXPECT_EQ(CapsBinNames(context, nullptr, 24), n);
  // One spare entry past the count must stay untouched.
  std::vector<WORD> codes(size_t(n) + 1, 0xABCD);
  EXPECT_EQ(CapsBinCodes(context, codes.data()), n);
  EXPECT_EQ(codes[size_t(n)], 0xABCD);
  constexpr DWORD kWidth = 6;
  // Name i owns elements 6*i to 6*i+5, and its terminating zero must lie among them. The entry
  // after the last name stays '#', which shows that no name runs over the end.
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
  // Each paper takes two values, width then length, so n papers fill 2*n elements. The extra pair
  // at the end is there to catch a write too far.
  std::vector<LONG> sizes(2 * size_t(n) + 2, -7);
  EXPECT_EQ(CapsOptionSizes(context, sizes.data(), 8), n);
  EXPECT_EQ(sizes[2 * size_t(n)], -7);
  std::vector<WORD> papers(static_cast<size_t>(n), 0);
  CapsOptionValues(context, papers.data(), 8);
  for (LONG i = 0; i < n; ++i) {
    if (papers[size_t(i)] == 9) {  // A4
      // Sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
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
  // For the same item this call counts just the enabled options, while CapsOptionValues above
  // counts the whole list. The two numbers may differ, so neither can size a buffer for the other.
  EXPECT_EQ(CapsValueOf(context, nullptr, 46), CapsEnabledOptionWords(context, nullptr, 46));
  EXPECT_EQ(CapsOptionValues(context, nullptr, 12), -1);  // copies: Numeric, no list
}

TEST_F(Caps, ResolutionsNeverFail) {
  const LONG codes = CapsListResolutions(context, nullptr, CAPS_RES_CODES);
  const LONG pairs = CapsListResolutions(context, nullptr, CAPS_RES_PAIRS);
  ASSERT_GT(codes, 0);
  ASSERT_GT(pairs, 0);
  // Pairs mode writes two DWORDs for each resolution, horizontal and vertical, so the buffer needs
  // twice the returned count. On this model both halves are equal.
  std::vector<DWORD> entries(2 * size_t(pairs));
  EXPECT_EQ(CapsListResolutions(context, entries.data(), CAPS_RES_PAIRS), pairs);
  for (LONG i = 0; i < pairs; ++i) EXPECT_EQ(entries[2 * size_t(i)], entries[2 * size_t(i) + 1]);
  std::vector<WORD> small(static_cast<size_t>(codes), 0);
  // The 16-bit form fills WORDs instead of DWORDs but must report the same count as the codes
  // mode.
  EXPECT_EQ(CapsListResolutions16(context, small.data()), codes);
}

TEST_F(Caps, ModuleAnswerListsEverySource) {
  // Trays 3-7, the large-capacity tray, the manual feed and the cover feeder
  // are ruled out while they are not fitted.
  const LONG fitted = CapsBinCodes(context, nullptr);
  const LONG all = OptionCount(context, 13);
  ASSERT_GT(fitted, 0);
  // Without this difference the test would prove nothing: if all sources were fitted, the count
  // would be the same with and without the module's answer.
  ASSERT_LT(fitted, all);
  AnswerEveryOption();
  EXPECT_EQ(CapsBinCodes(context, nullptr), all);
  EXPECT_EQ(CapsBinNames(context, nullptr, 24), all);
  // The buffer is sized by the full count. Once the module answers, the list is longer than the
  // fitted count taken earlier, and a buffer of that size would be overrun.
  std::vector<WORD> codes(size_t(all), 0);
  EXPECT_EQ(CapsBinCodes(context, codes.data()), all);
  EXPECT_EQ(codes[0], 7);  // automatic selection
  // The papers never ask the modules: condition 1 decides.
  EXPECT_EQ(CapsOptionValues(context, nullptr, 8), CapsEnabledOptionWords(context, nullptr, 8));
}

TEST_F(Caps, SingleAnswers) {
  WORD length = 0, width = 0;
  // The packed answer has the length in the high word and the width in the low word: 1480 and 900
  // are 148 by 90 mm. The same two numbers also go out through the pointers.
  EXPECT_EQ(CapsExtent(context, &length, &width, CAPS_EXTENT_SMALLEST), (1480u << 16) | 900u);
  EXPECT_EQ(width, 900);
  EXPECT_EQ(length, 1480);
  LONG w = 0, l = 0;
  // The last argument picks the extent: 0 gives the smallest, the same 900 by 1480 as above, and 1
  // the largest.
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
  // Null buffers are answered with 0 for the scale and the margins, although the scale range
  // itself exists on this model.
  EXPECT_EQ(CapsScaleRange(context, nullptr, nullptr), 0);
  EXPECT_EQ(CapsMarginRange(context, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CapsLandscapeAngle(context), 90);
  // The duplex answer follows the item as it stands at the moment of the call: 0 gives no unit, 2
  // gives one.
  ItemSetValue(context, 10014, 0);
  EXPECT_EQ(CapsHasDuplexUnit(context), 0);
  ItemSetValue(context, 10014, 2);
  EXPECT_EQ(CapsHasDuplexUnit(context), 1);
  EXPECT_EQ(CapsIsAvailable(context, 0, 8), 1);
  EXPECT_EQ(CapsIsAvailable(context, 0, 21), 0);  // dmLogPixels: no keyword
}

// Item 38 is a number; the list comes from the codes of item 152, whose
// 1200 dpi code is ruled out until a bank is fitted.
class CapsNumericResolution : public Caps {
 protected:
  // The variant is chosen in the constructor because GoogleTest runs it before SetUp.
  CapsNumericResolution() { variant = "numeric_resolution"; }
  std::vector<DWORD> List(DWORD mode) {
    const LONG n = CapsListResolutions(context, nullptr, mode);
    // A failed count of -1 gives an empty vector; converted to size_t directly it would ask for an
    // enormous one. Pairs mode doubles the room.
    std::vector<DWORD> entries(size_t(n > 0 ? n : 0) * (mode == CAPS_RES_PAIRS ? 2 : 1), 0);
    EXPECT_EQ(CapsListResolutions(context, entries.data(), mode), n);
    return entries;
  }
};

TEST_F(CapsNumericResolution, CodesOfItem152) {
  ASSERT_EQ(ItemGetValue(context, 38), 600);
  // Both modes list the same resolutions in the same order: code 1 is 300 dpi, 3 is 600 and 4 is
  // 1200. The 600 held by item 38 does not narrow the list.
  EXPECT_EQ(List(CAPS_RES_CODES), (std::vector<DWORD>{1, 3}));
  EXPECT_EQ(List(CAPS_RES_PAIRS), (std::vector<DWORD>{300, 300, 600, 600}));
  std::vector<WORD> codes(2, 0);
  EXPECT_EQ(CapsListResolutions16(context, codes.data()), 2);
  EXPECT_EQ(codes, (std::vector<WORD>{1, 3}));
  // The next calls must see the changed item at once, adding code 4 and the 1200 pair at the end.
  ItemSetValue(context, 10020, 1);  // bank fitted
  EXPECT_EQ(List(CAPS_RES_CODES), (std::vector<DWORD>{1, 3, 4}));
  EXPECT_EQ(List(CAPS_RES_PAIRS), (std::vector<DWORD>{300, 300, 600, 600, 1200, 1200}));
}

TEST_F(CapsNumericResolution, ModuleAnswerListsEveryCode) {
  AnswerEveryOption();
  // No bank is fitted here, yet code 4 is listed: the module's answer overrides the condition that
  // rules it out.
  EXPECT_EQ(List(CAPS_RES_CODES), (std::vector<DWORD>{1, 3, 4}));
}

TEST_F(CapsNumericResolution, ZeroResolutionFallsBackToTheDefault) {
  // A zero in item 38 sets the codes of item 152 aside altogether, so a single pair of the model's
  // default remains.
  ItemSetValue(context, 38, 0);
  const DWORD fallback = DWORD(context->constants->slot[kMcDefaultResolution].value);
  EXPECT_EQ(List(CAPS_RES_PAIRS), (std::vector<DWORD>{fallback, fallback}));
}

// Item 38 a number and item 152 without a keyword: no list, the default.
class CapsNumericResolutionAlone : public CapsNumericResolution {
 protected:
  // This constructor runs after the one of CapsNumericResolution, so its variant replaces the one
  // chosen there.
  CapsNumericResolutionAlone() { variant = "numeric_resolution_alone"; }
};

TEST_F(CapsNumericResolutionAlone, AnswersTheDefault) {
  const DWORD fallback = DWORD(context->constants->slot[kMcDefaultResolution].value);
  // With no list to take a code from, even the codes mode answers with the default resolution
  // itself as its one entry.
  EXPECT_EQ(List(CAPS_RES_CODES), (std::vector<DWORD>{fallback}));
  EXPECT_EQ(List(CAPS_RES_PAIRS), (std::vector<DWORD>{fallback, fallback}));
}

class CapsWithoutCopiesOrScale : public Caps {
 protected:
  CapsWithoutCopiesOrScale() { variant = "no_copies_scale"; }
};

TEST_F(CapsWithoutCopiesOrScale, ModelConstantsAnswer) {
  EXPECT_EQ(CapsMaxCopies(context), LONG(context->constants->slot[kMcMaxCopies].value));
  // The sevens must survive: without a scale keyword the answer is 0 and the buffers are left
  // alone. The copies differ, as they still get a limit from the model's constants.
  WORD minimums[2] = {7, 7}, maximums[2] = {7, 7};
  EXPECT_EQ(CapsScaleRange(context, minimums, maximums), 0);
  EXPECT_EQ(minimums[0], 7);
  EXPECT_EQ(maximums[1], 7);
  EXPECT_EQ(CapsIsAvailable(context, 0, 12), 0);
}

class CapsOptionWithoutRecord : public Caps {
 protected:
  CapsOptionWithoutRecord() { variant = "option_without_record"; }
};

TEST_F(CapsOptionWithoutRecord, CodesHaveNoAnswerNamesDo) {
  std::vector<WORD> codes(64, 0xABCD);
  // The codes fail as a whole, with or without a buffer, while the names of the same item can
  // still be counted.
  EXPECT_EQ(CapsBinCodes(context, nullptr), -1);
  EXPECT_EQ(CapsBinCodes(context, codes.data()), -1);
  const LONG names = CapsBinNames(context, nullptr, 24);
  EXPECT_GT(names, 0);
  AnswerEveryOption();
  EXPECT_EQ(CapsBinNames(context, nullptr, 24), OptionCount(context, 13));
}

}  // namespace
