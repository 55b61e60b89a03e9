// Trays, paper classes and the sheet orientation, as the computed items see
// them.
#include "constraint_fixture.h"
#include "model/computed_items.h"
#include "model/tray_paper.h"

namespace vorntest {
namespace {

// Item numbers passed to Set and SetLocked. Two more tray items, 127 for the back cover and 408
// for the reverse cover, appear as bare numbers in the one test that uses them.
constexpr WORD kOrientation = 7, kDefaultSource = 13, kMachineId = 35, kOutPaper = 46;
constexpr WORD kNupOn = 56, kDuplexOn = 58, kNupType = 92, kDuplexType = 94;
constexpr WORD kCoverOn = 65, kMarkOn = 64, kChapterOn = 69;
constexpr WORD kMPTray = 123, kCoverTray = 125, kChapterTray = 1023, kChapterUseTray5 = 1026;
constexpr WORD kManual = 10021, kMulti = 10022, kLct1 = 10018;
constexpr WORD kLockDefault = 10418, kCopyProtect = 79, kTonerSave = 68;

// Paper, orientation and lock items of the trays by source code.
struct TrayItems {
  // A zero lock means the tray has no lock item, and Load then writes none. The source code alone
  // does not identify a row: kManualTray and kMultiTray both have source 4, and the kManual and
  // kMulti options decide which of them answers.
  WORD source, paper, orient, lock;
};
constexpr TrayItems kTray1{1, 10175, 10143, 10239}, kTray2{3, 10176, 10144, 10240}, kTray3{2, 10177, 10145, 10241},
    kTray4{256, 10178, 10146, 10242}, kLct{11, 10200, 10168, 10264}, kTray6{262, 10180, 10148, 10244},
    kTray7{263, 10181, 10149, 10245}, kManualTray{4, 10202, 10170, 10266}, kMultiTray{4, 10203, 10171, 10267},
    kCoverFeeder{286, 10204, 10172, 0};

constexpr DWORD A3 = 8, A4 = 9, B5 = 13, Letter = 1, A3Wide = 512;

class TrayPaperTest : public ConstraintTest {
 protected:
  // Leaving out the lock writes 0, so loading a tray again also unlocks it. Load(t, 0, 0) is how
  // the tests empty a tray.
  void Load(const TrayItems &t, DWORD paper, DWORD orient, DWORD lock = 0) {
    Set(t.paper, paper);
    Set(t.orient, orient);
    if (t.lock) Set(t.lock, lock);
  }
};

// Source 7 is automatic selection. The result is a set of bits, 1 for the paper lying in
// orientation 0 and 2 for orientation 1. With tray 3 locked only tray 2 counts, giving 2; once
// tray 3 is unlocked its orientation 0 adds 1, giving 3.
TEST_F(TrayPaperTest, AutomaticSelectionCombinesUnlockedTrays) {
  Set(kDefaultSource, 7);
  Load(kTray2, A4, 1);
  Load(kTray3, A4, 0, 1);
  EXPECT_EQ(CondTrayPaperFlags(ctx, A4), 2);
  Set(kTray3.lock, 0);
  EXPECT_EQ(CondTrayPaperFlags(ctx, A4), 3);
  EXPECT_EQ(CondTrayPaperFlags(ctx, A3), 0);
  // The values are read each time: only the descriptors are cached.
  Set(kTray2.paper, A3);
  EXPECT_EQ(CondTrayPaperFlags(ctx, A4), 1);
}

// A lock matters only to automatic selection. Tray 2 is loaded locked and still answers when its
// own source is named, both as the default source and as an argument, while source 7 passes it
// over.
TEST_F(TrayPaperTest, SelectedTrayIgnoresItsLock) {
  Set(kDefaultSource, kTray2.source);
  Load(kTray2, A4, 0, 1);
  EXPECT_EQ(CondTrayPaperFlags(ctx, A4), 1);
  EXPECT_TRUE(CondSelectedSourceHolds(ctx, A4, 0));
  EXPECT_FALSE(CondSelectedSourceHolds(ctx, A4, 1));
  // Automatic selection skips the locked tray.
  EXPECT_TRUE(CondTrayHoldsPaper(ctx, kTray2.source, A4, 0));
  EXPECT_FALSE(CondTrayHoldsPaper(ctx, 7, A4, 0));
}

TEST_F(TrayPaperTest, EverySingleTrayAnswersFromItsOwnItems) {
  const TrayItems trays[] = {kTray1, kTray2, kTray3, kTray4, kLct, kTray6, kTray7};
  for (const TrayItems &t : trays) {
    SCOPED_TRACE(t.source);
    Load(t, A4, 1);
    EXPECT_TRUE(CondTrayHoldsPaper(ctx, t.source, A4, 1));
    EXPECT_FALSE(CondTrayHoldsPaper(ctx, t.source, A4, 0));
    EXPECT_TRUE(CondTrayMatches(ctx, t.source, A4));
    // The impossible start values prove that the call wrote both results. Further down the same
    // values prove the opposite for source 7, which names no single tray and leaves both arguments
    // untouched.
    DWORD paper = DWORD(-1), orient = DWORD(-1);
    CondTrayPaperAndOrient(ctx, t.source, &paper, &orient);
    EXPECT_EQ(paper, A4);
    EXPECT_EQ(orient, 1u);
    // Emptying the tray keeps its paper from answering for the next tray in the loop.
    Load(t, 0, 0);
  }
  // Tray 5 is the large-capacity tray on this model.
  Load(kLct, B5, 0);
  // Source 261 has no row of its own: it reads the same items as kLct, whose source is 11.
  EXPECT_TRUE(CondTrayHoldsPaper(ctx, 261, B5, 0));
  // The cover feeder is known only to the paper-and-orientation query.
  Load(kCoverFeeder, A3, 1);
  EXPECT_FALSE(CondTrayMatches(ctx, 286, A3));
  DWORD paper = DWORD(-1), orient = DWORD(-1);
  CondTrayPaperAndOrient(ctx, 286, &paper, &orient);
  EXPECT_EQ(paper, A3);
  EXPECT_EQ(orient, 1u);
  paper = orient = DWORD(-1);
  CondTrayPaperAndOrient(ctx, 7, &paper, &orient);
  EXPECT_EQ(paper, DWORD(-1));
  EXPECT_EQ(orient, DWORD(-1));
}

// Item 846 asks whether the bypass tray holds the output paper. Two sets of items can stand for
// that tray, loaded here with different papers so that the answer shows which one was read.
TEST_F(TrayPaperTest, BypassTrayDependsOnItsOption) {
  Set(kOutPaper, A4);
  Load(kManualTray, A4, 0);
  Load(kMultiTray, A3, 0);
  EXPECT_EQ(CondEvaluate(ctx, 846), 0u);  // neither option: no bypass tray
  Set(kMulti, 1);
  EXPECT_EQ(CondEvaluate(ctx, 846), 0u);  // the multi-bypass tray holds A3
  Set(kOutPaper, A3);
  EXPECT_EQ(CondEvaluate(ctx, 846), 1u);
  Set(kManual, 1);
  EXPECT_EQ(CondEvaluate(ctx, 846), 0u);  // the bypass tray wins
  Set(kOutPaper, A4);
  EXPECT_EQ(CondEvaluate(ctx, 846), 1u);
}

// Item 840 searches the trays for the output paper. Each step shuts off the tray that answered
// last and then opens another, so every 1 has a single possible cause.
TEST_F(TrayPaperTest, AutomaticSelectionSearchesLargeCapacityAndBypassTrays) {
  Set(kOutPaper, A4);
  Load(kLct, A4, 0);
  EXPECT_EQ(CondEvaluate(ctx, 840), 1u);  // whatever qdmSourceOptionTypeLCT1 says
  Set(kLct1, 1);
  EXPECT_EQ(CondEvaluate(ctx, 840), 1u);
  Set(kLct.lock, 1);
  EXPECT_EQ(CondEvaluate(ctx, 840), 0u);
  // The paper alone is not enough: this tray joins the search only when its kManual option is on,
  // two lines below.
  Load(kManualTray, A4, 0);
  EXPECT_EQ(CondEvaluate(ctx, 840), 0u);
  Set(kManual, 1);
  EXPECT_EQ(CondEvaluate(ctx, 840), 1u);
  Set(kManualTray.lock, 1);
  EXPECT_EQ(CondEvaluate(ctx, 840), 0u);
  // Unlike item 846, where kManual hides the multi-bypass tray, the search goes on to this tray
  // although kManual is still on, its tray being locked. The paper lies in orientation 1 here and
  // in 0 before, and both are found.
  Load(kMultiTray, A4, 1);
  Set(kMulti, 1);
  EXPECT_EQ(CondEvaluate(ctx, 840), 1u);
}

// Items 844 and 849 both answer for tray 4, and 845 and 850 both for the large-capacity tray. The
// check for 0 before each load depends on the previous case having emptied its tray.
TEST_F(TrayPaperTest, SameSizeItemsNameTheirTrays) {
  struct Case {
    WORD item;
    TrayItems tray;
  } cases[] = {{841, kTray1}, {842, kTray2}, {843, kTray3}, {844, kTray4}, {845, kLct},
               {849, kTray4}, {850, kLct},   {852, kTray6}, {853, kTray7}};
  Set(kOutPaper, B5);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(CondEvaluate(ctx, c.item), 0u);
    Load(c.tray, B5, 1);
    EXPECT_EQ(CondEvaluate(ctx, c.item), 1u);
    EXPECT_EQ(CondEvaluate(ctx, 844), CondEvaluate(ctx, 849));
    Load(c.tray, 0, 0);
  }
}

// The sheet starts landscape unless the orientation is 1, so 0 counts as landscape too. Some n-up
// types and duplex type 17 turn it, but only while their switch is on. In the last row,
// orientation 2 is landscape, n-up type 33 leaves it so and duplex type 17 turns it to portrait,
// giving 0.
TEST_F(TrayPaperTest, PrintedSheetOrientation) {
  struct Case {
    DWORD orientation, nupOn, nupType, duplexOn, duplexType;
    int landscape;
  } cases[] = {
      {1, 0, 0, 0, 0, 0},    {2, 0, 0, 0, 0, 1},    {0, 0, 0, 0, 0, 1},    {1, 1, 1, 0, 0, 1},
      {1, 1, 18, 0, 0, 1},   {1, 1, 19, 0, 0, 0},   {1, 1, 33, 0, 0, 0},   {2, 1, 33, 0, 0, 1},
      {1, 1, 129, 0, 0, 1},  {1, 1, 130, 0, 0, 1},  {1, 1, 131, 0, 0, 0},  {1, 1, 161, 0, 0, 1},
      {1, 1, 164, 0, 0, 1},  {2, 1, 164, 0, 0, 0},  {1, 0, 1, 0, 0, 0},    {1, 0, 0, 1, 17, 1},
      {2, 0, 0, 1, 17, 0},   {2, 0, 0, 1, 16, 1},   {1, 0, 0, 0, 17, 0},   {2, 1, 33, 1, 17, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " nup " << c.nupOn << "/" << c.nupType << " duplex "
                                    << c.duplexOn << "/" << c.duplexType);
    // All five items are written for every row, so nothing carries over from the row before.
    Set(kOrientation, c.orientation);
    Set(kNupOn, c.nupOn);
    Set(kNupType, c.nupType);
    Set(kDuplexOn, c.duplexOn);
    Set(kDuplexType, c.duplexType);
    EXPECT_EQ(CondPrintPaperOrient(ctx), c.landscape);
    EXPECT_EQ(CondEvaluate(ctx, 839), DWORD(c.landscape));
  }
}

// Items 856 to 860 compare the main source with the tray chosen for one kind of insert. Both paper
// and orientation must agree: turning tray 1 alone takes item 856 from 1 to 0.
TEST_F(TrayPaperTest, MainSourceHoldsTheInsertTraysPaper) {
  Set(kDefaultSource, kTray2.source);
  Load(kTray2, A4, 0);
  Load(kTray1, A4, 0);
  Set(kCoverTray, kTray1.source);
  EXPECT_EQ(CondEvaluate(ctx, 856), 1u);
  Set(kTray1.orient, 1);
  EXPECT_EQ(CondEvaluate(ctx, 856), 0u);
  Set(kCoverTray, 7);  // automatic names no tray
  EXPECT_EQ(CondEvaluate(ctx, 856), 0u);
  Set(kCoverTray, 1234);
  EXPECT_EQ(CondEvaluate(ctx, 856), 0u);
  // The cover feeder is accepted as an insert's tray here, although CondTrayMatches answers false
  // for source 286.
  Load(kCoverFeeder, A4, 0);
  Set(kMPTray, 286);
  EXPECT_EQ(CondEvaluate(ctx, 857), 1u);
  Set(kChapterTray, kTray2.source);
  EXPECT_EQ(CondEvaluate(ctx, 859), 1u);
  Set(127, kTray3.source);  // back cover: tray 3 is empty
  EXPECT_EQ(CondEvaluate(ctx, 858), 0u);
  Set(408, kTray2.source);  // reverse cover
  EXPECT_EQ(CondEvaluate(ctx, 860), 1u);
}

TEST_F(TrayPaperTest, PaperClassesByMachine) {
  Set(kOutPaper, A3);
  Load(kTray1, A3, 0);
  // No machine is set yet, so the five items answer 0 although tray 1 holds the very output paper.
  // Machine 106 below gives the same, having no class for A3.
  for (WORD item = 862; item <= 866; ++item) EXPECT_EQ(CondEvaluate(ctx, item), 0u) << item;
  Set(kMachineId, 106);
  for (WORD item = 862; item <= 866; ++item) EXPECT_EQ(CondEvaluate(ctx, item), 0u) << item;
  // The class depends on the machine as well as the paper, and 0 means no class: A3Wide has none
  // on machine 144 but is class 1 on 162.
  struct Case {
    DWORD machine, paper;
    BYTE paperClass;
  } cases[] = {{144, A3, 1},     {158, 12, 1},     {186, 5, 1},  {144, A4, 2}, {158, Letter, 2}, {144, 6, 3},
               {144, 393, 3},    {144, 448, 3},    {144, 82, 3}, {144, A3Wide, 0}, {162, A3Wide, 1}, {162, 88, 3},
               {162, 43, 3},     {106, A3, 0},     {144, 10, 0}, {144, 0, 0}};
  for (const Case &c : cases) {
    Set(kMachineId, c.machine);
    EXPECT_EQ(PaperClassOf(ctx, c.paper), c.paperClass) << c.machine << " " << c.paper;
  }
  Set(kMachineId, 144);
  // The output paper is still the A3 set at the top, which is class 1 on machine 144, so 862 holds
  // and 863 does not.
  EXPECT_EQ(CondEvaluate(ctx, 862), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 863), 0u);
  Set(kOutPaper, 7);
  EXPECT_EQ(CondEvaluate(ctx, 864), 1u);
}

