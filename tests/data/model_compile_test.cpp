// The shipped driver data file compiles against the model database without a
// dropped statement, and every name in it resolves: keywords to controls,
// options to option numbers, rule references to rules, messages to message
// rows and command-group entries to keywords and command strings.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/model_tables.h"
#include "data/template_context.h"
#include "model/md_compile.h"
#include "model/md_log.h"
#include "model/model_image.h"
#include "model_file_text.h"
#include "settings/item_store.h"

namespace {

using vorntest::ModelFileText;
using vorntest::ModelKeyword;
using vorntest::ModelStatement;

// The data file is parsed once, on the first call, and the tests share the result read-only. It
// gives the expected side of the comparisons: what the text says, against what the compile in
// Compiled made of it.
const ModelFileText &File() {
  static const ModelFileText file = vorntest::ReadModelFile(vorntest::ModelDataFilePath());
  return file;
}

// Binary mode hands the compiler the file's exact bytes, with no newline translation. A file that
// can't be opened gives an empty string, so the compile is then called with size 0.
std::string FileBytes() {
  std::ifstream in(vorntest::ModelDataFilePath(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Owns one compile for the length of a test. The destructor also runs when an ASSERT leaves the
// test early. The keywords, rules and header reached through state belong to it, so pointers to
// them must not be used after this object goes.
struct Compiled {
  MdCompileState *state = nullptr;
  Compiled() {
    // The log outlives a single compile, so it is cleared first; otherwise lines left by an
    // earlier test would count against this one.
    MdLogClear();
    // The buffer ends with the constructor while state is used afterwards, so nothing in the state
    // may point into these bytes.
    std::string bytes = FileBytes();
    state = MdCompileBuffer(bytes.data(), uint32_t(bytes.size()), MdDatabaseLookups());
  }
  ~Compiled() { MdCompileStateFree(state); }
};

// The options pointer leads to MdOption nodes only in the list form. For other forms the cast
// below would be wrong, so they count as 0.
int CountOptions(const MdKeyword *k) {
  if (k->optionsForm != MD_FORM_LIST) return 0;
  int n = 0;
  for (auto *o = static_cast<const MdOption *>(k->options); o; o = o->next) ++n;
  return n;
}

TEST(ModelCompileTest, TheShippedFileCompilesWithoutDroppingAStatement) {
  Compiled c;
  ASSERT_NE(c.state, nullptr);
  EXPECT_EQ(c.state->dropped, 0u);
  // Each logged line becomes its own failure, so a message fails the test even when the dropped
  // count is 0, and all of them are shown in one run.
  for (const std::string &line : MdLogLines()) ADD_FAILURE() << line;
  EXPECT_EQ(std::u16string(c.state->header->fileVersion), u"7.66");
  // A null pointer must stop the test here, because building a u16string from it is undefined.
  ASSERT_NE(c.state->header->uiResDllName, nullptr);
  EXPECT_EQ(std::u16string(c.state->header->uiResDllName), u"QL730d64.dll");
  EXPECT_EQ(c.state->header->deviceFontCount, 6u);
  EXPECT_EQ(c.state->header->fontCartridgeCount, 2u);
}

TEST(ModelCompileTest, EveryKeywordAndOptionResolves) {
  Compiled c;
  ASSERT_NE(c.state, nullptr);
  for (const ModelKeyword &k : File().keywords) {
    SCOPED_TRACE(k.control);
    const NamedControlRow *row = ControlFindByName(k.control.c_str());
    ASSERT_NE(row, nullptr);
    // Compiled keywords are looked up by symbol, not by name, so the name goes through the control
    // table first.
    MdKeyword *kw = MdCompileFindKeyword(c.state, row->symbol);
    ASSERT_NE(kw, nullptr);
    EXPECT_EQ(kw->itemId, row->itemId);
    if (kw->optionsForm == MD_FORM_LIST) {
      EXPECT_EQ(CountOptions(kw), int(k.options.size()));
      // The default counts from zero: with three options 2 passes and 3 fails.
      EXPECT_LT(kw->defaultValue, CountOptions(kw)) << "default is a position after CloseUI";
      auto *o = static_cast<const MdOption *>(kw->options);
      // Both lists are walked in step, so the compiled options must keep the order of the file,
      // not just hold the same set. The count check above doesn't stop the test, which is why a
      // list that ends early is caught inside the loop.
      for (const auto &opt : k.options) {
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->id, OptionValueFindByName(opt.name.c_str())->valueIndex) << opt.name;
        o = o->next;
      }
    } else {
      EXPECT_NE(kw->options, nullptr) << "value record missing";
    }
    // A prefix in the text must end up as the first string of the keyword's pair; the second
    // string is not compared.
    if (!k.prefix.empty()) {
      ASSERT_NE(kw->pair, nullptr);
      EXPECT_EQ(std::string(kw->pair->first), k.prefix);
    }
  }
  // The paper keyword carries sizes and printable areas, the trays their papers.
  const NamedControlRow *paper = ControlFindByName("QMD_dmPaperSize");
  MdKeyword *pk = MdCompileFindKeyword(c.state, paper->symbol);
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(pk->type, MD_TYPE_PICKPAGE);
  for (auto *o = static_cast<const MdOption *>(pk->options); o; o = o->next) {
    // Goes back from the compiled option id to its database row under item 8, since the custom
    // test below needs the row's value, not its id.
    const OptionValueRow *row = OptionValueFind(8, o->id);
    ASSERT_NE(row, nullptr);
    // Values 256 and 384 to 393 count as custom papers and must have no areas. A value of 383 or
    // 394 is an ordinary paper and needs exactly six.
    bool custom = row->value == 256 || (row->value >= 384 && row->value <= 393);
    int areas = 0;
    for (auto *p = o->pageValues; p; p = p->next) ++areas;
    EXPECT_EQ(areas, custom ? 0 : 6) << row->name;
    if (!custom) {
      EXPECT_GT(o->pageMM[0], 0) << row->name;
    }
  }
  const NamedControlRow *source = ControlFindByName("QMD_dmDefaultSource");
  MdKeyword *sk = MdCompileFindKeyword(c.state, source->symbol);
  ASSERT_NE(sk, nullptr);
  EXPECT_EQ(sk->type, MD_TYPE_PICKSLOT);
  for (auto *o = static_cast<const MdOption *>(sk->options); o; o = o->next) EXPECT_GT(o->count, 0);
}

// A condition's word, looked up once, answers what the first control row of
// that name answers, else what the first option value row answers; the
// separate look-ups answer their own rows. Every name of both tables, and
// names of neither, are asked.
TEST(ModelCompileTest, AConditionWordIsTheFirstControlElseTheFirstOptionValue) {
  const TemplateContext *t = CfgGetTemplateContext();
  const MdNameLookups *names = MdDatabaseLookups();
  ASSERT_NE(names->word, nullptr);
  // Both pointers null means that the name is in neither table.
  struct Expected {
    const NamedControlRow *control = nullptr;
    const OptionValueRow *value = nullptr;
  };
  std::map<std::string, Expected> expected;
  for (int i = 0; i < t->namedControlTable->count; ++i) {
    Expected &e = expected[t->namedControlTable->rows[i].name];
    // Only the first row of a repeated name is kept, which is the row the look-ups must answer.
    if (e.control == nullptr) e.control = &t->namedControlTable->rows[i];
  }
  // The order matters: a name in both option tables keeps its row from optionValueTable1.
  for (const OptionValueTable *table : {t->optionValueTable1, t->optionValueTable2})
    for (int i = 0; i < table->count; ++i) {
      Expected &e = expected[table->rows[i].name];
      if (e.value == nullptr) e.value = &table->rows[i];
    }
  // Indexing the map is enough to add a name with both pointers null, so the loop expects 0 from
  // the word look-up and false from the other two.
  expected["NotAName"];
  expected["QMD_"];
  for (const auto &[name, e] : expected) {
    // Zeroed for each name, so a result left by the previous one can't pass for an answer.
    uint16_t first = 0, second = 0, symbol = 0, itemId = 0, value = 0;
    int word = names->word(MdNameKeyOf(name.c_str()), &first, &second);
    EXPECT_EQ(names->control(name.c_str(), &symbol, &itemId), e.control != nullptr) << name;
    EXPECT_EQ(names->optionValue(name.c_str(), &value), e.value != nullptr) << name;
    // The control is tested first because it wins. For a name in both tables the word look-up must
    // answer the control, while optionValue still answers the value row, checked after this chain.
    if (e.control) {
      EXPECT_EQ(word, MD_WORD_CONTROL) << name;
      EXPECT_EQ(first, e.control->symbol) << name;
      EXPECT_EQ(second, e.control->itemId) << name;
      EXPECT_EQ(symbol, e.control->symbol) << name;
      EXPECT_EQ(itemId, e.control->itemId) << name;
    } else if (e.value) {
      EXPECT_EQ(word, MD_WORD_VALUE) << name;
      EXPECT_EQ(first, uint16_t(e.value->valueIndex)) << name;
    } else {
      EXPECT_EQ(word, 0) << name;
    }
    if (e.value) { EXPECT_EQ(value, uint16_t(e.value->valueIndex)) << name; }
  }
}

TEST(ModelCompileTest, EveryRuleReferenceResolves) {
  Compiled c;
  ASSERT_NE(c.state, nullptr);
  int judges = 0;
  for (MdJudge *j = c.state->judges; j; j = j->next) ++judges;
  EXPECT_EQ(judges, int(File().judgeOrder.size()));

  // Exclusive is not in this map because its rows are compiled into a list of their own, checked
  // at the end.
  const std::map<std::string, int> kinds = {{"Item", MD_RULE_ITEM},
                                            {"Action", MD_RULE_ACTION},
                                            {"Transact", MD_RULE_TRANSACT},
                                            {"AlertAction", MD_RULE_ALERTACTION},
                                            {"Alert", MD_RULE_ALERT}};
  // Statements stay in file order within their kind, and the rules of that kind are expected to be
  // linked in the same order, one per statement.
  std::map<int, std::vector<const ModelStatement *>> statements;
  const ModelStatement *exclusive = nullptr;
  for (const ModelStatement &s : File().statements) {
    auto k = kinds.find(s.keyword);
    if (k != kinds.end()) statements[k->second].push_back(&s);
    if (s.keyword == "Exclusive") exclusive = &s;
  }
  for (const auto &[kind, list] : statements) {
    MdRule *rule = c.state->rules[kind];
    for (const ModelStatement *s : list) {
      SCOPED_TRACE(s->keyword + " " + s->word1);
      ASSERT_NE(rule, nullptr);
      std::vector<std::string> t = vorntest::RuleTokens(s->value);
      // The number of words in the text that make one compiled entry. An Item takes an id and
      // three references, so twelve words must give three entries and leave i at 12. AlertAction
      // also steps by four, though only its first two words are checked.
      int width = kind == MD_RULE_ITEM || kind == MD_RULE_ALERTACTION ? 4 : kind == MD_RULE_ALERT ? 6 : 2;
      size_t i = 0;
      for (MdRuleEntry *e = rule->entries; e; e = e->next, i += width) {
        ASSERT_LT(i, t.size());
        switch (kind) {
          case MD_RULE_ITEM:
            EXPECT_NE(e->id, 0) << t[i];
            // A reference must be zero exactly when the text says NULL, so both an unresolved name
            // and a NULL that gained a target fail.
            for (int j = 0; j < 3; ++j) EXPECT_EQ(e->ref[j] != 0, t[i + 1 + j] != "NULL") << t[i + 1 + j];
            break;
          case MD_RULE_ACTION:
            EXPECT_NE(e->id, 0) << t[i];
            // A written 0 is a real value, so zero counts as unresolved only for other words.
            if (t[i + 1] != "0") {
              EXPECT_NE(e->value, 0) << t[i + 1];
            }
            break;
          case MD_RULE_TRANSACT:
            EXPECT_NE(e->ref[0], 0u) << t[i];
            EXPECT_NE(e->ref[1], 0u) << t[i + 1];
            break;
          case MD_RULE_ALERTACTION:
            EXPECT_NE(e->id, 0) << t[i];
            EXPECT_NE(e->ref[0], 0u) << t[i + 1];
            break;
          case MD_RULE_ALERT:
            EXPECT_NE(e->ref[0], 0u) << t[i];
            EXPECT_NE(e->id, 0) << t[i + 1];
            // In these three words 0xFFFF, not 0, is the value that fails.
            EXPECT_NE(e->kind, 0xFFFF) << t[i + 2];
            EXPECT_NE(e->word2, 0xFFFF) << t[i + 3];
            EXPECT_NE(e->word3, 0xFFFF) << t[i + 4];
            EXPECT_EQ(e->ref[1] != 0, t[i + 5] != "NULL") << t[i + 5];
            break;
        }
      }
      // Words left over mean that the compiled rule has fewer entries than the text.
      EXPECT_EQ(i, t.size());
      rule = rule->next;
    }
    // The list must end with the last statement; a further rule has no text behind it.
    EXPECT_EQ(rule, nullptr);
  }

  ASSERT_NE(exclusive, nullptr);
  std::vector<std::string> t = vorntest::RuleTokens(exclusive->value);
  size_t i = 0;
  // Each row takes eight words: a control name and seven references, with NULL again standing for
  // zero.
  for (MdExclusive *x = c.state->exclusives; x; x = x->next, i += 8) {
    ASSERT_LT(i, t.size());
    SCOPED_TRACE(t[i]);
    EXPECT_EQ(x->symbol, ControlFindByName(t[i].c_str())->symbol);
    for (int j = 0; j < 7; ++j) EXPECT_EQ(x->ref[j] != 0, t[i + 1 + j] != "NULL") << t[i + 1 + j];
  }
  EXPECT_EQ(i, t.size());
}

// Adds to the caller's count the control entries of both branches and of nested blocks, so the
// total is what the group holds, not what one run would send. It returns void because gtest's
// ASSERT macros need that; a failed one leaves only the current level of the recursion.
void WalkBlock(const MdCommandBlock *block, int *items) {
  for (const MdCommandEntry *list : {block->thenList, block->elseList}) {
    for (const MdCommandEntry *e = list; e; e = e->next) {
      EXPECT_NE(e->kind, 0u);
      // Kind 1 carries a control symbol, kind 2 a string id and kind 3 a nested block. Only kind 1
      // is counted.
      if (e->kind == 1) {
        EXPECT_NE(e->symbol, 0);
        ++*items;
      }
      if (e->kind == 2) {
        EXPECT_NE(e->stringId, 0);
      }
      if (e->kind == 3) {
        ASSERT_NE(e->nested, nullptr);
        // Only the low 16 bits are tested, so a condition with nothing but higher bits set still
        // fails.
        EXPECT_NE(e->nested->condition & 0xFFFF, 0u) << "a condition of the header names no Judge";
        WalkBlock(e->nested, items);
      }
    }
  }
}

TEST(ModelCompileTest, CommandGroupsHoldTheJobHeader) {
  Compiled c;
  ASSERT_NE(c.state, nullptr);
  for (int g = 0; g < MD_GROUP_COUNT; ++g) {
    // WalkBlock reads the block without a null check, so a missing group has to stop the test
    // first.
    ASSERT_NE(c.state->header->groups[g], nullptr) << g;
    int items = 0;
    WalkBlock(c.state->header->groups[g], &items);
    if (g == MD_GROUP_JOBSTART) {
      EXPECT_GE(items, 20);
    }
    if (g == MD_GROUP_PAGESTART) {
      EXPECT_EQ(items, 4);
    }
  }
}

TEST(ModelCompileTest, TheImageOfTheShippedFileRelocates) {
  Compiled c;
  ASSERT_NE(c.state, nullptr);
  ModelImage *image = MdImageBuild(c.state);
  ASSERT_NE(image, nullptr);
  // The length is read before relocation, which takes it together with the image.
  uint64_t length = image->length;
  EXPECT_GT(length, 16280u);
  EXPECT_TRUE(MdImageRelocate(image, length));
  EXPECT_EQ(std::u16string(image->fileVersion), u"7.66");
  // Every keyword with an item in a slot range holds its slot; only the
  // control values (1585-1599) lie outside the ranges, in the list alone.
  for (const ModelKeyword &k : File().keywords) {
    const NamedControlRow *row = ControlFindByName(k.control.c_str());
    // Slots are found by item id, so a control with no row or with item 0 has nothing to look up.
    if (row == nullptr || row->itemId == 0) continue;
    uint64_t *slot = MdImageSlot(image, row->itemId);
    if (row->itemId >= 1585 && row->itemId <= 1599) {
      EXPECT_EQ(slot, nullptr) << k.control;
      continue;
    }
    ASSERT_NE(slot, nullptr) << k.control;
    EXPECT_NE(*slot, 0u) << k.control;
  }
  EXPECT_NE(image->exclusives, 0u);
  for (uint64_t g : image->groups) EXPECT_NE(g, 0u);
  // The image is released on its own; Compiled frees just the compile state.
  MdImageFree(image);
}

}  // namespace
