// Check boxes and radio buttons: a click stores only when the button's
// state and the item disagree, the keyboard always stores, and the refresh
// shows the item.
#include <gtest/gtest.h>

#include "option_keyword_fixture.h"
#include "page_fixture.h"
#include "plat/controls.h"
#include "settings/item_store.h"
#include "ui/framework/control_types.h"
#include "ui/framework/item_change_marks.h"
#include "ui/framework/sheet_services.h"

namespace vorntest {
namespace {

constexpr WORD kCheckSymbol = 10383;  // a Boolean keyword
constexpr UINT kCheckId = 3345;
constexpr WORD kOrientationSymbol = 10007;
// Each number is both the button's control id and the option id it stores, so a test can compare
// the item's value with the id of the button clicked.
constexpr UINT kPortrait = 2026, kLandscape = 2027;

// One check box and two radio buttons on a page, the radios bound to the same item. Given sets the
// item and a button independently, the test sends a click or key to the type's handler, and the
// item's value and change marks show whether it stored.
class CtlCheckRadioTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    MakePage(1002, {{u"BUTTON", kCheckId, BS_AUTOCHECKBOX, 10, 10, 100, 20, 22},
                    {u"BUTTON", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP, 10, 40, 100, 20, 41},
                    {u"BUTTON", kLandscape, BS_AUTORADIOBUTTON, 10, 70, 100, 20, 41}});
    BindItem(context_, Ctl(kCheckId), kCheckSymbol);
    BindItem(context_, Ctl(kPortrait), kOrientationSymbol);
    BindItem(context_, Ctl(kLandscape), kOrientationSymbol);
    ASSERT_NE(Ctl(kCheckId).Item, nullptr);
    ASSERT_NE(Ctl(kPortrait).Item, nullptr);
  }
  ItemRuntimeDescriptor *Item(WORD symbol) { return ItemFindByControlId(context_, symbol); }
  ULONG_PTR Value(WORD symbol) { return ItemReadOptionId(context_, Item(symbol)); }
  // Puts the item and the button as the case has them, with no marks.
  void Given(WORD symbol, ULONG_PTR value, UINT id, UINT state) {
    ItemWriteByOptionId(context_, Item(symbol), value);
    // Setting the check this way sends no BN_CLICKED, so button and item can be made to disagree
    // without the handler running.
    CheckDlgButton(window_, int(id), state);
    // Comes last, so that marks left by the write above cannot be taken for a store by the handler
    // under test.
    ItemChangeMarksClear(context_);
  }
};

// An automatic check box has already flipped when its click is reported, so a real click finds
// item 0 beside a checked button and stores 1. When both already agree, the handler answers 0 and
// writes nothing.
TEST_F(CtlCheckRadioTest, ACheckBoxClickStoresOnlyWhenItsStateDisagrees) {
  struct Case {
    ULONG_PTR item;
    UINT button;
    LONG_PTR result;
    ULONG_PTR after;
  };
  const Case cases[] = {
      {0, BST_CHECKED, 1, 1},
      {1, BST_UNCHECKED, 1, 0},
      {1, BST_CHECKED, 0, 1},
      {0, BST_UNCHECKED, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " button " << c.button);
    Given(kCheckSymbol, c.item, kCheckId, c.button);
    EXPECT_EQ(CtlTypeCommand(context_, &page_, &Ctl(kCheckId), MAKEWPARAM(kCheckId, BN_CLICKED), 0), c.result);
    EXPECT_EQ(Value(kCheckSymbol), c.after);
    EXPECT_EQ(ItemChangeMarksAny(context_), c.result ? TRUE : FALSE) << "stored only when it answered 1";
  }
}

TEST_F(CtlCheckRadioTest, TheKeyboardAlwaysInvertsACheckBoxAndRefreshShowsTheItem) {
  const ControlTypeRow *row = CtlTypeFind(22);
  ASSERT_NE(row, nullptr);
  for (ULONG_PTR item : {0u, 1u}) {
    // The button's state plays no part.
    Given(kCheckSymbol, item, kCheckId, item ? BST_CHECKED : BST_UNCHECKED);
    // Button and item agree here, the very case in which a click would be ignored. The key works
    // from the item alone: 0 becomes 1, and 1 becomes 0.
    EXPECT_EQ(row->OnKey(context_, &page_, &Ctl(kCheckId), WM_KEYDOWN, VK_SPACE, 0), 1);
    EXPECT_EQ(Value(kCheckSymbol), item ? 0u : 1u);
    CtlTypeRefresh(context_, &page_, &Ctl(kCheckId));
    EXPECT_EQ(IsDlgButtonChecked(window_, kCheckId), item ? BST_UNCHECKED : BST_CHECKED);
  }
}

