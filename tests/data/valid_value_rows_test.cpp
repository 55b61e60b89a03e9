// The allowed-value lists of the model database: every row filled, the
// stated rows exact, the rows behind a value map equal to its stored values,
// and every list within what its item can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "data/value_maps.h"
#include "settings/fixed_tables.h"

namespace {

std::vector<int32_t> Values(const ValidValueRow *row) {
  if (!row || !row->values) return {};
  return std::vector<int32_t>(row->values, row->values + row->count);
}

const ItemDescriptor *Item(uint16_t id) {
  const int row = ItemRowOfId(id);
  return row < 0 ? nullptr : &kItemRows[row];
}

// The stored values of one run of a value map (run 0 first).
std::vector<int32_t> MapRun(const ValueMapEntry *map, int run) {
  std::vector<int32_t> values;
  for (; map && run > 0; ++map)
    if (map->optionId == 0) --run;
  for (; map && map->optionId != 0; ++map) values.push_back(map->value);
  return values;
}

std::vector<int32_t> MapOf(uint16_t id) {
  const ItemDescriptor *d = Item(id);
  return d ? MapRun(d->valueMap, 0) : std::vector<int32_t>{};
}

std::vector<int32_t> Span(int32_t first, int32_t count) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < count; ++i) v.push_back(first + i);
  return v;
}

// Rows whose values the model states outright, not through a value map.
bool IsStatedRow(uint16_t id) {
  static const std::set<uint16_t> stated = {8, 14, 17, 38, 39, 46, 87, 152, 169, 170, 171};
  return stated.count(id) || (id >= 10175 && id <= 10206);
}

TEST(ValidValueRowsTest, EveryRowHasValuesAndNoneTwice) {
  int rows = 0;
  for (const ValidValueRow *r = CfgGetValueListTable(); r->itemId != 0; ++r, ++rows) {
    SCOPED_TRACE(r->itemId);
    ASSERT_NE(Item(r->itemId), nullptr);
    EXPECT_GT(r->count, 0u);
    ASSERT_NE(r->values, nullptr);
    const std::vector<int32_t> v = Values(r);
    EXPECT_EQ(std::set<int32_t>(v.begin(), v.end()).size(), v.size());
    EXPECT_EQ(CfgFindValueList(r->itemId), r) << "one row per item";
  }
  EXPECT_EQ(rows, kValidValueRowCount);
}

TEST(ValidValueRowsTest, StatedRowsAreExact) {
  const std::vector<int32_t> resolutions = {150, 200, 300, 400, 600, 1200, 2400};
  const std::vector<int32_t> codes = {1, 2, 3, 4, 5, 6, 7, 17, 18, 19, 20, 21, 22, 23, 33, 34, 35, 36, 37};
  std::vector<int32_t> languages = Span(0, 19);
  languages.push_back(20);
  languages.push_back(21);
  const struct {
    uint16_t id;
    std::vector<int32_t> values;
  } cases[] = {
      {8, Span(256, 56)},  {14, resolutions}, {17, resolutions}, {38, resolutions},
      {39, resolutions},   {46, Span(1, 190)}, {87, {0, 1, 2, 3}}, {152, codes},
      {169, languages},    {170, languages},   {171, {0, 1}},
  };
  for (const auto &c : cases) EXPECT_EQ(Values(CfgFindValueList(c.id)), c.values) << c.id;
  for (uint16_t id = 10175; id <= 10206; ++id) {
    const std::vector<int32_t> v = Values(CfgFindValueList(id));
    ASSERT_EQ(v.size(), 186u) << id;
    EXPECT_EQ(v.front(), 0) << id;
    EXPECT_EQ(v.back(), 185) << id;
    EXPECT_EQ(v, Span(0, 186)) << id;
  }
  EXPECT_TRUE(CfgIsValidValue(14, 600));
  EXPECT_FALSE(CfgIsValidValue(14, 500));
  EXPECT_FALSE(CfgIsValidValue(8, 255));
  EXPECT_FALSE(CfgIsValidValue(8, 312));
  EXPECT_FALSE(CfgIsValidValue(46, 0));
  EXPECT_FALSE(CfgIsValidValue(10175, 186));
}

// Drift guard: a row of an item with a value map lists exactly the map's
// stored values, in map order.
TEST(ValidValueRowsTest, RowsFollowTheirItemsValueMaps) {
  int checked = 0;
  for (const ValidValueRow *r = CfgGetValueListTable(); r->itemId != 0; ++r) {
    const ItemDescriptor *d = Item(r->itemId);
    if (!d || !d->valueMap || IsStatedRow(r->itemId)) continue;
    EXPECT_EQ(Values(r), MapRun(d->valueMap, 0)) << r->itemId;
    ++checked;
  }
  EXPECT_EQ(checked, 74);
  // The orientation-dependent second runs equal the first in this model.
  for (uint16_t id : {92, 94, 120, 121}) EXPECT_EQ(MapRun(Item(id)->valueMap, 1), MapOf(id)) << id;
}

// Items that hold a copy of another item's value take that item's map.
TEST(ValidValueRowsTest, CopiesFollowTheValueMapOfTheirSource) {
  const struct {
    uint16_t id, source;
  } cases[] = {
      {29, 54},      {689, 209},    {697, 8},      {707, 8},      {700, 125},   {974, 92},
      {975, 94},     {976, 120},    {977, 121},    {1126, 511},   {10211, 10207}, {10233, 10207},
      {10238, 10207}, {10276, 125}, {10280, 125},  {10288, 125},  {1029, 1017},  {1030, 1017},
      {1037, 1017},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Item(c.id)->valueMap, nullptr) << c.id;
    EXPECT_EQ(Values(CfgFindValueList(c.id)), MapOf(c.source)) << c.id << " from " << c.source;
  }
}

