// The model's own vocabulary: the shipped driver data file, the named-control,
// option-value and message rows and the value maps of the item table must
// name the same things. A test here fails as soon as one of them drifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "plat/resources.h"
#include "data/model_constants.h"
#include "data/model_tables.h"
#include "data/model_vocabulary.h"
#include "data/template_context.h"
#include "model_colour.h"
#include "model_file_text.h"
#include "settings/item_store.h"

namespace {

using vorntest::FindKeyword;
using vorntest::ModelFileText;
using vorntest::ModelKeyword;
using vorntest::ModelStatement;

const ModelFileText &File() {
  static const ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  return file;
}

// The colour machine's text: the shipped file with what only a colour
// machine offers. The two together name every option of the model.
const ModelFileText &ColourFile() {
  // Reads the raw bytes, lets ModelDeriveColour turn them into the colour machine's text and
  // parses the result. If the derivation reports failure, the returned file has loaded set to
  // false, which OptionLinesAndOptionValueRowsAgree checks before it uses the options.
  static const ModelFileText file = [] {
    std::ifstream in(vorntest::ModelDataFilePath(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    return ModelDeriveColour(text) ? vorntest::ReadModelText(text) : ModelFileText();
  }();
  return file;
}

// ItemRowOfId gives a negative row for an unknown id; callers get null for it.
const ItemDescriptor *Item(uint32_t id) {
  int row = ItemRowOfId(id);
  return row < 0 ? nullptr : &kItemRows[row];
}

// Narrows unit by unit, which is exact for the ASCII names compared here. Null gives an empty
// string.
std::string Ansi(const char16_t *s) {
  std::string out;
  for (; s && *s; ++s) out += char(*s);
  return out;
}

// The types whose blocks list options. Keywords of other types must have none, and their defaults
// are checked by other rules.
bool IsPick(const std::string &type) {
  return type == "PickOne" || type == "PickPage" || type == "PickSlot" || type == "FontTbl" ||
         type == "PickMany";
}

// Gives 0 both for an unknown control and for a pseudo-control without an item, so a caller can
// skip the two with one test.
uint16_t ItemOfControl(const std::string &control) {
  const NamedControlRow *row = ControlFindByName(control.c_str());
  return row ? row->itemId : 0;
}

// Option rows are spread over two tables; the checks have to see both, or a name used once in each
// would go unnoticed. The pointers refer to the table rows themselves, so they can be compared for
// identity.
std::vector<const OptionValueRow *> AllOptionRows() {
  std::vector<const OptionValueRow *> rows;
  for (const OptionValueTable *t : {&kOptionValueTable1, &kOptionValueTable2})
    for (int i = 0; i < t->count; ++i) rows.push_back(&t->rows[i]);
  return rows;
}

// True for an empty string as well; RuleTokens does not produce empty words.
bool AllDigits(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Cuts the name out of word1 just as ReadModelText does for judges, so both give the same names.
// Without a '=' the whole word is the name.
std::string RuleName(const ModelStatement &s) { return s.word1.substr(s.word1.find('=') + 1); }

TEST(ModelVocabularyTest, TheDataFileIsShippedUnderAnEightDotThreeName) {
  ASSERT_TRUE(File().loaded) << vorntest::ModelDataFilePath();
  std::string path = vorntest::ModelDataFilePath();
  std::string name = path.substr(path.rfind('/') + 1);
  size_t dot = name.find('.');
  ASSERT_NE(dot, std::string::npos);
  // "KT5AE100.VRD" has its dot at 8 and 12 - 8 - 1 = 3 characters after it. Together with the
  // exact length of 12 below, neither part may be shorter than its limit.
  EXPECT_LE(dot, 8u);
  EXPECT_LE(name.size() - dot - 1, 3u);
  // The process image list keys images by the 8 characters 12 before the end.
  EXPECT_EQ(name.size(), 12u);
}

TEST(ModelVocabularyTest, FileVersionAndResourceLibraryMatchTheModelConstants) {
  // If a statement is repeated, its last value is the one compared.
  std::string version, resources;
  for (const ModelStatement &s : File().statements) {
    if (s.keyword == "FileVersion") version = s.value;
    if (s.keyword == "UIResDLLName") resources = vorntest::DecodeQuoted(s.value);
  }
  EXPECT_EQ(version, "7.66");  // unquoted: the raw value is the version text
  EXPECT_EQ(version, Ansi(kModelConstants.slot[57].text));
  EXPECT_EQ(resources, Ansi(kModelConstants.slot[kMcResourceLibrary].text));
}

// Follows each keyword from its control name to the control row and on to the item descriptor, and
// asks that symbol, item and key name agree at each step.
TEST(ModelVocabularyTest, EveryKeywordNamesAControlBoundToItsItem) {
  ASSERT_FALSE(File().keywords.empty());
  std::set<std::string> seen;
  for (const ModelKeyword &k : File().keywords) {
    SCOPED_TRACE(k.control);
    EXPECT_TRUE(seen.insert(k.control).second) << "two OpenUI blocks";
    const NamedControlRow *row = ControlFindByName(k.control.c_str());
    ASSERT_NE(row, nullptr);
    // A pseudo-control has a row but no item, so there is no descriptor to compare it with.
    if (row->itemId == 0) continue;  // pseudo-control
    EXPECT_EQ(row->symbol, ItemNamedControlSymbol(row->itemId));
    const ItemDescriptor *d = Item(row->itemId);
    ASSERT_NE(d, nullptr);
    // An item with a keyword has a main control; otherwise its values could
    // never be checked against the keyword. The items the repair handlers
    // keep in range are checked by them instead.
    EXPECT_EQ(d->controlSymbol, ItemMainControlSymbol(row->itemId) ? row->symbol : 0);
    if (d->keyName) {
      // This naming rule ties the data file to the item table: a key name "dmCopies" calls for the
      // control "QMD_dmCopies". Renaming one side alone fails here.
      EXPECT_EQ(k.control, "QMD_" + Ansi(d->keyName));
    }
  }
}

// Checks the named-control table against the item table, then the item table against the controls,
// so that neither can hold an entry the other lacks.
TEST(ModelVocabularyTest, NamedControlsAreTheItemsOfTheCatalogue) {
  std::set<uint16_t> symbols;
  std::set<std::string> names;
  for (int i = 0; i < kNamedControlTable.count; ++i) {
    const NamedControlRow &r = kNamedControlTable.rows[i];
    EXPECT_TRUE(symbols.insert(r.symbol).second) << r.name;
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    EXPECT_EQ(std::string(r.name).rfind("QMD_", 0), 0u) << r.name;
    if (r.itemId == 0) continue;
    EXPECT_EQ(r.symbol, ItemNamedControlSymbol(r.itemId)) << r.name;
    const ItemDescriptor *d = Item(r.itemId);
    ASSERT_NE(d, nullptr) << r.name;
    // The controls of items 1585 to 1599 are exempt from the rule that the name is "QMD_" plus the
    // key name.
    if (d->keyName && !(r.itemId >= 1585 && r.itemId <= 1599)) {
      EXPECT_EQ(std::string(r.name), "QMD_" + Ansi(d->keyName));
    }
    // An item may lack a main control, but if it has one it must be this row's symbol.
    EXPECT_TRUE(d->controlSymbol == 0 || d->controlSymbol == r.symbol) << r.name;
  }
  // The state items come first with the symbols 10-28.
  for (int n = 0; n < 19; ++n) {
    // Position, item and symbol run in step: row 0 is item 724 with symbol 10, row 18 is item 742
    // with symbol 28. A row inserted among the first 19 would shift them all.
    EXPECT_EQ(kNamedControlTable.rows[n].itemId, 724 + n);
    EXPECT_EQ(kNamedControlTable.rows[n].symbol, 10 + n);
  }
  // Every named item has a row; the items repaired by handlers have no main control.
  for (const ItemDescriptor &d : kItemRows) {
    uint16_t sym = ItemNamedControlSymbol(uint32_t(d.id));
    if (sym) {
      EXPECT_NE(ControlFindById(sym), nullptr) << d.id;
    }
    EXPECT_EQ(d.controlSymbol, ItemMainControlSymbol(uint32_t(d.id))) << d.id;
  }
  for (uint16_t id : kItemsWithoutMainControl) EXPECT_EQ(Item(id)->controlSymbol, 0u) << id;
  for (const char *pseudo : {"QMD_ConditionOption", "QMD_ConvertDevmode"})
    EXPECT_NE(ControlFindByName(pseudo), nullptr) << pseudo;
}

// Walks the options of both files and looks up each one's row, noting the names. The second half
// goes the other way and asks that each row is offered by at least one of the two files.
TEST(ModelVocabularyTest, OptionLinesAndOptionValueRowsAgree) {
  ASSERT_TRUE(ColourFile().loaded);
  std::set<std::string> inFile;
  // The shipped file alone would leave the rows for colour options without an option line, so both
  // files feed the same set of names.
  for (const ModelFileText *file : {&File(), &ColourFile()}) {
    for (const ModelKeyword &k : file->keywords) {
      SCOPED_TRACE(k.control);
      const NamedControlRow *control = ControlFindByName(k.control.c_str());
      ASSERT_NE(control, nullptr);
      if (!IsPick(k.type)) {
        EXPECT_TRUE(k.options.empty());
        continue;
      }
      EXPECT_FALSE(k.options.empty());
      // Starts empty for each keyword: option numbers must differ within a keyword, not across the
      // file.
      std::set<uint32_t> ids;
      for (const auto &o : k.options) {
        const OptionValueRow *row = OptionValueFindByName(o.name.c_str());
        ASSERT_NE(row, nullptr) << o.name;
        EXPECT_EQ(row->itemId, control->itemId) << o.name;
        EXPECT_EQ(row->symbol, control->symbol) << o.name;
        EXPECT_EQ(row->one, 1u) << o.name;
        EXPECT_TRUE(ids.insert(row->valueIndex).second) << "repeated option " << o.name;
        // 0 can't be an option number because it marks the end of a run in the value maps.
        EXPECT_NE(row->valueIndex, 0u);
        EXPECT_NE(row->valueIndex, 0xFFFFu);
        inFile.insert(o.name);
      }
    }
  }
  std::set<std::string> names;
  for (const OptionValueRow *row : AllOptionRows()) {
    EXPECT_TRUE(names.insert(row->name).second) << "name used twice: " << row->name;
    EXPECT_TRUE(inFile.count(row->name)) << "row without option line: " << row->name;
    // Compares pointers, not contents. If two rows shared an item and a number, the lookup would
    // return one of them and the other would fail here.
    EXPECT_EQ(OptionValueFind(row->itemId, uint16_t(row->valueIndex)), row) << row->name;
  }
}

TEST(ModelVocabularyTest, ValueMapsTranslateEveryOptionOfTheItem) {
  // The colour machine offers every option of the model: its options are the
  // whole map. The shipped machine's are the map's leading part.
  std::set<uint32_t> pickItems;
  // Both files are walked against the same maps. With the colour file the map must be used up
  // exactly; with the shipped file its entries must match from the start, and whatever follows is
  // not looked at.
  for (const ModelFileText *file : {&ColourFile(), &File()}) {
    const bool whole = file == &ColourFile();
    for (const ModelKeyword &k : file->keywords) {
      uint16_t item = ItemOfControl(k.control);
      if (!IsPick(k.type) || item == 0) continue;
      SCOPED_TRACE(k.control + (whole ? " (colour machine)" : " (shipped file)"));
      pickItems.insert(item);
      const ItemDescriptor *d = Item(item);
      ASSERT_NE(d, nullptr);
      ASSERT_NE(d->valueMap, nullptr);
      const ValueMapEntry *e = d->valueMap;
      // The maps of these four items hold the option list twice, each run closed by an entry with
      // option 0. With three options that makes entries 0 to 2, an end at 3, entries 4 to 6 and an
      // end at 7.
      bool twoRuns = item == 92 || item == 94 || item == 120 || item == 121;
      for (int run = 0; run < (twoRuns ? 2 : 1); ++run) {
        // The map is walked in step with the option lines, so their order in the data file
        // matters: swapping two lines fails although the same options are present.
        for (const auto &o : k.options) {
          const OptionValueRow *row = OptionValueFindByName(o.name.c_str());
          ASSERT_NE(row, nullptr);
          EXPECT_EQ(e->optionId, row->valueIndex) << o.name;
          EXPECT_EQ(int64_t(e->value), row->value) << o.name;
          ++e;
        }
        // The shipped file may stop before the end of the run, so there is neither an end mark to
        // test nor a known start of the second run.
        if (!whole) break;
        EXPECT_EQ(e->optionId, 0) << "run not ended after the last option";
        ++e;
      }
    }
  }
  // The reverse check: a value map whose item has no pick keyword in either file is a leftover.
  for (const ItemDescriptor &d : kItemRows)
    if (d.valueMap) {
      EXPECT_TRUE(pickItems.count(uint32_t(d.id))) << "value map without options: " << d.id;
    }
}

TEST(ModelVocabularyTest, FixedOptionNumbersAreKept) {
  // The rows pin ends and samples of numbered series. Preset n has option 119 + n and value n, so
  // preset 15 is option 134, right before the first saved quality set at 135. Custom media n has
  // option 13707 + n and value 1024 + n, so number 16 gives 13723 and 1040. The page forms have
  // option 730 plus their value.
  struct Fixed {
    const char *name;
    uint16_t item;
    uint32_t id;
    int64_t value;
  } fixed[] = {
      {"IDC_ORIENTATION_RADIO_PORTRAIT", 7, 2026, 1},
      {"IDC_ORIENTATION_RADIO_LANDSCAPE", 7, 2027, 2},
      {"QDMPRESETNO_NONE", 37, 118, -1},
      {"QDMPRESETNO_PRESET0", 37, 119, 0},
      {"QDMPRESETNO_PRESET15", 37, 134, 15},
      // Saved quality set n is stored as 32 + n under option 135 + n.
      {"QDMUSERPRINTMACRO_SET1", 179, 135, 32},
      {"QDMUSERPRINTMACRO_SET8", 179, 142, 39},
      {"QDMHFPAGEFORM_PAGENUMBER", 111, 731, 1},
      {"QDMHFPAGEFORM_PAGEOFTOTAL", 111, 733, 3},
      {"QDMHFPAGEFORM_PAGEWORD", 111, 735, 5},
      {"QDMMEDIATYPE_CUSTOM1", 54, 13708, 1025},
      {"QDMMEDIATYPE_CUSTOM16", 54, 13723, 1040},
  };
  for (const Fixed &f : fixed) {
    const OptionValueRow *row = OptionValueFindByName(f.name);
    ASSERT_NE(row, nullptr) << f.name;
    EXPECT_EQ(row->itemId, f.item) << f.name;
    EXPECT_EQ(row->valueIndex, f.id) << f.name;
    EXPECT_EQ(row->value, f.value) << f.name;
  }
  // Checks the map itself besides the rows: exactly two entries and then the end mark.
  const ValueMapEntry *orientation = Item(7)->valueMap;
  ASSERT_NE(orientation, nullptr);
  EXPECT_EQ(orientation[0].value, 1);
  EXPECT_EQ(orientation[0].optionId, 2026);
  EXPECT_EQ(orientation[1].value, 2);
  EXPECT_EQ(orientation[1].optionId, 2027);
  EXPECT_EQ(orientation[2].optionId, 0);
}

TEST(ModelVocabularyTest, DefaultsAndRangesAreUsable) {
  for (const ModelKeyword &k : File().keywords) {
    SCOPED_TRACE(k.control);
    if (IsPick(k.type)) {
      // A pick keyword's default has to be the name of one of its own options.
      bool found = false;
      for (const auto &o : k.options) found = found || o.name == k.defaultValue;
      EXPECT_TRUE(found) << "default " << k.defaultValue;
    } else if (k.type == "Boolean") {
      EXPECT_TRUE(k.defaultValue == "True" || k.defaultValue == "False");
    } else if (k.type == "Numeric") {
      const ModelStatement *num = nullptr;
      for (const ModelStatement &s : k.body)
        if (s.keyword == "NumericValue") num = &s;
      ASSERT_NE(num, nullptr);
      std::vector<long> n;
      std::string list = vorntest::DecodeQuoted(num->value);
      size_t pos = 0;
      // std::stol skips leading blanks and reports in used how many characters it took, so pos
      // moves from number to number. Blanks after the last number would make it throw.
      while (pos < list.size()) {
        size_t used = 0;
        n.push_back(std::stol(list.substr(pos), &used));
        pos += used;
      }
      // The checks below index the list up to n[7], so the count is asserted first. The numbers
      // start with the character limit, the current value, the minimum and the maximum.
      ASSERT_EQ(n.size(), 8u);
      EXPECT_LE(n[2], n[1]);  // minimum <= current
      EXPECT_LE(n[1], n[3]);  // current <= maximum
      EXPECT_NE(n[7], 0);     // scale divisor
    } else if (k.type == "String") {
      bool has = false;
      for (const ModelStatement &s : k.body) has = has || s.keyword == "StringValue";
      EXPECT_TRUE(has);
    }
  }
  // The model's numeric limits.
  struct Range {
    const char *control;
    long lo, hi;
  } ranges[] = {{"QMD_dmCopies", 1, 999},
                {"QMD_qdmPaperFreeSizeWidth", 4250, 14408},
                {"QMD_qdmPaperFreeSizeLength", 6992, 28346},
                {"QMD_wdmFreeSizeWidth", 4250, 14408},
                {"QMD_wdmFreeSizeLength", 6992, 28346}};
  for (const Range &r : ranges) {
    const ModelKeyword *k = FindKeyword(File(), r.control);
    ASSERT_NE(k, nullptr) << r.control;
    // Takes the first statement of the body, so these five keywords must have their numeric value
    // there; at() throws if the body is empty.
    std::string list = vorntest::DecodeQuoted(k->body.at(0).value);
    long maxChars, cur, lo, hi;
    // Needs just the first four of the eight numbers. Asserting that all four were converted keeps
    // the comparisons below from reading unset variables.
    ASSERT_EQ(sscanf(list.c_str(), "%ld %ld %ld %ld", &maxChars, &cur, &lo, &hi), 4);
    EXPECT_EQ(lo, r.lo) << r.control;
    EXPECT_EQ(hi, r.hi) << r.control;
  }
}

TEST(ModelVocabularyTest, ConditionsNameControlsOptionsOrEarlierJudges) {
  // Holds the judges met so far. A name goes in after its own expression has been checked, so a
  // judge that refers to itself or to a later one fails.
  std::set<std::string> judges;
  ASSERT_FALSE(File().judgeOrder.empty());
  for (const std::string &name : File().judgeOrder) {
    SCOPED_TRACE(name);
    // The test is on the beginning of the name, so "ItemX" is refused just as "Item" is.
    for (const char *kw : {"Judge", "Item", "Action", "Transact", "Alert", "NULL"})
      EXPECT_NE(name.rfind(kw, 0), 0u) << "a rule name must not begin with a rule keyword";
    for (const std::string &id : vorntest::Identifiers(File().judges.at(name))) {
      bool known = ControlFindByName(id.c_str()) || OptionValueFindByName(id.c_str()) || judges.count(id);
      EXPECT_TRUE(known) << id;
    }
    // Works because judgeOrder keeps a repeated name, which the map of expressions does not.
    EXPECT_TRUE(judges.insert(name).second) << "judge named twice";
  }
}

// Takes the statements in file order and treats the value of each rule as records of a fixed
// number of words, checking each word by its place in the record. A reference holds if the name
// was defined under the right kind further up in the file.
TEST(ModelVocabularyTest, RulesReferToRulesDefinedBeforeThem) {
  std::map<std::string, std::set<std::string>> defined;  // kind -> names
  std::set<std::string> messagesUsed;
  // "NULL" stands for "no rule" and is accepted for each kind; any other word must be a defined
  // name.
  const auto known = [&](const std::string &kind, const std::string &token) {
    return token == "NULL" || defined[kind].count(token) > 0;
  };
  for (const ModelStatement &s : File().statements) {
    // A judge's value is an expression, not a list of records, so it is just recorded here;
    // ConditionsNameControlsOptionsOrEarlierJudges looks inside it.
    if (s.keyword == "Judge") {
      defined["Judge"].insert(RuleName(s));
      continue;
    }
    std::vector<std::string> t = vorntest::RuleTokens(s.value);
    SCOPED_TRACE(s.keyword + " " + s.word1);
    if (s.keyword == "Item") {
      // A record is an option followed by three judges. The remainder check comes first because
      // the loop reads up to t[i + 3]; the other kinds do the same with their own record length.
      ASSERT_EQ(t.size() % 4, 0u);
      for (size_t i = 0; i < t.size(); i += 4) {
        EXPECT_NE(OptionValueFindByName(t[i].c_str()), nullptr) << t[i];
        for (int j = 1; j < 4; ++j) EXPECT_TRUE(known("Judge", t[i + j])) << t[i + j];
      }
    } else if (s.keyword == "Action") {
      ASSERT_EQ(t.size() % 2, 0u);
      for (size_t i = 0; i < t.size(); i += 2) {
        const NamedControlRow *target = ControlFindByName(t[i].c_str());
        ASSERT_NE(target, nullptr) << t[i];
        const std::string &v = t[i + 1];
        // A number or the word Default may be assigned to a control as it is. Any other value has
        // to be an option that belongs to the control's own item.
        if (AllDigits(v) || v == "Default") continue;
        const OptionValueRow *row = OptionValueFindByName(v.c_str());
        ASSERT_NE(row, nullptr) << v;
        EXPECT_EQ(row->itemId, target->itemId) << v;
      }
    } else if (s.keyword == "Transact") {
      ASSERT_EQ(t.size() % 2, 0u);
      for (size_t i = 0; i < t.size(); i += 2) {
        EXPECT_TRUE(known("Judge", t[i])) << t[i];
        EXPECT_TRUE(known("Action", t[i + 1])) << t[i + 1];
      }
    } else if (s.keyword == "AlertAction") {
      // The third and fourth word of a record are not checked.
      ASSERT_EQ(t.size() % 4, 0u);
      for (size_t i = 0; i < t.size(); i += 4) {
        EXPECT_NE(ControlFindByName(t[i].c_str()), nullptr) << t[i];
        EXPECT_TRUE(known("Transact", t[i + 1])) << t[i + 1];
      }
    } else if (s.keyword == "Alert") {
      ASSERT_EQ(t.size() % 6, 0u);
      for (size_t i = 0; i < t.size(); i += 6) {
        EXPECT_TRUE(known("Judge", t[i])) << t[i];
        EXPECT_NE(MessageFindByName(nullptr, t[i + 1].c_str()), nullptr) << t[i + 1];
        messagesUsed.insert(t[i + 1]);
        // The next two words are told apart by prefix alone, the icon by "MB_ICON" and the buttons
        // by "MB_".
        EXPECT_TRUE(t[i + 2].rfind("MB_ICON", 0) == 0) << t[i + 2];
        EXPECT_TRUE(t[i + 3].rfind("MB_", 0) == 0) << t[i + 3];
        EXPECT_TRUE(t[i + 4].rfind("Alert", 0) == 0) << t[i + 4];
        EXPECT_TRUE(known("AlertAction", t[i + 5])) << t[i + 5];
      }
    } else if (s.keyword == "Exclusive") {
      ASSERT_EQ(t.size() % 8, 0u);
      // Belongs to one Exclusive statement: a control may have one record in it, and the two
      // pseudo-controls tested after the loop must each have theirs.
      std::set<std::string> controls;
      for (size_t i = 0; i < t.size(); i += 8) {
        EXPECT_NE(ControlFindByName(t[i].c_str()), nullptr) << t[i];
        EXPECT_TRUE(controls.insert(t[i]).second) << "second record for " << t[i];
        EXPECT_TRUE(known("Judge", t[i + 1])) << t[i + 1];
        EXPECT_TRUE(known("Judge", t[i + 2])) << t[i + 2];
        EXPECT_TRUE(known("Item", t[i + 3])) << t[i + 3];
        EXPECT_TRUE(known("Alert", t[i + 4])) << t[i + 4];
        EXPECT_TRUE(known("Transact", t[i + 5])) << t[i + 5];
        EXPECT_TRUE(known("Transact", t[i + 6])) << t[i + 6];
        EXPECT_TRUE(known("Judge", t[i + 7])) << t[i + 7];
      }
      EXPECT_TRUE(controls.count("QMD_ConvertDevmode"));
      EXPECT_TRUE(controls.count("QMD_ConditionOption"));
    } else {
      continue;
    }
    // Reached after the rule's own words have been checked, so a rule can't refer to itself.
    // Statements of other kinds have left the loop before this.
    defined[s.keyword].insert(RuleName(s));
  }
  // The reverse check: a message row that no alert uses fails, so a message has to be removed
  // together with its last alert.
  for (int i = 0; i < kMessageTable.count; ++i)
    EXPECT_TRUE(messagesUsed.count(kMessageTable.rows[i].name)) << "unused message " << kMessageTable.rows[i].name;
}

TEST(ModelVocabularyTest, MessagesHaveTheirStringIds) {
  std::set<uint16_t> symbols;
  for (int i = 0; i < kMessageTable.count; ++i) {
    const MessageRow &m = kMessageTable.rows[i];
    // Symbols must be unique, while two messages may share a string id.
    EXPECT_TRUE(symbols.insert(m.symbol).second) << m.name;
    EXPECT_NE(m.symbol, 0) << m.name;
    EXPECT_NE(m.relatedId, 0) << m.name;
  }
  // The lock alerts that the application interface recognises by string id.
  const MessageRow *paper = MessageFindByName(nullptr, "QMD_PaperSizeLockMessage");
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->relatedId, 10205);
  const MessageRow *method = MessageFindByName(nullptr, "QMD_PrnMethodLockMessage");
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->relatedId, 10075);
  EXPECT_NE(MessageFindByName(nullptr, "QMD_ScaleIllegalMessage"), nullptr);
  EXPECT_NE(MessageFindByName(nullptr, "QMD_ProofUserIDNullMessage"), nullptr);
}

TEST(ModelVocabularyTest, TheStringTableNamesEveryOptionAndMessage) {
  // Parsed by hand here, line by line, so the checks rest on the text of the source file alone.
  std::ifstream in(vorntest::ModelSourcePath("data/QL730dus.str"));
  ASSERT_TRUE(in);
  std::map<long, std::string> strings;
  std::string line;
  // The library's header line first, then strings and comments; a section
  // other than [strings] (a menu) holds no strings.
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, plat::kStringTableHeader);
  // Strings may follow the header directly, without a [strings] line, so reading starts in that
  // state.
  bool inStrings = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      inStrings = line == "[strings]";
      continue;
    }
    if (!inStrings || line.empty() || line[0] == '#') continue;
    // A string line is the id, a tab and the text. The first tab separates them; later ones belong
    // to the text.
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    long id = std::stol(line.substr(0, tab));
    // emplace does not replace an existing entry; its second result is false for a repeated id.
    EXPECT_TRUE(strings.emplace(id, line.substr(tab + 1)).second) << "string id twice: " << id;
    EXPECT_FALSE(line.substr(tab + 1).empty()) << id;
  }
  // Option names are shown by the option number as string id.
  for (const OptionValueRow *row : AllOptionRows())
    EXPECT_TRUE(strings.count(long(row->valueIndex))) << "no display text for " << row->name;
  // A message is found through its relatedId, not through its symbol, so this is the number that
  // needs a text.
  for (int i = 0; i < kMessageTable.count; ++i)
    EXPECT_TRUE(strings.count(kMessageTable.rows[i].relatedId)) << kMessageTable.rows[i].name;
  // Page-form texts of the job header.
  for (long id : {15000, 15001, 15002}) EXPECT_TRUE(strings.count(id)) << id;
}

}  // namespace
