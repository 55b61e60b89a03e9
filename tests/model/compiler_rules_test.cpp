// Conditions and rule statements.
#include "md_fixture.h"

namespace {

using mdtest::Cells;
using mdtest::Compiled;
using CellList = std::vector<std::pair<int, int>>;

// Checks how conditions and rule statements are compiled into lists of records. A condition
// becomes a flat sequence of cells in postfix order, and rules refer to conditions and to one
// another through codes that carry a kind and a number, or through names resolved while the text
// is read. That makes the order of statements significant: a name has to be defined before it is
// used. The rule tests walk the entries through their next pointers and compare the stored ids and
// references.
class CompilerRulesTest : public vorntest::MachineTest {};

// Returns the cells of the judge at a position in the list, counted from 0. If the list is too
// short it returns an empty list, so the comparison in the test fails instead of reading through a
// null pointer.
CellList JudgeCells(const Compiled &c, int index = 0) {
  MdJudge *j = c->judges;
  for (int i = 0; i < index && j; ++i) j = j->next;
  if (j == nullptr) return {};
  return Cells(j->cells, j->byteSize);
}

TEST_F(CompilerRulesTest, ConditionsCompileLeftToRight) {
  struct Case {
    const char *text;
    CellList cells;
  };
  // Cells of kind 1 are items, kind 2 values and kind 3 operators, with {3, 10} closing each
  // condition. Operators have no ranking among themselves: without brackets, "QMD_A == 1 && QMD_B
  // == 2" puts the && cell before the value 2, as in ((A == 1) && B) == 2. Values are cut to 16
  // bits, so 70000 becomes 70000 - 65536 = 4464. An opening brace ends the condition.
  const Case cases[] = {
      {"(QMD_A == V1) && (QMD_B == V2)", {{1, 7}, {2, 2001}, {3, 1}, {1, 8}, {2, 2002}, {3, 1}, {3, 3}, {3, 10}}},
      {"QMD_A == 1 && QMD_B == 2", {{1, 7}, {2, 1}, {3, 1}, {1, 8}, {3, 3}, {2, 2}, {3, 1}, {3, 10}}},
      {"QMD_A >= 70000", {{1, 7}, {2, 4464}, {3, 8}, {3, 10}}},
      {"QMD_A != V1 {} ignored", {{1, 7}, {2, 2001}, {3, 2}, {3, 10}}},
      {"(QMD_A < 2) || QMD_B > 3", {{1, 7}, {2, 2}, {3, 7}, {1, 8}, {3, 4}, {2, 3}, {3, 6}, {3, 10}}},
  };
  for (const Case &t : cases) {
    Compiled c(std::string("*Judge 1: ") + t.text + "\n");
    EXPECT_EQ(JudgeCells(c), t.cells) << t.text;
  }
}

TEST_F(CompilerRulesTest, InvalidConditionsAreRefused) {
  // These cover an unsupported operator, an unknown name, an unclosed and a surplus bracket, two
  // operands with no operator between them, and an operator without operands.
  const char *bad[] = {"! QMD_A", "QMD_A == NOTHING", "(QMD_A == 1", "QMD_A == 1)", "QMD_A QMD_B", "=="};
  for (const char *text : bad) {
    Compiled c(std::string("*Judge 1: ") + text + "\n");
    ASSERT_NE(c.state, nullptr);
    EXPECT_EQ(c->judges, nullptr) << text;
  }
}

TEST_F(CompilerRulesTest, DeepBracketsFailInsteadOfExhaustingTheStack) {
  // The brackets balance, so a mismatch is not what causes the refusal.
  std::string text = "*Judge 1: " + std::string(100000, '(') + "QMD_A" + std::string(100000, ')') + "\n";
  Compiled c(text);
  ASSERT_NE(c.state, nullptr);
  EXPECT_EQ(c->judges, nullptr);
}

TEST_F(CompilerRulesTest, JudgesByNameAndNumber) {
  Compiled c("*Judge 1=IsV1: QMD_A == V1\n*Judge =NoNumber: QMD_A == V2\n*Judge 2: IsV1 && (QMD_B == V2)\n"
             "*Judge 3: NoNumber\n");
  ASSERT_NE(c->judges, nullptr);
  EXPECT_EQ(c->judges->number, 1);
  // A reference to a judge copies its cells in place without their closing {3, 10}; one end cell
  // follows the whole condition.
  EXPECT_EQ(JudgeCells(c, 1), (CellList{{1, 7}, {2, 2001}, {3, 1}, {1, 8}, {2, 2002}, {3, 1}, {3, 3}, {3, 10}}));
  // A judge without a number is not stored and its name is not known afterwards, so Judge 3, which
  // uses it, is refused as well.
  EXPECT_EQ(c->judges->next->next, nullptr);
}

TEST_F(CompilerRulesTest, RuleReferenceCodes) {
  // The kind is in the upper 16 bits and the number in the lower: Judge is kind 1 and 12 is 0x0C,
  // giving 0x1000C.
  EXPECT_EQ(MdRuleRefCode("Judge12"), 0x1000Cu);
  EXPECT_EQ(MdRuleRefCode("JudgeX"), 0x10000u);
  EXPECT_EQ(MdRuleRefCode("Alert5"), 0x50005u);
  // AlertAction also begins with "Alert", so the longer word has to be recognised in its own right
  // to give kind 6 and not 5.
  EXPECT_EQ(MdRuleRefCode("AlertAction5"), 0x60005u);
  EXPECT_EQ(MdRuleRefCode("Transact3"), 0x40003u);
  EXPECT_EQ(MdRuleRefCode("NULL"), 0u);
  // A kind word alone carries no number; one after it counts whatever.
  EXPECT_EQ(MdRuleRefCode("Judge"), 0x10000u);
  EXPECT_EQ(MdRuleRefCode("NULL7"), 7u);
  EXPECT_EQ(MdRuleRefCode("plain"), 0x70000u);
}

TEST_F(CompilerRulesTest, ItemRuleEntries) {
  Compiled c("*Judge 1=J1: QMD_A == V1\n*Item 4=Rule: { V1 Judge1 J1 NULL V2 }\n");
  MdRule *r = c->rules[MD_RULE_ITEM];
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->number, 4);
  MdRuleEntry *e = r->entries;
  EXPECT_EQ(e->id, 2001);
  // A reference by number keeps its kind bits, while the name J1 on the next line resolves to the
  // bare judge number.
  EXPECT_EQ(e->ref[0], 0x10001u);
  EXPECT_EQ(e->ref[1], 1u);
  EXPECT_EQ(e->ref[2], 0u);
  ASSERT_NE(e->next, nullptr);
  // A known option name starts a new entry, so V2 is not taken as a fourth reference of V1.
  EXPECT_EQ(e->next->id, 2002);
  EXPECT_EQ(e->next->ref[0], 0u);
  EXPECT_EQ(e->next->next, nullptr);
}

