// The names of a load pass's copy are found as the spooler and the profile
// calls find them (case folded, the first of a name winning), also where
// the name after the last one found is tried first as it stands; a kept
// answer is given again only for the very name it was given for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/persist_names.h"

namespace {

using persist_names::AnswerOrder;
using persist_names::NameIndex;

constexpr size_t kNone = NameIndex::kNone;

TEST(PersistNamesTest, NamesAskedInAnyOrderFindTheFirstOfTheirName) {
  struct Case {
    const char *what;
    std::vector<WStringView> stored;
    std::vector<const char16_t *> asked;  // in this order, on one index
    std::vector<size_t> found;
    bool trim;
  } cases[] = {
      {"stored order", {u"Tray1", u"Tray2", u"Tray3"}, {u"Tray1", u"Tray2", u"Tray3"}, {0, 1, 2}, false},
      {"out of order and again", {u"Tray1", u"Tray2", u"Tray3"}, {u"Tray3", u"Tray1", u"Tray1", u"Tray2"},
       {2, 0, 0, 1}, false},
      {"the next one in other case", {u"Tray1", u"Tray2"}, {u"Tray1", u"TRAY2"}, {0, 1}, false},
      {"the next one a later copy of an earlier name", {u"Paper", u"Media", u"PAPER"}, {u"Media", u"PAPER"},
       {1, 0}, false},
      {"not there, then the next one", {u"Tray1", u"Tray2"}, {u"Tray1", u"Tray9", u"Tray2"}, {0, kNone, 1}, false},
      {"a key with a blank at its end is not the trimmed name", {u"Key ", u"Key"}, {u"Key "}, {1}, true},
      {"a key with a blank at its end, untrimmed", {u"Key ", u"Key"}, {u"Key "}, {0}, false},
      {"an empty place is no name", {u"", u"A"}, {u"A"}, {1}, false},
      {"nothing stored", {}, {u"A", u""}, {kNone, kNone}, false},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    NameIndex index;
    index.Build(c.stored);
    for (size_t i = 0; i < c.asked.size(); ++i) {
      EXPECT_EQ(index.FindNext(c.asked[i], c.trim), c.found[i]) << "ask " << i;
    }
  }
  // Sought as a whole: the same answers as the asks above.
  NameIndex index;
  index.Build({u"Paper", u"Media", u"PAPER"});
  EXPECT_EQ(index.Find(u"paper"), 0u);
  EXPECT_EQ(index.Find(u"Medi"), kNone);
}

TEST(PersistNamesTest, AKeptAnswerIsGivenAgainOnlyForTheSameNameAtTheSamePoint) {
  constexpr int kLookedUp = -1;  // no answer given: the caller looks the name up and notes it
  struct Ask {
    const char16_t *name;
    int expected;
  };
  // Each pass after the first asks from its start again; what a pass looks
  // up is noted as 100 + its place.
  const std::vector<std::vector<Ask>> passes = {
      {{u"Tray1", kLookedUp}, {u"Tray2", kLookedUp}, {u"Absent", kLookedUp}},
      {{u"Tray1", 100}, {u"Tray2", 101}, {u"Absent", 102}},
      {{u"TRAY1", kLookedUp}, {u"Other", kLookedUp}, {u"Absent", 102}, {u"More", kLookedUp}},
      {{u"TRAY1", 100}, {u"Tray2", kLookedUp}, {u"Absent", 102}, {u"More", 103}},
  };
  AnswerOrder<int> order;
  for (size_t p = 0; p < passes.size(); ++p) {
    order.Restart();
    for (size_t i = 0; i < passes[p].size(); ++i) {
      SCOPED_TRACE(testing::Message() << "pass " << p << " ask " << i);
      const int *answer = order.Next(passes[p][i].name);
      if (passes[p][i].expected == kLookedUp) {
        EXPECT_EQ(answer, nullptr);
        order.Note(passes[p][i].name, int(100 + i));
      } else {
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(*answer, passes[p][i].expected);
      }
    }
  }
  order.Clear();
  order.Restart();
  EXPECT_EQ(order.Next(u"TRAY1"), nullptr);
}

}  // namespace
