// Locale defaults, print notification, sorting, custom functions and the
// symbol queries of the data file.
#include <gtest/gtest.h>

#include <string>

#include "core_context_fixture.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/files.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "plat/modules.h"
#include "settings/item_services.h"
#include "settings/work_area.h"

namespace {

using coretest::ContextTest;

// --- Locale ------------------------------------------------------------------

TEST_F(ContextTest, LocaleDefaultsFollowTheDiallingCode) {
  struct Case {
    DWORD country;
    DWORD localeClass;
    DWORD unit;
    DWORD paper;
  };
  // In these rows class 0 goes with unit 0 and paper 9 (A4), while the other classes go with unit
  // 1 and paper 1 (Letter). Codes 55 and 598 share class 5.
  const Case cases[] = {
      {1, 1, 1, 1},   {55, 5, 1, 1}, {44, 0, 0, 9}, {27, 2, 1, 1},  {33, 0, 0, 9},
      {7, 0, 0, 9},   {81, 0, 0, 9}, {598, 5, 1, 1}, {358, 0, 0, 9},
  };
  for (const Case &c : cases) {
    SetMachine([&](plat::MachineProfile &p) { p.country = c.country; });
    EXPECT_EQ(LocaleCountryClass(context), c.localeClass) << c.country;
    // 77 is no locale class, so finding the class in the item later proves that applying the
    // defaults wrote it.
    Set(172, 77);
    LocaleApplyDefaults(context);
    EXPECT_EQ(context->work->localeClass, c.localeClass) << c.country;
    EXPECT_EQ(context->work->localeUnit, c.unit) << c.country;
    EXPECT_EQ(context->work->localePaper, c.paper) << c.country;
    EXPECT_EQ(Get(172), c.localeClass) << c.country;
  }
}

// --- Sorting -----------------------------------------------------------------

TEST(SortValues, OnlyALoneZeroOrNothingMeansNoSorting) {
  const LONG zero[] = {0};
  const LONG zeroOne[] = {0, 1};
  const LONG one[] = {1};
  const LONG oneZero[] = {1, 0};
  EXPECT_FALSE(SortValuesOfferSorting(zero, 1));
  EXPECT_TRUE(SortValuesOfferSorting(zeroOne, 2));
  EXPECT_TRUE(SortValuesOfferSorting(one, 1));
  EXPECT_TRUE(SortValuesOfferSorting(oneZero, 2));
  // A count of 0 means no values, even though the array holds a 1. A null array is answered the
  // same way whatever its count.
  EXPECT_FALSE(SortValuesOfferSorting(one, 0));
  EXPECT_FALSE(SortValuesOfferSorting(nullptr, 1));
}

TEST_F(ContextTest, SortingIsAvailableFromTheSortOptions) {
  // Sorting and rotation are offered on every model.
  EXPECT_TRUE(SortIsAvailable(context));
  Set(10065, 1);
  EXPECT_TRUE(SortIsAvailable(context));
}

// --- Custom functions and small accessors --------------------------------------

TEST_F(ContextTest, CustomFunctionBitsOnlyInTheirRange) {
  Set(1503, 1);
  Set(1534, 1);
  Set(1535, 1);  // the next item is not a custom function
  EXPECT_EQ(CustomFuncGet(context, 1503), 1u);
  EXPECT_EQ(CustomFuncGet(context, 1534), 1u);
  EXPECT_EQ(CustomFuncGet(context, 1504), 0u);
  EXPECT_EQ(CustomFuncGet(context, 1502), 0u);
  // Item 1535 was set to 1 above and still reads 0: the range 1503 to 1534, 32 items, decides
  // before the stored value does.
  EXPECT_EQ(CustomFuncGet(context, 1535), 0u);
  EXPECT_EQ(CustomFuncGet(context, 119), 0u);
}

TEST_F(ContextTest, BidiSetItemValueIgnoresTheKind) {
  // The first argument takes two extreme values, 0 and 0xFFFF, and both writes must land in their
  // items unchanged.
  BidiSetItemValue(0, 1503, 1, context);
  BidiSetItemValue(0xFFFF, 1014, 12, context);
  EXPECT_EQ(Get(1503), 1u);
  EXPECT_EQ(Get(1014), 12u);
}

// The work settings go through the chapter pass: the chapter items reach
// the printer's section of the settings INI under their key names, the
// other work items stay where they are.
TEST_F(ContextTest, WorkSettingsStoreIsTheChapterPass) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_vorn", nullptr));  // the work folder holds the INI
  Set(1020, 2);  // wdmChapterTrayNum
  Set(1014, 4);  // wdmChapterMax
  EXPECT_EQ(ItemsStoreWorkSettings(context), 1);
  const WString ini(GetDriverIniPath(context));
  const LPCWSTR section = GetPrinterNameCached(context);
  char16_t text[32] = {};
  IniGetString(section, u"wdmChapterTrayNum", u"<none>", text, 32, ini.c_str());
  EXPECT_EQ(std::u16string(text), u"2");
  // Item 1014 was set to 4 but does not belong to the chapter pass. It is looked up with and
  // without the prefix, so that a write under either name would be noticed.
  IniGetString(section, u"ChapterMax", u"<none>", text, 32, ini.c_str());
  EXPECT_EQ(std::u16string(text), u"<none>");
  IniGetString(section, u"wdmChapterMax", u"<none>", text, 32, ini.c_str());
  EXPECT_EQ(std::u16string(text), u"<none>");
}

