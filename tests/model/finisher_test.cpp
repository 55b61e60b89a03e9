// Finisher units: a matrix of unit x code x feed x sheet orientation x paper
// against the units' tables, written out here as text cells, plus the
// single cases that the tables do not show at a glance.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "constraint_fixture.h"
#include "model/computed_items.h"
#include "model/finisher.h"

namespace vorntest {
namespace {

// Item numbers that the tests write with Set. Arrange sets kOrientation to 1 for a portrait sheet
// and 2 for a landscape sheet.
constexpr WORD kOrientation = 7, kDefaultSource = 13, kOutPaper = 46;
constexpr WORD kPunchOn = 62, kStapleOn = 63, kPunchType = 120, kStapleType = 121;
// For the tray orientation items, 0 means the paper lies in portrait feed and 1 in landscape feed.
constexpr WORD kTray1Paper = 10175, kTray1Orient = 10143, kTray2Paper = 10176, kTray2Orient = 10144;
constexpr WORD kFinBF = 10059;

enum : DWORD {
  Letter = 1, Tabloid = 3, Legal = 5, Statement = 6, Executive = 7, A3 = 8, A4 = 9, A5 = 11, B4 = 12, B5 = 13,
  Folio = 14, K16 = 93, A3Wide = 512, Foolscap = 513, F = 514, P517 = 517,
};

// Option items of the units.
constexpr WORD Fin2000 = 10058, Fin2000NA = 10074, Fin2000EU = 10075, Fin2000NE = 10076, Fin2000NoPunch = 10077,
               Fin3000 = 10050, Fin3000NA2 = 10078, Fin3000EU2 = 10079, Fin3000NA3 = 10080, Fin3000NoPunch = 10081,
               Fin1Dom = 10102, FIN4NA2 = 10098, FIN4EU = 10099, FIN4NE = 10100, FIN4NoPunch = 10101,
               Type14 = 10060, Type15 = 10061, Fin50 = 10083, FIN2NA = 10090, FIN2EU = 10091, FIN2NE = 10092,
               FIN2NoPunch = 10093, Fin2Dom = 10103, Fin100 = 10084, FIN3NA = 10094, FIN3EU = 10095, FIN3NE = 10096,
               FIN3NoPunch = 10097, FinMF = 10082, FIN1NA = 10086, FIN1EU = 10087, FIN1NE = 10088,
               FIN1NoPunch = 10089, Fin3Dom = 10104, Fin4Dom = 10105;

// Papers outside a unit's size set expect 0 for every staple code, whatever the feed. A5 and
// Statement are missing here and in kWide, so the staple matrix uses them as refused sizes.
const std::set<DWORD> kStandard = {A3, A4, B4, B5, Letter, Legal, Tabloid, F, Foolscap, Folio, Executive, P517, K16};
// The same papers as kStandard plus A3Wide, so the A3Wide rows tell the two kinds of unit apart.
const std::set<DWORD> kWide = {A3, A4, B4, B5, Letter, Legal, Tabloid, F, Foolscap, Folio, Executive, P517, K16, A3Wide};
// A paper listed here makes x false in PunchPositionMatrix. That closes only the portrait feed arm
// of codes 17-19 and 33-35; the same paper in landscape feed can still be punched.
const std::set<DWORD> kExcl1 = {A4, A5, B5, Legal, Letter, Statement, F, Foolscap, Folio, Executive, K16};
// The list for Fin2Dom. Unlike kExcl1 it holds B4 and P517 but neither A5 nor Statement, so the
// two lists must not be swapped.
const std::set<DWORD> kExcl2 = {A4, B4, B5, Letter, Legal, F, Foolscap, Folio, Executive, P517, K16};
const std::set<DWORD> kPortraitOnly = {A3, B4, Legal, Tabloid, F, Foolscap, Folio, P517, A3Wide};

// The papers of both matrices. A new paper here also needs a place in the size and exclusion sets,
// since the expected values come from them.
const DWORD kPapers[] = {A4, A3, B5, Letter, Legal, Executive, P517, Foolscap, A3Wide, A5, Statement, K16};

// P and L say in which feed the trays hold the paper, portrait or landscape, and both may be true.
// S is true for a landscape sheet.
struct Feed {
  bool P, L, S;
};

// A staple cell of the unit tables: "F" false, "1" true, "T" top edge,
// "D" side edge, "LP" L or P, "P" P; "/" then papers the P arm refuses;
// "+BF" needs qdmOutputOptionTypeFinBF.
bool EvalCell(const std::string &cell, const Feed &f, DWORD a, bool bf) {
  // The base is what stands before the first "/" or "+": "P/13,5+BF" gives "P".
  std::string base = cell.substr(0, cell.find_first_of("/+"));
  bool pArm = true;
  if (size_t slash = cell.find('/'); slash != std::string::npos) {
    // The list ends before "+" if there is one. In "P/13,5+BF" the slash is at 1 and the plus at
    // 6, so 6 - 1 - 1 = 4 characters are taken: "13,5".
    std::string list = cell.substr(slash + 1, cell.find('+') == std::string::npos ? std::string::npos
                                                                                     : cell.find('+') - slash - 1);
    size_t pos = 0;
    while (pos < list.size()) {
      size_t comma = list.find(',', pos);
      // For the last number comma is npos, so the length is larger than the list and substr stops
      // at its end.
      if (DWORD(std::stoul(list.substr(pos, comma - pos))) == a) pArm = false;
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
  }
  if (cell.find("+BF") != std::string::npos && !bf) return false;
  // A refused paper closes only the portrait arm. With "T/13", B5 on a landscape sheet is still
  // true when it is held in landscape feed.
  bool P = f.P && pArm;
  if (base == "F") return false;
  // This ignores feed and refused papers, so the caller has to check that the paper is held at
  // all.
  if (base == "1") return true;
  // The top edge is reached when feed and sheet have the same orientation; "D" below is the
  // opposite case. With both feeds held, one arm of each is true whatever the sheet, unless the
  // paper is refused.
  if (base == "T") return (P && !f.S) || (f.L && f.S);
  if (base == "D") return (P && f.S) || (f.L && !f.S);
  if (base == "LP") return f.L || P;
  if (base == "P") return P;
  // A mistyped cell is reported as a failure of its own, so it cannot pass as a plain "F".
  ADD_FAILURE() << "bad cell " << cell;
  return false;
}

// The order is fixed by the tables: cells[c] of each unit belongs to kStapleCodes[c], so cells[8]
// is the cell for code 65.
constexpr WORD kStapleCodes[12] = {1, 2, 17, 18, 33, 34, 49, 50, 65, 66, 67, 68};

struct StapleUnit {
  const char *name;
  FinUnit unit;
  // The single option item that the matrix installs for the unit; units with several items are
  // tried here with this one only.
  WORD option;
  WORD staplePortItem;  // StapleTypeSupport item
  std::set<DWORD> sizes;
  const char *cells[12];
};

const std::vector<StapleUnit> &StapleUnits() {
  // Built once on the first call and returned by reference, so the matrix can loop over it without
  // copying the sets.
  static const std::vector<StapleUnit> units = {
      {"Fin2250", kFin2250, Fin2000, 747, kStandard, {"D", "D", "T", "T", "T", "D", "1", "1", "T", "D", "D", "F"}},
      {"FinOspry", kFinOspry, Fin1Dom, 754, kWide,
       {"F", "F", "F", "F", "T", "D", "1", "1", "T", "D", "D", "P/7,14,93,513,514,517"}},
      {"Type14", kFinType14, Type14, 762, {A3, A4, B4, B5, Letter, Legal, Tabloid, Folio, P517, K16, Executive},
       {"F", "F", "F", "F", "F", "F", "T/13", "D/13", "F", "F", "F", "F"}},
      {"Fin50", kFin50, Fin50, 783, kWide, {"F", "F", "F", "F", "T", "D", "1", "1", "T", "D", "D", "F"}},
      {"FinTolva", kFinTolva, Type15, 794, kWide, {"F", "F", "F", "F", "F", "F", "1", "1", "T", "D", "D", "F"}},
      {"Fin2Dom", kFin2Dom, Fin2Dom, 799, {A3, A4, B4, B5, Letter, Legal, Tabloid},
       {"F", "F", "F", "F", "T/13", "D/13", "LP/13", "LP/13", "T/13", "D/13", "D/13", "P/13"}},
      {"Fin100", kFin100, Fin100, 819, kStandard,
       {"F", "F", "F", "F", "T", "D", "1", "1", "T", "D", "D", "P/13,5+BF"}},
      {"FinMF", kFinMF, FinMF, 827, kStandard, {"F", "F", "F", "F", "T", "D", "1", "1", "T", "D", "D", "P/13,5"}},
      {"Fin50Alt", kFin50Alt, FIN2NA, 835, kStandard,
       {"F", "F", "F", "F", "T", "D", "1", "1", "T", "D", "D", "P/13,5+BF"}},
      {"Fin3Dom", kFin3Dom, Fin3Dom, 895, {A3, A4, B4, B5, Letter, Legal, Tabloid, K16, Executive},
       {"F", "F", "F", "F", "1", "1", "F", "F", "T", "D", "D", "F"}},
      {"Fin4Dom", kFin4Dom, Fin4Dom, 900, kStandard,
       {"F", "F", "F", "F", "F", "F", "1", "1", "T", "D", "D", "P/7,14,93,513,514"}},
  };
  return units;
}

// Tests install units by setting option items to 1, call Arrange for paper and sheet, then set
// staple or punch codes. Arrange touches none of the option, staple or punch items, so these carry
// over from one Arrange to the next.
class FinisherTest : public ConstraintTest {
 protected:
  // Tray 1 is selected and holds the paper in the feed asked (or another
  // paper when neither P nor L); the output paper is the paper itself.
  void Arrange(DWORD a, bool P, bool L, bool S) {
    // One tray holds one orientation, so both feeds at once need source 7, the automatic choice,
    // with tray 1 in portrait and tray 2 in landscape feed.
    Set(kDefaultSource, P && L ? 7 : 1);
    Set(kOutPaper, a);
    // Paper 0 matches no paper of the tests, so with neither feed asked no tray holds the output
    // paper.
    Set(kTray1Paper, P || L ? a : 0);
    Set(kTray1Orient, P ? 0 : 1);
    // Cleared unless both feeds are asked, which also removes the paper left there by an earlier
    // case.
    Set(kTray2Paper, P && L ? a : 0);
    Set(kTray2Orient, 1);
    Set(kOrientation, S ? 2 : 1);
  }
};

// Compares each staple code with its table cell, both through the unit's role and through its item
// number. For Fin50 with A3 in portrait feed and a portrait sheet, code 65 has cell "T" and
// expects 1, while code 66 has "D" and expects 0.
TEST_F(FinisherTest, StaplePositionMatrix) {
  const Feed feeds[] = {{true, false, false}, {true, false, true}, {false, true, false},
                        {false, true, true},  {true, true, false}, {false, false, false}};
  for (const StapleUnit &u : StapleUnits()) {
    // Both values are run for all units: cells with "+BF" must follow the item, and the others
    // must not change with it.
    for (bool bf : {false, true}) {
      Set(u.option, 1);
      Set(kFinBF, bf);
      for (DWORD a : kPapers) {
        for (const Feed &f : feeds) {
          Arrange(a, f.P, f.L, f.S);
          for (int c = 0; c < 12; ++c) {
            Set(kStapleType, kStapleCodes[c]);
            // The feed check is needed for cells such as "1", which are true by themselves. Fin50
            // with code 49 still expects 0 when no tray holds the paper.
            bool expected = u.sizes.count(a) && (f.P || f.L) && EvalCell(u.cells[c], f, a, bf);
            ASSERT_EQ(CondFinisher(ctx, u.unit, kFinStapleTypeSupport), DWORD(expected))
                << u.name << " paper " << a << " P" << f.P << " L" << f.L << " S" << f.S << " code "
                << kStapleCodes[c] << " bf " << bf;
            // The numbered item must lead to the same unit and role as the direct call above.
            ASSERT_EQ(CondEvaluate(ctx, u.staplePortItem), DWORD(expected));
          }
          // 99 is not among the codes of the tables, so an unknown code must give 0 on any paper
          // and feed.
          Set(kStapleType, 99);
          EXPECT_EQ(CondFinisher(ctx, u.unit, kFinStapleTypeSupport), 0u);
        }
      }
      // Not installed: nothing.
      Set(u.option, 0);
      // A4 in both feeds with code 65 satisfies a "T" cell, so for such units only the missing
      // option explains the 0. In the second pass kFinBF is still 1 and must not stand in for the
      // unit's own item.
      Arrange(A4, true, true, false);
      Set(kStapleType, 65);
      EXPECT_EQ(CondFinisher(ctx, u.unit, kFinStapleTypeSupport), 0u) << u.name;
    }
  }
}

// Punch rules: "S" standard, "2250", "4Dom", "2Dom".
bool PunchOracle(const std::string &rule, int code, const Feed &f, DWORD a, bool x, bool na) {
  // T and D are the edge formulas of EvalCell again. The argument limits the portrait feed arm
  // only.
  auto T = [&](bool pArm) { return (f.P && pArm && !f.S) || (f.L && f.S); };
  auto D = [&](bool pArm) { return (f.P && pArm && f.S) || (f.L && !f.S); };
  // Here x matters for codes 17 and 33 alone. Any other code ends in D(true), even one the unit
  // does not know; the allowed list in the matrix filters those out.
  if (rule == "4Dom") {
    if (code == 1 || code == 49) return T(true);
    if (code == 17 || code == 33) return T(x);
    return D(true);
  }
  if (rule == "2Dom") {
    // Fin2Dom narrows landscape feed by paper and code. With FIN4NA2 installed (na), codes 1-3
    // take only A4 and Letter in landscape feed and refuse B4 in portrait feed; with the other
    // items these limits fall away.
    bool a4lt = a == A4 || a == Letter;
    switch (code) {
      case 1: return (f.L && f.S && (!na || a4lt)) || (f.P && !f.S && !(na && a == B4));
      case 2: case 3: return (f.L && !f.S && (!na || a4lt)) || (f.P && f.S && !(na && a == B4));
      case 17: return (f.L && f.S && a4lt) || (f.P && !f.S && x);
      case 18: case 19: return (f.L && !f.S && a4lt) || (f.P && f.S && x);
      // Codes 33-35 leave one paper for each feed: A4 in landscape and A3 in portrait. The x test
      // is true for A3, which is not in kExcl2.
      case 33: return (f.L && f.S && a == A4) || (f.P && !f.S && a == A3 && x);
      case 34: case 35: return (f.L && !f.S && a == A4) || (f.P && f.S && a == A3 && x);
      case 49: return T(true);
      case 50: case 51: return D(true);
      default: return false;
    }
  }
  // Only codes 49-51 differ from the standard rule: A4 is refused in landscape feed but accepted
  // in portrait feed. The other codes fall through to the switch below.
  if (rule == "2250") {
    if (code == 49) return (f.L && f.S && a != A4) || (f.P && !f.S);
    if (code == 50 || code == 51) return (f.L && !f.S && a != A4) || (f.P && f.S);
  }
  // Codes come in threes: the first is a top edge code and the next two are side edge codes.
  // Groups 1 and 49 ignore x, groups 17 and 33 need it in portrait feed.
  switch (code) {
    case 1: case 49: return T(true);
    case 2: case 3: case 50: case 51: return D(true);
    case 17: case 33: return T(x);
    case 18: case 19: case 34: case 35: return D(x);
    default: return false;
  }
}

// Builds a list of allowed codes. A positive number stands for a group of three, so R({1, -17,
// -19}) gives 1, 2, 3, 17 and 19, leaving out 18.
std::vector<int> R(std::initializer_list<int> groups) {
  std::vector<int> v;
  for (int g : groups) {
    if (g < 0) {
      v.push_back(-g);  // a single code
    } else {
      for (int c = g; c < g + 3; ++c) v.push_back(c);
    }
  }
  return v;
}

// Installs one option item at a time, since the allowed codes depend on the item and not just on
// the unit. An expected 1 needs an accepted size, a held paper, an allowed code and the rule of
// PunchOracle.
TEST_F(FinisherTest, PunchPositionMatrix) {
  struct Unit {
    const char *name;
    FinUnit unit;
    WORD punchItem;
    // Each entry pairs option items with the codes that any one of them allows.
    std::vector<std::pair<std::vector<WORD>, std::vector<int>>> variants;
    std::set<DWORD> sizes;
    // A5 is accepted on top of sizes when this is set.
    bool a5;
    std::set<WORD> statementItems;  // empty: Statement whenever installed
    const std::set<DWORD> *exclusion;
    const char *rule;
  };
  // The same item can allow different codes in different units: FIN4EU gives 1-3 and 33-35 for
  // FinOspry, 1-3 for Fin2Dom, and 1-3, 33 and 35 for Fin4Dom.
  const std::vector<Unit> units = {
      {"Fin2250", kFin2250, 746,
       {{{Fin2000, Fin3000, Fin3000NA2, Fin3000EU2}, R({1})}, {{Fin2000NA}, R({1, 17})}, {{Fin2000EU}, R({1, 33})},
        {{Fin2000NE}, R({49})}, {{Fin3000NA3}, R({17})}},
       kStandard, true, {Fin2000, Fin2000NA, Fin2000EU, Fin2000NE}, &kExcl1, "2250"},
      {"FinOspry", kFinOspry, 753,
       {{{Fin1Dom}, R({1})}, {{FIN4NA2}, R({1, 17})}, {{FIN4EU}, R({1, 33})}, {{FIN4NE}, R({49})}},
       kWide, true, {}, &kExcl1, "S"},
      {"Fin50", kFin50, 782,
       {{{Fin50}, R({1})}, {{FIN2NA}, R({1, 17})}, {{FIN2EU}, R({1, 33})}, {{FIN2NE}, R({49})}},
       kWide, true, {}, &kExcl1, "S"},
      {"Fin2Dom", kFin2Dom, 798,
       {{{Fin1Dom}, R({1})}, {{FIN4NA2}, R({1, 17})}, {{FIN4EU}, R({1})}, {{FIN4NE}, R({49})}, {{Fin2Dom}, R({33})}},
       {A3, A4, B4, B5, Letter, Legal, Tabloid}, false, {}, &kExcl2, "2Dom"},
      {"Fin100", kFin100, 818,
       {{{Fin100}, R({1})}, {{FIN3NA}, R({1, 17})}, {{FIN3EU}, R({1, 33})}, {{FIN3NE}, R({49})}},
       kStandard, true, {}, &kExcl1, "S"},
      {"FinMF", kFinMF, 826,
       {{{FinMF}, R({1})}, {{FIN1NA}, R({1, 17})}, {{FIN1EU}, R({1, 33})}, {{FIN1NE}, R({49})}},
       kStandard, true, {}, &kExcl1, "S"},
      {"Fin50Alt", kFin50Alt, 834,
       {{{FIN2NA, FIN2NE}, R({1})}, {{FIN2EU}, R({17})}, {{FIN2NoPunch}, R({33})}},
       kStandard, true, {}, &kExcl1, "S"},
      {"Fin4Dom", kFin4Dom, 899,
       {{{Fin4Dom}, R({1})}, {{FIN4NA2}, R({1, -17, -19})}, {{FIN4EU}, R({1, -33, -35})}, {{FIN4NE}, R({49})}},
       kStandard, true, {}, &kExcl1, "4Dom"},
  };
  // Unlike the staple feeds, the cases with both feeds and with no feed use a landscape sheet
  // here.
  const Feed feeds[] = {{true, false, false}, {true, false, true}, {false, true, false},
                        {false, true, true},  {true, true, true},  {false, false, true}};
  // Codes 4 and 65 are in no allowed list, so they expect 0 for all units.
  const int codes[] = {1, 2, 3, 17, 18, 19, 33, 34, 35, 49, 50, 51, 4, 65};
  for (const Unit &u : units) {
    for (const auto &[items, allowed] : u.variants) {
      for (WORD item : items) {
        Set(item, 1);
        bool statement = u.statementItems.empty() || u.statementItems.count(item);
        for (DWORD a : kPapers) {
          // Statement on Fin2250 is accepted with Fin2000 but not with Fin3000, which is missing
          // from statementItems.
          bool extended = u.sizes.count(a) || (a == A5 && u.a5) || (a == Statement && statement);
          // For example, with FIN2NA on Fin50, code 17 in portrait feed on a portrait sheet
          // expects 1 for A3 and 0 for A4, because A4 is in kExcl1.
          bool x = !u.exclusion->count(a);
          for (const Feed &f : feeds) {
            Arrange(a, f.P, f.L, f.S);
            for (int code : codes) {
              Set(kPunchType, code);
              bool allows = std::find(allowed.begin(), allowed.end(), code) != allowed.end();
              bool expected = extended && (f.P || f.L) && allows &&
                              PunchOracle(u.rule, code, f, a, x, item == FIN4NA2);
              ASSERT_EQ(CondFinisher(ctx, u.unit, kFinPunchTypeSupport), DWORD(expected))
                  << u.name << " item " << item << " paper " << a << " P" << f.P << " L" << f.L << " S" << f.S
                  << " code " << code;
              ASSERT_EQ(CondEvaluate(ctx, u.punchItem), DWORD(expected));
            }
          }
          // After the loop no tray holds the paper, so this also shows that the size role does not
          // depend on the feed.
          EXPECT_EQ(CondFinisher(ctx, u.unit, kFinPunchSupportSize), DWORD(extended)) << u.name << " " << a;
        }
        // Removed before the next item; otherwise the codes of two items could mix.
        Set(item, 0);
      }
    }
  }
}

TEST_F(FinisherTest, NothingInstalled) {
  Arrange(A4, true, true, false);
  // Stapling and punching are asked for with codes and paper that installed units accept, so the
  // zeros below come from the missing options.
  Set(kStapleOn, 1);
  Set(kStapleType, 65);
  Set(kPunchOn, 1);
  Set(kPunchType, 1);
  for (int unit = 0; unit < kFinUnitCount; ++unit) {
    for (FinRole role : {kFinPortSet, kFinLandSet, kFinStapleTypeSupport, kFinPunchTypeSupport, kFinA4LTSet,
                         kFinMiddleSet}) {
      EXPECT_EQ(CondFinisher(ctx, FinUnit(unit), role), 0u) << unit << " " << role;
    }
  }
  EXPECT_EQ(CondFinisherFeedDirection(ctx), kFeedNone);
  // The size items answer from the lists alone.
  EXPECT_EQ(CondEvaluate(ctx, 745), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 748), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 749), 0u);  // A4 is in exclusion list 1
  EXPECT_EQ(CondEvaluate(ctx, 801), 0u);
  // The trays still hold A4, so the answers for A3 follow the output paper and not the tray
  // contents.
  Set(kOutPaper, A3);
  EXPECT_EQ(CondEvaluate(ctx, 749), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 811), 1u);
  Set(kOutPaper, Statement);
  EXPECT_EQ(CondEvaluate(ctx, 748), 0u);  // Statement needs a Fin2000 item
  EXPECT_EQ(CondEvaluate(ctx, 755), 1u);  // always for FinOspry
  EXPECT_EQ(CondEvaluate(ctx, 784), 0u);  // Fin50 only when installed
  Set(kOutPaper, A5);
  EXPECT_EQ(CondEvaluate(ctx, 748), 1u);
  // Item 745 leaves out A5, which 748 has just accepted for the same unit.
  EXPECT_EQ(CondEvaluate(ctx, 745), 0u);
  EXPECT_EQ(CondEvaluate(ctx, 800), 0u);  // Fin2Dom has no A5
}

