// The command vocabulary of the application interface: every setting row,
// the option lists, their conditions and actions and the small tables, as
// the model states them, and their agreement with the item table, the value
// maps and the driver data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/command_tables.h"
#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "model_file_text.h"
#include "settings/item_store.h"

namespace {

using Terms = std::vector<std::pair<int, int>>;  // {item, value} in chain order

// Copies a linked chain into a vector so that chains compare by value and in order. A null head
// gives an empty list, and the guard ends the walk after 64 terms, so a chain that loops fails its
// comparison instead of hanging the test.
Terms Chain(const CmdCondTerm *term) {
  Terms out;
  for (int guard = 0; term && guard < 64; term = term->next, ++guard) out.push_back({term->item, term->value});
  return out;
}

const CmdSettingTable &Table() {
  // Fetched once, on first use, and shared by the helpers and by the tests that walk all rows.
  static const CmdSettingTable table = CmdGetSettingTable(nullptr);
  return table;
}

// Finds a row by its exact name. A missing name records a failure and then returns row 0 so that
// the caller still has a valid reference; mismatches reported after "no row" are only its
// consequence.
const CmdSettingRow &RowNamed(const char *name) {
  for (int64_t i = 0; i < Table().count; ++i)
    if (std::strcmp(Table().rows[i].name, name) == 0) return Table().rows[i];
  ADD_FAILURE() << "no row " << name;
  return Table().rows[0];
}

// Looks an item up through the id index and answers null for an id the item table lacks, which
// lets callers assert on it.
const ItemDescriptor *Item(uint64_t id) {
  int row = ItemRowOfId(uint32_t(id));
  return row < 0 ? nullptr : &kItemRows[row];
}

std::string Ansi(const char16_t *s) {
  std::string out;
  // Each 16-bit unit is cut to one char, so the result is faithful only for ASCII text; null gives
  // an empty string.
  for (; s && *s; ++s) out += char(*s);
  return out;
}

// The named conditions and actions as term lists.
const Terms kShiftTray = {{10065, 1}};
const Terms kUpperBin = {{10056, 1}};
const Terms kType15 = {{10061, 1}};
// Comparison is by order as well as content, so these lists repeat the tables' own sequence.
// kFinisher15 is this list with the kType15 term in front, and kFin4 is its last four terms.
const Terms kFinisher = {{10092, 1}, {10091, 1}, {10090, 1}, {10093, 1},
                         {10100, 1}, {10099, 1}, {10098, 1}, {10101, 1}};
const Terms kFinisher15 = {{10061, 1}, {10092, 1}, {10091, 1}, {10090, 1}, {10093, 1},
                           {10100, 1}, {10099, 1}, {10098, 1}, {10101, 1}};
const Terms kFin4 = {{10100, 1}, {10099, 1}, {10098, 1}, {10101, 1}};
// The terms of kPunchEu followed by those of kPunchNa.
const Terms kPunchEuNa = {{10091, 1}, {10099, 1}, {10090, 1}, {10098, 1}};
const Terms kPunchNa = {{10090, 1}, {10098, 1}};
const Terms kPunchEu = {{10091, 1}, {10099, 1}};
const Terms kPunchNe = {{10092, 1}, {10100, 1}};
const Terms kLct1 = {{10018, 1}}, kLct2 = {{10019, 1}}, kBank = {{10020, 1}};
const Terms kManual = {{10021, 1}}, kDuplexUnit = {{10014, 1}};
// Item 58 is the one the DUPLEX row sets, so these two conditions split on that setting.
const Terms kDuplexOn = {{58, 1}}, kDuplexOff = {{58, 0}}, kNupOn = {{56, 1}};
// Item 61 is the alias of item 119, the COLLATE row's own item; SmallTables checks that link.
// These lists appear as actions of the COLLATE words.
const Terms kSort1 = {{61, 1}}, kSort0 = {{61, 0}};
// The staple, punch and scale pairs follow one pattern: the words that choose something set the
// item to 1, and the OFF word sets it to 0.
const Terms kStaple1 = {{63, 1}}, kStaple0 = {{63, 0}};
const Terms kPunch1 = {{62, 1}}, kPunch0 = {{62, 0}};
const Terms kScale1 = {{55, 1}}, kScale0 = {{55, 0}};
// The actions of an N-up word: item 91 receives the group number and item 56 is switched on, so
// Nup(2) is {91, 2}, {56, 1}. kNup0 switches item 56 off and leaves 91 alone.
Terms Nup(int k) { return {{91, k}, {56, 1}}; }
const Terms kNup0 = {{56, 0}};
// Shared by the four resolution rows as the actions of their single word.
const Terms kRes600 = {{178, 17}, {176, 0}};
const Terms kNone = {};

// The expected form of one option row, with the condition and action chains written as plain term
// lists.
struct ExpectedOption {
  const char *word;
  int64_t value;
  uint64_t flags;
  Terms condition;
  Terms actions;
};

// The flag bits are spelled out as numbers so the tables are checked against fixed values. kHid
// contains the kVar bit, 0x110 being 0x100 + 0x10.
constexpr uint64_t kOff = 0x1, kVar = 0x10, kHid = 0x110;

// Compares a whole list, row by row and in order, so a moved row fails just like a changed one. No
// list checked here uses settingName or extraLines, so both must be null.
void ExpectOptions(const CmdOptionList *list, const std::vector<ExpectedOption> &expected,
                   const std::string &what) {
  ASSERT_NE(list, nullptr) << what;
  // The count has to match before the loop indexes the rows. A failed ASSERT leaves only this
  // helper, and the calling test goes on with its next list.
  ASSERT_EQ(list->count, int64_t(expected.size())) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    const CmdOptionRow &o = list->rows[i];
    const ExpectedOption &e = expected[i];
    SCOPED_TRACE(what + " option " + std::to_string(i));
    EXPECT_STREQ(o.word, e.word);
    EXPECT_EQ(o.value, e.value);
    EXPECT_EQ(o.flags, e.flags);
    EXPECT_EQ(Chain(o.condition), e.condition);
    EXPECT_EQ(Chain(o.actions), e.actions);
    EXPECT_EQ(o.settingName, nullptr);
    EXPECT_EQ(o.extraLines, nullptr);
  }
}