// The machine decides which source codes are searched. The same load of kLct is found through 261
// on machine 144 and through 11 on 158, and not at all on 106.
TEST_F(TrayPaperTest, ModelTrayListsByMachine) {
  Load(kLct, A4, 0);
  Set(kMachineId, 106);
  EXPECT_FALSE(ModelTrayHoldsPaper(ctx, A4, 0));
  Set(kMachineId, 144);  // tray 5 (261)
  EXPECT_TRUE(ModelTrayHoldsPaper(ctx, A4, 0));
  EXPECT_FALSE(ModelTrayHoldsPaper(ctx, A4, 1));
  // A4 is class 2 on machine 144, so asking for class 2 finds the tray and asking for class 1 does
  // not.
  EXPECT_TRUE(ModelTrayHoldsClass(ctx, 2, 0));
  EXPECT_FALSE(ModelTrayHoldsClass(ctx, 1, 0));
  Set(kMachineId, 158);  // large-capacity tray (11)
  EXPECT_TRUE(ModelTrayHoldsPaper(ctx, A4, 0));
  // With kLct emptied, tray 6 is the only holder of A4, so the answer now depends on whether the
  // machine lists that tray.
  Load(kLct, 0, 0);
  Load(kTray6, A4, 0);
  EXPECT_FALSE(ModelTrayHoldsPaper(ctx, A4, 0));  // tray 6 is not in this machine's list
  Set(kMachineId, 144);
  EXPECT_TRUE(ModelTrayHoldsPaper(ctx, A4, 0));
}