TEST_F(FinisherTest, PortAndLandSets) {
  struct Case {
    FinUnit unit;
    WORD option;
    DWORD paper;
    bool orient1;  // the tray holds the paper in landscape feed
    // A row has at most one 1. A3 in landscape feed gives 0 for both, because the paper counts for
    // the port set only while it lies in portrait feed.
    DWORD port, land;
  } cases[] = {
      {kFin50, Fin50, A3, false, 1, 0},        {kFin50, Fin50, A3, true, 0, 0},      {kFin50, Fin50, A4, true, 0, 1},
      {kFin50, Fin50, A3Wide, false, 1, 0},    {kFin100, Fin100, A3Wide, false, 0, 0},
      {kFin100, Fin100, A5, true, 0, 1},       {kFinType14, Type14, B5, false, 0, 0},
      {kFinType14, Type14, A4, false, 1, 0},   {kFinType14, Type14, B5, true, 0, 1},
      {kFinType14, Type14, Executive, false, 0, 0}, {kFin2Dom, Fin2Dom, Statement, true, 0, 1},
      {kFin2Dom, Fin2Dom, A5, true, 0, 0},     {kFinBF11, 10059, A3, false, 1, 0},
      {kFinBF11, 10059, A4, false, 0, 0},      {kFinBF11, 10059, B5, true, 0, 1},
      {kFinBF11, 10059, Executive, true, 0, 0},
  };
  for (const Case &c : cases) {
    Set(c.option, 1);
    Arrange(c.paper, !c.orient1, c.orient1, false);
    EXPECT_EQ(CondFinisher(ctx, c.unit, kFinPortSet), c.port) << c.unit << " " << c.paper;
    EXPECT_EQ(CondFinisher(ctx, c.unit, kFinLandSet), c.land) << c.unit << " " << c.paper;
    // Each row must see its own unit alone.
    Set(c.option, 0);
  }
}