// A plain list: words and values, no flags, conditions or actions.
void ExpectPlainList(const CmdOptionList *list,
                     const std::vector<std::pair<const char *, int64_t>> &expected,
                     const std::string &what) {
  std::vector<ExpectedOption> full;
  for (const auto &[word, value] : expected) full.push_back({word, value, 0, kNone, kNone});
  ExpectOptions(list, full, what);
}

// Pins the sizes and field offsets of the table records, so that adding, resizing or reordering a
// field shows up here.
TEST(CommandTablesTest, RecordLayouts) {
  EXPECT_EQ(sizeof(CmdSettingRow), 72u);  // nine 64-bit words
  EXPECT_EQ(offsetof(CmdSettingRow, item), 0u);
  EXPECT_EQ(offsetof(CmdSettingRow, subId), 8u);
  EXPECT_EQ(offsetof(CmdSettingRow, name), 40u);
  EXPECT_EQ(offsetof(CmdSettingRow, options), 56u);
  EXPECT_EQ(offsetof(CmdSettingRow, condition), 64u);
  // extraLines at 48 is the last 8-byte field, which gives 56.
  EXPECT_EQ(sizeof(CmdOptionRow), 56u);
  EXPECT_EQ(offsetof(CmdOptionRow, extraLines), 48u);
  // linkFlags and item are four bytes each and share the second 64-bit word; value starts the
  // third.
  EXPECT_EQ(sizeof(CmdCondTerm), 24u);
  EXPECT_EQ(offsetof(CmdCondTerm, linkFlags), 8u);
  EXPECT_EQ(offsetof(CmdCondTerm, item), 12u);
  EXPECT_EQ(offsetof(CmdCondTerm, value), 16u);
  // Four 32-bit fields without padding, 16 bytes in all.
  EXPECT_EQ(sizeof(CmdWatermarkListRow), 16u);
  EXPECT_EQ(offsetof(CmdWatermarkListRow, skipRows), 4u);
  EXPECT_EQ(offsetof(CmdWatermarkListRow, valueKind), 8u);
  EXPECT_EQ(offsetof(CmdWatermarkListRow, item), 12u);
}

// The expected head of one setting row. The options themselves are compared in the later tests;
// here only their number counts.
struct ExpectedRow {
  const char *name;
  uint64_t item;
  uint64_t flags;
  uint64_t mask;
  uint64_t kind;
  const char *keyName;  // of the item; null for no item or a computed one
  int64_t options;      // option count, -1 for no list
};

// clang-format off
const ExpectedRow kExpectedRows[48] = {
    {"COLLATE", 119, 0x1, 3, 1, "qdmSortType", 5},
    {"OUTBIN", 53, 0x1, 3, 1, "qdmOutputTrayID", 8},
    {"TRAY", 13, 0x1, 3, 1, "dmDefaultSource", 8},
    {"DUPLEX", 58, 0x1, 3, 1, "qdmFuncSelectDuplex", 2},
    {"STAPLE", 121, 0x1, 3, 1, "qdmStapleType", 9},
    {"PUNCH", 120, 0x10201, 3, 1, "qdmPunchType", 13},
    {"MEMORYSIZE", 10012, 0x2, 4, 1, "qdmPrinterMemory", -1},
    {"USERCODE", 10003, 0x2, 4, 0x10, "qdmLogCode", -1},
    {"TRAYPAPER1", 10175, 0x1, 4, 1, "qdmTray1Paper", 14},
    {"TRAYPAPER2", 10176, 0x1, 4, 1, "qdmTray2Paper", 14},
    {"TRAYPAPER3", 10177, 0x1, 4, 1, "qdmTray3Paper", 14},
    {"TRAYPAPER4", 10178, 0x1, 4, 1, "qdmTray4Paper", 14},
    {"LCTPAPER1", 10200, 0x1, 4, 1, "qdmTray26PaperLCT1", -1},
    {"LCTPAPER2", 10201, 0x1, 4, 1, "qdmTray27PaperLCT2", -1},
    {"MANUALPAPER", 10202, 0x1, 4, 1, "qdmTray28PaperManual", 19},
    {"TRAYPAPERORIENT1", 10143, 0x1, 4, 1, "qdmTrayOrient0", 2},
    {"TRAYPAPERORIENT2", 10144, 0x1, 4, 1, "qdmTrayOrient1", 2},
    {"TRAYPAPERORIENT3", 10145, 0x1, 4, 1, "qdmTrayOrient2", 2},
    {"TRAYPAPERORIENT4", 10146, 0x1, 4, 1, "qdmTrayOrient3", 2},
    {"LCTPAPERORIENT1", 10168, 0x1, 4, 1, "qdmTrayOrient25", 2},
    {"MANUALPAPERORIENT", 10170, 0x1, 4, 1, "qdmTrayOrient27", 2},
    {"TRAYPAPERMEDIA1", 10207, 0x1, 4, 1, "qdmTray1Media", 15},
    {"TRAYPAPERMEDIA2", 10208, 0x1, 4, 1, "qdmTray2Media", 15},
    {"TRAYPAPERMEDIA3", 10209, 0x1, 4, 1, "qdmTray3Media", 15},
    {"TRAYPAPERMEDIA4", 10210, 0x1, 4, 1, "qdmTray4Media", 15},
    {"LCTPAPERMEDIA1", 10232, 0x1, 4, 1, "qdmTray26MediaLCT1", 15},
    {"MANUALPAPERMEDIA", 10234, 0x1, 4, 1, "qdmTray28MediaManual", 19},
    {"APLPAGESIZE", 8, 0x1, 1, 1, "dmPaperSize", 17},
    {"APLPAGELAYOUT", 7, 0x1, 1, 1, "dmOrientation", 2},
    {"PAPER", 46, 0x1, 3, 1, "qdmOutPaperSize", 28},
    {"COPIES", 12, 0x2, 1, 8, "dmCopies", -1},
    {"SCALETYPE", 87, 0x1, 1, 1, "qdmScaleType", 3},
    {"PAPERSCALEH", 90, 0x2, 1, 8, "qdmScaleV", -1},
    {"PAPERSCALEW", 89, 0x2, 1, 8, "qdmScaleH", -1},
    {"BINDING", 94, 0x10801, 1, 1, "qdmDuplexType", 9},
    {"MARGINODD", 98, 0x2, 1, 8, "qdmMarginOdd", -1},
    {"MARGINEVEN", 99, 0x2, 1, 8, "qdmMarginEven", -1},
    {"NUP", 92, 0x1, 1, 1, "qdmNUPType", 16},
    {"NUPENCLOSURE", 93, 0x1, 1, 1, "qdmNUPLine", 2},
    {"MEDIATYPE", 54, 0x1, 1, 1, "qdmMediaType", 19},
    {"DSTRESOLUTIONH", 39, 0x1, 1, 1, "qdmDstResolutionH", 1},
    {"DSTRESOLUTIONW", 38, 0x1, 1, 1, "qdmDstResolutionW", 1},
    {"SRCRESOLUTIONH", 17, 0x1, 1, 1, "dmYResolution", 1},
    {"SRCRESOLUTIONW", 14, 0x1, 1, 1, "dmPrintQuality", 1},
    {"COLORSELECT", 15, 0x1, 1, 1, "dmColor", 1},
    {"SIMPLEXBINDING", 95, 0x1, 1, 1, "qdmShiftDir", 4},
    {"FORCEFEED", 0, 0x10100, 1, 1, nullptr, -1},
    {"PUNCHHOLE", 743, 0x10401, 3, 1, nullptr, 5},
};
// clang-format on