TEST_F(TrayPaperTest, OutputPaperInTrayByClass) {
  Set(kMachineId, 158);
  Set(kOrientation, 1);  // portrait sheet
  Set(kOutPaper, A3);    // class 1
  Load(kTray1, A3, 0);
  EXPECT_EQ(CondEvaluate(ctx, 866), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 865), 0u);
  // Turning the sheet swaps the answers of 865 and 866 while the tray stays as it was.
  Set(kOrientation, 2);
  EXPECT_EQ(CondEvaluate(ctx, 865), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 866), 0u);
  Set(kOutPaper, A4);  // class 2: turned, a class-1 paper in a tray will do
  EXPECT_EQ(CondEvaluate(ctx, 866), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 865), 0u);
  Load(kTray2, A4, 0);
  EXPECT_EQ(CondEvaluate(ctx, 865), 1u);
  Set(kOutPaper, B5);  // class 3: any class-1 or class-2 paper
  EXPECT_EQ(CondEvaluate(ctx, 865), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 866), 1u);
  // An insert from the bypass tray rules the items out.
  Set(kCoverOn, 1);
  Set(kCoverTray, 4);
  EXPECT_EQ(CondEvaluate(ctx, 865), 0u);
  EXPECT_EQ(CondEvaluate(ctx, 866), 0u);
}