TEST_F(FinisherTest, FinBF11OwnItems) {
  Set(kFinBF, 1);
  Arrange(A4, true, false, false);
  EXPECT_EQ(CondEvaluate(ctx, 809), 1u);  // A4LTSet
  EXPECT_EQ(CondEvaluate(ctx, 810), 1u);  // MiddleSet
  EXPECT_EQ(CondEvaluate(ctx, 807), 0u);  // PortSet: not portrait-only
  // On A4, a middle size, codes 33 and 68 are accepted, but 65 is not.
  Set(kStapleType, 33);
  EXPECT_EQ(CondEvaluate(ctx, 812), 1u);
  Set(kStapleType, 68);
  EXPECT_EQ(CondEvaluate(ctx, 812), 1u);
  Set(kStapleType, 65);
  EXPECT_EQ(CondEvaluate(ctx, 812), 0u);
  // The staple code is still 65 from above. Legal is in the port set, so the code refused on A4 is
  // now accepted.
  Arrange(Legal, true, false, false);
  EXPECT_EQ(CondEvaluate(ctx, 810), 0u);  // Legal is never middle
  EXPECT_EQ(CondEvaluate(ctx, 807), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 812), 1u);  // 65: PortSet and portrait sheet
  Set(kStapleType, 66);
  EXPECT_EQ(CondEvaluate(ctx, 812), 0u);
  // Code 66 on portrait feed needs the landscape sheet, the reverse of 65.
  Set(kOrientation, 2);
  EXPECT_EQ(CondEvaluate(ctx, 812), 1u);
  // Arrange also puts the sheet back to portrait, so 66 is now accepted through the landscape feed
  // of B5.
  Arrange(B5, false, true, false);
  EXPECT_EQ(CondEvaluate(ctx, 811), 1u);  // SupportSize: B5 held in landscape feed
  EXPECT_EQ(CondEvaluate(ctx, 812), 1u);  // 66: LandSet and portrait sheet
  Arrange(B5, true, false, false);
  EXPECT_EQ(CondEvaluate(ctx, 811), 0u);
}

