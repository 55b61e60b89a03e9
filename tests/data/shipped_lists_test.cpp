// The user lists and job-merge keys of the shipped defaults INI against the
// item table: every key of a free-size or stamp section names an item of
// its list, every entry the counts promise holds all its keys.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/item_descriptor.h"
#include "model_file_text.h"

namespace {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// Section name to key to value. Callers that index the result with [] need a non-const copy, since
// a missing name is then inserted as empty.
Ini ReadShipped() { return vorntest::ReadSourceIni("data/KT5AE172.ini"); }

// Looks up the item's row and narrows its UTF-16 key name character by character, which keeps only
// plain ASCII names intact. An unknown id gives a null pointer and so an empty key: the test fails
// but goes on without reading outside the table.
std::string KeyOf(uint32_t id) {
  const int row = ItemRowOfId(id);
  EXPECT_GE(row, 0) << id;
  std::string key;
  for (const char16_t *p = row >= 0 ? kItemRows[row].keyName : nullptr; p && *p; ++p) key += char(*p);
  EXPECT_FALSE(key.empty()) << id;
  return key;
}

// The items a free size and a stamp are written with.
const uint32_t kFreeSizeItems[] = {935, 936, 937, 938, 939};
const uint32_t kStampItems[] = {117, 955, 956, 957, 958, 959, 960, 961, 962, 963, 964, 118, 965, 966,
                                967, 968, 969, 970, 971, 972, 949, 950, 951, 952, 953, 1110, 1127};

// Turns item ids into a set of key names, so that a section's keys can be looked up whatever their
// order in the file.
std::set<std::string> Keys(const uint32_t *ids, size_t count) {
  std::set<std::string> keys;
  for (size_t i = 0; i < count; ++i) keys.insert(KeyOf(ids[i]));
  return keys;
}

TEST(ShippedListsTest, EveryListKeyNamesAnItemOfItsList) {
  const Ini ini = ReadShipped();
  const std::set<std::string> freeSize = Keys(kFreeSizeItems, std::size(kFreeSizeItems));
  const std::set<std::string> stamp = Keys(kStampItems, std::size(kStampItems));
  int sections = 0;
  for (const auto &[section, keys] : ini) {
    // rfind with position 0 matches only at the start, so this is a prefix test: "FreeSize0us" is
    // held to the free-size keys, "Stamp0us" to the stamp keys, and "us" is skipped.
    const std::set<std::string> *allowed = section.rfind("FreeSize", 0) == 0 ? &freeSize
                                           : section.rfind("Stamp", 0) == 0  ? &stamp
                                                                              : nullptr;
    if (!allowed) continue;
    ++sections;
    // RstVersion is let through by name because it is not among the items of either list.
    for (const auto &[key, value] : keys)
      EXPECT_TRUE(key == "RstVersion" || allowed->count(key)) << section << ": " << key;
  }
  // Ten free sizes and five stamps. Without this count the test would also pass if no section
  // matched a prefix.
  EXPECT_EQ(sections, 15);
}

TEST(ShippedListsTest, EachCountedEntryHasAllItsKeys) {
  Ini ini = ReadShipped();
  struct List {
    const char *count, *prefix;
    const uint32_t *items;
    size_t itemCount;
    int expected;
  } lists[] = {
      {"FreeSizeCount", "FreeSize", kFreeSizeItems, std::size(kFreeSizeItems), 10},
      {"StampCount", "Stamp", kStampItems, std::size(kStampItems), 5},
  };
  for (const List &list : lists) {
    // The entry loop below runs to the expected number, so a differing count in the file has to
    // stop the test first.
    ASSERT_EQ(ini["us"][list.count], std::to_string(list.expected)) << list.count;
    for (int n = 0; n < list.expected; ++n) {
      // Builds names such as "FreeSize0us" to "FreeSize9us". A missing section comes back empty,
      // so each of its keys is then reported.
      auto &section = ini[list.prefix + std::to_string(n) + "us"];
      for (size_t i = 0; i < list.itemCount; ++i)
        EXPECT_TRUE(section.count(KeyOf(list.items[i]))) << list.prefix << n << ": " << KeyOf(list.items[i]);
    }
  }
  // Each stamp is a text stamp with its own number.
  for (int n = 0; n < 5; ++n) {
    // Numbering starts at 0, so "Stamp0us" must carry qdmWmID "0" and "Stamp4us" the value "4".
    auto &section = ini["Stamp" + std::to_string(n) + "us"];
    EXPECT_EQ(section["qdmWmKind"], "1") << n;
    EXPECT_EQ(section["qdmWmID"], std::to_string(n));
    EXPECT_FALSE(section["wdmWmChar"].empty()) << n;
  }
}

TEST(ShippedListsTest, JobMergeKeysAndPrinterInformation) {
  Ini ini = ReadShipped();
  auto &us = ini["us"];
  for (const char *key : {"MergeKey", "MergeSubKey", "MergeFilePath", "MergeFileName", "DrvDefJobMergeFileName",
                          "DrvDefJobMergeFileExt", "DrvDefJobMergePath2k", "DrvDefJobMergePathnt",
                          "APIJobMergeFileName", "APIJobMergePath", "APIUseFlag", "DriverJobMergeFileName",
                          "DriverJobMergePath", "SAVEPrnMethod", "SAVEACT_FILEMERGEPRINT", "APIAPLName",
                          "APIAPLInfo", "DrvDefPreviewPath2k", "DrvDefPreviewPathnt"})
    EXPECT_TRUE(us.count(key)) << key;
  // The folder keys are shipped only with their system's suffix.
  EXPECT_FALSE(us.count("DrvDefJobMergePath"));
  // count looks without inserting and accepts a key whose value is empty; the check below asks for
  // actual text, so a missing section or key fails it too.
  EXPECT_FALSE(us.count("DrvDefPreviewPath"));
  EXPECT_FALSE(ini["PrinterInformation"]["TAVENINFO"].empty());
}

}  // namespace