TEST(BuildFeatures, Feature15IsOff) { EXPECT_EQ(BuildFeature15Enabled(), 0u); }

// --- Print notification -----------------------------------------------------------

struct FakeNotifier {
  // An answer of 0 means success and anything else failure; the words are the flags handed out
  // with it. In both words bit 0 stands for the completion notice and bit 1 for the error notice.
  int capabilityAnswer = 0;
  uint32_t capabilityWord = 0;
  int valueAnswer = 0;
  uint32_t valueWord = 0;
  int valueCalls = 0;
  std::string printerName;
};
// The component's entries are plain functions without a context argument, so the fakes can share
// their answers and records with the tests only through a global. SetUp resets it for each test.
FakeNotifier g_notifier;

int FakeCapability(const char *printerName, uint32_t *flags) {
  // A std::string cannot be built from a null pointer, so a null name is recorded as an empty one.
  g_notifier.printerName = printerName ? printerName : "";
  *flags = g_notifier.capabilityWord;
  return g_notifier.capabilityAnswer;
}

int FakeValue(uint32_t *flags) {
  // Counted because several tests must show that the value was not asked for at all, which the
  // item values alone would not prove.
  ++g_notifier.valueCalls;
  *flags = g_notifier.valueWord;
  return g_notifier.valueAnswer;
}

class PrintNotifyTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    g_notifier = FakeNotifier{};
    // Values the query must replace or keep.
    for (WORD id : {WORD(530), WORD(531), WORD(562), WORD(563)}) Set(id, 1);
  }
  void TearDown() override {
    // The registration belongs to the process, not to the fixture. Left in place, it would be
    // found by the test that expects no component.
    plat::ModuleUnregisterInProcess(u"XMPNInf.dll");
    ContextTest::TearDown();
  }
  void Register(bool withValueEntry = true) {
    // The registration keeps the table: it must outlive the test.
    static const plat::ModuleExport exports[] = {
        {"XMGetPrintNotificationCapability", reinterpret_cast<FARPROC>(FakeCapability)},
        {"XMGetPrintNotificationValue", reinterpret_cast<FARPROC>(FakeValue)},
    };
    // Passing a count of 1 hides the second entry, so the capability function has to stay first in
    // the table.
    ASSERT_TRUE(plat::ModuleRegisterInProcess(u"XMPNInf.dll", exports, withValueEntry ? 2 : 1));
  }
  void ExpectItems(DWORD complete, DWORD error, DWORD supportComplete, DWORD supportError) {
    EXPECT_EQ(Get(530), complete);
    EXPECT_EQ(Get(531), error);
    EXPECT_EQ(Get(562), supportComplete);
    EXPECT_EQ(Get(563), supportError);
  }
};

TEST_F(PrintNotifyTest, MissingComponentClearsOnlyTheSupport) {
  // With nothing registered the support items drop to 0, while the notice items keep the 1 planted
  // in SetUp.
  PrintNotifyQuery(context, 0);
  ExpectItems(1, 1, 0, 0);
}

TEST_F(PrintNotifyTest, MissingEntryClearsTheSupport) {
  Register(false);
  // These flags would offer both notices, yet the support ends at 0: a component lacking the value
  // entry counts as offering nothing.
  g_notifier.capabilityWord = 3;
  PrintNotifyQuery(context, 0);
  ExpectItems(1, 1, 0, 0);
  EXPECT_EQ(g_notifier.valueCalls, 0);
}

TEST_F(PrintNotifyTest, CapabilityAndValueBits) {
  Register();
  // Capability 2 has only bit 1, giving support 0 for completion and 1 for errors. Value 1 has
  // only bit 0, giving notice 1 for completion and 0 for errors. The opposite patterns would
  // expose swapped words.
  g_notifier.capabilityWord = 2;
  g_notifier.valueWord = 1;
  PrintNotifyQuery(context, 0);
  ExpectItems(1, 0, 0, 1);
  EXPECT_EQ(g_notifier.printerName, "Model Printer");
  EXPECT_EQ(g_notifier.valueCalls, 1);
}

