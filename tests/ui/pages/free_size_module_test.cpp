// The user paper-size row: its place in the interface's table, its
// commands (the longer side as length, the custom-size controls bound to
// the paper or the print size, trays from slots), the size limits of the
// controls and the unit dialog's conversion of the custom size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "free_size_fixture.h"
#include "model/custom_size.h"
#include "settings/hook_dispatch.h"
#include "settings/item_services.h"
#include "settings/units.h"

namespace vorntest {
namespace {

// Checks the user paper-size row below the dialogs: commands are sent with HookBroadcastCommand or
// FreeSizeModuleQuery, and the items, slots and control records they change are read back. The
// range tests ask for a control's limits directly, and the conversion tests go through SwitchUnit,
// which sets the new unit and then sends the unit dialog's OK down the hook chain. A conversion
// depends on the chosen unit differing from the unit shown, so EnterUserSize has to set both alike
// before a switch. Lengths are stored in 1/1200 inch, while display ranges and the inch pair count
// tenths of a millimetre or hundredths of an inch.
class FreeSizeModuleTest : public FreeSizeFixture {};

// The interface row replaces the command and message handlers of the library's row at the same
// index but keeps its event handler, so a change to the library's event handler reaches the
// interface too.
TEST(FreeSizeRow, TheInterfaceRowTakesTheCommandsAndMessagesAndKeepsTheLibrarysEvents) {
  LONG count = 0;
  const HookModule &library = HookGetModuleTable(&count)[HOOK_ROW_CUSTOM_SIZE];
  const HookModule &row = UiHookModuleTable()[HOOK_ROW_CUSTOM_SIZE];
  EXPECT_EQ(row.command, &FreeSizeModuleQuery);
  EXPECT_EQ(row.message, &FreeSizeModuleMessage);
  EXPECT_EQ(row.event, library.event);
  EXPECT_EQ(row.stateSize, 0u);
}

TEST_F(FreeSizeModuleTest, AnswersExactlyItsOwnCommands) {
  // 199 and 206 are the direct neighbours of the range 200 to 205, so a bound that is off by one
  // shows here.
  for (WORD command : {WORD(0), WORD(199), WORD(206), WORD(303), WORD(10000)})
    EXPECT_EQ(FreeSizeModuleQuery(context_, command, nullptr), 0u) << command;
  for (WORD command = 200; command <= 205; ++command)
    EXPECT_EQ(FreeSizeModuleQuery(context_, command, nullptr), 1u) << command;
}

TEST_F(FreeSizeModuleTest, TheLongerSideBecomesTheLengthInEveryPair) {
  // 297 x 210 mm and A5 in 1/1200 inch; the inch pair only in inch mode.
  constexpr LONG k297 = 14031, k210 = 9921, k148 = 6992;
  struct Pair {
    LONG length, width;
  };
  // Each pair is judged by itself. In the first case the slot and paper pairs, 9921 by 14031, are
  // exchanged, and so is the print pair, 6992 by 9921. Equal sides stay as they are, and the inch
  // pair is exchanged only when inches are chosen.
  const struct Case {
    const char *name;
    bool inches;
    Pair slot, paper, print, inch;
    Pair slotAfter, paperAfter, printAfter, inchAfter;
  } cases[] = {
      {"a width entered as the longer side", false, {k210, k297}, {k210, k297}, {k148, k210},
       {0, 0}, {k297, k210}, {k297, k210}, {k210, k148}, {0, 0}},
      {"already longer or square: untouched", false, {k297, k210}, {k210, k210}, {k210, k148},
       {0, 0}, {k297, k210}, {k210, k210}, {k210, k148}, {0, 0}},
      {"inches: the mirrors follow", true, {k297, k210}, {k210, k297}, {k297, k210},
       {827, 1170}, {k297, k210}, {k297, k210}, {k297, k210}, {1170, 827}},
      {"millimetres: the mirrors stay", false, {k297, k210}, {k210, k297}, {k297, k210},
       {827, 1170}, {k297, k210}, {k297, k210}, {k297, k210}, {827, 1170}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EnterUserSize(c.inches);
    FreeSizeSetCurrentSlot(context_, 4);
    // The record starts at 1 by 1, a size no case uses, so the checks at the end can tell whether
    // the command wrote to the slot or left it alone.
    Slot(4).length = Slot(4).width = 1;
    Set(kItemSlotLength, c.slot.length), Set(kItemSlotWidth, c.slot.width);
    Set(kItemPaperLength, c.paper.length), Set(kItemPaperWidth, c.paper.width);
    Set(kItemPrintLength, c.print.length), Set(kItemPrintWidth, c.print.width);
    Set(kItemInchLength, c.inch.length), Set(kItemInchWidth, c.inch.width);
    HookBroadcastCommand(context_, 202);
    EXPECT_EQ(Value(kItemSlotLength), c.slotAfter.length);
    EXPECT_EQ(Value(kItemSlotWidth), c.slotAfter.width);
    EXPECT_EQ(Value(kItemPaperLength), c.paperAfter.length);
    EXPECT_EQ(Value(kItemPaperWidth), c.paperAfter.width);
    EXPECT_EQ(Value(kItemPrintLength), c.printAfter.length);
    EXPECT_EQ(Value(kItemPrintWidth), c.printAfter.width);
    EXPECT_EQ(Value(kItemInchLength), c.inchAfter.length);
    EXPECT_EQ(Value(kItemInchWidth), c.inchAfter.width);
    // An exchanged slot pair is in the edited slot at once; none other is.
    const bool exchanged = c.slot.length < c.slot.width;
    // Only the first case has a slot length below its width, so only there does slot 4 receive
    // 14031 by 9921; in the others it must still hold 1 by 1.
    EXPECT_EQ(Slot(4).length, exchanged ? c.slotAfter.length : 1);
    EXPECT_EQ(Slot(4).width, exchanged ? c.slotAfter.width : 1);
  }
}

TEST_F(FreeSizeModuleTest, TheCustomSizeControlsShowThePaperOrThePrintSize) {
  const struct {
    WORD control, paperItem, printItem;
  } rows[] = {
      {2682, kItemPaperLength, kItemPrintLength}, {2684, kItemPaperLength, kItemPrintLength},
      {2687, kItemPaperLength, kItemPrintLength}, {2689, kItemPaperWidth, kItemPrintWidth},
      {2694, kItemPaperWidth, kItemPrintWidth},   {2697, kItemPaperTray, kItemPrintTray},
      {2701, kItemPaperOrient, kItemPrintOrient}, {2702, kItemPaperOrient, kItemPrintOrient},
  };
  // 201 binds the controls to the print size and 200 to the paper size. Running 201, 200, 201
  // shows that each binding replaces the other, whichever was in force before.
  for (WORD command : {WORD(201), WORD(200), WORD(201)}) {
    HookBroadcastCommand(context_, command);
    for (const auto &r : rows) {
      SCOPED_TRACE(testing::Message() << command << " " << r.control);
      const WORD item = command == 200 ? r.paperItem : r.printItem;
      ItemControl *control = Control(kPageFreeSizeInput, r.control);
      ASSERT_NE(control, nullptr);
      // A control's symbol is its item number plus 10000: the length edit 2682 has 10341 for the
      // paper and 10345 for the print size. Symbol, item pointer and keyword node must change
      // together, or the control would show one size and take its range from another.
      EXPECT_EQ(control->Symbol, 10000 + item);
      EXPECT_EQ(static_cast<const void *>(control->Item), ItemFindByControlId(context_, WORD(10000 + item)));
      EXPECT_EQ(control->Node, MdFindKeywordBySymbol(context_, WORD(10000 + item))) << "the keyword follows";
    }
  }
}

TEST_F(FreeSizeModuleTest, TheTrayOfTheChosenSlotBecomesThePaperSource) {
  // Saved slots are paper numbers counted from 384, so 386 takes the tray of slot 2 and 389 that
  // of slot 5. Command 203 goes by the paper size and 204 by the output paper size.
  const struct Case {
    const char *name;
    WORD command, item;
    LONG paper;
    LONG source;
  } cases[] = {
      {"third slot as the paper", 203, kItemPaperSize, 386, 2},
      {"sixth slot as the output paper", 204, kItemOutPaperSize, 389, 256},
      {"the custom size's own tray", 203, kItemPaperSize, LONG(kUserSize), 3},
      {"a standard paper leaves the source", 203, kItemPaperSize, 9, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Every possible origin holds a different tray: 2 and 256 in the slots, 3 for the custom size
    // and 1 already in force. The source read back therefore tells where it came from.
    Slot(2).tray = 2;
    Slot(5).tray = 256;
    Set(kItemPaperTray, 3);
    Set(kItemDefaultSource, 1);
    Set(c.item, c.paper);
    HookBroadcastCommand(context_, c.command);
    EXPECT_EQ(Value(kItemDefaultSource), c.source);
  }
}

TEST_F(FreeSizeModuleTest, StoringTheItemsFillsOnlyTheEditedSlot) {
  FreeSizeSetCurrentSlot(context_, 6);
  Set(kItemSlotLength, 12000);
  // Slot 5, next to the edited slot 6, is watched to show that the command writes one record and
  // does not spill into its neighbour.
  const LONG before = Slot(5).length;
  HookBroadcastCommand(context_, 205);
  EXPECT_EQ(Slot(6).length, 12000);
  EXPECT_EQ(Slot(5).length, before);
}

// The limits of a size control by the page and the tray and orientation it
// edits: whole display steps inside the model's limits, none elsewhere.
TEST_F(FreeSizeModuleTest, SizeLimitsFollowThePageAndItsTray) {
  const struct Case {
    const char *name;
    WORD activePage, page, control;
    WORD tray;
    LONG inputType;
    bool applies;
  } cases[] = {
      {"saved sizes, width", kPageFreeSizeList, kPageFreeSizeList, 2224, kTrayBypass, 1, true},
      {"saved sizes, length spin", kPageFreeSizeList, kPageFreeSizeList, 2401, kTrayBypass, 1, true},
      {"saved sizes, a tray without limits", kPageFreeSizeList, kPageFreeSizeList, 2224, kTrayAuto, 1, false},
      {"saved sizes, the name edit", kPageFreeSizeList, kPageFreeSizeList, 2365, kTrayBypass, 1, false},
      {"custom size, paper", kPageFreeSizeInput, kPageFreeSizeInput, 2682, kTrayBypass, 1, true},
      {"custom size, print size on a tray without limits", kPageFreeSizeInput, kPageFreeSizeInput, 2689,
       kTrayBypass, 2, false},
      {"another page", 1002, 1002, 2224, kTrayBypass, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Set(kItemSlotTray, c.tray), Set(kItemSlotOrient, 1);
    Set(kItemPaperTray, c.tray), Set(kItemPaperOrient, 1);
    // The print tray never has limits, while the paper tray has them in the print-size case. With
    // input type 2 the answer must follow the print tray, so no limits apply there.
    Set(kItemPrintTray, kTrayAuto), Set(kItemPrintOrient, 1);
    Set(kItemInputType, c.inputType);
    // Page 1002 is only there to be the wrong page, so that case borrows the width edit of the
    // saved-sizes page, a control that does have limits on its own page.
    const ItemControl *control = Control(c.page == 1002 ? kPageFreeSizeList : c.page, c.control);
    ASSERT_NE(control, nullptr);
    context_->activePageId = c.activePage;
    LONG high = -1, low = -1;
    EXPECT_EQ(FreeSizeValueRange(context_, control, &high, &low), c.applies ? 1u : 0u);
    LONG pageHigh = -1, pageLow = -1;
    // The page is now passed as an argument while another one is active. The same answer as before
    // shows that this call goes by its argument and not by the active page.
    context_->activePageId = 1002;
    EXPECT_EQ(FreeSizePageValueRange(context_, Page(c.page), control, &pageHigh, &pageLow), c.applies ? 1u : 0u);
    EXPECT_EQ(pageHigh, high);
    EXPECT_EQ(pageLow, low);
    if (!c.applies) {
      // When no limits apply, the caller's bounds must stay untouched, since a caller may already
      // have its own range in them.
      EXPECT_EQ(high, -1) << "bounds unchanged";
      continue;
    }
    EXPECT_LT(low, high);
    // Converting a bound to display units and back must give the same number, so that a user can
    // reach the limit exactly by typing or spinning.
    for (LONG bound : {low, high})
      EXPECT_EQ(ItemSetDisplayLength(context_, 0, ItemGetDisplayLength(context_, 0, bound)), bound)
          << "a whole display step";
  }
}

TEST_F(FreeSizeModuleTest, ADisplayRangeFallsBackToTheControlsNumericRangeRoundedInward) {
  // The length keyword's range is 6992-28346 in 1/1200 inch.
  for (bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inches" : "millimetres");
    // The tray has no limit rows, which leaves only the control's own numeric range to fall back
    // on.
    EnterUserSize(inches, kTrayAuto);
    const ItemControl *edit = Control(kPageFreeSizeInput, 2682);
    LONG low = 0, high = 0;
    ASSERT_EQ(FreeSizeControlRange(context_, Page(kPageFreeSizeInput), edit, &low, &high), 1u);
    // The low end is rounded up and the high end down. In inches 6992 / 12 is 582.67, so the
    // lowest step is 583, which is 6996, since 582 would give 6984. At the top 28346 / 12 is
    // 2362.17, so 2362 is the highest.
    EXPECT_GE(ItemSetDisplayLength(context_, 0, low), 6992);
    EXPECT_LT(ItemSetDisplayLength(context_, 0, low - 1), 6992);
    EXPECT_LE(ItemSetDisplayLength(context_, 0, high), 28346);
    EXPECT_GT(ItemSetDisplayLength(context_, 0, high + 1), 28346);
    EXPECT_EQ(FreeSizeControlRange(context_, Page(kPageFreeSizeInput), nullptr, &low, &high), 0u);
  }
}

TEST_F(FreeSizeModuleTest, OnlyTheNumericDefaultOfTheControlInForceCounts) {
  // The last argument picks the side, 1 for the length and 0 for the width. The width's default is
  // therefore no default for the length, and neither is a value one unit off.
  EXPECT_TRUE(FreeSizeIsRangeDefault(context_, 14031, 1));
  EXPECT_TRUE(FreeSizeIsRangeDefault(context_, 9921, 0));
  EXPECT_FALSE(FreeSizeIsRangeDefault(context_, 9921, 1));
  EXPECT_FALSE(FreeSizeIsRangeDefault(context_, 14032, 1));
  // No length edit shown: no control in force, no default.
  for (WORD id : {2682, 2683, 2684}) Control(kPageFreeSizeInput, id)->CtlState = 1;
  EXPECT_FALSE(FreeSizeIsRangeDefault(context_, 14031, 1));
}

// Millimetres to inches and back: each side comes back within one step of
// the inch display it passed through (1/100 inch, 12 dots) and inside its
// control's range; the defaults convert exactly.
TEST_F(FreeSizeModuleTest, AUnitRoundTripKeepsTheSizeWithinOneStep) {
  const struct Case {
    LONG length, width;
    LONG inchLength, inchWidth;  // 0: only checked against the range
  } cases[] = {
      {14031, 9921, 1170, 827},  // the defaults: not through 0.1 mm (1169, 826)
      {11693, 8268, 0, 0},
      {7000, 4300, 0, 0},
      {28000, 14000, 0, 0},
      {40000, 20000, 0, 0},  // above the limits: held to them
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    EnterUserSize(false);
    Set(kItemPaperLength, c.length), Set(kItemPaperWidth, c.width);
    Set(kItemInchLength, 0), Set(kItemInchWidth, 0);
    SwitchUnit(true);
    EXPECT_EQ(Value(kItemDspUnitShown), 1);
    const PageRecord *input = Page(kPageFreeSizeInput);
    LONG low = 0, high = 0;
    // Ranges are in the display unit in force, so they are fetched again after each switch. The
    // same two variables serve first the length and then the width.
    ASSERT_EQ(FreeSizeControlRange(context_, input, Control(kPageFreeSizeInput, 2682), &low, &high), 1u);
    EXPECT_GE(Value(kItemInchLength), low);
    EXPECT_LE(Value(kItemInchLength), high);
    ASSERT_EQ(FreeSizeControlRange(context_, input, Control(kPageFreeSizeInput, 2689), &low, &high), 1u);
    EXPECT_GE(Value(kItemInchWidth), low);
    EXPECT_LE(Value(kItemInchWidth), high);
    if (c.inchLength) {
      EXPECT_EQ(Value(kItemInchLength), c.inchLength);
      EXPECT_EQ(Value(kItemInchWidth), c.inchWidth);
    }

    // Nothing is changed between the two switches, so the way back starts from the inch values the
    // first one produced.
    SwitchUnit(false);
    EXPECT_EQ(Value(kItemDspUnitShown), 0);
    constexpr LONG kInchStep = 12;
    for (auto [item, before, edit] : {std::tuple{kItemPaperLength, c.length, WORD(2682)},
                                      std::tuple{kItemPaperWidth, c.width, WORD(2689)}}) {
      SCOPED_TRACE(item);
      ASSERT_EQ(FreeSizeControlRange(context_, input, Control(kPageFreeSizeInput, edit), &low, &high), 1u);
      const LONG after = Value(item);
      EXPECT_GE(after, ItemSetDisplayLength(context_, 0, low));
      EXPECT_LE(after, ItemSetDisplayLength(context_, 0, high));
      // A size above the range was cut to its upper end and may have moved by far more than 12, so
      // only sizes that fit are held to one inch step.
      if (before <= ItemSetDisplayLength(context_, 0, high)) {
        EXPECT_LE(std::abs(after - before), kInchStep);
      }
      // Plain arithmetic would miss the default: 1170 hundredths of an inch make 14040, not 14031,
      // and 827 make 9924, not 9921. A default must therefore be matched with the default of the
      // other unit.
      if (c.inchLength) {
        EXPECT_EQ(after, before) << "a default stays as it is";
      }
    }
  }
}

TEST_F(FreeSizeModuleTest, AUnitDialogConvertsOnlyASwitchedUnitOfAnEnteredPaperSize) {
  // Three conditions must hold together: the custom size is the paper, the input type is 1 and the
  // unit has changed. Each failing case breaks just one of them.
  const struct Case {
    const char *name;
    LONG paper, inputType;
    bool switched;
    bool converted;
  } cases[] = {
      {"switched", LONG(kUserSize), 1, true, true},
      {"unit unchanged", LONG(kUserSize), 1, false, false},
      {"a standard paper", 9, 1, true, false},
      {"the print size entered", LONG(kUserSize), 2, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EnterUserSize(false);
    Set(kItemPaperSize, c.paper);
    Set(kItemInputType, c.inputType);
    Set(kItemPaperLength, 12000), Set(kItemPaperWidth, 8000);
    Set(kItemInchLength, 0), Set(kItemInchWidth, 0);
    // Makes inches the unit already shown, so the switch to inches that follows changes nothing
    // and must not convert.
    if (!c.switched) Set(kItemDspUnitShown, 1);
    SwitchUnit(true);
    EXPECT_EQ(Value(kItemDspUnitShown), 1) << "the unit in force is remembered";
    // The mirrors start at 0 and the sizes, 12000 and 8000, are far from it, so a nonzero mirror
    // means that a conversion took place.
    EXPECT_EQ(Value(kItemInchLength) != 0, c.converted);
    EXPECT_EQ(Value(kItemInchWidth) != 0, c.converted);
  }
}

TEST_F(FreeSizeModuleTest, WithNoControlInForceASwitchLeavesTheConvertedValueUnclamped) {
  EnterUserSize(false);
  // Takes the three length edits out of force. With no control left there is no range to hold the
  // length to, so 40000 passes although the keyword's range ends at 28346.
  for (WORD id : {2682, 2683, 2684}) Control(kPageFreeSizeInput, id)->CtlState = 1;
  Set(kItemPaperLength, 40000);  // 846.7 mm: 8467 tenths, 33.33 inches
  SwitchUnit(true);
  EXPECT_EQ(Value(kItemInchLength), 3333);
  // 40.00 inches are 1016.0 mm, hence the 10160 tenths expected below. That is 48000 in 1/1200
  // inch, again beyond the range, so the way back is shown to be unclamped too.
  Set(kItemInchLength, 4000);
  SwitchUnit(false);
  EXPECT_EQ(Value(kItemPaperLength), ItemSetDisplayLength(context_, 0, 10160));
}

}  // namespace
}  // namespace vorntest