TEST_F(CompilerRulesTest, ActionValuesAndTargets) {
  Compiled c("*OpenUI *QMD_A: PickOne\n*QMD_A V1: \"a\"\n*QMD_A V2: \"b\"\n*DefaultQMD_A: V2\n*CloseUI\n"
             "*Action 1=Act: { QMD_A Default QMD_B 12 PAGE_P 0 QMD_A V3 QMD_C Default NOTHING 5 }\n");
  MdRule *r = c->rules[MD_RULE_ACTION];
  ASSERT_NE(r, nullptr);
  std::vector<std::tuple<int, int, int>> got;
  for (MdRuleEntry *e = r->entries; e; e = e->next) got.emplace_back(e->id, e->kind, e->value);
  // Default is replaced by the option id of the keyword's default, V2 or 2002, while QMD_C has no
  // keyword here and gives 0. A page name sets kind 1. The unknown target gets id 0, but its value
  // 5 is still read, which keeps the following pairs aligned.
  EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{
                     {7, 0, 2002}, {8, 0, 12}, {1001, 1, 0}, {7, 0, 2003}, {10001, 0, 0}, {0, 0, 5}}));
}

TEST_F(CompilerRulesTest, ReferencesByNameResolveOnlyToEarlierRules) {
  Compiled c("*Judge 1=J: QMD_A == V1\n*Action 2=Early: { QMD_A V1 }\n"
             "*Transact 3: { J Early J Late Judge1 Action7 }\n*Action 4=Late: { QMD_A V2 }\n");
  MdRule *t = c->rules[MD_RULE_TRANSACT];
  ASSERT_NE(t, nullptr);
  MdRuleEntry *e = t->entries;
  EXPECT_EQ(e->ref[0], 1u);
  EXPECT_EQ(e->ref[1], 2u);
  // Late is defined after this rule, so its name resolves to 0.
  EXPECT_EQ(e->next->ref[1], 0u);
  EXPECT_EQ(e->next->next->ref[0], 0x10001u);
  // References by number are not checked against existing rules: there is no Action 7, yet the
  // code is stored.
  EXPECT_EQ(e->next->next->ref[1], 0x30007u);
}