TEST(CommandTablesTest, SettingRowsInOrder) {
  const CmdSettingTable table = CmdGetSettingTable(nullptr);
  // An ASSERT, because the loop below indexes 48 rows and must not run on a shorter table.
  ASSERT_EQ(table.count, 48);
  ASSERT_NE(table.rows, nullptr);
  for (int i = 0; i < 48; ++i) {
    const CmdSettingRow &r = table.rows[i];
    const ExpectedRow &e = kExpectedRows[i];
    SCOPED_TRACE("row " + std::to_string(i) + " " + e.name);
    EXPECT_STREQ(r.name, e.name);
    EXPECT_EQ(r.item, e.item);
    // No row in this table uses a sub id or a condition of its own, so both are expected empty
    // throughout.
    EXPECT_EQ(r.subId, 0u);
    EXPECT_EQ(r.flags, e.flags);
    EXPECT_EQ(r.mask, e.mask);
    EXPECT_EQ(r.kind, e.kind);
    EXPECT_EQ(r.condition, nullptr);
    // -1 stands for a null list pointer, which is different from a list that has no entries.
    if (e.options < 0) {
      EXPECT_EQ(r.options, nullptr);
    } else {
      ASSERT_NE(r.options, nullptr);
      EXPECT_EQ(r.options->count, e.options);
    }
    // Only the user code carries a row list: it is given while user codes are in use.
    const Terms rowList = std::string(e.name) == "USERCODE" ? Terms{{10002, 1}} : kNone;
    EXPECT_EQ(Chain(r.rowList), rowList);
  }
}

TEST(CommandTablesTest, ItemsExistWithTheirKeyNames) {
  for (const ExpectedRow &e : kExpectedRows) {
    // Item 0 means the row sets no item; FORCEFEED is the one such row.
    if (e.item == 0) continue;
    const ItemDescriptor *d = Item(e.item);
    ASSERT_NE(d, nullptr) << e.name;
    // The descriptor is reached through the id index, so reading its id back checks the index as
    // well as the table.
    EXPECT_EQ(d->id, e.item) << e.name;
    // PUNCHHOLE has an item but no expected key name, so for it only the existence and the id are
    // checked.
    if (e.keyName) {
      EXPECT_EQ(Ansi(d->keyName), e.keyName) << e.name;
    }
  }
  // The punch-hole kind is a computed slot of its own.
  EXPECT_GE(RowNamed("PUNCHHOLE").item, kItemFirstComputed);
  EXPECT_LE(RowNamed("PUNCHHOLE").item, kItemLastComputed);
}

// Gathers the heads of all chains, from row lists, option conditions and option actions, and then
// checks every term once. Null heads are collected too and simply skip the inner loop.
TEST(CommandTablesTest, EveryTermNamesAnItemAndLinksPlainly) {
  std::vector<const CmdCondTerm *> heads;
  for (int64_t i = 0; i < Table().count; ++i) {
    const CmdSettingRow &r = Table().rows[i];
    heads.push_back(r.rowList);
    if (!r.options) continue;
    for (int64_t j = 0; j < r.options->count; ++j) {
      heads.push_back(r.options->rows[j].condition);
      heads.push_back(r.options->rows[j].actions);
    }
  }
  for (const CmdCondTerm *t : heads) {
    int length = 0;
    for (; t; t = t->next) {
      // Allows up to 15 terms, while the longest expected chain, kFinisher15, has nine. A chain
      // that loops stops here.
      ASSERT_LT(++length, 16) << "chain does not end";
      // Chain drops the link flags, so the list comparisons cannot see them; this is where they
      // are checked.
      EXPECT_EQ(t->linkFlags, 0u) << t->item;
      EXPECT_NE(Item(t->item), nullptr) << t->item;
    }
  }
}