TEST_F(TrayPaperTest, BypassInserts) {
  EXPECT_TRUE(CondNoBypassInsert(ctx));
  Set(kDefaultSource, 4);
  EXPECT_FALSE(CondNoBypassInsert(ctx));
  // Back to automatic, so that from here on only the inserts can make the answer false.
  Set(kDefaultSource, 7);
  Set(kMPTray, 4);
  EXPECT_TRUE(CondNoBypassInsert(ctx));  // slip sheets are off
  Set(kMarkOn, 1);
  EXPECT_FALSE(CondNoBypassInsert(ctx));
  Set(kMarkOn, 0);
  Set(kChapterUseTray5, 4);
  EXPECT_TRUE(ChapterUsesBypass(ctx));
  // ChapterUsesBypass looks at the tray choice alone; CondNoBypassInsert also needs the chapter
  // switch, which is still off here.
  EXPECT_TRUE(CondNoBypassInsert(ctx));
  Set(kChapterOn, 1);
  EXPECT_FALSE(CondNoBypassInsert(ctx));
  Set(kChapterUseTray5, 1);
  EXPECT_TRUE(CondNoBypassInsert(ctx));
  // The chapter's own tray item is a second way to the bypass, independent of kChapterUseTray5.
  Set(kChapterTray, 4);
  EXPECT_FALSE(CondNoBypassInsert(ctx));
}

