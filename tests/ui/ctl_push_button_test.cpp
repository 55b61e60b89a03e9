// The driver's push buttons: captions from the caption table, the two-line
// button's text, the keyword action of a click, and the step buttons that
// move several number controls within their limits.
#include <gtest/gtest.h>

#include <string>

#include "data/ui_page_tables.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "option_keyword_fixture.h"
#include "page_fixture.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

// Three number controls of different ranges, as the colour-balance page's
// step buttons move theirs.
constexpr UINT kNumberIds[] = {3201, 3202, 3203};
// Entry i names the item behind edit kNumberIds[i], and SetUp stores its symbol in symbols_[i], so
// the three arrays must keep the same order.
constexpr const char *kNumberNames[] = {"QMD_dmCopies", "QMD_qdmScaleH", "QMD_qdmShiftMarginX"};
constexpr UINT kMinus = 2502, kPlus = 2503;
// Each row pairs a control id with the amount that one press adds to that control's value.
const StepRow kMinusRows[] = {{3201, -1}, {3202, -1}, {3203, -1}};
const StepRow kPlusRows[] = {{3201, 1}, {3202, 1}, {3203, 1}, {3299, 1}};  // 3299 is not on the page
// The leading 5 is the kind that the step code looks for, and the second number is the length of
// the row array. It has to change together with the rows: kPlusData says 4 because its row for the
// absent control counts too.
const StepTypeData kMinusData{5, 3, 0, kMinusRows};
const StepTypeData kPlusData{5, 4, 0, kPlusRows};

class CtlPushButtonTest : public PageFixture {
 protected:
  // The buffer starts zeroed, so a window without text gives an empty string. Longer captions are
  // cut at 255 characters.
  std::u16string TextOf(UINT id) {
    WCHAR text[256] = {};
    GetWindowTextW(Win(id), text, 256);
    return text;
  }
};

TEST_F(CtlPushButtonTest, InitTakesTheCaptionOfTheTableRowOrKeepsTheTemplate) {
  struct Case {
    UINT id;
    std::u16string text;
  };
  const Case cases[] = {
      {2003, u"Edit..."},  // a caption string
      {2502, u"<"},        // a step button's
      {2037, u""},         // 0xFFFF is loaded as any id: there is no such string
      {2999, u"Template"}, // no row
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    MakePage(1038, {{u"BUTTON", c.id, BS_OWNERDRAW, 10, 10, 80, 24, 21}});
    // The marker text tells a caption that was loaded from one that was left alone: 2037 must end
    // up empty, while 2999 must still read "Template".
    SetWindowTextW(Win(c.id), u"Template");
    EXPECT_EQ(CtlInitControl(context_, &page_, &Ctl(c.id)), 1);
    EXPECT_EQ(TextOf(c.id), c.text);
    EXPECT_EQ(Ui().buttonCaptionId, 0) << "cleared after the look-up";
    // Each case builds a page of its own, so the window goes before the next MakePage.
    DestroyWindow(window_);
  }
}

