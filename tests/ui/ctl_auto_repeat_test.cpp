// A step button held down on the virtual clock: one step on the press,
// then one per 100 ms tick from the fourth tick while the pointer stays on
// the button; the space bar's repetition ignores the pointer; any timer of
// the thread counts as a tick; a script that never lets go fails.
#include <gtest/gtest.h>

#include <string>

#include "data/ui_page_tables.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "option_keyword_fixture.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "window_proc_fixture.h"

namespace vorntest {
namespace {

// Plays input scripts against a step button on a live, subclassed page and counts how far three
// number fields move. The button's type data lists the fields, and one step moves them all by 1.
// Each field is bound to a setting, and the tests read the settings, not the text in the fields.
// All fields start at their minimum, so a distance from the minimum is the number of steps made.
constexpr UINT kNumberIds[] = {3201, 3202, 3203};
constexpr const char *kNumberNames[] = {"QMD_dmCopies", "QMD_qdmScaleH", "QMD_qdmShiftMarginX"};
constexpr UINT kPlus = 2503;
const StepRow kPlusRows[] = {{3201, 1}, {3202, 1}, {3203, 1}};
const StepTypeData kPlusData{5, 3, 0, kPlusRows};

class CtlAutoRepeatTest : public WindowProcTest {
 protected:
  void SetUp() override {
    WindowProcTest::SetUp();
    std::vector<FixtureControl> controls;
    for (int i = 0; i < 3; ++i) controls.push_back({u"EDIT", kNumberIds[i], 0, 10, 10 + 30 * i, 60, 20, 63});
    controls.push_back({u"BUTTON", kPlus, BS_OWNERDRAW, 100, 10, 30, 30, 21});
    MakeLivePage(controls);
    for (int i = 0; i < 3; ++i) {
      const NamedControlRow *row = ControlFindByName(kNumberNames[i]);
      ASSERT_NE(row, nullptr);
      ItemControl &c = Ctl(kNumberIds[i]);
      // The field needs both the item it writes and the model node that holds its limits; without
      // a numeric node there would be no minimum to start from and no maximum to stop at.
      BindItem(context_, c, row->symbol);
      c.Node = MdFindKeywordBySymbol(context_, row->symbol);
      ASSERT_NE(MdNumericOfNode(c.Node), nullptr);
      items_[i] = ItemFindByControlId(context_, row->symbol);
    }
    Ctl(kPlus).TypeData = reinterpret_cast<const uint16_t *>(&kPlusData);
    Subclass();
    // Done last, when all three items are known, so that Steps begins at 0 for each field.
    for (int i = 0; i < 3; ++i) ItemWriteByOptionId(context_, items_[i], DWORD(Limits(i).minimum));
  }
  const MdImNumeric &Limits(int i) { return *MdNumericOfNode(Ctl(kNumberIds[i]).Node); }
  // How far each control moved from its minimum.
  std::vector<LONG> Steps() {
    std::vector<LONG> out;
    for (int i = 0; i < 3; ++i) out.push_back(LONG(DWORD(ItemReadOptionId(context_, items_[i]))) - Limits(i).minimum);
    return out;
  }
  void Run(const std::string &script) {
    std::string error;
    ASSERT_TRUE(plat::ui::ScriptLoad(script, &error)) << error;
    plat::ui::ScriptRun();
    // Nothing may be left over: a remainder would mean the script stopped before its release or
    // its last wait.
    EXPECT_EQ(plat::ui::ScriptPending(), 0u);
  }
  ItemRuntimeDescriptor *items_[3] = {};
};

// The first three ticks are the delay. Waiting 400 ms gives the press and the fourth tick, 2
// steps; 1000 ms gives 1 + 7 = 8. With the pointer moved away: the press and ticks four and five
// make 3, the five ticks off the button add none, and the three after the return add 3, so 6.
// Coming back does not start the delay again.
TEST_F(CtlAutoRepeatTest, HoldingTheButtonStepsOnThePressAndEveryTickFromTheFourth) {
  struct Case {
    const char *name;
    const char *script;
    LONG steps;
  };
  const Case cases[] = {
      {"a click", "press #2503\nrelease\n", 1},
      {"three ticks are the delay", "press #2503\nwait 300\nrelease\n", 1},
      {"the fourth tick steps", "press #2503\nwait 400\nrelease\n", 2},
      {"a second", "press #2503\nwait 1000\nrelease\n", 8},
      {"off the button the repetition pauses",
       "press #2503\nwait 500\nmove #3203\nwait 500\nmove #2503\nwait 300\nrelease\n", 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) ItemWriteByOptionId(context_, items_[i], DWORD(Limits(i).minimum));
    Run(c.script);
    EXPECT_EQ(Steps(), (std::vector<LONG>{c.steps, c.steps, c.steps}));
    // KillTimer answers 0 when the window has no timer with that id, so false means the release
    // had already removed it.
    EXPECT_FALSE(KillTimer(Win(kPlus), 2)) << "the release killed the repeat timer";
  }
}

TEST_F(CtlAutoRepeatTest, TheSpaceBarsRepetitionIsNotPausedByThePointer) {
  // Key messages go to the window with the focus. The ten ticks of this run then count as in the
  // held-button case, 1 + 7 = 8, although the pointer leaves halfway.
  SetFocus(Win(kPlus));
  Run("keydown space\nwait 500\nmove #3203\nwait 500\nkeyup space\n");
  EXPECT_EQ(Steps(), (std::vector<LONG>{8, 8, 8}));
}

TEST_F(CtlAutoRepeatTest, TheKeyboardsOwnRepeatsOfTheSpaceBarDoNotStartOrStopTheRepetition) {
  // A held key repeats its WM_KEYDOWN with bit 30 set; only the first one
  // posts the start.
  struct Case {
    LPARAM lParam;
    bool starts;
  };
  for (const Case &c : {Case{1, true}, Case{0x40000001, false}}) {
    SendMessageW(Win(kPlus), WM_KEYDOWN, VK_SPACE, c.lParam);
    MSG m{};
    // Taking the message off the queue keeps the first case's start from being found in the
    // second.
    EXPECT_EQ(PeekMessageW(&m, Win(kPlus), 32770, 32770, PM_REMOVE) != 0, c.starts) << c.lParam;
  }
}

TEST_F(CtlAutoRepeatTest, AnUnrelatedTimerOfTheThreadCountsAsATick) {
  // This timer belongs to the page, not to the button. It adds 20 ticks to the button's 10; less
  // three for the delay that is 27, and the press makes 28.
  SetTimer(window_, 77, 50, nullptr);
  Run("press #2503\nwait 1000\nrelease\n");
  KillTimer(window_, 77);
  // 10 ticks of its own and 20 of the other, the first three the delay.
  EXPECT_EQ(Steps(), (std::vector<LONG>{28, 28, 28}));
}

TEST_F(CtlAutoRepeatTest, EachControlStopsAtItsMaximum) {
  // The fields start 0, 2 and 4 below their maximum and the run offers 8 steps. The first is at
  // its limit from the start, and this must not keep the others from reaching theirs.
  for (int i = 0; i < 3; ++i) ItemWriteByOptionId(context_, items_[i], DWORD(Limits(i).maximum - 2 * i));
  Run("press #2503\nwait 1000\nrelease\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LONG(DWORD(ItemReadOptionId(context_, items_[i]))), Limits(i).maximum) << i;
}

TEST_F(CtlAutoRepeatTest, AScriptThatNeverLetsGoFailsNamingTheButton) {
  std::vector<std::string> failures;
  // Failures are collected instead of ending the run, so the text can be checked for both the
  // reason and the button's id.
  plat::ui::ScriptSetFailureHandler([&](const std::string &why) { failures.push_back(why); });
  Run("press #2503\n");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("waits for input in its own message loop"), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("2503"), std::string::npos) << failures[0];
  EXPECT_FALSE(KillTimer(Win(kPlus), 2)) << "the loop ended and killed its timer";
}

}  // namespace
}  // namespace vorntest