TEST(CommandTablesTest, CollateOutbinTrayAndDuplexOptions) {
  // SHIFT appears twice with the same value 4 but different conditions and flags, so the word
  // alone does not identify a row.
  ExpectOptions(RowNamed("COLLATE").options,
                {{"SORT", 1, 0, kNone, kSort1},
                 {"ROTATEALL", 6, 0, kNone, kSort1},
                 {"SHIFT", 4, 0, kShiftTray, kSort1},
                 {"SHIFT", 4, kHid, kFinisher15, kSort1},
                 {"OFF", 0, kOff, kNone, kSort0}},
                "COLLATE");
  // Here a repeated word carries different values: FINISHERPROOF is 33 under kFinisher and 37
  // under kType15.
  ExpectOptions(RowNamed("OUTBIN").options,
                {{"UPPER", 2, 0, kNone, kNone},
                 {"INNER", 13, 0, kUpperBin, kNone},
                 {"FINISHERPROOF", 33, 0, kFinisher, kNone},
                 {"FINISHERPROOF", 37, kVar, kType15, kNone},
                 {"FINISHERSHIFT", 34, 0, kFinisher, kNone},
                 {"FINISHERSHIFT", 38, kVar, kType15, kNone},
                 {"FINISHERBOOKLET", 35, 0, kFin4, kNone},
                 {"MANUAL", 0, kVar, kNone, kNone}},
                "OUTBIN");
  // TRAY3 is listed twice with value 2, once for kLct2 and once for kBank, so either condition has
  // a row of its own.
  ExpectOptions(RowNamed("TRAY").options,
                {{"ALL", 7, 0, kNone, kNone},
                 {"TRAY1", 1, 0, kNone, kNone},
                 {"TRAY2", 3, 0, kNone, kNone},
                 {"TRAY3", 2, 0, kLct2, kNone},
                 {"TRAY3", 2, 0, kBank, kNone},
                 {"TRAY4", 256, 0, kBank, kNone},
                 {"LCT", 11, 0, kLct1, kNone},
                 {"MANUAL", 4, 0, kManual, kNone}},
                "TRAY");
  // This OFF is an ordinary choice: it has no off flag and no actions, so its value 0 is also held
  // against the values of the item in OptionValuesAreValuesOfTheModel.
  ExpectOptions(RowNamed("DUPLEX").options,
                {{"ON", 1, 0, kDuplexUnit, kNone}, {"OFF", 0, 0, kNone, kNone}}, "DUPLEX");
}

TEST(CommandTablesTest, FinishingOptions) {
  // The conditions differ from word to word: the slanted staples use kFinisher, BOOKLET uses the
  // shorter kFin4, and the others that staple use kFinisher15.
  ExpectOptions(RowNamed("STAPLE").options,
                {{"LEFTTOPSLANT", 34, 0, kFinisher, kStaple1},
                 {"RIGHTTOPSLANT", 33, 0, kFinisher, kStaple1},
                 {"TOP2", 65, 0, kFinisher15, kStaple1},
                 {"LEFT2", 67, 0, kFinisher15, kStaple1},
                 {"RIGHT2", 66, 0, kFinisher15, kStaple1},
                 {"BOOKLET", 68, 0, kFin4, kStaple1},
                 {"LEFTTOP", 50, 0, kFinisher15, kStaple1},
                 {"RIGHTTOP", 49, 0, kFinisher15, kStaple1},
                 {"OFF", 0, kOff, kNone, kStaple0}},
                "STAPLE");
  // Four groups of three words whose values count up from the bases 1, 17, 33 and 49, the bases
  // the punch-hole table in SmallTables gives for kinds 1 to 5. LEFT is base + 2, so with base 17
  // it is 19. The three later groups carry kHid.
  ExpectOptions(RowNamed("PUNCH").options,
                {{"TOP", 1, 0, kPunchEuNa, kPunch1},
                 {"RIGHT", 2, 0, kPunchEuNa, kPunch1},
                 {"LEFT", 3, 0, kPunchEuNa, kPunch1},
                 {"TOP", 17, kHid, kPunchNa, kPunch1},
                 {"RIGHT", 18, kHid, kPunchNa, kPunch1},
                 {"LEFT", 19, kHid, kPunchNa, kPunch1},
                 {"TOP", 33, kHid, kPunchEu, kPunch1},
                 {"RIGHT", 34, kHid, kPunchEu, kPunch1},
                 {"LEFT", 35, kHid, kPunchEu, kPunch1},
                 {"TOP", 49, kHid, kPunchNe, kPunch1},
                 {"RIGHT", 50, kHid, kPunchNe, kPunch1},
                 {"LEFT", 51, kHid, kPunchNe, kPunch1},
                 {"OFF", 0, kOff, kNone, kPunch0}},
                "PUNCH");
  // The values 1 to 5 are the kinds by which CmdGetPunchHoleTable is keyed. US3 is kind 3 with
  // base 17 and has the same kPunchNa condition as the PUNCH words 17 to 19.
  ExpectOptions(RowNamed("PUNCHHOLE").options,
                {{"JP2", 1, 0, kPunchEu, kNone},
                 {"US2", 2, 0, kPunchNa, kNone},
                 {"US3", 3, 0, kPunchNa, kNone},
                 {"EU4", 4, 0, kPunchEu, kNone},
                 {"NEU4", 5, 0, kPunchNe, kNone}},
                "PUNCHHOLE");
}