TEST_F(FinisherTest, Fin50OnA3) {
  Set(Fin50, 1);
  Arrange(A3, true, false, false);
  Set(kStapleOn, 1);
  EXPECT_EQ(CondEvaluate(ctx, 779), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 780), 0u);
  // In portrait feed, 65 is the top edge of a portrait sheet and 66 that of a landscape sheet.
  // Turning the sheet therefore swaps the two answers.
  Set(kStapleType, 65);
  EXPECT_EQ(CondEvaluate(ctx, 783), 1u);
  Set(kStapleType, 66);
  EXPECT_EQ(CondEvaluate(ctx, 783), 0u);
  Set(kOrientation, 2);
  EXPECT_EQ(CondEvaluate(ctx, 783), 1u);
  Set(kStapleType, 65);
  EXPECT_EQ(CondEvaluate(ctx, 783), 0u);
  // Code 65 on a landscape sheet needs landscape feed, so that is the answer although the tray
  // holds A3 in portrait feed.
  EXPECT_EQ(CondFinisherFeedDirection(ctx), kFeedLandscape);
  EXPECT_EQ(CondEvaluate(ctx, 848), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 847), 0u);
}

TEST_F(FinisherTest, FeedDirection) {
  struct Case {
    WORD option;
    DWORD paper;
    bool landscapeSheet, stapleOn, punchOn;
    // In feed, 1 forces portrait and 2 forces landscape; 0 and 3 force neither. Fin50 gives 0 for
    // staple code 68, whose table cell is "F", and 3 for code 49, whose cell is "1".
    WORD staple, punch, feed;
  } cases[] = {
      {kFinBF, A4, false, false, false, 65, 0, 3},   {kFinBF, A4, false, true, false, 65, 0, 1},
      {kFinBF, A4, true, true, false, 65, 0, 2},     {kFinBF, A4, true, true, false, 66, 0, 1},
      {kFinBF, A4, false, true, false, 34, 0, 3},    {kFinBF, A4, false, true, false, 68, 0, 1},
      {kFinBF, A4, false, true, false, 49, 0, 0},    {kFinBF, B5, false, true, false, 65, 0, 0},
      {Type15, A3Wide, false, true, false, 50, 0, 3}, {Type15, A4, false, true, false, 67, 0, 2},
      {Type15, A5, false, true, false, 50, 0, 0},    {Type15, A4, false, true, false, 33, 0, 0},
      {Fin50, A5, false, true, true, 65, 2, 2},      {Fin50, A4, false, false, true, 65, 1, 1},
      {Fin50, A4, true, false, true, 65, 51, 1},     {Fin50, A4, false, true, true, 34, 4, 2},
      {Fin50, A4, false, false, true, 0, 4, 3},      {Fin50, A4, false, true, false, 68, 1, 0},
      {Fin50, A4, false, true, false, 49, 1, 3},     {FIN2NoPunch, A4, false, true, true, 33, 2, 1},
      {Fin1Dom, A4, false, true, false, 68, 0, 1},   {Fin1Dom, Statement, false, true, false, 68, 0, 1},
      {FIN4NoPunch, A4, true, true, true, 33, 3, 2}, {Fin1Dom, A3Wide, true, true, true, 33, 3, 1},
  };
  for (const Case &c : cases) {
    Set(c.option, 1);
    // The tray is always in portrait feed, so a result of 2 shows that the function gives the feed
    // the job needs and not the one it has.
    Arrange(c.paper, true, false, c.landscapeSheet);
    Set(kStapleOn, c.stapleOn);
    Set(kStapleType, c.staple);
    Set(kPunchOn, c.punchOn);
    Set(kPunchType, c.punch);
    EXPECT_EQ(CondFinisherFeedDirection(ctx), c.feed)
        << c.option << " " << c.paper << " " << c.staple << "/" << c.punch;
    EXPECT_EQ(CondForceFeedPort(ctx), DWORD(c.feed == 1));
    EXPECT_EQ(CondForceFeedLand(ctx), DWORD(c.feed == 2));
    Set(c.option, 0);
  }
  // FinBF11 decides before the others.
  Set(kFinBF, 1);
  Set(Fin50, 1);
  // Fin50 alone gives landscape feed for A5 in a row above. With FinBF11 also installed the answer
  // is none, and Fin50 is not asked instead.
  Arrange(A5, true, false, false);
  EXPECT_EQ(CondFinisherFeedDirection(ctx), kFeedNone);
}