TEST_F(CtlPushButtonTest, ATwoLineButtonJoinsItsTwoStringsWithOneSpace) {
  AddLanguageStrings("60201\tFirst line\n60202\tSecond\n");
  const TwoLineTypeData data{9, 60201, 60202, 0, 1};
  // This is step data on a two-line button. Its leading kind is 5 and not 9, so init must not read
  // the words after it as string ids.
  const StepTypeData other{5, 0, 0, nullptr};
  struct Case {
    const char *name;
    const void *typeData;
    std::u16string text;
  };
  const Case cases[] = {
      {"kind-9 data", &data, u"First line Second"},
      {"other data", &other, u"Template"},
      {"no data", nullptr, u"Template"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MakePage(1038, {{u"BUTTON", 3100, BS_OWNERDRAW, 10, 10, 200, 60, 24}});
    SetWindowTextW(Win(3100), u"Template");
    // TypeData is a plain pointer to 16-bit words, and the first word tells which structure
    // follows. That is why structures of different kinds can go through the same cast.
    Ctl(3100).TypeData = static_cast<const uint16_t *>(c.typeData);
    EXPECT_EQ(CtlInitControl(context_, &page_, &Ctl(3100)), 1);
    EXPECT_EQ(TextOf(3100), c.text);
    DestroyWindow(window_);
  }
}

TEST_F(CtlPushButtonTest, AClickAnswersOneWithOrWithoutAKeywordAndStoresNothing) {
  // Node below holds a raw pointer taken from these objects, so both must live until the last
  // click.
  const OptionKeyword keyword(1, {{2026, false}});
  // A keyword whose alert always holds: the click goes through the alert check.
  OptionKeyword alerted(1, {{2026, false}});
  alerted.RefuseEveryChange();
  MakePage(1038, {{u"BUTTON", 2003, BS_OWNERDRAW, 10, 10, 80, 24, 21},
                  {u"BUTTON", 3100, BS_OWNERDRAW, 10, 40, 200, 60, 24}});
  for (UINT id : {2003u, 3100u}) {
    // The cast gives the three list entries one type; a bare nullptr would keep the compiler from
    // deducing the list's element type.
    for (const MdImKeyword *node : {static_cast<const MdImKeyword *>(nullptr), keyword.get(), alerted.get()}) {
      Ctl(id).Node = node;
      // Clearing the marks just before the click means that a mark found afterwards can only come
      // from the click itself.
      ItemChangeMarksClear(context_);
      EXPECT_EQ(CtlTypeCommand(context_, &page_, &Ctl(id), MAKEWPARAM(id, BN_CLICKED), 0), 1);
      EXPECT_FALSE(ItemChangeMarksAny(context_));
    }
  }
}

TEST_F(CtlPushButtonTest, TheButtonProcedureAnswersOnlyForAWindowThatCarriesItsControl) {
  MakePage(1038, {{u"BUTTON", 2003, BS_OWNERDRAW, 10, 10, 80, 24, 21}});
  HWND button = Win(2003);
  // The window has a text of three characters, so the answer 0 on the next line comes from the
  // missing control and not from an empty caption.
  SetWindowTextW(button, u"Abc");
  EXPECT_EQ(CtlButtonWindowProc(button, WM_GETTEXTLENGTH, 0, 0), 0) << "no control in the user data";
  // Init subclasses the window and hands it its control.
  CtlInitControl(context_, &page_, &Ctl(2003));
  // Init has put the table's caption for 2003 on the button, so the text is set again to give the
  // known length 3.
  SetWindowTextW(button, u"Abc");
  EXPECT_EQ(GetWindowLongPtrW(button, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CtlButtonWindowProc));
  EXPECT_EQ(CtlButtonWindowProc(button, WM_GETTEXTLENGTH, 0, 0), 3);
}

class CtlStepButtonTest : public PageFixture {
 protected:
  // The page has to exist before Ctl can be used. Each edit then gets both its item and its number
  // keyword, since a step needs the two of them. The ASSERT lines end SetUp at the first missing
  // one, and the test body does not run then.
  void SetUp() override {
    PageFixture::SetUp();
    std::vector<FixtureControl> controls;
    for (int i = 0; i < 3; ++i) controls.push_back({u"EDIT", kNumberIds[i], 0, 10, 10 + 30 * i, 60, 20, 84});
    controls.push_back({u"BUTTON", kMinus, BS_OWNERDRAW, 100, 10, 20, 20, 21});
    controls.push_back({u"BUTTON", kPlus, BS_OWNERDRAW, 130, 10, 20, 20, 21});
    MakePage(1038, controls);
    for (int i = 0; i < 3; ++i) {
      const NamedControlRow *row = ControlFindByName(kNumberNames[i]);
      ASSERT_NE(row, nullptr);
      symbols_[i] = row->symbol;
      ItemControl &c = Ctl(kNumberIds[i]);
      BindItem(context_, c, symbols_[i]);
      c.Node = MdFindKeywordBySymbol(context_, symbols_[i]);
      ASSERT_NE(c.Item, nullptr);
      ASSERT_NE(MdNumericOfNode(c.Node), nullptr);
    }
    Ctl(kMinus).TypeData = reinterpret_cast<const uint16_t *>(&kMinusData);
    Ctl(kPlus).TypeData = reinterpret_cast<const uint16_t *>(&kPlusData);
  }
  ItemRuntimeDescriptor *Item(int i) { return ItemFindByControlId(context_, symbols_[i]); }
  // Only the low 32 bits are kept and read as signed, so a negative value such as a margin shift
  // comes back negative.
  LONG Value(int i) { return LONG(DWORD(ItemReadOptionId(context_, Item(i)))); }
  // The value is widened through DWORD without sign extension: -1 is written as 0xFFFFFFFF, which
  // Value turns back into -1.
  void Set(int i, LONG v) { ItemWriteByOptionId(context_, Item(i), ULONG_PTR(DWORD(v))); }
  // This goes through the control's Node, so it must not be called once a test has cleared that
  // Node.
  const MdImNumeric &Limits(int i) { return *MdNumericOfNode(Ctl(kNumberIds[i]).Node); }
  WORD symbols_[3] = {};
};

TEST_F(CtlStepButtonTest, EachPressStepsTheThreeControlsEachStoppingAtItsOwnLimit) {
  // The first one below its maximum, the second at it, the third at its
  // minimum.
  Set(0, Limits(0).maximum - 1);
  Set(1, Limits(1).maximum);
  Set(2, Limits(2).minimum);
  // From maximum - 1 the first control reaches its maximum on the first press and stays there for
  // the other two. The second cannot move at all, and the third climbs by 3. One control at its
  // limit does not hold back the others.
  for (int press = 0; press < 3; ++press) CtlStepButtonsApply(context_, &page_, &Ctl(kPlus));
  EXPECT_EQ(Value(0), Limits(0).maximum);
  EXPECT_EQ(Value(1), Limits(1).maximum);
  EXPECT_EQ(Value(2), Limits(2).minimum + 3);

  Set(2, Limits(2).minimum + 1);
  // The first two controls come down from their maximum by 2. The third goes from minimum + 1 to
  // its minimum and is held there by the second press.
  for (int press = 0; press < 2; ++press) CtlStepButtonsApply(context_, &page_, &Ctl(kMinus));
  EXPECT_EQ(Value(0), Limits(0).maximum - 2);
  EXPECT_EQ(Value(1), Limits(1).maximum - 2);
  EXPECT_EQ(Value(2), Limits(2).minimum);
}

TEST_F(CtlStepButtonTest, ControlsWithoutAnItemOrANumberKeywordAndButtonsWithoutStepsAreLeftAlone) {
  LONG minimum[3];
  // The minimums are copied first because Limits reads them through Node, which is cleared for the
  // second control just below.
  for (int i = 0; i < 3; ++i) Set(i, minimum[i] = Limits(i).minimum);
  // Only the control's own pointer is cleared. Value finds the item by its symbol in the context,
  // so it can still show that nothing was written.
  Ctl(kNumberIds[0]).Item = nullptr;
  Ctl(kNumberIds[1]).Node = nullptr;
  ItemChangeMarksClear(context_);
  CtlStepButtonsApply(context_, &page_, &Ctl(kPlus));
  EXPECT_EQ(Value(0), minimum[0]);
  EXPECT_EQ(Value(1), minimum[1]);
  EXPECT_EQ(Value(2), minimum[2] + 1);
  // A push button without kind-5 data steps nothing.
  ItemChangeMarksClear(context_);
  Ctl(kPlus).TypeData = nullptr;
  CtlStepButtonsApply(context_, &page_, &Ctl(kPlus));
  // The third control can still be stepped, so an unchanged value here is due to the missing step
  // data alone.
  EXPECT_EQ(Value(2), minimum[2] + 1);
  EXPECT_FALSE(ItemChangeMarksAny(context_));
}

}  // namespace
}  // namespace vorntest