TEST(CommandTablesTest, OutputPaperOptions) {
  // Built in three runs in table order: 13 sizes without a condition, 5 bound to kManual and 10
  // variants of CUSTOM. That makes the 28 options listed for PAPER in kExpectedRows.
  std::vector<ExpectedOption> paper;
  for (auto [word, value] : std::vector<std::pair<const char *, int64_t>>{
           {"SAME", 1024}, {"A3", 8}, {"A4", 9}, {"A5", 11}, {"A6", 70}, {"JISB4", 12},
           {"JISB5", 13}, {"JISB6", 88}, {"LETTER", 1}, {"LEGAL", 5}, {"HALFLETTER", 6},
           {"LEDGER", 3}, {"A3WIDE", 512}})
    paper.push_back({word, value, 0, kNone, kNone});
  for (auto [word, value] : std::vector<std::pair<const char *, int64_t>>{
           {"EXECUTIVE", 7}, {"FGL", 514}, {"FOLIO", 513}, {"FOOLSCAP", 14}, {"CUSTOM", 448}})
    paper.push_back({word, value, 0, kManual, kNone});
  // Ten rows share the word CUSTOM and differ only in value, 384 to 393; the CUSTOM row without
  // kVar is 448.
  for (int64_t v = 384; v <= 393; ++v) paper.push_back({"CUSTOM", v, kVar, kManual, kNone});
  ExpectOptions(RowNamed("PAPER").options, paper, "PAPER");
}

TEST(CommandTablesTest, LayoutOptions) {
  // The argument of Nup numbers the groups: 1 for 2IN1, 2 for 4IN1, 3 for 9IN1 and 4 for 16IN1. In
  // the last three the values run base, base + 4, base + 1, base + 5, so 4IN1P1 to 4IN1P4 are 33,
  // 37, 34 and 38, not an ascending series.
  ExpectOptions(RowNamed("NUP").options,
                {{"2IN1P1", 1, 0, kNone, Nup(1)},
                 {"2IN1P2", 2, 0, kNone, Nup(1)},
                 {"2IN1P1", 3, kVar, kNone, Nup(1)},
                 {"4IN1P1", 33, 0, kNone, Nup(2)},
                 {"4IN1P2", 37, 0, kNone, Nup(2)},
                 {"4IN1P3", 34, 0, kNone, Nup(2)},
                 {"4IN1P4", 38, 0, kNone, Nup(2)},
                 {"9IN1P1", 65, 0, kNone, Nup(3)},
                 {"9IN1P2", 69, 0, kNone, Nup(3)},
                 {"9IN1P3", 66, 0, kNone, Nup(3)},
                 {"9IN1P4", 70, 0, kNone, Nup(3)},
                 {"16IN1P1", 97, 0, kNone, Nup(4)},
                 {"16IN1P2", 101, 0, kNone, Nup(4)},
                 {"16IN1P3", 98, 0, kNone, Nup(4)},
                 {"16IN1P4", 102, 0, kNone, Nup(4)},
                 {"OFF", 0, kOff, kNone, kNup0}},
                "NUP");
  // Both words, OFF included, depend on item 56 being 1, which the N-up words set through their
  // actions.
  ExpectOptions(RowNamed("NUPENCLOSURE").options,
                {{"CHAINSTITCH", 1, 0, kNupOn, kNone}, {"OFF", 0, 0, kNupOn, kNone}},
                "NUPENCLOSURE");
  ExpectOptions(RowNamed("SCALETYPE").options,
                {{"PAPERDEFSCALE", 2, 0, kNone, kScale1},
                 {"PAPERSCALE", 1, 0, kNone, kScale1},
                 {"OFF", 0, kOff, kNone, kScale0}},
                "SCALETYPE");
  // Three groups over the bases 1, 17 and 20 of the binding table checked in SmallTables: TOP is
  // the base, RIGHT is base + 1 and LEFT is base + 2, so LEFT is 3, 19 or 22. Values above 3 are
  // variants, and all nine need duplex on.
  std::vector<ExpectedOption> binding;
  for (auto [word, value] : std::vector<std::pair<const char *, int64_t>>{
           {"LEFT", 3}, {"RIGHT", 2}, {"TOP", 1}, {"LEFT", 19}, {"RIGHT", 18}, {"TOP", 17},
           {"LEFT", 22}, {"RIGHT", 21}, {"TOP", 20}})
    binding.push_back({word, value, value > 3 ? kVar : 0, kDuplexOn, kNone});
  ExpectOptions(RowNamed("BINDING").options, binding, "BINDING");
  // The counterpart of BINDING: each word needs duplex off, so the two settings never apply
  // together. BOTTOM exists only here.
  ExpectOptions(RowNamed("SIMPLEXBINDING").options,
                {{"LEFT", 3, 0, kDuplexOff, kNone},
                 {"RIGHT", 2, 0, kDuplexOff, kNone},
                 {"TOP", 1, 0, kDuplexOff, kNone},
                 {"BOTTOM", 4, 0, kDuplexOff, kNone}},
                "SIMPLEXBINDING");
  // Portrait and landscape are 1 and 2 here, but 0 and 1 in the tray orientation rows below, so
  // the two kinds of list cannot be swapped.
  ExpectPlainList(RowNamed("APLPAGELAYOUT").options, {{"PORTRAIT", 1}, {"LANDSCAPE", 2}},
                  "APLPAGELAYOUT");
  ExpectPlainList(RowNamed("COLORSELECT").options, {{"MONO", 1}}, "COLORSELECT");
  for (const char *name : {"TRAYPAPERORIENT1", "TRAYPAPERORIENT2", "TRAYPAPERORIENT3",
                           "TRAYPAPERORIENT4", "LCTPAPERORIENT1", "MANUALPAPERORIENT"})
    ExpectPlainList(RowNamed(name).options, {{"PORTRAIT", 0}, {"LANDSCAPE", 1}}, name);
  for (const char *name : {"DSTRESOLUTIONH", "DSTRESOLUTIONW", "SRCRESOLUTIONH", "SRCRESOLUTIONW"})
    ExpectOptions(RowNamed(name).options, {{"600", 600, 0, kNone, kRes600}}, name);
}