// SetLocked writes the locked defaults, which are kept apart from the current settings that Set
// writes. Items 890 and 891 read the former, and only while kLockDefault is on.
TEST_F(TrayPaperTest, LockedDefaultItems) {
  SetLocked(kCopyProtect, 1);
  SetLocked(kTonerSave, 1);
  EXPECT_EQ(CondEvaluate(ctx, 890), 0u);  // lock-default flag off
  EXPECT_EQ(CondEvaluate(ctx, 891), 0u);
  Set(kLockDefault, 1);
  EXPECT_EQ(CondEvaluate(ctx, 890), 1u);
  EXPECT_EQ(CondEvaluate(ctx, 891), 1u);
  Set(kCopyProtect, 0);  // the current settings do not matter
  EXPECT_EQ(CondEvaluate(ctx, 890), 1u);
  SetLocked(kTonerSave, 0);
  EXPECT_EQ(CondEvaluate(ctx, 891), 0u);
}

TEST_F(TrayPaperTest, IdsWithoutPredicate) {
  Set(kOrientation, 2);
  Set(kOutPaper, A4);
  Load(kTray1, A4, 0);
  for (DWORD id : {742u, 757u, 758u, 763u, 778u, 786u, 813u, 822u, 830u, 838u, 851u, 854u, 867u, 883u, 889u, 903u,
                   934u, 935u, 0u, 0x10000u + 839u}) {
    // Ids without a predicate answer 0. The last id is 839 with a higher bit set: only the low 16
    // bits count, so it answers as 839 does, which is 1 for landscape.
    EXPECT_EQ(CondEvaluate(ctx, id), id == 0x10000u + 839u ? 1u : 0u) << id;
  }
  // Adding or removing a predicate changes this count, so the number must be updated with it.
  EXPECT_EQ(CondPredicateCount(), 102);
}

}  // namespace
}  // namespace vorntest