TEST(ValidValueRowsTest, ListsFitTheirItemsValueType) {
  for (const ValidValueRow *r = CfgGetValueListTable(); r->itemId != 0; ++r) {
    const uint32_t type = ItemType(*Item(r->itemId));
    int64_t low = 0, high = 0;
    switch (type) {
      case kItemTypeI8: low = INT8_MIN, high = INT8_MAX; break;
      case kItemTypeI16: low = INT16_MIN, high = INT16_MAX; break;
      case kItemTypeU8: high = UINT8_MAX; break;
      case kItemTypeU16: high = UINT16_MAX; break;
      case kItemTypeI32: low = INT32_MIN, high = INT32_MAX; break;
      case kItemTypeU32: high = INT32_MAX; break;
      default:
        ASSERT_TRUE(ItemTypeIsBit(type)) << r->itemId << " has type " << type;
        high = 1;
    }
    for (int32_t v : Values(r)) {
      EXPECT_GE(v, low) << r->itemId;
      EXPECT_LE(v, high) << r->itemId;
    }
  }
}

// The colour-matching command acts on qdmAdjustMode's two modes; the repair
// values of the items that keep listed values must be listed themselves.
TEST(ValidValueRowsTest, ValuesOthersRelyOnAreListed) {
  EXPECT_TRUE(CfgIsValidValue(128, 0));
  EXPECT_TRUE(CfgIsValidValue(128, 1));
  EXPECT_FALSE(CfgIsValidValue(128, 7));
  const struct {
    uint16_t id;
    int32_t value;
  } repaired[] = {{131, 0}, {132, 1}, {133, 1}, {134, 0}, {398, 0}, {600, 0}, {603, 1}, {611, 1027}, {612, 1}};
  for (const auto &c : repaired) EXPECT_TRUE(CfgIsValidValue(c.id, c.value)) << c.id;
  // Stamp positions are the codes the previews and the stamp setting read.
  for (int32_t code : {0, 1, 2, 4, 8, 16, 32, 64}) EXPECT_TRUE(CfgIsValidValue(959, code)) << code;
  EXPECT_FALSE(CfgIsValidValue(959, 3));
}

TEST(ValidValueRowsTest, ItemsWithoutValueMaps) {
  const struct {
    uint16_t id;
    std::vector<int32_t> in, out;
  } cases[] = {
      {36, {0, 1}, {2}},                       // qdmUIModeChange
      {88, {0, 1}, {2}},                       // qdmScaleCentering, a Boolean keyword
      {133, {0, 1, 200, 215}, {199, 216}},     // qdmColorMatchingMode: 200 + profile entry
      {983, {1, 200, 215}, {216}},             // wdmColorMatchingImage alike
      {134, {0, 255}, {254}},                  // qdmColorMode
      {967, {0, 6}, {7}},                      // wdmWmColor: rows of the stamp colour table
      {1060, {0, 2}, {1}},                     // wdmWmTileRotate
      {1022, {0, 3}, {4}},                     // wdmChapterKind
      {1024, {0, 2}, {3}},                     // wdmChapterPrint
      {938, {1, 3, 2, 256, 4}, {7}},           // wdmFreeSizeTray: sources with size limits
      {939, {1, 2}, {0}},                      // wdmFreeSizeOrient
      {444, {1, 23, 37}, {8}},                 // qdmHiddenDstResolutionBoth
      {1552, {1}, {0}},                        // wdmCustomMedia16Quot: reset value listed
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Item(c.id)->valueMap, nullptr) << c.id;
    for (int32_t v : c.in) EXPECT_TRUE(CfgIsValidValue(c.id, v)) << c.id << ": " << v;
    for (int32_t v : c.out) EXPECT_FALSE(CfgIsValidValue(c.id, v)) << c.id << ": " << v;
  }
}

// The stamp code reads the watermark kind as an option id (1 character
// stamp, 2 image stamp, 3 overlay) and loads a stamp only for those three;
// the pattern stamp (128) must not pass for one of them. The custom-size
// limits are keyed by orientation 1 (portrait) and 2 (landscape): the
// model's values must be exactly those.
TEST(ValidValueRowsTest, KindsAndOrientationsTheCodeReads) {
  std::vector<int> kinds;
  for (const ValueMapEntry *e = kValueMap_qdmWmKind; e->optionId != 0; ++e) {
    if (e->value <= 3) EXPECT_EQ(e->value, int32_t(e->optionId));
    else EXPECT_GT(e->optionId, 3u) << e->value;
    kinds.push_back(e->value);
  }
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 128}));
  for (const ValueMapEntry *map : {kValueMap_qdmPaperFreeSizeOrient, kValueMap_qdmPrintFreeSizeOrient}) {
    EXPECT_EQ(map[0].value, 1);
    EXPECT_EQ(map[1].value, 2);
    EXPECT_EQ(map[2].optionId, 0);
  }
  for (int32_t v : {1, 2, 3}) EXPECT_TRUE(CfgIsValidValue(117, v)) << v;
  EXPECT_FALSE(CfgIsValidValue(117, 0));
}

}  // namespace