TEST(CommandTablesTest, PaperAndMediaLists) {
  // The list of the four numbered trays, 14 entries. It lacks A6, JISB6, HALFLETTER and A3WIDE,
  // which the manual tray's list has.
  const std::vector<std::pair<const char *, int64_t>> p1 = {
      {"NONE", 0}, {"A3", 8}, {"A4", 9}, {"A5", 11}, {"JISB4", 12}, {"JISB5", 13}, {"LETTER", 1},
      {"LEGAL", 5}, {"LEDGER", 3}, {"EXECUTIVE", 7}, {"FGL", 514}, {"FOLIO", 513},
      {"FOOLSCAP", 14}, {"CUSTOM", 256}};
  // FGL with value 514 is expected twice. The comparison goes by position and count, so dropping
  // the second one here would make the test fail.
  const std::vector<std::pair<const char *, int64_t>> p2 = {
      {"NONE", 0}, {"A3", 8}, {"A4", 9}, {"A5", 11}, {"A6", 70}, {"JISB4", 12}, {"JISB5", 13},
      {"JISB6", 88}, {"LETTER", 1}, {"LEGAL", 5}, {"HALFLETTER", 6}, {"LEDGER", 3},
      {"A3WIDE", 512}, {"EXECUTIVE", 7}, {"FGL", 514}, {"FOLIO", 513}, {"FOOLSCAP", 14},
      {"FGL", 514}, {"CUSTOM", 256}};
  // The manual tray's list without NONE and without the second FGL: 19 - 2 = 17 entries.
  const std::vector<std::pair<const char *, int64_t>> p3 = {
      {"A3", 8}, {"A4", 9}, {"A5", 11}, {"A6", 70}, {"JISB4", 12}, {"JISB5", 13}, {"JISB6", 88},
      {"LETTER", 1}, {"LEGAL", 5}, {"HALFLETTER", 6}, {"LEDGER", 3}, {"A3WIDE", 512},
      {"EXECUTIVE", 7}, {"FGL", 514}, {"FOLIO", 513}, {"FOOLSCAP", 14}, {"CUSTOM", 256}};
  const std::vector<std::pair<const char *, int64_t>> m1 = {
      {"PLAINORRECYCLED", 300}, {"AUTO", 301}, {"PLAIN", 1}, {"RECYCLED", 260}, {"COLOR", 264},
      {"SPECIAL", 258}, {"SPECIAL2", 291}, {"SPECIAL3", 298}, {"LETTERHEAD", 265},
      {"THICK", 257}, {"MIDDLETHICK", 299}, {"PREPRINTED", 266}, {"PREPUNCHED", 267},
      {"BOND", 268}, {"CARDSTOCK", 269}};
  // The 15 entries of the list above plus LABELS, TRANSPARENCY, THICK2 and THIN, inserted in the
  // middle instead of appended, which gives 19.
  const std::vector<std::pair<const char *, int64_t>> m2 = {
      {"PLAINORRECYCLED", 300}, {"AUTO", 301}, {"PLAIN", 1}, {"RECYCLED", 260}, {"COLOR", 264},
      {"SPECIAL", 258}, {"SPECIAL2", 291}, {"SPECIAL3", 298}, {"LETTERHEAD", 265},
      {"LABELS", 262}, {"TRANSPARENCY", 2}, {"THICK", 257}, {"THICK2", 293},
      {"MIDDLETHICK", 299}, {"THIN", 271}, {"PREPRINTED", 266}, {"PREPUNCHED", 267},
      {"BOND", 268}, {"CARDSTOCK", 269}};
  for (const char *name : {"TRAYPAPER1", "TRAYPAPER2", "TRAYPAPER3", "TRAYPAPER4"})
    ExpectPlainList(RowNamed(name).options, p1, name);
  ExpectPlainList(RowNamed("MANUALPAPER").options, p2, "MANUALPAPER");
  ExpectPlainList(RowNamed("APLPAGESIZE").options, p3, "APLPAGESIZE");
  for (const char *name : {"TRAYPAPERMEDIA1", "TRAYPAPERMEDIA2", "TRAYPAPERMEDIA3",
                           "TRAYPAPERMEDIA4", "LCTPAPERMEDIA1"})
    ExpectPlainList(RowNamed(name).options, m1, name);
  // The manual tray and the general MEDIATYPE row are expected to offer the same 19 media, while
  // the other tray rows offer the shorter list.
  ExpectPlainList(RowNamed("MANUALPAPERMEDIA").options, m2, "MANUALPAPERMEDIA");
  ExpectPlainList(RowNamed("MEDIATYPE").options, m2, "MEDIATYPE");
}

