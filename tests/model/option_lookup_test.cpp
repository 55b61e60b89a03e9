// The option look-up relocation keeps in each Exclusive record: whatever
// the order of a record's entries, and whatever a cache file left in the
// record's padding, finding an option's entry answers as a walk of the
// chain from its head does.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../../bench/scale_model.h"
#include "model/model_queries.h"

namespace {

// The first entry of the option, by walking the chain.
const MdImItemEntry *Walk(const MdImExclusive *record, uint16_t optionId) {
  for (auto *e = MdPtr<const MdImItemEntry>(record->items); e; e = MdPtr<const MdImItemEntry>(e->next))
    if (e->optionId == optionId) return e;
  return nullptr;
}

uint16_t HighestOption(const scale::Model &m) {
  return uint16_t(m.keywords.back().firstOption + m.keywords.back().options);
}

// Every record, every option id from 0 to past the last: the look-up and
// the walk find the same entry. Counts the records whose look-up is an even
// run, a run with gaps, and none (walked).
struct Kinds {
  int even = 0, gaps = 0, walked = 0;
};

Kinds ExpectSameAsWalk(const ModelImage *image, uint16_t highest) {
  Kinds kinds;
  for (auto *x = MdPtr<const MdImExclusive>(image->exclusives); x; x = MdPtr<const MdImExclusive>(x->next)) {
    MdImOptionHint hint = MdImExclusiveOptionHint(x);
    if (hint.count == 0) {
      ++kinds.walked;
    } else if (hint.high - hint.low + 1 == hint.count) {
      ++kinds.even;
    } else {
      ++kinds.gaps;
    }
    for (uint32_t id = 0; id <= uint32_t(highest) + 1; ++id)
      EXPECT_EQ(MdFindOption(x, uint16_t(id)), Walk(x, uint16_t(id))) << "record " << x->symbol << " option " << id;
  }
  return kinds;
}

// The data file with the entries of every Item rule in reverse order, and
// the first entry of each given twice (the second copy never answers).
std::string ReversedItems(const std::string &data) {
  std::istringstream in(data);
  std::string out, line;
  std::vector<std::string> entries;
  bool inItem = false;
  while (std::getline(in, line)) {
    if (line.rfind("*Item ", 0) == 0) {
      inItem = true;
      out += line + "\n";
      continue;
    }
    if (inItem && line == "}") {
      std::reverse(entries.begin(), entries.end());
      if (!entries.empty()) entries.push_back(entries.front());
      for (const std::string &e : entries) out += e + "\n";
      entries.clear();
      inItem = false;
    } else if (inItem) {
      entries.push_back(line);
      continue;
    }
    out += line + "\n";
  }
  return out;
}

TEST(OptionLookupTest, AGeneratedModelIsIndexedAndAnswersAsTheWalk) {
  scale::Model m;
  scale::Generate(m, 200, 1000, 1);
  scale::Context ctx(m, scale::Compile(m, scale::DataFile(m)));
  ASSERT_NE(ctx.image, nullptr);
  Kinds kinds = ExpectSameAsWalk(ctx.image, HighestOption(m));
  // The generator writes rising entries: every record is searched by
  // halves, some with every option between the lowest and highest.
  EXPECT_EQ(kinds.walked, 0);
  EXPECT_GT(kinds.even, 0);
  EXPECT_GT(kinds.gaps, 0);
}

TEST(OptionLookupTest, EntriesOutOfOrderOrRepeatedAreWalkedAndConstrainTheSame) {
  scale::Model m;
  scale::Generate(m, 40, 150, 5);
  scale::Context rising(m, scale::Compile(m, scale::DataFile(m)));
  scale::Context reversed(m, scale::Compile(m, ReversedItems(scale::DataFile(m))));
  ASSERT_NE(rising.image, nullptr);
  ASSERT_NE(reversed.image, nullptr);
  Kinds kinds = ExpectSameAsWalk(reversed.image, HighestOption(m));
  EXPECT_EQ(kinds.even + kinds.gaps, 0);
  EXPECT_GT(kinds.walked, 0);
  // Each option's disable condition beside each choice of another keyword.
  for (size_t a = 0; a < m.keywords.size(); ++a) {
    const MdImKeyword *ka = MdFindKeyword(m.keywords[a].itemId, &rising.context);
    const MdImKeyword *kr = MdFindKeyword(m.keywords[a].itemId, &reversed.context);
    ASSERT_TRUE(ka && kr);
    for (const scale::Constraint &c : m.constraints) {
      if (size_t(c.a) != a) continue;
      for (auto *ctx : {&rising, &reversed}) {
        ctx->Reset(m);
        ItemSetValue(&ctx->context, m.keywords[size_t(c.b)].itemId, m.OptionId(c.b, c.bo));
      }
      for (int o = 0; o < m.keywords[a].options; ++o)
        EXPECT_EQ(MdEvalOptionCond2(ka, m.OptionId(int(a), o), &rising.context),
                  MdEvalOptionCond2(kr, m.OptionId(int(a), o), &reversed.context))
            << m.keywords[a].name << " option " << o;
    }
  }
}

// The data file with the Item rule of each Exclusive record (its fourth
// word) replaced: by that of the first record, so that one chain is walked
// for the first record and only named by the others ("shared"), or by
// NULL in every second record ("gaps").
std::string ExclusiveItems(const std::string &data, bool shared) {
  std::istringstream in(data);
  std::string out, line, first;
  bool inExclusive = false;
  int records = 0;
  while (std::getline(in, line)) {
    if (line == "*Exclusive: {") {
      inExclusive = true;
    } else if (inExclusive && line == "}") {
      inExclusive = false;
    } else if (inExclusive) {
      std::istringstream fields(line);
      std::vector<std::string> words;
      for (std::string w; fields >> w;) words.push_back(w);
      if (words.size() == 8) {
        if (first.empty()) first = words[3];
        if (shared) words[3] = first;
        else if (records % 2 == 1) words[3] = "NULL";
        ++records;
        line = " ";
        for (const std::string &w : words) line += " " + w;
      }
    }
    out += line + "\n";
  }
  return out;
}

// Each record carries the look-up of its own chain, whether the chain was
// walked for it, for an earlier record, or is missing, and whether its
// entries rise (searched) or not (walked).
TEST(OptionLookupTest, EachRecordCarriesTheLookupOfItsOwnChain) {
  scale::Model m;
  scale::Generate(m, 30, 120, 3);
  struct Case {
    const char *name;
    std::string data;
    int walked;  // records whose look-up is a walk: -1 all, else at least
  };
  const Case cases[] = {{"shared", ExclusiveItems(scale::DataFile(m), true), 0},
                        {"shared reversed", ExclusiveItems(ReversedItems(scale::DataFile(m)), true), -1},
                        {"gaps", ExclusiveItems(scale::DataFile(m), false), 1}};
  for (const Case &c : cases) {
    scale::Context ctx(m, scale::Compile(m, c.data));
    ASSERT_NE(ctx.image, nullptr) << c.name;
    Kinds kinds = ExpectSameAsWalk(ctx.image, HighestOption(m));
    int records = 0, empty = 0;
    for (auto *x = MdPtr<const MdImExclusive>(ctx.image->exclusives); x; x = MdPtr<const MdImExclusive>(x->next)) {
      ++records;
      // A record without entries is walked (at once): it has no look-up.
      if (x->items == 0) {
        ++empty;
        EXPECT_EQ(MdImExclusiveOptionHint(x).count, 0) << c.name << " record " << x->symbol;
      }
    }
    ASSERT_GT(records, 2) << c.name;
    if (c.walked < 0) {
      EXPECT_EQ(kinds.walked, records) << c.name;
    } else {
      EXPECT_EQ(kinds.walked, empty) << c.name;
      EXPECT_GE(kinds.walked, c.walked) << c.name;
    }
  }
}

// A cache file is outside input: padding it brings is replaced at
// relocation, never taken as a look-up.
TEST(OptionLookupTest, PaddingFromTheFileIsNeverTakenAsALookup) {
  scale::Model m;
  scale::Generate(m, 60, 200, 9);
  std::string data = scale::DataFile(m);
  scale::Current() = &m;
  MdCompileState *state = MdCompileBuffer(data.data(), uint32_t(data.size()), &scale::kLookups);
  ASSERT_NE(state, nullptr);
  ModelImage *image = MdImageBuild(state);
  MdCompileStateFree(state);
  ASSERT_NE(image, nullptr);
  // Unrelocated, the records lie back to back from the header's offset.
  auto *bytes = reinterpret_cast<uint8_t *>(image);
  const uint8_t patterns[][6] = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {1, 0, 0, 0, 0, 0}, {3, 0, 2, 0, 1, 0}};
  int records = 0;
  for (uint64_t at = image->exclusives; at != 0;) {
    auto *x = reinterpret_cast<MdImExclusive *>(bytes + at);
    std::memcpy(x->zero, patterns[records++ % 3], 6);
    uint64_t next = 0;
    std::memcpy(&next, &x->next, 8);
    at = next;
  }
  ASSERT_GT(records, 3);
  ASSERT_TRUE(MdImageRelocate(image, image->length));
  scale::Context ctx(m, image);
  Kinds kinds = ExpectSameAsWalk(image, HighestOption(m));
  EXPECT_EQ(kinds.walked, 0);
}

}  // namespace