TEST_F(PrintNotifyTest, CapabilityOnlyNeverAsksTheValue) {
  Register();
  g_notifier.capabilityWord = 1;
  // If the value were asked for, this 0 would clear both notice items; they must stay at 1.
  g_notifier.valueWord = 0;
  PrintNotifyQuery(context, PRINT_NOTIFY_CAPABILITY_ONLY);
  ExpectItems(1, 1, 1, 0);
  EXPECT_EQ(g_notifier.valueCalls, 0);
}

TEST_F(PrintNotifyTest, FailedAnswers) {
  Register();
  // A failed value answer leaves the notice items as they were.
  g_notifier.capabilityWord = 3;
  // The capability answer succeeded before this failure, so its support bits are still stored.
  g_notifier.valueAnswer = 5;
  PrintNotifyQuery(context, 0);
  ExpectItems(1, 1, 1, 1);
  // A failed capability answer clears the support and asks nothing more.
  g_notifier.capabilityAnswer = 1;
  PrintNotifyQuery(context, 0);
  ExpectItems(1, 1, 0, 0);
  // The one call dates from the first query; the second stopped at the failed capability answer.
  EXPECT_EQ(g_notifier.valueCalls, 1);
}

TEST_F(PrintNotifyTest, TheProjectsComponent) {
  // This test uses the built component instead of the fakes, so Register is not called. The items
  // start from 0 here, which means that each 1 found after the query was put there by it.
  ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "XMPNInf.dll", plat::kSystemDirectory));
  for (WORD id : {WORD(530), WORD(531), WORD(562), WORD(563)}) Set(id, 0);
  PrintNotifyQuery(context, 0);
  ExpectItems(1, 1, 1, 1);
  // Once the capability call fails, the support is cleared while the notice items keep the 1 from
  // the query before.
  ASSERT_TRUE(plat::ComponentSetFailure("XMPNInf", "capability", true));
  PrintNotifyQuery(context, 0);
  ExpectItems(1, 1, 0, 0);
}

// --- Data-file queries by symbol -----------------------------------------------------

class SymbolQueryTest : public ContextTest {
 protected:
  // The first keyword whose type's low byte is the kind.
  const MdImKeyword *KeywordOfKind(WORD kind) {
    if (!context->image) return nullptr;
    for (auto *k = MdPtr<const MdImKeyword>(context->image->keywords); k; k = MdPtr<const MdImKeyword>(k->next)) {
      // Keywords without options or without a symbol are passed over, since the tests go on to use
      // both. Only the low byte of the type is compared; its other bits may hold anything.
      if ((k->type & 0xFF) == kind && k->options && k->symbol) return k;
    }
    return nullptr;
  }
};

TEST_F(SymbolQueryTest, NextOptionOnlyForPickKeywords) {
  const MdImKeyword *pick = KeywordOfKind(1);
  ASSERT_NE(pick, nullptr);
  const void *first = MdPtr<const void>(pick->options);
  // For a pick keyword the two-argument form must agree with the plain walk along the list. Kinds
  // 4 and 8 have options too, yet get null.
  EXPECT_EQ(MdNextOption(pick, first), MdNextOption(first));
  for (WORD kind : {WORD(4), WORD(8)}) {
    const MdImKeyword *other = KeywordOfKind(kind);
    ASSERT_NE(other, nullptr) << kind;
    EXPECT_EQ(MdNextOption(other, MdPtr<const void>(other->options)), nullptr) << kind;
  }
  // The end of the list.
  const void *last = first;
  while (MdNextOption(last)) last = MdNextOption(last);
  // The last option has no successor, so a loop over the options ends on null. A null keyword
  // gives null even with a valid option.
  EXPECT_EQ(MdNextOption(pick, last), nullptr);
  EXPECT_EQ(MdNextOption(nullptr, first), nullptr);
}

TEST_F(SymbolQueryTest, KeywordsBySymbol) {
  const MdImKeyword *pick = KeywordOfKind(1);
  ASSERT_NE(pick, nullptr);
  const MdImKeyword *found = MdFindKeywordBySymbol(context, pick->symbol);
  ASSERT_NE(found, nullptr);
  // Symbols are compared rather than addresses, so the test does not depend on which keyword
  // bearing that symbol is returned.
  EXPECT_EQ(found->symbol, pick->symbol);
  EXPECT_EQ(MdFindKeywordBySymbol(context, 0xFFFF), nullptr);
  // Symbol 0, an unknown symbol and a null context all evaluate to 0, so a caller cannot tell
  // these cases apart by the result.
  EXPECT_EQ(MdEvalSymbolCond(context, 0), 0u);
  EXPECT_EQ(MdEvalSymbolCond(context, 0xFFFF), 0u);
  EXPECT_EQ(MdEvalSymbolCond(nullptr, pick->symbol), 0u);
}

}  // namespace