TEST(CommandTablesTest, SmallTables) {
  const CmdItemList required = CmdGetRequiredSettings();
  ASSERT_EQ(required.count, 4);
  // By kExpectedRows these items belong to APLPAGESIZE, APLPAGELAYOUT, PAPER and TRAY, and their
  // order is checked too. The ASSERT on the count comes first because four entries are read from
  // the pointer.
  EXPECT_EQ((std::vector<int>(required.items, required.items + 4)), (std::vector<int>{8, 7, 46, 13}));

  const CmdAliasTable alias = CmdGetSettingAliasTable();
  ASSERT_EQ(alias.count, 1);
  // Item 61 leads to 119, the item of the COLLATE row, whose actions write 61.
  EXPECT_EQ(alias.rows[0].item, 61);
  EXPECT_EQ(alias.rows[0].target, 119);

  EXPECT_STREQ(CmdWatermarkKeyword(0), "WMKORDER");
  EXPECT_STREQ(CmdWatermarkKeyword(1), "PAPER");
  // The indexes just past the end and just below zero must answer null, as the lookup has no other
  // way to say that a word does not exist.
  EXPECT_EQ(CmdWatermarkKeyword(2), nullptr);
  EXPECT_EQ(CmdWatermarkKeyword(-1), nullptr);
  EXPECT_STREQ(CmdForcedFeedWord(0), "SEF");
  EXPECT_STREQ(CmdForcedFeedWord(1), "LEF");
  EXPECT_STREQ(CmdForcedFeedWord(2), "ALL");
  EXPECT_EQ(CmdForcedFeedWord(3), nullptr);
  EXPECT_EQ(CmdForcedFeedWord(-1), nullptr);

  // The rows are copied into pairs so that a single comparison covers count, order and content and
  // prints the whole table on a mismatch.
  std::vector<std::pair<int, int>> punchHole, binding;
  const CmdKindBaseTable ph = CmdGetPunchHoleTable();
  for (int64_t i = 0; i < ph.count; ++i) punchHole.push_back({ph.rows[i].kind, ph.rows[i].base});
  // Kinds 1 and 2 share base 1, so the base does not lead back to a single kind.
  EXPECT_EQ(punchHole, (std::vector<std::pair<int, int>>{
                           {1, 1}, {2, 1}, {3, 17}, {4, 33}, {5, 49}, {6, 66}, {7, 67}}));
  const CmdKindBaseTable bt = CmdGetBindingTable();
  for (int64_t i = 0; i < bt.count; ++i) binding.push_back({bt.rows[i].kind, bt.rows[i].base});
  EXPECT_EQ(binding, (std::vector<std::pair<int, int>>{{0, 1}, {1, 17}, {2, 20}}));
}

// Checks the watermark rows in order, with the key name of each row's item. One row has item 0 and
// therefore no key name, and the wdmWmPage row is the only one with a skip count: 2, with the
// start page and end page rows right after it.
TEST(CommandTablesTest, WatermarkListRows) {
  struct Expected { uint32_t kind, skip, valueKind, item; const char *keyName; };
  const Expected expected[18] = {
      {0, 0, 0x10, 949, "wdmWmChar"},      {1, 0, 0x10, 950, "wdmWmImage"},
      {0x10, 2, 4, 961, "wdmWmPage"},      {0x10, 0, 8, 962, "wdmWmStartPage"},
      {0x10, 0, 8, 963, "wdmWmEndPage"},   {0x10, 0, 256, 0, nullptr},
      {0x10, 0, 1, 959, "wdmWmPosi"},      {0x10, 0, 4, 955, "wdmWmOpaque"},
      {0, 0, 8, 957, "wdmWmDensity"},      {1, 0, 8, 972, "wdmWmFontScale"},
      {0, 0, 1, 958, "wdmWmEffect"},       {0, 0, 8, 964, "wdmWmAngle"},
      {0, 0, 0x10, 965, "wdmWmFontName"},  {0, 0, 8, 966, "wdmWmFontPoint"},
      {0, 0, 1, 971, "wdmWmFontStyle"},    {0, 0, 8, 968, "wdmWmColorR"},
      {0, 0, 8, 969, "wdmWmColorG"},       {0, 0, 8, 970, "wdmWmColorB"},
  };
  const CmdWatermarkListTable table = CmdGetWatermarkListTable();
  // Must hold before the loop, which reads 18 rows from both tables.
  ASSERT_EQ(table.count, 18);
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE("watermark row " + std::to_string(i));
    EXPECT_EQ(table.rows[i].kindMask, expected[i].kind);
    EXPECT_EQ(table.rows[i].skipRows, expected[i].skip);
    EXPECT_EQ(table.rows[i].valueKind, expected[i].valueKind);
    EXPECT_EQ(table.rows[i].item, expected[i].item);
    if (expected[i].keyName) {
      // Stops the test before the next line would read through a null descriptor.
      ASSERT_NE(Item(expected[i].item), nullptr);
      EXPECT_EQ(Ansi(Item(expected[i].item)->keyName), expected[i].keyName);
    }
  }
}

// The values an item may hold by the model: its value map, else its list of
// allowed values; empty when the model keeps neither.
std::vector<int64_t> ModelValues(uint64_t item) {
  std::vector<int64_t> values;
  const ItemDescriptor *d = Item(item);
  // An item with a value map is answered from the map alone; the value lists are not consulted,
  // even if the map yields nothing.
  if (d && d->valueMap) {
    // An option id of 0 ends the map, whereas a kOptionNone entry is only passed over and the walk
    // goes on.
    for (const ValueMapEntry *e = d->valueMap; e->optionId != 0; ++e)
      if (e->optionId != kOptionNone) values.push_back(e->value);
    return values;
  }
  // The table ends at item id 0. The scan does not stop at the first match, so the values of
  // several rows for one item are gathered together.
  for (const ValidValueRow *r = CfgGetValueListTable(); r->itemId != 0; ++r)
    if (r->itemId == item)
      for (uint32_t i = 0; i < r->count; ++i) values.push_back(r->values[i]);
  return values;
}

