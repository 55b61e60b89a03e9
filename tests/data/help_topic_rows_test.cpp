// The help-topic table against the help file's books: its size, order and
// end row, the rows of each book, and the shape of every path.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/model_tables.h"

namespace {

// Rows before the end row. The book counts in the second test add up to the same number (348 + 7 +
// 20 + 35 + 19 + 19 + 8 + 8 = 464), so a new topic changes both.
constexpr size_t kRows = 464;

size_t RowCount() {
  // Stops at the first row whose helpId is 0, so no real topic may use id 0.
  size_t n = 0;
  while (kHelpTopicRows[n].helpId) ++n;
  return n;
}

std::u16string BookOf(const std::u16string &path) { return path.substr(0, path.find(u'/')); }

TEST(HelpTopicRows, HoldEveryTopicInAscendingOrderUpToTheEndRow) {
  const size_t n = RowCount();
  // Fatal, because the n - 1 below would wrap round if the table were empty.
  ASSERT_EQ(n, kRows);
  EXPECT_EQ(kHelpTopicRows[n].path, nullptr);
  EXPECT_EQ(kHelpTopicRows[0].helpId, 101u);
  EXPECT_EQ(kHelpTopicRows[n - 1].helpId, 26201u);
  // A multiset, so an id held by three rows would go in twice and fail against the single 13405
  // expected.
  std::multiset<uint64_t> twice;
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(kHelpTopicRows[i].helpId);
    EXPECT_EQ(kHelpTopicRows[i].helpId >> 16, 0u);  // the id is the slot's low 16 bits
    ASSERT_NE(kHelpTopicRows[i].path, nullptr);
    if (i == 0) continue;
    EXPECT_LE(kHelpTopicRows[i - 1].helpId, kHelpTopicRows[i].helpId);
    if (kHelpTopicRows[i - 1].helpId == kHelpTopicRows[i].helpId) {
      twice.insert(kHelpTopicRows[i].helpId);
      EXPECT_EQ(std::u16string(kHelpTopicRows[i - 1].path), kHelpTopicRows[i].path);
    }
  }
  EXPECT_EQ(twice, std::multiset<uint64_t>{13405});
}

TEST(HelpTopicRows, EachBookHoldsItsRowsAndEveryPathIsATopicPage) {
  const std::map<std::u16string, int> books = {
      {u"vorn_rtf", 348},    {u"vornContext_rtf", 7},  {u"vornColor_rtf", 20}, {u"vornTulm_rtf", 35},
      {u"vornvusk_rtf", 19}, {u"vornVelloran_rtf", 19}, {u"vornEbz2_rtf", 8},   {u"vornYOV_rtf", 8},
  };
  std::map<std::u16string, int> seen;
  std::set<std::u16string> paths;
  int anchored = 0;
  for (size_t i = 0; i < RowCount(); ++i) {
    const std::u16string path = kHelpTopicRows[i].path;
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    ++seen[BookOf(path)];
    paths.insert(path);
    // "<book>/IDH_<page>.htm", then "#<anchor>" for a control's place.
    const size_t page = path.find(u"/IDH_");
    const size_t htm = path.find(u".htm");
    ASSERT_NE(page, std::u16string::npos);
    ASSERT_NE(htm, std::u16string::npos);
    EXPECT_EQ(path.find(u'/', page + 1), std::u16string::npos);
    // Skips the four characters of ".htm": "vorn_rtf/IDH_X.htm#a" leaves "#a", and a path without
    // an anchor leaves nothing.
    const std::u16string rest = path.substr(htm + 4);
    if (!rest.empty()) {
      ++anchored;
      EXPECT_EQ(rest[0], u'#');
      EXPECT_GT(rest.size(), 1u);
      EXPECT_EQ(rest.find_first_of(u" #/", 1), std::u16string::npos);
    }
  }
  EXPECT_EQ(seen, books);
  EXPECT_EQ(anchored, 403);
  // 464 rows with 429 distinct paths mean 35 repeats, so topics with different ids may share a
  // path.
  EXPECT_EQ(paths.size(), 429u);
}

}  // namespace
