/*
 * Checks rules that derive one settings item from others, such as punch positions, paper sizes,
 * scaling, locks, language and display units. Most tests plant numbered items in a context with
 * Set, call one rule and read the result with Get; the value lists need no context. Planted values
 * such as 99 and 777 reveal when a rule leaves an item alone. One context serves all the cases of
 * a table, so each case sets again the items it varies.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "plat/wstr.h"

#include "core_context_fixture.h"
#include "settings/fixed_tables.h"
#include "settings/item_rules.h"
#include "settings/language.h"
#include "settings/units.h"

namespace {

using ItemRules = coretest::ContextTest;

constexpr WORD kLanguageId = 169;

TEST_F(ItemRules, FinisherPunchResolution) {
  // The generic item asks for punching and the code selects the concrete item. For 10083 with code
  // 132, item 10090 must come on while 10086, 10094 and 10093 go off; code 0 selects 10093
  // instead.
  struct Case {
    WORD generic;
    DWORD code;
    WORD set;
    std::vector<WORD> cleared;
  } cases[] = {
      {10083, 0, 10093, {10089, 10097}},
      {10083, 132, 10090, {10086, 10094, 10093}},
      {10083, 133, 10091, {10087, 10095, 10093}},
      {10083, 134, 10092, {10088, 10096, 10093}},
      {10102, 0, 10101, {10093, 10097}},
      {10102, 132, 10098, {10090, 10094, 10101}},
      {10102, 134, 10100, {10092, 10096, 10101}},
      {10083, 142, 0, {}},  // a punch unit without a mapping: only the generic item clears
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.generic << " code " << c.code);
    // Each item starts opposite to a change the rule could make: the target at 0, the others at 1.
    // Both a missed and a surplus write therefore show. The two generic items lie just outside
    // this range and are set separately.
    for (WORD id = 10084; id <= 10101; ++id) Set(id, id == c.set ? 0 : 1);
    Set(10083, 0);
    Set(10102, 0);
    Set(c.generic, 1);
    // Any run needs a language other than 0; the next test shows that the rule does nothing
    // without one.
    Set(kLanguageId, 1);
    BidiResolveFinisherPunch(c.code, context);
    EXPECT_EQ(Get(c.generic), 0u);
    if (c.set) {
      EXPECT_EQ(Get(c.set), 1u);
    }
    // Every other finisher item keeps its value.
    for (WORD id = 10084; id <= 10101; ++id) {
      if (id == c.set) continue;
      bool cleared = std::find(c.cleared.begin(), c.cleared.end(), id) != c.cleared.end();
      EXPECT_EQ(Get(id), cleared ? 0u : 1u) << id;
    }
  }
}

TEST_F(ItemRules, FinisherPunchNeedsALanguage) {
  Set(kLanguageId, 0);
  Set(10083, 1);
  BidiResolveFinisherPunch(132, context);
  // The request stays pending at 1, and 10090, which code 132 would otherwise turn on, stays off.
  EXPECT_EQ(Get(10083), 1u);
  EXPECT_EQ(Get(10090), 0u);
}

TEST_F(ItemRules, BalanceMacro) {
  struct Case {
    // With neither flag set, 200 and 600 dpi give 17 while 1200 and 150 give 18. Either the
    // resolution lock or the user macro alone is enough to keep the planted 99.
    DWORD dpi, lockResolution, userMacro, result;
  } cases[] = {{200, 0, 0, 17}, {600, 0, 0, 17}, {1200, 0, 0, 18}, {150, 0, 0, 18},
               {1200, 1, 0, 99}, {1200, 0, 1, 99}};
  for (const Case &c : cases) {
    Set(178, 99);
    Set(10425, c.lockResolution);
    Set(176, c.userMacro);
    BalanceMacroFixup(c.dpi, context);
    EXPECT_EQ(Get(178), c.result) << c.dpi;
  }
}

TEST_F(ItemRules, OtherCodeByDriverType) {
  char text[40];
  for (DWORD type : {0u, 1u}) {
    Set(242, type);
    OtherCodeDefault(context);
    // The item's value is the address of the text, not the text itself. The 33 bytes copied cover
    // the 16 characters and their terminator.
    std::memcpy(text, reinterpret_cast<const char *>(ItemGetValue(context, 10274)), 33);
    EXPECT_STREQ(text, type == 0 ? "a203110007d01360" : "a202110007d01360");
  }
}

TEST_F(ItemRules, RegionalStandardPaper) {
  struct Case {
    // In the Windows paper numbering 1 is Letter and 9 is A4. The hidden16 flag swaps the answer:
    // type 1 with locale 1 goes from 1 to 9, and type 0 with locale 0 goes from 9 to 1.
    DWORD driverType, locale, hidden16, paper;
  } cases[] = {{0, 0, 0, 9}, {1, 1, 0, 1}, {1, 0, 0, 9}, {1, 1, 1, 9}, {0, 0, 1, 1}};
  for (const Case &c : cases) {
    Set(242, c.driverType);
    Set(172, c.locale);
    Set(365, c.hidden16);
    EXPECT_EQ(RegionalStandardPaper(context), c.paper);
  }
}

TEST_F(ItemRules, OutPaperInEffect) {
  Set(8, 11);  // dmPaperSize A5
  struct Case {
    DWORD out, effective;
  } cases[] = {{1024, 11}, {1025, 9}, {1028, 9}, {12, 12}};
  // Output 1024 follows the input paper and yields its 11. 1025 and 1028 yield 9 whatever the
  // input says, and an ordinary size such as 12 stands for itself.
  for (const Case &c : cases) {
    Set(46, c.out);
    EXPECT_EQ(OutPaperEffectiveSize(context), c.effective) << c.out;
  }
  EXPECT_FALSE(A4FitApplies(context));  // the model lists no standard papers
}

TEST_F(ItemRules, LockBits) {
  EXPECT_FALSE(AnyLockActive(context));
  BOOL (*tests[])(DriverContext *) = {LockDefaultActive,    LockTrayActive,      LockMediaActive,
                                      LockNupKindActive,    LockNupKindAllActive, LockDuplexActive,
                                      LockPrintTypeActive,  LockResolutionActive, LockColorActive,
                                      LockHeaderFooterActive};
  // The table must stay in the order of the items from 10418 on: index 2 pairs 10420 with
  // LockMediaActive. Each bit is cleared again before the next, so every answer comes from one
  // lock alone.
  for (WORD i = 0; i < 10; ++i) {
    Set(10418 + i, 1);
    for (WORD j = 0; j < 10; ++j) EXPECT_EQ(tests[j](context), i == j ? TRUE : FALSE) << i << "," << j;
    EXPECT_TRUE(AnyLockActive(context));
    Set(10418 + i, 0);
  }
  // This item lies beyond the ten individual locks, yet it counts for the combined question.
  Set(10433, 1);
  EXPECT_TRUE(AnyLockActive(context));
}

TEST_F(ItemRules, LanguageOfTheContext) {
  struct Case {
    DWORD id;
    BOOL inList;
    // Being in the list and having a code are separate matters: 16 is not in the list but has
    // "cs", while 19 is not in it either and falls back to "us".
    const char16_t *code;
  } cases[] = {{1, FALSE, u"us"}, {2, TRUE, u"cz"}, {15, TRUE, u"ru"}, {16, FALSE, u"cs"}, {19, FALSE, u"us"}};
  for (const Case &c : cases) {
    Set(kLanguageId, c.id);
    EXPECT_EQ(LanguageIdInList(context), c.inList) << c.id;
    EXPECT_EQ(WStringView(GetLanguageCodeCore(context)), c.code);
  }
}

TEST(ValidValues, Lists) {
  EXPECT_TRUE(CfgIsValidValue(14, 600));
  EXPECT_FALSE(CfgIsValidValue(14, 500));
  EXPECT_FALSE(CfgIsValidValue(7, 1));  // no row
  EXPECT_EQ(CfgFindValueList(7), nullptr);
  // The first argument here is a row index, not the item number CfgIsValidValue takes: index 12
  // still has a list, index 13 gives null.
  EXPECT_TRUE(CfgIsValidValueAt(12, 20));
  EXPECT_FALSE(CfgIsValidValueAt(12, 21));
  EXPECT_EQ(CfgValueListAt(13), nullptr);
  EXPECT_NE(CfgValueListAt(0), nullptr);
  EXPECT_FALSE(CfgValueListHas(nullptr, 1));
}

using DisplayUnits = coretest::ContextTest;

TEST_F(DisplayUnits, UserPaperLimitsInTheContextUnit) {
  struct Case {
    DWORD unit;
    WORD item;
    // Unit 0 counts tenths of a millimetre, unit 1 hundredths of an inch. 90 mm is 354.3
    // hundredths and shows as 355; 305 mm is 1200.8 and shows as 1200. The minimum is rounded up
    // and the maximum down, keeping the shown limits inside the real ones.
    LONG shownMin, shownMax;
  } cases[] = {{0, 936, 900, 3050}, {0, 937, 1480, 6000}, {1, 936, 355, 1200}, {1, 937, 583, 2362}};
  for (const Case &c : cases) {
    Set(171, c.unit);
    LONG low = -1, high = -1;
    EXPECT_EQ(FreeSizeLimitsDisplay(context, c.item, &low, &high), 1);
    EXPECT_EQ(low, c.shownMin);
    EXPECT_EQ(high, c.shownMax);
  }
  // An item without size limits returns 0 and must not touch the output. For a known item, null
  // outputs are accepted.
  LONG untouched = 5;
  EXPECT_EQ(FreeSizeLimitsDisplay(context, 938, &untouched, nullptr), 0);
  EXPECT_EQ(untouched, 5);
  EXPECT_EQ(FreeSizeLimitsDisplay(context, 936, nullptr, nullptr), 1);
}

TEST_F(DisplayUnits, ItemLengthsKeepTheirSign) {
  Set(171, 0);
  // Stored lengths count 1200 to the inch. 210 mm is 9921.3 of them and is stored as 9920, which
  // still shows as 2100. With item 936 the length is read from the item and the last argument is
  // not used; with item 0 that argument is what gets converted.
  EXPECT_EQ(ItemSetDisplayLength(context, 936, 2100), 9920);
  EXPECT_EQ(Get(936), 9920u);
  EXPECT_EQ(ItemGetDisplayLength(context, 936, 0), 2100);
  EXPECT_EQ(ItemSetDisplayLength(context, 0, -2100), -9920);
  EXPECT_EQ(ItemGetDisplayLength(context, 0, -9920), -2100);
  Set(171, 1);
  EXPECT_EQ(ItemGetDisplayLength(context, 0, 10200), 850);
}

}  // namespace

namespace {

class AnsiCharset : public coretest::ContextTest {};

TEST_F(AnsiCharset, FollowsTheCodePage) {
  struct Case {
    UINT codePage;
    DWORD value;
  } cases[] = {{1252, 2}, {932, 1}, {1250, 3}, {949, 13}, {1361, 13}, {874, 12}, {1258, 0}, {437, 0}};
  for (const Case &c : cases) {
    SetMachine([&](plat::MachineProfile &p) { p.ansiCodePage = c.codePage; });
    EXPECT_EQ(AnsiCharsetValue(), c.value) << c.codePage;
  }
  SetMachine([](plat::MachineProfile &p) { p.ansiCodePage = 932; });
  // Code page 932 maps to 1, so zeroed items show which were written: selector 2 reaches 614 only,
  // selector 3 reaches 613 as well.
  Set(613, 0);
  Set(614, 0);
  AuthCharsetRefresh(context, 2);
  EXPECT_EQ(Get(613), 0u);
  EXPECT_EQ(Get(614), 1u);
  AuthCharsetRefresh(context, 3);
  EXPECT_EQ(Get(613), 1u);
}

}  // namespace

namespace {

using PaperChange = coretest::ContextTest;

TEST_F(PaperChange, FitScaleTakesTheSmallerRatio) {
  // The paper setters re-derive the dot sizes of every paper the model
  // knows; an input paper it rejects keeps the source sizes the cases set,
  // and so does the output paper "same as input" of it. The output sizes
  // are read back after the change.
  constexpr DWORD kComputed = 0;  // the smaller ratio of what the items hold
  struct Case {
    DWORD outPaper, scaleOn, scaleType;
    DWORD srcWidth, srcLength, dstWidth, dstLength;
    DWORD scale;  // 777: left alone
  } cases[] = {
      {1025, 0, 0, 4960, 7014, 3496, 4960, kComputed},  // regional output
      {9, 1, 2, 2480, 3507, 7014, 9920, kComputed},     // fit on: A6-sized source onto A4
      {9, 1, 2, 0, 3507, 7014, 9920, kComputed},        // no source width: the length decides
      {9, 1, 2, 2480, 0, 7014, 9920, kComputed},        // no source length: the width decides
      {1024, 1, 2, 0, 0, 3496, 4960, 777},              // no source size at all
      {1024, 0, 0, 4960, 7014, 3496, 4960, 100},        // same as input, no scaling
      {1024, 1, 1, 4960, 7014, 3496, 4960, 777},        // same as input, scaling by hand
      {9, 0, 0, 4960, 7014, 3496, 4960, 777},           // a fixed output size, no fit
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.outPaper << " w" << c.srcWidth << " l" << c.srcLength);
    Set(8, 0);  // an input paper the model rejects
    Set(46, c.outPaper);
    Set(55, c.scaleOn);
    Set(87, c.scaleType);
    Set(41, c.srcWidth);
    Set(40, c.srcLength);
    Set(48, c.dstWidth);
    Set(47, c.dstLength);
    Set(89, 777);
    Set(90, 777);
    PaperChangeNotify(context, PAPER_CHANGE_APPLY);
    // The source sizes must survive the call, because the expected ratio below is worked out from
    // them.
    EXPECT_EQ(Get(41), c.srcWidth);
    EXPECT_EQ(Get(40), c.srcLength);
    DWORD expected = c.scale;
    if (expected == kComputed) {
      // A source side of 0 yields the largest number, so the other side wins the minimum and
      // nothing is divided by zero. The division truncates: 7014 over 2480 gives 282, not 282.8.
      DWORD byWidth = c.srcWidth ? Get(48) * 100 / c.srcWidth : ~0u;
      DWORD byLength = c.srcLength ? Get(47) * 100 / c.srcLength : ~0u;
      expected = std::min(byWidth, byLength);
    }
    EXPECT_EQ(Get(89), expected);
    EXPECT_EQ(Get(90), expected);
  }
}

}  // namespace
