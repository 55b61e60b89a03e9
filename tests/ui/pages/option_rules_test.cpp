/*
 * Checks the rules that keep the options of the check list consistent when one of them is
 * switched. The tests put items into a starting state, find a rule by its row's key, toggle it and
 * apply the rules, then read the items back to see what else moved. The last test leaves the rules
 * and checks which messages the dialog's hook answers, by page, by control and with null
 * arguments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/ui_tables.h"
#include "model/hook_modules.h"
#include "settings/item_store.h"
#include "ui/pages/hook_module_table.h"
#include "ui/pages/option_module.h"
#include "../ui_printer_fixture.h"

namespace {

constexpr WORD kMemory = 10012, kDuplex = 10014, kLct1 = 10018, kLct2 = 10019, kBank = 10020, kType15 = 10061,
               kFin2Na = 10090, kFin2Eu = 10091, kFin2Ne = 10092, kFin2NoPunch = 10093, kFin4Na2 = 10098,
               kFin4Eu = 10099, kFin4Ne = 10100, kFin4NoPunch = 10101;
constexpr WORD kFinishers[] = {kType15, kFin2Na, kFin2Eu, kFin2Ne, kFin2NoPunch, kFin4Na2, kFin4Eu, kFin4Ne, kFin4NoPunch};

struct Setting {
  WORD item;
  // An option id as ItemSetByOptionId takes it: 0 or 1 for the switches, but 617 or 619 for the
  // memory, the same numbers as its rows' keys.
  ULONG_PTR optionId;
};

class OptionRulesTest : public vorntest::ModelContextTest {
 protected:
  void Set(const std::vector<Setting> &settings) {
    for (const Setting &s : settings) {
      ItemSetByOptionId(context_, s.item, s.optionId);
      // Reading back at once separates a start state that did not take from a rule that went
      // wrong.
      EXPECT_EQ(ItemGetOptionId(context_, s.item), s.optionId) << s.item;
    }
  }
  // A click on the check-list row of the key, as the dialog switches it.
  DWORD Click(WORD key) {
    const OptionRule *rule = OptionRuleFind(key);
    EXPECT_NE(rule, nullptr) << key;
    // The toggle comes first because applying the rules works on the state the click has left, and
    // is told which rule was just changed.
    OptionRuleToggle(context_, rule);
    return OptionRulesApply(context_, rule);
  }
};

TEST_F(OptionRulesTest, RulesAreFoundByTheirRowsKey) {
  for (WORD key : {146, 273, 421, 617, 13731, 13615}) {
    ASSERT_NE(OptionRuleFind(key), nullptr) << key;
    EXPECT_EQ(OptionRuleFind(key)->key, key);
  }
  // 285 and 288 are rows of the list without a rule; 618 and 13616 lie right beside real keys, so
  // a lookup that settled for the nearest key would fail here.
  for (WORD key : {0, 285, 288, 618, 13616}) EXPECT_EQ(OptionRuleFind(key), nullptr) << key;
}

// What a click on a row leaves behind, the options it pulls in or pushes out.
TEST_F(OptionRulesTest, AClickKeepsDependentOptionsConsistent) {
  struct Case {
    const char *what;
    std::vector<Setting> before;
    WORD key;
    std::vector<Setting> after;
    // What applying the rules returns: 3 in the case where a needed option was switched on, 0
    // where options were only pushed out or nothing else moved.
    DWORD flags;
  } cases[] = {
      {"the large capacity tray needs a bank or the second tray: the bank comes on",
       {{kLct1, 0}, {kBank, 0}, {kLct2, 0}}, 421, {{kLct1, 1}, {kBank, 1}, {kLct2, 0}}, 3},
      {"with the second tray there, nothing more", {{kLct1, 0}, {kBank, 0}, {kLct2, 1}}, 421,
       {{kLct1, 1}, {kBank, 0}, {kLct2, 1}}, 0},
      {"the bank off takes the large capacity tray with it, the second tray stays",
       {{kLct1, 1}, {kBank, 1}, {kLct2, 1}}, 273, {{kLct1, 0}, {kBank, 0}, {kLct2, 1}}, 0},
      {"the bank and the second tray exclude each other (bank on)", {{kBank, 0}, {kLct2, 1}}, 273,
       {{kBank, 1}, {kLct2, 0}}, 0},
      {"the bank and the second tray exclude each other (second tray on)", {{kBank, 1}, {kLct2, 0}}, 365,
       {{kBank, 0}, {kLct2, 1}}, 0},
      {"the second tray on with the large capacity tray: nothing is left needing", {{kLct1, 1}, {kBank, 1}, {kLct2, 0}},
       365, {{kLct1, 1}, {kBank, 0}, {kLct2, 1}}, 0},
      {"a duplex unit switches alone", {{kDuplex, 0}}, 146, {{kDuplex, 1}}, 0},
      {"a click on the selected memory row keeps the memory", {{kMemory, 617}}, 617, {{kMemory, 617}}, 0},
      {"a click on the other memory row chooses it", {{kMemory, 617}}, 619, {{kMemory, 619}}, 0},
  };
  // All cases share one context, so an item that a case does not set keeps its value from the case
  // before: the two exclusion cases run with kLct1 still 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Set(c.before);
    EXPECT_EQ(Click(c.key), c.flags);
    for (const Setting &s : c.after) EXPECT_EQ(ItemGetOptionId(context_, s.item), s.optionId) << s.item;
  }
}

TEST_F(OptionRulesTest, OneFinisherAtATime) {
  const struct {
    WORD key;
    WORD item;
  } rows[] = {{13731, kType15},       {13608, kFin2NoPunch}, {13609, kFin2Na}, {13610, kFin2Eu}, {13611, kFin2Ne},
              {13612, kFin4NoPunch}, {13613, kFin4Na2},     {13614, kFin4Eu}, {13615, kFin4Ne}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.key);
    for (WORD item : kFinishers) ItemSetByOptionId(context_, item, 1);
    // With its own item at 0 and the other eight at 1, the click has to switch one on and clear
    // eight. Were it left at 1, the click would start from an option already on.
    ItemSetByOptionId(context_, row.item, 0);
    Click(row.key);
    for (WORD item : kFinishers) EXPECT_EQ(ItemGetOptionId(context_, item), item == row.item ? 1u : 0u) << item;
  }
}

// The rule just changed is never the one switched back on: its alternative is.
TEST_F(OptionRulesTest, TheChangedRuleGivesWayToItsAlternative) {
  // A state no click leaves: the large capacity tray is on with neither partner. The rules are
  // applied without a toggle, since Click(273) would switch the bank on and meet the need.
  Set({{kLct1, 1}, {kBank, 0}, {kLct2, 0}});
  // The bank is the rule just switched off: its alternative, the second tray, comes on.
  EXPECT_EQ(OptionRulesApply(context_, OptionRuleFind(273)), 3u);
  EXPECT_EQ(ItemGetOptionId(context_, kLct2), 1u);
  EXPECT_EQ(ItemGetOptionId(context_, kBank), 0u);
  // Nothing needing: nothing switches.
  EXPECT_EQ(OptionRulesApply(context_, nullptr), 0u);
}

// Row 5 of the interface's hook table answers for the OPTION dialog only.
TEST_F(OptionRulesTest, TheModuleAnswersOnlyTheOptionDialog) {
  EXPECT_EQ(UiHookModuleTable()[HOOK_ROW_OPTION_TRAYS].message, &OptionModuleMessage);
  ItemControl table{};
  table.ControlId = kCtlTrayTable;
  DRAWITEMSTRUCT draw{};
  draw.CtlID = kCtlTrayTable;
  PageRecord basic{};
  // The control and the draw item both name the tray table, so only the page can make the answer
  // 0.
  basic.PageId = 1002;
  EXPECT_EQ(OptionModuleMessage(context_, &basic, &table, WM_DRAWITEM, kCtlTrayTable, reinterpret_cast<LPARAM>(&draw),
                                nullptr),
            0);
  EXPECT_EQ(OptionModuleMessage(nullptr, nullptr, nullptr, WM_MEASUREITEM, 0, 0, nullptr), 0);
  // On the dialog, a command or notice of another control is not the table's.
  PageRecord options{};
  options.PageId = kOptionPageId;
  EXPECT_EQ(TrayTableControls(context_, &options, &table, WM_COMMAND, kCtlTrayPaper, 0), 0);
  // The same control record is passed as in the call before; the id in the message's WPARAM makes
  // the difference. A null control gives 0 even with the table's id.
  EXPECT_EQ(TrayTableControls(context_, &options, &table, WM_COMMAND, kCtlTrayTable, 0), 1);
  EXPECT_EQ(TrayTableControls(context_, &options, nullptr, WM_COMMAND, kCtlTrayTable, 0), 0);
}

}  // namespace