// An option that switches its setting off writes only its actions, never
// the row's item, so its value need not be one of the item's. OUTBIN's
// MANUAL 0 is never listed but a command line can still name it; the output
// tray item has no value 0 in this model (known gap, listed here so that any
// further drift shows).
TEST(CommandTablesTest, OptionValuesAreValuesOfTheModel) {
  // Exceptions are pairs of setting and value, so OUTBIN's other values are still checked.
  const std::vector<std::pair<std::string, int64_t>> known = {{"OUTBIN", 0}};
  for (int64_t i = 0; i < Table().count; ++i) {
    const CmdSettingRow &r = Table().rows[i];
    // Only rows that choose from an option list and have an item can be compared with the values
    // of an item.
    if (!(r.flags & kCmdSettingOption) || !r.options || r.item == 0) continue;
    const std::vector<int64_t> model = ModelValues(r.item);
    // With no values known for the item there is nothing to compare against, so the row is passed
    // over, not failed.
    if (model.empty()) continue;
    for (int64_t j = 0; j < r.options->count; ++j) {
      const CmdOptionRow &o = r.options->rows[j];
      if (o.flags & kCmdOptionOff) continue;
      if (std::find(known.begin(), known.end(), std::make_pair(std::string(r.name), o.value)) !=
          known.end())
        continue;
      // TRAY4, for example, has value 256, which must therefore be among the values of item 13.
      EXPECT_NE(std::find(model.begin(), model.end(), o.value), model.end())
          << r.name << " " << o.word << " " << o.value << " is no value of item " << r.item;
    }
  }
}

// Settings whose value text comes from the data file need a keyword of the
// right type there.
TEST(CommandTablesTest, DataFileRowsHaveKeywords) {
  const vorntest::ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  ASSERT_TRUE(file.loaded);
  // Counted so that the test cannot pass by checking nothing: if the flag vanished from the rows,
  // the loop would skip them all and only the final count would notice.
  int rows = 0;
  for (int64_t i = 0; i < Table().count; ++i) {
    const CmdSettingRow &r = Table().rows[i];
    if (!(r.flags & kCmdSettingDataFile)) continue;
    ++rows;
    // A keyword's name is the item's key name behind a fixed prefix, so dmCopies is looked up as
    // QMD_dmCopies.
    const std::string control = "QMD_" + Ansi(Item(r.item)->keyName);
    const vorntest::ModelKeyword *k = vorntest::FindKeyword(file, control);
    ASSERT_NE(k, nullptr) << r.name << " " << control;
    // The row's kind decides the keyword type: a word needs a pick list, a number a numeric field,
    // and any other kind a string.
    const char *type = r.kind == kCmdKindWord ? "PickOne" : r.kind == kCmdKindNumber ? "Numeric" : "String";
    EXPECT_EQ(k->type, type) << r.name;
  }
  EXPECT_EQ(rows, 7);
}

// Every stamp row of the watermark list is written through a keyword with
// commands, of the type its value kind reads.
TEST(CommandTablesTest, WatermarkRowsHaveKeywordsWithCommands) {
  const vorntest::ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  ASSERT_TRUE(file.loaded);
  const CmdWatermarkListTable table = CmdGetWatermarkListTable();
  for (int64_t i = 0; i < table.count; ++i) {
    const CmdWatermarkListRow &row = table.rows[i];
    // A row without an item has no key name to build a keyword from.
    if (row.item == 0) continue;
    const std::string control = "QMD_" + Ansi(Item(row.item)->keyName);
    SCOPED_TRACE(control);
    const vorntest::ModelKeyword *k = vorntest::FindKeyword(file, control);
    ASSERT_NE(k, nullptr);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(k->prefix.rfind("@PJL SET WMK", 0), 0u);
    // Differs from the setting rows in one case: a value kind of two words needs a Boolean
    // keyword.
    const char *type = row.valueKind == kCmdKindWord        ? "PickOne"
                       : row.valueKind == kCmdKindTwoWords  ? "Boolean"
                       : row.valueKind == kCmdKindNumber    ? "Numeric"
                                                            : "String";
    EXPECT_EQ(k->type, type);
  }
}

// The job header speaks the same vocabulary: a keyword whose option command
// is "@PJL SET <name> = " belongs to the row of that name, and where the
// keyword and the row both have a word for a stored value, it is one word.
TEST(CommandTablesTest, JobHeaderWordsAreTheRowWords) {
  const vorntest::ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  ASSERT_TRUE(file.loaded);
  const std::string set = "@PJL SET ";
  // Counts the words actually compared, because each skip below narrows the set without any
  // failure.
  int compared = 0;
  for (const vorntest::ModelKeyword &k : file.keywords) {
    if (k.prefix.rfind(set, 0) != 0) continue;
    // Cuts the name out between the prefix and " =": in "@PJL SET COPIES = " the prefix takes 9
    // characters and " =" starts at 15, which leaves the 6 of COPIES.
    const std::string name = k.prefix.substr(set.size(), k.prefix.find(" =") - set.size());
    const CmdSettingRow *row = nullptr;
    for (int64_t i = 0; i < Table().count && !row; ++i)
      if (name == Table().rows[i].name) row = &Table().rows[i];
    // The file may set names that the command table does not have; those are not part of this
    // comparison.
    if (!row) continue;
    SCOPED_TRACE(k.control + " " + name);
    ASSERT_NE(Item(row->item), nullptr);
    // Sharing a name is not enough: the keyword must also belong to the same item as the row.
    EXPECT_EQ(k.control, "QMD_" + Ansi(Item(row->item)->keyName));
    if (!row->options) continue;
    for (const vorntest::ModelOption &o : k.options) {
      // The data file names its options while the rows hold numbers, so the name is first turned
      // into its stored value. An unknown name ends the test.
      const OptionValueRow *value = OptionValueFindByName(o.name.c_str());
      ASSERT_NE(value, nullptr) << o.name;
      // Does not stop at the first match: where several rows share a value, as the two SHIFT rows
      // with 4 do, the keyword's word must agree with each of them.
      for (int64_t j = 0; j < row->options->count; ++j) {
        const CmdOptionRow &option = row->options->rows[j];
        // An option without a command has no word of its own to compare.
        if (option.value != value->value || o.command.empty()) continue;
        EXPECT_EQ(o.command, option.word) << o.name << " = " << value->value;
        ++compared;
      }
    }
  }
  // A floor instead of an exact number: the data file can gain or lose some options, but a parser
  // that finds almost nothing fails.
  EXPECT_GT(compared, 100);
}

}  // namespace