// The button agrees with the item when it is checked exactly if the item holds its id. An
// unchecked button whose own id is held therefore disagrees, and the click writes that id again.
TEST_F(CtlCheckRadioTest, ARadioClickStoresItsIdOnlyWhenItsStateDisagrees) {
  struct Case {
    const char *name;
    ULONG_PTR item;
    UINT clicked;
    UINT state;
    LONG_PTR result;
    ULONG_PTR after;
  };
  const Case cases[] = {
      {"another option held, now checked", kLandscape, kPortrait, BST_CHECKED, 1, kPortrait},
      {"its own option held, clicked again", kLandscape, kLandscape, BST_CHECKED, 0, kLandscape},
      {"its own option held, unchecked", kLandscape, kLandscape, BST_UNCHECKED, 1, kLandscape},
      {"another option held, unchecked", kLandscape, kPortrait, BST_UNCHECKED, 0, kLandscape},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Given(kOrientationSymbol, c.item, c.clicked, c.state);
    EXPECT_EQ(CtlTypeCommand(context_, &page_, &Ctl(c.clicked), MAKEWPARAM(c.clicked, BN_CLICKED), 0), c.result);
    EXPECT_EQ(Value(kOrientationSymbol), c.after);
    // Marks show that a write took place, not that the value changed: the third case stores
    // landscape over landscape and must still leave them.
    EXPECT_EQ(ItemChangeMarksAny(context_), c.result ? TRUE : FALSE);
  }
}

TEST_F(CtlCheckRadioTest, TheRadioKeyStoresItsIdAndRefreshChecksTheButtonOfTheItem) {
  const ControlTypeRow *row = CtlTypeFind(41);
  ASSERT_NE(row, nullptr);
  // Portrait is unchecked and landscape held, so a click would store nothing; the key must store
  // all the same.
  Given(kOrientationSymbol, kLandscape, kPortrait, BST_UNCHECKED);
  EXPECT_EQ(row->OnKey(context_, &page_, &Ctl(kPortrait), WM_KEYDOWN, VK_SPACE, 0), 1);
  EXPECT_EQ(Value(kOrientationSymbol), kPortrait);
  for (UINT id : {kPortrait, kLandscape}) CtlTypeRefresh(context_, &page_, &Ctl(id));
  EXPECT_EQ(IsDlgButtonChecked(window_, kPortrait), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(window_, kLandscape), BST_UNCHECKED);
  // The key stores even when the item already holds the id.
  ItemChangeMarksClear(context_);
  EXPECT_EQ(row->OnKey(context_, &page_, &Ctl(kPortrait), WM_KEYDOWN, VK_SPACE, 0), 1);
  EXPECT_TRUE(ItemChangeMarksAny(context_));
}

TEST_F(CtlCheckRadioTest, AControlWithoutAnItemIsLeftAsItIs) {
  Ctl(kCheckId).Item = nullptr;
  Ctl(kPortrait).Item = nullptr;
  // Both buttons start checked, so a refresh that read a missing item as 0 would show up by
  // unchecking them.
  CheckDlgButton(window_, kCheckId, BST_CHECKED);
  CheckDlgButton(window_, kPortrait, BST_CHECKED);
  ItemChangeMarksClear(context_);
  EXPECT_EQ(CtlTypeCommand(context_, &page_, &Ctl(kCheckId), MAKEWPARAM(kCheckId, BN_CLICKED), 0), 0);
  EXPECT_EQ(CtlTypeCommand(context_, &page_, &Ctl(kPortrait), MAKEWPARAM(kPortrait, BN_CLICKED), 0), 0);
  CtlTypeRefresh(context_, &page_, &Ctl(kCheckId));
  CtlTypeRefresh(context_, &page_, &Ctl(kPortrait));
  EXPECT_EQ(IsDlgButtonChecked(window_, kCheckId), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(window_, kPortrait), BST_CHECKED);
  EXPECT_FALSE(ItemChangeMarksAny(context_));
}

}  // namespace
}  // namespace vorntest
