// The print-type and value-limit module: the clamp commands, the copies and
// the separation-sheet cycle, its judge item, and the events it answers.
#include <gtest/gtest.h>

#include <cstring>

#include "../settings/core_context_fixture.h"
#include "constraint_fixture.h"
#include "constraint_image.h"
#include "data/model_tables.h"
#include "model/hook_modules.h"
#include "model/limit_module.h"
#include "settings/fixed_tables.h"
#include "settings/hook_dispatch.h"

namespace {

// Drives the limit module by direct calls to its command, event and judge functions, and in places
// through the hook broadcast, then checks the items or records it changed. For the command and
// event hooks a return of 1 means that the code was answered, even if nothing changed, and 0 that
// it was not. The fixtures build on each other's state: a plain context for items, a page with two
// controls for refresh events, and a compiled model for the quality import. Item values are
// written as 16-bit words and read back as DWORDs, so negative ones come back sign-extended.
constexpr WORD kCopies = 12, kCycle = 411, kDspUnit = 171, kAjstPosVer = 701, kAjstPosHor = 702, kCutPos = 708;
constexpr WORD kCopyGuardSwitch = 541, kWaterMarkSwitch = 542;

using LimitModule = coretest::ContextTest;

// The copies are judged as a signed 16-bit number: 0xFFFF is -1 and 0x8000 is -32768, so both
// leave the cycle at 9 just as 0 does, while 3 is copied.
TEST_F(LimitModule, CopiesToSeparationCycleOnlyWhenPositive) {
  const struct {
    WORD copies;
    DWORD cycle;
  } cases[] = {{0, 9}, {0xFFFF, 9}, {0x8000, 9}, {3, 3}, {1, 1}};
  for (const auto &c : cases) {
    // The cycle is put back to 9 for each case, as an earlier case may have overwritten it and 9
    // is what shows that nothing was copied.
    Set(kCycle, 9);
    Set(kCopies, c.copies);
    EXPECT_EQ(LimitCommandHook(context, HOOK_CMD_COPIES_TO_SEPARATION, nullptr), 1u);
    EXPECT_EQ(Get(kCycle), c.cycle) << "copies " << c.copies;
  }
}

// The judge is 1 when copies are strictly below the cycle, both taken as signed words. So 0xFFFF
// against 0 compares -1 with 0 and gives 1, 1 against 0xFFFF compares 1 with -1 and gives 0, and
// equal values give 0.
TEST_F(LimitModule, CopiesBelowCycleJudge) {
  const struct {
    WORD copies, cycle;
    DWORD judged;
  } cases[] = {{2, 5, 1}, {5, 5, 0}, {6, 5, 0}, {0xFFFF, 0, 1}, {1, 0xFFFF, 0}};
  for (const auto &c : cases) {
    Set(kCopies, c.copies);
    Set(kCycle, c.cycle);
    // The same answer must come through the general virtual-item look-up and from the module
    // itself.
    EXPECT_EQ(HookGetVirtualItemValue(context, 1445), c.judged) << c.copies << " " << c.cycle;
    EXPECT_EQ(LimitJudgeValue(context, 1445), c.judged);
  }
  for (WORD item : {1446, 1460}) EXPECT_EQ(LimitJudgeValue(context, item), 0u);
}

TEST_F(LimitModule, ClampCommandsWithTheEmptyTableChangeNothing) {
  // The test holds only while the first row of the shipped table is the end marker, a row with
  // item 0.
  ASSERT_EQ(CfgGetValueLimitTable()->item, 0);
  Set(kAjstPosVer, 0x8000);
  Set(kAjstPosHor, 30000);
  Set(kCutPos, 0xFF00);
  for (WORD code : {HOOK_CMD_CLAMP_AJST_POS_VER, HOOK_CMD_CLAMP_AJST_POS_HOR, HOOK_CMD_CLAMP_CUT_POS}) {
    EXPECT_EQ(LimitCommandHook(context, code, nullptr), 1u) << code;
  }
  // An unchanged 0x8000 reads back as 0xFFFF8000 because of the sign extension; 30000 is positive
  // as a word and reads back as it is.
  EXPECT_EQ(Get(kAjstPosVer), 0xFFFF8000u);
  EXPECT_EQ(Get(kAjstPosHor), 30000u);
  EXPECT_EQ(Get(kCutPos), 0xFFFFFF00u);
  EXPECT_EQ(LimitCommandHook(context, 328, nullptr), 0u);
  EXPECT_EQ(LimitCommandHook(context, 902, nullptr), 0u);
}

// The first pair of limits applies with display unit 0 and the second with unit 1. With unit 0,
// 150 becomes 100 by the first row and 50 by the second; with unit 1, -90 becomes -40 and then
// -30. A row for another item is passed over.
TEST_F(LimitModule, ClampFollowsEveryRowAndTheDisplayUnit) {
  // Two rows for one item: both apply in turn. Values are 16-bit signed.
  const ValueLimitRow table[] = {
      {kAjstPosVer, WORD(-100), 100, WORD(-40), 40},
      {kAjstPosVer, WORD(-50), 50, WORD(-30), 30},
      {kAjstPosHor, 10, 20, 10, 20},
      {0, 0, 0, 0, 0},
      {kCutPos, 10, 20, 10, 20},  // after the end: never read
  };
  const struct {
    WORD unit, item, value;
    DWORD expected;
  } cases[] = {
      {0, kAjstPosVer, 150, 50},          {0, kAjstPosVer, WORD(-150), DWORD(-50)}, {0, kAjstPosVer, 20, 20},
      {1, kAjstPosVer, WORD(-90), DWORD(-30)}, {1, kAjstPosVer, 35, 30},            {0, kAjstPosHor, 0, 10},
      {0, kAjstPosHor, 25, 20},           {0, kCutPos, 0, 0},
  };
  for (const auto &c : cases) {
    Set(kDspUnit, c.unit);
    Set(c.item, c.value);
    // The clamp returns 0 whether or not it changed the item, so only the stored value tells the
    // cases apart.
    EXPECT_EQ(LimitClampItemOver(context, c.item, table), 0u);
    EXPECT_EQ(Get(c.item), c.expected) << "unit " << c.unit << " item " << c.item << " value " << c.value;
  }
}

TEST_F(LimitModule, AnswersItsEvents) {
  HookWordEvent word{0};
  EXPECT_EQ(LimitEventHook(context, HOOK_EVT_OPTION_ANSWER, &word, nullptr), 1u);
  EXPECT_EQ(word.word, 1u);
  // Cleared so that the 1 left by the previous event cannot pass for an answer to this one.
  word.word = 0;
  EXPECT_EQ(LimitEventHook(context, HOOK_EVT_STANDARD_PAPER_CLASS, &word, nullptr), 1u);
  EXPECT_EQ(word.word, 1u);
  // The pointer starts out non-null, so a null afterwards shows that the module cleared it.
  HookPointerEvent pointer{&word};
  EXPECT_EQ(LimitEventHook(context, HOOK_EVT_LIST_RESOLUTIONS, &pointer, nullptr), 1u);
  EXPECT_EQ(pointer.word, nullptr);
  // The device refresh is answered (the device query's own tests cover what
  // it does); without a record there is nothing to report into.
  EXPECT_EQ(LimitEventHook(context, HOOK_EVT_DEVICE_REFRESH, nullptr, nullptr), 1u);
  for (DWORD code : {1u, 2u, 22u, 26u, 33u, 59u, 60u}) {
    EXPECT_EQ(LimitEventHook(context, code, nullptr, nullptr), 0u) << code;
  }
}

// A page with two controls as the user interface binds them.
class LimitPageTest : public coretest::ContextTest {
 protected:
  // The page refers to the fixture's own control array, so changes made through the event can be
  // read from controls directly.
  void SetUp() override {
    ContextTest::SetUp();
    controls[0].ControlId = 2928;
    controls[1].ControlId = 2088;
    page.PageId = 1003;
    page.Controls = controls;
    page.ControlCount = 2;
  }
  DWORD Refresh(ItemControl &control) {
    HookPageControlEvent event{&page, &control};
    return LimitEventHook(context, HOOK_EVT_PAGE_REFRESH, &event, nullptr);
  }
  ItemControl controls[2] = {};
  PageRecord page{};
};

// Hiding sets bit 0x1 and keeps 0x8: a control at 0x8 ends at 0x9. Each switch acts on its own
// control, and only on page 1003.
TEST_F(LimitPageTest, SwitchesHideTheirControlsOnTheEditPage) {
  const struct {
    DWORD copyGuard, waterMark;
    WORD pageId;
    uint16_t guardState, stampState;
  } cases[] = {
      {1, 0, 1003, 0x9, 0x8},  // only the copy-guard control; enable bits stay
      {0, 1, 1003, 0x8, 0x9},
      {1, 1, 1003, 0x9, 0x9},
      {0, 0, 1003, 0x8, 0x8},
      {1, 1, 1004, 0x8, 0x8},  // any other page: nothing
  };
  for (const auto &c : cases) {
    Set(kCopyGuardSwitch, c.copyGuard);
    Set(kWaterMarkSwitch, c.waterMark);
    page.PageId = c.pageId;
    // Both states are reset for each case, because a hidden bit from the case before would
    // otherwise remain.
    controls[0].CtlState = 0x8;  // disabled, visible
    controls[1].CtlState = 0x8;
    EXPECT_EQ(Refresh(controls[0]), 1u);
    EXPECT_EQ(Refresh(controls[1]), 1u);
    EXPECT_EQ(controls[0].CtlState, c.guardState) << c.copyGuard << c.waterMark << " page " << c.pageId;
    EXPECT_EQ(controls[1].CtlState, c.stampState) << c.copyGuard << c.waterMark << " page " << c.pageId;
  }
  // A hidden state of another value becomes 1.
  Set(kCopyGuardSwitch, 1);
  page.PageId = 1003;
  // The 0x2 has to be gone afterwards, so hiding replaces the old hidden value instead of adding
  // 0x1 to it, which would give 0x3.
  controls[0].CtlState = 0x2;
  Refresh(controls[0]);
  EXPECT_EQ(controls[0].CtlState, 0x1);
  // Without a control, or with a null record, still answered.
  HookPageControlEvent none{&page, nullptr};
  EXPECT_EQ(LimitEventHook(context, HOOK_EVT_PAGE_REFRESH, &none, nullptr), 1u);
  EXPECT_EQ(LimitEventHook(context, HOOK_EVT_PAGE_REFRESH, nullptr, nullptr), 1u);
}

TEST_F(LimitPageTest, EveryStampControlIsHidden) {
  Set(kWaterMarkSwitch, 1);
  // 2928 follows the copy-guard switch, which is not set yet, and 2093 lies just past the run 2088
  // to 2092; both must stay visible.
  for (WORD id : {2088, 2089, 2090, 2091, 2092, 2406, 2407, 2928, 2093}) {
    ItemControl control{};
    control.ControlId = id;
    Refresh(control);
    EXPECT_EQ(control.CtlState, (id == 2928 || id == 2093) ? 0 : 1) << id;
  }
  // Reaches the module through the broadcast.
  ItemControl control{};
  control.ControlId = 2974;
  Set(kCopyGuardSwitch, 1);
  HookPageControlEvent event{&page, &control};
  HookBroadcastEvent(context, HOOK_EVT_PAGE_REFRESH, &event);
  EXPECT_EQ(control.CtlState, 1);
}

// The change adds bit 0x2 to the marks already there, so 0x1 becomes 0x3, and leaves the control
// state alone. A null control is still answered.
TEST_F(LimitPageTest, ComboChangeMarksTheControl) {
  controls[0].MarkBits = 0x1;
  HookControlEvent event{&controls[0]};
  HookBroadcastEvent(context, HOOK_EVT_COMBO_CHANGED, &event);
  EXPECT_EQ(controls[0].MarkBits, 0x3u);
  EXPECT_EQ(controls[0].CtlState, 0);
  HookControlEvent none{nullptr};
  EXPECT_EQ(LimitEventHook(context, HOOK_EVT_COMBO_CHANGED, &none, nullptr), 1u);
}

// Event 32 on a small model: item 14 has a value map (300 -> 3041,
// 600 -> 3042), item 12 has none.
bool QualityValue(const char *name, uint16_t *value) {
  const struct {
    const char *name;
    uint16_t value;
  } values[] = {{"Q300", 3041}, {"Q600", 3042}, {"V1", 2001}, {"V2", 2002}};
  for (const auto &v : values) {
    if (std::strcmp(v.name, name) == 0) {
      *value = v.value;
      return true;
    }
  }
  return false;
}
const MdNameLookups kQualityNames = {mdtest::FindControl, QualityValue, mdtest::FindMessage, mdtest::FindPage,
                                     mdtest::FindPageControl};

const char kQualityModel[] =
    "*FileVersion: 7.66\n"
    "*OpenUI *QMD_H: PickOne\n*QMD_H Q300: \"\"\n*QMD_H Q600: \"\"\n*DefaultQMD_H: Q600\n*CloseUI\n"
    "*OpenUI *QMD_F: PickOne\n*QMD_F V1: \"\"\n*QMD_F V2: \"\"\n*DefaultQMD_F: V2\n*CloseUI\n";

// The base SetUp must run first, as ctx is used right after the build. The context only points at
// the built image, so the image member has to stay in place while a test uses ctx.
class LimitQualityTest : public vorntest::ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    image.Build(kQualityModel, &kQualityNames);
    ASSERT_NE(image.image, nullptr);
    ctx->image = image.image;
  }
  DWORD Imported(WORD item) {
    // The value starts as 0xDEAD, so an event that is answered without writing a result shows up.
    HookQualityImportEvent event{nullptr, ItemFindDescriptor(ctx, item), 0xDEAD};
    EXPECT_EQ(LimitEventHook(ctx, HOOK_EVT_QUALITY_IMPORT, &event, nullptr), 1u);
    return event.value;
  }
  vorntest::TestImage image;
};

// Q600 is the default of the first keyword, so item 14 goes from the number 3042 through the value
// map to 600. V2 is the default of the second, and its number 2002 is passed on as it is. An item
// without a keyword yields 0, but a null descriptor leaves the caller's value alone.
TEST_F(LimitQualityTest, ImportedQualityTakesTheKeywordsValue) {
  EXPECT_EQ(Imported(14), 600u);   // the stored value of the current option
  EXPECT_EQ(Imported(12), 2002u);  // no value map: the keyword's own number
  EXPECT_EQ(Imported(13), 0u);     // no keyword
  HookQualityImportEvent none{nullptr, nullptr, 7};
  EXPECT_EQ(LimitEventHook(ctx, HOOK_EVT_QUALITY_IMPORT, &none, nullptr), 1u);
  EXPECT_EQ(none.value, 7u);
}

}  // namespace
