// The colour-adjustment controls of the quality dialogs follow the object
// being adjusted.
#include <gtest/gtest.h>

#include "../ui_printer_fixture.h"
#include "model/hook_modules.h"
#include "plat/controls.h"
#include "plat/ui_modules.h"
#include "settings/hook_dispatch.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/item_controls.h"
#include "ui/pages/quality_module.h"

namespace vorntest {
namespace {

// Sends the quality module its commands and reads back which item each dialog control is bound to.
// SetUp binds the page controls, then a test stores the mode, matching type or object, issues a
// command, and looks the control up by page and control id. Commands 101, 102, 103 and 107 select
// one of four sets of items, and 110 afterwards picks the intent. Bindings stay in the context
// between commands, so a later case starts from what the case before it left.
constexpr WORD kAdjustMode = 128, kAdjustObject = 129, kIcmType = 131;

class QualityBindingTest : public UiPrinterTest {
 protected:
  void SetUp() override {
    UiPrinterTest::SetUp();
    BindPageControls(context_);
  }
  // Gives null when the page or the control is not found. The const is cast away because a test
  // below overwrites the record in place.
  ItemControl *Control(WORD pageId, WORD controlId) {
    PageRecord *page = GroupFind(context_, pageId);
    return page ? const_cast<ItemControl *>(GroupFindOptionByKey(context_, page, controlId)) : nullptr;
  }
  // A missing control or binding reads as 0, which matches none of the expected ids, so a failed
  // lookup fails the comparison instead of crashing.
  WORD BoundItem(WORD pageId, WORD controlId) {
    ItemControl *c = Control(pageId, controlId);
    const ItemRuntimeDescriptor *d = c ? ControlItem(context_, c) : nullptr;
    return d ? ItemId(*d) : 0;
  }
  void Set(WORD item, ULONG_PTR value) { ItemSetValue(context_, item, value); }
};

TEST_F(QualityBindingTest, EachCommandBindsEveryTableControlToItsKindOfItem) {
  struct Case {
    WORD command;
    WORD page, control, item;
  } cases[] = {
      {101, 1021, 2258, 987}, {101, 1021, 2820, 1072}, {101, 1038, 2264, 990}, {101, 1038, 2276, 1005},
      {101, 4010, 2256, 981}, {102, 1021, 2256, 982},  {102, 1038, 2273, 1000}, {102, 4010, 2574, 979},
      {103, 1021, 2260, 986}, {103, 1038, 2263, 992},  {103, 1038, 2277, 1007}, {103, 4010, 2256, 983},
      {107, 1021, 2258, 137}, {107, 1038, 2264, 138},  {107, 1038, 2274, 142},  {107, 4010, 2574, 132},
  };
  for (const Case &c : cases) {
    ASSERT_NE(Control(c.page, c.control), nullptr) << c.page << "/" << c.control;
    EXPECT_EQ(QualityModuleQuery(context_, c.command, nullptr), 1u);
    EXPECT_EQ(BoundItem(c.page, c.control), c.item) << "command " << c.command << " " << c.page << "/" << c.control;
  }
}

TEST_F(QualityBindingTest, TheSamplePictureTakesTheSixItemsOfItsBindingFromAListThatIsNeverRewritten) {
  // Rows follow the values of QualityBinding, and commands[b] selects row b. The common row runs
  // 138 to 143 without gaps; the other three interleave in steps of three, so the text row is 990,
  // 993, 996 and so on, and the next row starts at 991.
  const WORD expected[4][6] = {{138, 139, 140, 141, 142, 143},
                               {990, 993, 996, 999, 1002, 1005},
                               {991, 994, 997, 1000, 1003, 1006},
                               {992, 995, 998, 1001, 1004, 1007}};
  const WORD commands[4] = {107, 101, 102, 103};
  ItemControl *sample = Control(1038, 2249);
  ASSERT_NE(sample, nullptr);
  // Kept from before the first command, because binding replaces the TypeData pointer and word 0
  // of the new list is compared with this one.
  const WORD *templateWords = sample->TypeData;
  ASSERT_NE(templateWords, nullptr);
  for (int b = 0; b < 4; ++b) {
    QualityModuleQuery(context_, commands[b], nullptr);
    const WORD *words = sample->TypeData;
    ASSERT_EQ(words, QualitySampleWords(QualityBinding(b)));
    EXPECT_EQ(words[0], templateWords[0]) << "still the colour-adjusted sample";
    // The item ids start at word 3 of the list: for b = 2 and i = 3, words[6] must be 1000.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(words[3 + i], expected[b][i]) << b << " " << i;
  }
  // Binding again hands out the same lists, unchanged.
  QualityModuleQuery(context_, 101, nullptr);
  EXPECT_EQ(sample->TypeData, QualitySampleWords(QUALITY_BIND_TEXT));
  EXPECT_EQ(QualitySampleWords(QUALITY_BIND_COMMON)[3], 138);
  EXPECT_EQ(QualitySampleWords(QualityBinding(4)), nullptr);
}

TEST_F(QualityBindingTest, BindingMarksTheItemsItBindsChangedAndNoOthers) {
  // Marks left by earlier binding would make the checks for unmarked items fail, so they are
  // cleared first.
  ItemChangeMarksClear(context_);
  QualityModuleQuery(context_, 103, nullptr);
  for (WORD item : {992, 1001, 989, 983, 980, 1104})
    EXPECT_NE(ItemChangeMarks(context_, ItemFindDescriptor(context_, item)), 0u) << item;
  for (WORD item : {138, 990, 991, 133, 987})
    EXPECT_EQ(ItemChangeMarks(context_, ItemFindDescriptor(context_, item)), 0u) << item;
}

TEST_F(QualityBindingTest, TheIntentFollowsTheColourMatchingTypeAndTheObject) {
  struct Case {
    ULONG_PTR mode, type, object;
    WORD item;
  } cases[] = {
      {0, 1, 2, 979},  // all objects alike: left as bound
      {1, 0, 2, 132},  // the common intent
      {1, 1, 0, 978},  {1, 2, 2, 980}, {1, 2, 1, 979},
      {1, 3, 0, 979},  // another type: left as bound
      {1, 1, 5, 979},  // an unknown object: left as bound
  };
  for (const Case &c : cases) {
    // Binding anew puts the intent back to 979, so a case that expects it left alone does not see
    // the result of the case before.
    QualityModuleQuery(context_, 102, nullptr);  // the line items
    Set(kAdjustMode, c.mode);
    Set(kIcmType, c.type);
    Set(kAdjustObject, c.object);
    EXPECT_EQ(QualityModuleQuery(context_, 110, nullptr), 1u);
    EXPECT_EQ(BoundItem(1021, 2574), c.item) << c.mode << " " << c.type << " " << c.object;
    EXPECT_EQ(BoundItem(4010, 2574), c.item) << c.mode << " " << c.type << " " << c.object;
  }
}

TEST_F(QualityBindingTest, TheSetDialogOpensBoundToTheItemsInForce) {
  PageRecord *page = GroupFind(context_, 1021);
  ASSERT_NE(page, nullptr);
  struct Case {
    ULONG_PTR mode, object;
    WORD dither;
  } cases[] = {{1, 2, 989}, {0, 2, 137}, {1, 0, 987}, {1, 1, 988}, {2, 0, 988}, {1, 7, 988}};
  // Mode 1 with object 0, 1 or 2 gives 987, 988 or 989, and mode 0 gives the common 137. Mode 2
  // and the unknown object 7 both fall back to 988.
  for (const Case &c : cases) {
    Set(kAdjustMode, c.mode);
    Set(kAdjustObject, c.object);
    // Through the context's hook chain, as the page's initialisation reaches it.
    EXPECT_EQ(QualityModuleMessage(context_, page, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
    EXPECT_EQ(BoundItem(1021, 2258), c.dither) << c.mode << " " << c.object;
    EXPECT_EQ(BoundItem(1038, 2264), c.dither == 137 ? 138 : c.dither == 987 ? 990 : c.dither == 988 ? 991 : 992);
  }
}

// The mode stays 1 throughout. Command 108 therefore binds the common items, 138 here, while the
// intent step still goes by object 0 and gives 978 rather than the common 132.
TEST_F(QualityBindingTest, TheObjectCommandsBroadcastTheBindingThenTheIntent) {
  Set(kAdjustMode, 1);
  Set(kIcmType, 1);
  Set(kAdjustObject, 2);
  HookBroadcastCommand(context_, 106);
  EXPECT_EQ(BoundItem(1038, 2263), 992);
  EXPECT_EQ(BoundItem(1021, 2574), 980);
  Set(kAdjustObject, 0);
  HookBroadcastCommand(context_, 109);
  EXPECT_EQ(BoundItem(1038, 2263), 990);
  EXPECT_EQ(BoundItem(1021, 2574), 978);
  HookBroadcastCommand(context_, 108);
  EXPECT_EQ(BoundItem(1038, 2263), 138);
  EXPECT_EQ(BoundItem(1021, 2574), 978) << "per object: the intent of the text";
}

TEST_F(QualityBindingTest, TheStaleChoicesAreClearedOfTheirSelection) {
  plat::ui::SystemModulesRegister();
  // The mode choice of the set dialog and the density type choice, on
  // controls of the context's pages renamed to them.
  struct Case {
    WORD command, page, stands, control;
  } cases[] = {{100, 1021, 2260, 2632}, {308, 4024, 3031, 3029}};
  for (const Case &c : cases) {
    ItemControl *control = Control(c.page, c.stands);
    ASSERT_NE(control, nullptr) << c.stands;
    // The whole record is copied before its id and window are replaced. It is put back before the
    // combo box is destroyed, so the context is not left holding a dead window handle.
    const ItemControl saved = *control;
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one"));
    // A row is selected first, so that CB_ERR afterwards can come only from the command.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    control->ControlId = c.control;
    control->Window = combo;
    EXPECT_EQ(QualityModuleQuery(context_, c.command, nullptr), 1u);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << c.command;
    *control = saved;
    DestroyWindow(combo);
    // Without the choice the command still is the module's.
    EXPECT_EQ(QualityModuleQuery(context_, c.command, nullptr), 1u);
  }
}

TEST_F(QualityBindingTest, CommandsOutsideTheModuleAreNotAnswered) {
  // Several codes sit right beside answered ones: 99 is below 100, and 309 follows 308.
  for (WORD code : {99, 126, 300, 309, 312, 326}) EXPECT_EQ(QualityModuleQuery(context_, code, nullptr), 0u) << code;
}

}  // namespace
}  // namespace vorntest