TEST_F(FinisherTest, Fin2250NorthernPunch) {
  Set(Fin2000NE, 1);
  // Landscape feed and sheet satisfy the top edge formula, so the 0 for code 49 comes from the A4
  // exception alone. Letter passes in the same position.
  Arrange(A4, false, true, true);
  Set(kPunchType, 49);
  EXPECT_EQ(CondEvaluate(ctx, 746), 0u);
  Arrange(Letter, false, true, true);
  EXPECT_EQ(CondEvaluate(ctx, 746), 1u);
  Set(kPunchType, 1);
  EXPECT_EQ(CondEvaluate(ctx, 746), 0u);
  // A no-punch item rules punching out.
  Set(kPunchType, 49);
  // Fin2000NE stays installed, so the no-punch item wins over an item that allows the code.
  Set(Fin3000NoPunch, 1);
  EXPECT_EQ(CondEvaluate(ctx, 746), 0u);
}

TEST_F(FinisherTest, Fin50AltWithOnlyItsNoPunchItem) {
  Set(FIN2NoPunch, 1);
  EXPECT_TRUE(CondUnitInstalled(ctx, kFin50Alt));
  // A3 is outside kExcl1, so code 33 is open to portrait feed.
  Arrange(A3, true, false, false);
  Set(kPunchType, 33);
  EXPECT_EQ(CondEvaluate(ctx, 834), 1u);  // no no-punch item of its own; 33-35 allowed
  Set(kPunchType, 1);
  EXPECT_EQ(CondEvaluate(ctx, 834), 0u);
  EXPECT_EQ(CondEvaluate(ctx, 782), 0u);  // Fin50 knows FIN2NoPunch as its no-punch item
}

// On a portrait sheet, 65 is met by the tray in portrait feed and 66 by the one in landscape feed.
// With a single feed only one of them would be accepted.
TEST_F(FinisherTest, AutomaticSourceGivesBothFeeds) {
  Set(Fin50, 1);
  Arrange(A4, true, true, false);
  for (WORD code : {65, 66}) {
    Set(kStapleType, code);
    EXPECT_EQ(CondEvaluate(ctx, 783), 1u) << code;
  }
}

}  // namespace
}  // namespace vorntest