TEST_F(CompilerRulesTest, AlertAndAlertActionWords) {
  Compiled c("*AlertAction 2=AA: { QMD_A Transact1 PAGE_P QMD_A }\n"
             "*Alert 1: { Judge3 MSG_X MB_ICONSTOP MB_OK AlertDialog AA  Judge4 NOMSG ICON MB_YESNO AlertAtOnce Alert1 }\n");
  MdRule *aa = c->rules[MD_RULE_ALERTACTION];
  ASSERT_NE(aa, nullptr);
  // AlertAction entries store the control's symbol, 101, where Action entries store its item id,
  // 7.
  EXPECT_EQ(aa->entries->id, 101);
  EXPECT_EQ(aa->entries->ref[0], 0x40001u);
  EXPECT_EQ(aa->entries->kind, 1001);
  EXPECT_EQ(aa->entries->word2, 501);
  MdRule *al = c->rules[MD_RULE_ALERT];
  ASSERT_NE(al, nullptr);
  MdRuleEntry *e = al->entries;
  EXPECT_EQ(e->ref[0], 0x10003u);
  EXPECT_EQ(e->id, 31);
  EXPECT_EQ(e->kind, 0x10);
  EXPECT_EQ(e->word2, 0);
  EXPECT_EQ(e->word3, 3);
  EXPECT_EQ(e->ref[1], 2u);
  e = e->next;
  EXPECT_EQ(e->id, 0);
  // The unknown icon word gives -1, which reads as 0xFFFF in the 16-bit field; an unknown message
  // gives 0 instead.
  EXPECT_EQ(e->kind, 0xFFFF);
  EXPECT_EQ(e->word2, 4);
  EXPECT_EQ(e->word3, 0);
  EXPECT_EQ(e->ref[1], 0u);  // an Alert reference where an AlertAction is expected
  EXPECT_EQ(MdAlertButtonsCode("MB_RETRYCANCEL"), 5);
  EXPECT_EQ(MdAlertIconCode("nope"), -1);
}

TEST_F(CompilerRulesTest, RefusedRules) {
  // The four statements fail for different reasons: number 0, no number at all, a missing closing
  // brace and a missing opening brace.
  Compiled c("*Item 0: { V1 }\n*Item =Name: { V1 }\n*Action 3: { QMD_A 1\n*Action 4: QMD_A 1\n");
  EXPECT_EQ(c->rules[MD_RULE_ITEM], nullptr);
  EXPECT_EQ(c->rules[MD_RULE_ACTION], nullptr);
}

TEST_F(CompilerRulesTest, ExclusiveStatementsFormOneList) {
  Compiled c("*Exclusive: { QMD_A Judge1 Judge2 Item3 Alert4 Transact5 Transact6 Judge7 QMD_B }\n"
             "*Exclusive: { QMD_C Judge1 }\n");
  std::vector<uint16_t> symbols;
  for (MdExclusive *e = c->exclusives; e; e = e->next) symbols.push_back(e->symbol);
  // The second statement appends to the list of the first, so source order is kept across
  // statements.
  EXPECT_EQ(symbols, (std::vector<uint16_t>{101, 102, 103}));
  MdExclusive *e = c->exclusives;
  EXPECT_EQ(e->ref[0], 0x10001u);
  EXPECT_EQ(e->ref[2], 0x20003u);
  EXPECT_EQ(e->ref[3], 0x50004u);
  EXPECT_EQ(e->ref[5], 0x40006u);
  // All seven references after QMD_A belong to its entry; the next control name, QMD_B, starts a
  // new one.
  EXPECT_EQ(e->ref[6], 0x10007u);
}

}  // namespace
