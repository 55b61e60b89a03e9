// The item table: row order, storage layout of the three areas, names,
// storage classes and groups, and sample rows of the catalogue.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "data/template_context.h"

namespace {

// A missing id is recorded as a failure and answered with row 0, so the caller still gets a valid
// reference. The ASSERT macros can't be used here because they need a function that returns void.
// Later checks on that id then compare the first row, so the first failure is the one to read.
const ItemDescriptor &Item(uint32_t id) {
  int row = ItemRowOfId(id);
  EXPECT_GE(row, 0) << id;
  return kItemRows[row < 0 ? 0 : row];
}

// Turns a null pointer into the text "(null)", so optional names can be compared directly: null
// equals null, and null against a name fails with a readable message.
std::u16string Str(const char16_t *s) { return s ? std::u16string(s) : std::u16string(u"(null)"); }

bool IsBit(const ItemDescriptor &d) { return ItemTypeIsBit(ItemType(d)); }

TEST(ItemTableTest, RowsAreTheIdsInOrder) {
  ASSERT_EQ(kItemTable.count, 2033);
  ASSERT_EQ(kItemTable.rows, kItemRows);
  for (int row = 0; row < kItemCount; ++row) {
    // Two id ranges share one run of rows. Rows 0 to 1598 hold ids 1 to 1599, and rows 1599 to
    // 2032 hold 10001 to 10434. Row 1599, for instance, gives 10001 + 1599 - 1599 = 10001. An item
    // added to the first range shifts the rows of the second, so 1599 and the count of 2033 change
    // together.
    uint32_t expected = row < 1599 ? uint32_t(row + 1) : uint32_t(10001 + row - 1599);
    ASSERT_EQ(kItemRows[row].id, expected) << "row " << row;
    ASSERT_EQ(ItemRowOfId(expected), row);
    if (row > 0) {
      ASSERT_LT(kItemRows[row - 1].id, kItemRows[row].id);
    }
  }
}

TEST(ItemTableTest, AreasFollowTheIdRanges) {
  for (const ItemDescriptor &d : kItemRows) {
    uint32_t id = ItemId(d);
    // The areas don't rise with the ids: 743 to 1493 lie in area 3, 1494 to 1584 in area 2, 1585
    // to 1599 in area 3 again, and the ids from 10001 in area 2.
    uint32_t area = id <= 742 ? 1 : id <= 1493 ? 3 : id <= 1584 ? 2 : id <= 1599 ? 3 : 2;
    EXPECT_EQ(ItemArea(d), area) << id;
    // Bits 16 to 23 of layout, and those from 32 up, must stay zero.
    EXPECT_EQ(d.layout & 0xFF0000u, 0u) << id;
    EXPECT_EQ(d.layout >> 32, 0u) << id;
  }
}

TEST(ItemTableTest, StorageClassCounts) {
  std::map<uint64_t, int> counts;
  for (const ItemDescriptor &d : kItemRows) ++counts[d.storageClass];
  // The three counts add up to the 2033 rows (1885 + 29 + 119), so moving an item to another class
  // changes two of them.
  EXPECT_EQ(counts[1], 1885);
  EXPECT_EQ(counts[2], 29);
  EXPECT_EQ(counts[0], 119);
  EXPECT_EQ(counts.size(), 3u);
}

TEST(ItemTableTest, ValueTypesAndSizesAreConsistent) {
  for (const ItemDescriptor &d : kItemRows) {
    uint32_t t = ItemType(d), size = ItemSize(d), id = ItemId(d);
    if (ItemTypeIsBit(t)) {
      EXPECT_TRUE(size == 1 || size == 2 || size == 4) << id;
      // The bit has to lie inside its own field. Type 47 is bit 31 and needs a size of 4 (31 <
      // 32), while type 23 is bit 7 and fits a single byte.
      EXPECT_LT(ItemTypeBitIndex(t), 8 * size) << id;
    } else if (t == 1 || t == 4) {
      EXPECT_EQ(size, 1u) << id;
    } else if (t == 2 || t == 5) {
      EXPECT_EQ(size, 2u) << id;
    } else if (t == 3 || t == 6) {
      EXPECT_EQ(size, 4u) << id;
    } else {
      // Only ANSI text (7, 10) and wide text (11) are used besides integers.
      EXPECT_TRUE(t == 7 || t == 10 || t == 11) << id << " type " << t;
    }
  }
  for (const ItemDescriptor &d : kItemRows) {
    if (ItemType(d) == 7) {
      EXPECT_EQ(Str(d.keyName), u"wdmJOBPassword");
    }
    // Wide text is limited to dmDeviceName (1) and dmFormName (20), whose 64 bytes hold 32 UTF-16
    // units.
    if (ItemType(d) == 11) {
      EXPECT_TRUE(ItemId(d) == 1 || ItemId(d) == 20) << ItemId(d);
    }
  }
  // The two password items have the same size but different types, 7 and 10, so one can't stand in
  // for the other.
  EXPECT_EQ(ItemSize(Item(1145)), 229u);
  EXPECT_EQ(ItemType(Item(1145)), 7u);
  EXPECT_EQ(ItemSize(Item(1146)), 229u);  // wdmStoredPassword
  EXPECT_EQ(ItemType(Item(1146)), 10u);
}

// Every area ends exactly at its size; no item reaches past it.
TEST(ItemTableTest, EachAreaIsFilledToItsSize) {
  // Indexed by area number, so slot 0 stays unused. It relies on areas being 1 to 3, which
  // AreasFollowTheIdRanges checks.
  uint32_t end[4] = {0, 0, 0, 0};
  for (const ItemDescriptor &d : kItemRows) {
    uint32_t a = ItemArea(d);
    uint32_t e = uint32_t(d.offset) + ItemSize(d);
    EXPECT_LE(e, AreaSize(a)) << ItemId(d);
    if (e > end[a]) end[a] = e;
  }
  // Offsets count from the start of the item's own area. In area 2, item 1584 starts at 5260 and
  // takes 4 bytes, which gives 5264. An item appended to an area moves its end and the base of the
  // areas behind it.
  EXPECT_EQ(end[1], 1236u);
  EXPECT_EQ(end[2], 5264u);
  EXPECT_EQ(end[3], 4184u);
}

// An empty owner list marks a hole and a list of two or more marks shared bytes; the overlap and
// hole tests both read it this way. The pointers refer to kItemRows itself, so the map must not
// outlive that table.
struct AreaMap {
  // For each byte: the items that claim it.
  std::vector<std::vector<const ItemDescriptor *>> owners;
};

// Enters an item once for each byte it covers. Items must end within AreaSize, which
// EachAreaIsFilledToItsSize checks, because owners is indexed without a test. Rows are walked in
// table order, so the owners of a byte are listed by rising id.
AreaMap MapArea(uint32_t area) {
  AreaMap m;
  m.owners.resize(AreaSize(area));
  for (const ItemDescriptor &d : kItemRows)
    if (ItemArea(d) == area)
      for (uint32_t b = 0; b < ItemSize(d); ++b) m.owners[d.offset + b].push_back(&d);
  return m;
}

// Values never overlap, except bits of one word; and the one byte where the
// stamp position value carries its tile flag as bit 6.
TEST(ItemTableTest, ItemsDoNotOverlapExceptBitsOfOneWord) {
  for (uint32_t area = 1; area <= 3; ++area) {
    AreaMap m = MapArea(area);
    for (uint32_t b = 0; b < m.owners.size(); ++b) {
      const auto &o = m.owners[b];
      if (o.size() < 2) continue;
      int nonBits = 0;
      for (const ItemDescriptor *d : o) nonBits += IsBit(*d) ? 0 : 1;
      // Handled before the general rule, since 959 is a plain value and would be counted as a
      // non-bit. The order of the two owners is fixed because MapArea lists them by rising id.
      if (area == 3 && b == 1333) {
        ASSERT_EQ(o.size(), 2u);
        EXPECT_EQ(ItemId(*o[0]), 959);  // wdmWmPosi
        EXPECT_EQ(ItemId(*o[1]), 960);  // wdmWmPosiTile, bit 6
        continue;
      }
      // One non-bit owner is enough to fail: two plain values may not share a byte, nor may a
      // plain value and a bit.
      EXPECT_EQ(nonBits, 0) << "area " << area << " byte " << b;
    }
  }
  // Bits that share a word agree on its extent and use distinct bits.
  std::map<std::pair<uint32_t, uint64_t>, std::set<uint32_t>> bits;
  std::map<std::pair<uint32_t, uint64_t>, uint32_t> extent;
  for (const ItemDescriptor &d : kItemRows) {
    if (!IsBit(d)) continue;
    // The area is part of the key because offsets restart in each area; without it, words at the
    // same offset in different areas would be mixed.
    auto key = std::make_pair(ItemArea(d), d.offset);
    // emplace keeps the size of the first bit seen at this place, and later bits there must report
    // the same size.
    auto [it, fresh] = extent.emplace(key, ItemSize(d));
    EXPECT_EQ(it->second, ItemSize(d)) << ItemId(d);
    // insert returns false when the bit index is already taken. Items 55 and 71 both sit at offset
    // 436 of area 1, with types 16 and 32, so they use bits 0 and 16 and both pass.
    EXPECT_TRUE(bits[key].insert(ItemTypeBitIndex(ItemType(d))).second) << ItemId(d);
  }
}

// The only holes are alignment padding of at most three bytes, the private
// header, the reserved bytes before the state bytes and the reserve of area 2.
TEST(ItemTableTest, HolesAreOnlyPaddingAndReservedRanges) {
  struct Reserved {
    uint32_t area, first, last;
  };
  // Both ends are inclusive. The range 220 to 223 lies between the public fields and item 724 at
  // 224; 344 to 859 runs from the end of item 10434 (342 + 2) up to item 1494 at 860.
  const Reserved reserved[] = {{1, 220, 223}, {1, 349, 367}, {1, 1211, 1217}, {2, 344, 859}};
  for (uint32_t area = 1; area <= 3; ++area) {
    AreaMap m = MapArea(area);
    uint32_t b = 0;
    while (b < m.owners.size()) {
      if (!m.owners[b].empty()) {
        ++b;
        continue;
      }
      // The inner loop runs to the next owned byte or the end of the area, so a hole is judged
      // once, as a whole, and one at the very end is seen too.
      uint32_t first = b;
      while (b < m.owners.size() && m.owners[b].empty()) ++b;
      uint32_t last = b - 1;
      bool known = false;
      for (const Reserved &r : reserved)
        if (r.area == area && r.first == first && r.last == last) known = true;
      // last is inclusive, so a difference below 3 means at most three bytes: 101 to 103 gives 2
      // and passes, while four bytes give 3 and must match a reserved range at both ends.
      EXPECT_TRUE(known || last - first < 3) << "area " << area << " hole " << first << "-" << last;
    }
  }
}

TEST(ItemTableTest, PrivateDevmodeRegions) {
  // These items fill the private part up to byte 1211. Item 716 lies at 1210 with one byte and so
  // ends exactly on the limit.
  for (uint32_t id = 35; id <= 716; ++id) {
    const ItemDescriptor &d = Item(id);
    EXPECT_GE(d.offset, kPrivItemsOffset) << id;
    EXPECT_LE(d.offset + ItemSize(d), 1211u) << id;
  }
  for (uint32_t id = 717; id <= 723; ++id) {
    EXPECT_GE(Item(id).offset, 228u) << id;
    EXPECT_LE(Item(id).offset + ItemSize(Item(id)), 349u) << id;
  }
  EXPECT_EQ(Item(724).offset, kPrivJobBinderOffset);
  EXPECT_EQ(ItemSize(Item(724)), 4u);
  // One byte per id without gaps: 725 is at the base and 742 at the base + 17. Inserting an id in
  // the middle would move the state bytes after it.
  for (uint32_t id = 725; id <= 742; ++id) {
    EXPECT_EQ(Item(id).offset, kStateBytesOffset + (id - 725)) << id;
    EXPECT_EQ(ItemType(Item(id)), kItemTypeU8) << id;
  }
}

TEST(ItemTableTest, PublicDevmodeFieldsInDeclarationOrder) {
  struct Field {
    const char16_t *name;
    uint32_t offset, size, type;
  };
  // The entry at index id - 1 describes item id, so the order here matters. Names and layout are
  // those of the public Windows DEVMODEW structure, which can't be rearranged.
  const Field fields[34] = {
      {u"dmDeviceName", 0, 64, 11},   {u"dmSpecVersion", 64, 2, 5},   {u"dmDriverVersion", 66, 2, 5},
      {u"dmSize", 68, 2, 5},          {u"dmDriverExtra", 70, 2, 5},   {u"dmFields", 72, 4, 6},
      {u"dmOrientation", 76, 2, 2},   {u"dmPaperSize", 78, 2, 2},     {u"dmPaperLength", 80, 2, 2},
      {u"dmPaperWidth", 82, 2, 2},    {u"dmScale", 84, 2, 2},         {u"dmCopies", 86, 2, 2},
      {u"dmDefaultSource", 88, 2, 2}, {u"dmPrintQuality", 90, 2, 2},  {u"dmColor", 92, 2, 2},
      {u"dmDuplex", 94, 2, 2},        {u"dmYResolution", 96, 2, 2},   {u"dmTTOption", 98, 2, 2},
      {u"dmCollate", 100, 2, 2},      {u"dmFormName", 102, 64, 11},   {u"dmLogPixels", 166, 2, 5},
      {u"dmBitsPerPel", 168, 4, 6},   {u"dmPelsWidth", 172, 4, 6},    {u"dmPelsHeight", 176, 4, 6},
      {u"dmDisplayFlags", 180, 4, 6}, {u"dmDisplayFrequency", 184, 4, 6}, {u"dmICMMethod", 188, 4, 6},
      {u"dmICMIntent", 192, 4, 6},    {u"dmMediaType", 196, 4, 6},    {u"dmDitherType", 200, 4, 6},
      {u"dmICCManufacturer", 204, 4, 6}, {u"dmICCModel", 208, 4, 6},  {u"dmPanningWidth", 212, 4, 6},
      {u"dmPanningHeight", 216, 4, 6},
  };
  uint32_t next = 0;
  for (uint32_t id = 1; id <= 34; ++id) {
    const ItemDescriptor &d = Item(id);
    const Field &f = fields[id - 1];
    EXPECT_EQ(Str(d.keyName), f.name) << id;
    EXPECT_EQ(d.offset, f.offset) << id;
    // next is the end of the previous field, so this fails on a gap as well as on an overlap.
    // dmSize, for example, starts at 66 + 2 = 68.
    EXPECT_EQ(d.offset, next) << id;  // packed, in order
    EXPECT_EQ(ItemSize(d), f.size) << id;
    EXPECT_EQ(ItemType(d), f.type) << id;
    EXPECT_EQ(ItemArea(d), 1u) << id;
    next = uint32_t(d.offset) + ItemSize(d);
  }
  // The last field ends at 216 + 4 = 220, where the public part has to stop.
  EXPECT_EQ(next, kDmPublicSize);
}

TEST(ItemTableTest, KeyNamesAreUniqueAndMissingOnlyForUnnamedItems) {
  std::set<std::u16string> seen;
  for (const ItemDescriptor &d : kItemRows) {
    uint32_t id = ItemId(d);
    // The first range takes in item 724, the 18 state bytes and the 192 condition bits (1 + 18 +
    // 192 = 211 ids); the second is the 15 control values. A name given to one of them fails just
    // as a missing name does elsewhere.
    bool unnamed = (id >= 724 && id <= 934) || (id >= 1585 && id <= 1599);
    if (unnamed) {
      EXPECT_EQ(d.keyName, nullptr) << id;
      continue;
    }
    ASSERT_NE(d.keyName, nullptr) << id;
    EXPECT_TRUE(seen.insert(d.keyName).second) << "duplicate key name of " << id;
  }
}

TEST(ItemTableTest, StorageKeysAreUniqueWithinTheirStore) {
  std::set<std::u16string> keys;
  int withKey = 0;
  for (const ItemDescriptor &d : kItemRows) {
    // An item without a key must not name a section either. The reverse is allowed: several
    // samples below have a key and no section.
    if (!d.storageKey) {
      EXPECT_EQ(d.iniSection, nullptr) << ItemId(d);
      continue;
    }
    ++withKey;
    // A single set serves the whole table, so a key may not be used twice even under different
    // sections.
    EXPECT_TRUE(keys.insert(d.storageKey).second) << ItemId(d);
  }
  EXPECT_EQ(withKey, 133);
}

TEST(ItemTableTest, StorageDescriptionSamples) {
  struct Case {
    uint32_t id;
    uint64_t storageClass;
    const char16_t *section;
    const char16_t *key;
  };
  // The samples cover the combinations in use: class 1 with section and key, with a key alone
  // (10356) and with neither (214); class 2 with a key alone or with neither (1022); class 0 with
  // neither.
  const Case cases[] = {
      {203, 1, u"PRINTLOG", u"UserCode"},     {209, 2, nullptr, u"PrnMethod"},
      {211, 2, nullptr, u"ACT_SECUREPRINT"},  {214, 1, nullptr, nullptr},
      {215, 2, nullptr, u"ACT_FILEMERGEPRINT"}, {220, 2, nullptr, u"ACT_PRINTANDSAVE"},
      {973, 2, nullptr, u"OverlayDataPath"},  {1016, 2, nullptr, u"wdmChapterNum"},
      {1022, 2, nullptr, nullptr},            {1024, 2, nullptr, u"wdmChapterPrint"},
      {1193, 2, nullptr, u"ImageFormOrient"}, {1494, 1, u"BINNAME", u"Tray1"},
      {1502, 1, u"BINNAME", u"Tray9"},        {10001, 1, u"PRINTLOG", u"ServerUse"},
      {10012, 1, u"OPTION", u"RAM"},          {10014, 1, u"OPTION", u"Duplex"},
      {10019, 1, u"TRAYFIELD", u"LCT2"},      {10062, 1, u"OPTION", u"RemotePrint"},
      {10101, 1, u"OPTION", u"FinOspryNoPunch"}, {10111, 1, u"TRAYFIELD", u"Tray1Field"},
      {10138, 1, u"TRAYFIELD", u"ManualField"}, {10170, 1, u"ORIENTATION", u"ManualOrient"},
      {10202, 1, u"PAPERSIZE", u"ManualPaper"}, {10232, 1, u"MEDIATYPE", u"LCT1Media"},
      {10266, 1, u"LOCK", u"ManualLock"},     {10274, 1, u"OTHER", u"Other"},
      {10275, 1, u"PRINTLOG", u"Logging"},    {10280, 1, u"COVER_MARK", u"ChapterTray3"},
      {10354, 1, u"ADVANCED", u"AuthenticationMode"}, {10356, 1, nullptr, u"TakeOver"},
      {10358, 1, u"ADVANCED", u"ReduceFont"}, {10386, 1, nullptr, u"LockDriver"},
      {10418, 1, nullptr, u"LockDefault"},    {10425, 1, nullptr, u"LockResolution"},
      {10426, 1, nullptr, u"LockColor"},      {10434, 1, nullptr, u"LockResolutionBoth"},
      {743, 0, nullptr, nullptr},             {745, 1, nullptr, nullptr},
      {1599, 0, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    const ItemDescriptor &d = Item(c.id);
    EXPECT_EQ(d.storageClass, c.storageClass) << c.id;
    EXPECT_EQ(Str(d.iniSection), Str(c.section)) << c.id;
    EXPECT_EQ(Str(d.storageKey), Str(c.key)) << c.id;
  }
}

TEST(ItemTableTest, ClassGroups) {
  int preset = 0, quality = 0, stamp = 0;
  for (const ItemDescriptor &d : kItemRows) {
    // Bits outside the three groups must be zero, so a new group has to be added here first.
    EXPECT_EQ(d.classFlags & ~uint64_t(kClassPreset | kClassQuality | kClassStamp), 0u) << ItemId(d);
    preset += (d.classFlags & kClassPresetMask) == kClassPreset;
    quality += (d.classFlags & kClassQualityMask) == kClassQuality;
    stamp += (d.classFlags & kClassStampMask) == kClassStamp;
  }
  // The groups overlap, so these counts can't be added up to a number of items: 118 counts as both
  // preset and stamp.
  EXPECT_EQ(preset, 97);
  EXPECT_EQ(quality, 31);
  EXPECT_EQ(stamp, 27);
  EXPECT_EQ(Item(118).classFlags, kClassPreset | kClassStamp);  // qdmWmID
  EXPECT_EQ(Item(13).classFlags, kClassPreset);                  // dmDefaultSource
  EXPECT_EQ(Item(38).classFlags, kClassQuality);
  EXPECT_EQ(Item(1127).classFlags, kClassStamp);
  EXPECT_EQ(Item(1140).classFlags, kClassPreset);
}

TEST(ItemTableTest, UnitKinds) {
  std::map<std::u16string, uint64_t> expected = {
      {u"qdmTime", 1},           {u"qdmMarginOdd", 2},       {u"qdmMarginEven", 2},
      {u"dmDeviceName", 3},      {u"qdmIniFileName", 5},     {u"wdmLogFileName", 6},
      {u"wdmDriverFileName", 7}, {u"qdmShiftMarginX", 9},    {u"qdmShiftMarginY", 10},
      {u"qdmFuncSelectChapter", 11}, {u"wdmDitherFileName", 12}, {u"wdmDependsFileName", 12},
      {u"qdmHFPageForm", 13},
  };
  int marked = 0;
  for (const ItemDescriptor &d : kItemRows) {
    if (d.unitKind == 0) continue;
    ++marked;
    // Needed before the lookup below, which builds a string from the name.
    ASSERT_NE(d.keyName, nullptr);
    // An unlisted name makes operator[] insert 0, which can't equal the nonzero unitKind, so an
    // unexpected marked item fails here.
    EXPECT_EQ(d.unitKind, expected[d.keyName]) << ItemId(d);
  }
  // Catches the opposite case, a listed item that has lost its unit kind and was skipped by the
  // loop.
  EXPECT_EQ(marked, int(expected.size()));
  EXPECT_EQ(Item(210).unitKind, kUnitTime);
  // Item 1493 is wdmDependsFileName, listed above with kind 12.
  EXPECT_EQ(Item(1493).unitKind, kUnitSupportFileName);
}

TEST(ItemTableTest, OrientationItemAndItsValueMap) {
  const ItemDescriptor &d = Item(7);
  EXPECT_EQ(Str(d.keyName), u"dmOrientation");
  EXPECT_EQ(d.offset, 76u);
  EXPECT_EQ(ItemType(d), 2u);
  EXPECT_EQ(ItemSize(d), 2u);
  ASSERT_NE(d.valueMap, nullptr);
  EXPECT_EQ(d.valueMap[0].value, 1);
  EXPECT_EQ(d.valueMap[0].optionId, 2026);
  EXPECT_EQ(d.valueMap[1].value, 2);
  EXPECT_EQ(d.valueMap[1].optionId, 2027);
  // An optionId of 0 closes the map, so the two orientations are its only entries.
  EXPECT_EQ(d.valueMap[2].optionId, 0);
}

TEST(ItemTableTest, ComputedConditionItemsAreBitsOfSixWords) {
  for (uint32_t id = 743; id <= 934; ++id) {
    const ItemDescriptor &d = Item(id);
    // Word and bit come from the distance to 743. For 934 that is 191, so w = 5 and k = 31: offset
    // 20 and type 47. The six words take bytes 0 to 23, and item 935 follows at 24.
    uint32_t w = (id - 743) / 32, k = (id - 743) % 32;
    EXPECT_EQ(ItemArea(d), 3u) << id;
    EXPECT_EQ(d.offset, 4 * w) << id;
    EXPECT_EQ(ItemSize(d), 4u) << id;
    EXPECT_EQ(ItemType(d), 16 + k) << id;
  }
}

// Rows of the catalogue checked one by one: id, name, type, size, area,
// offset in the area.
TEST(ItemTableTest, CatalogueSamples) {
  struct Case {
    uint32_t id;
    const char16_t *name;
    uint32_t type, size, area, offset;
  };
  // The numbers after the name are type, size, area and offset. Types 16 to 47 stand for bits 0 to
  // 31: qdmFuncSelectPrinterStamp has id 71 and type 32, which is bit 16 of the word at 436 that
  // begins with item 55.
  const Case cases[] = {
      {35, u"qdmMachineID", 4, 1, 1, 368},
      {37, u"qdmPresetNo", 1, 1, 1, 370},
      {38, u"qdmDstResolutionW", 2, 2, 1, 372},
      {46, u"qdmOutPaperSize", 2, 2, 1, 400},
      {54, u"qdmMediaType", 6, 4, 1, 432},
      {55, u"qdmFuncSelectScale", 16, 4, 1, 436},
      {77 - 6, u"qdmFuncSelectPrinterStamp", 32, 4, 1, 436},
      {171, u"qdmDspUnit", 4, 1, 1, 580},
      {203, u"qdmUserCode", 10, 9, 1, 606},
      {209, u"qdmPrnMethod", 4, 1, 1, 732},
      {211, u"qdmActionSecurity", 16, 2, 1, 734},
      {524, u"qdmCopyProtectChar", 10, 65, 1, 910},
      {711, u"qdmPBindNotCutNotCutFore", 18, 1, 1, 1210},
      {716, u"qdmPBindNotCutNotCut7", 23, 1, 1, 1210},
      {717, u"qdmIniFileName", 10, 16, 1, 228},
      {935, u"wdmFreeSizeName", 10, 33, 3, 24},
      {946, u"wdmPresetComment", 10, 513, 3, 157},
      {955, u"wdmWmOpaque", 16, 1, 3, 1329},
      {960, u"wdmWmPosiTile", 22, 1, 3, 1333},
      {973, u"wdmOvlPath", 10, 521, 3, 1384},
      {1016, u"wdmChapterNum", 5, 2, 3, 1966},
      {1141, u"wdmAuthenticationUserName", 10, 129, 3, 2562},
      {1145, u"wdmJOBPassword", 7, 229, 3, 3110},
      {1493, u"wdmDependsFileName", 4, 1, 3, 4016},
      {1494, u"wdmPrintPostTray1Name", 10, 17, 2, 860},
      {1534, u"wdmCustomFunc31", 47, 4, 2, 1016},
      {1584, u"wdmMedia16NameCharSet", 6, 4, 2, 5260},
      {10001, u"qdmServerLogCode", 4, 1, 2, 0},
      {10003, u"qdmLogCode", 10, 9, 2, 2},
      {10045, u"qdmSourceOptionType31", 47, 4, 2, 52},
      {10275, u"qdmLogging", 6, 4, 2, 284},
      {10289, u"qdmTotalCounter", 3, 4, 2, 320},
      {10418, u"qdmLock000InfoBitDefault", 16, 1, 2, 340},
      {10426, u"qdmLock001InfoBitColor", 16, 1, 2, 341},
      {10434, u"qdmLockDstResolutionBoth", 5, 2, 2, 342},
  };
  for (const Case &c : cases) {
    const ItemDescriptor &d = Item(c.id);
    EXPECT_EQ(Str(d.keyName), c.name) << c.id;
    EXPECT_EQ(ItemType(d), c.type) << c.id;
    EXPECT_EQ(ItemSize(d), c.size) << c.id;
    EXPECT_EQ(ItemArea(d), c.area) << c.id;
    EXPECT_EQ(d.offset, c.offset) << c.id;
  }
  // Control values carry no key names; the first and last of them.
  EXPECT_EQ(Item(1585).offset, 4018u);
  // The size of 37 isn't a multiple of two, which suits byte text of type 10.
  EXPECT_EQ(ItemType(Item(1592)), 10u);
  EXPECT_EQ(ItemSize(Item(1592)), 37u);
  // The area ends at 4184, so the last control value has two bytes at most.
  EXPECT_EQ(Item(1599).offset, 4182u);
}

// Places that other parts of the system read straight from devmode records,
// and the value types the persistence layer expects of the stored items.
TEST(ItemTableTest, AgreesWithDirectReadersAndThePersistenceTable) {
  struct Place {
    uint32_t id, offset, size, type;
  };
  // The order here is offset, size, type, unlike the catalogue samples. Several entries come in
  // pairs that fix the first and last bit of a packed field: 153 and 168 are bits 0 and 15 of the
  // two bytes at 576, 562 and 593 bits 0 and 31 of the word at 1020.
  const Place places[] = {
      {35, 368, 1, 4},    {153, 576, 2, 16},  {168, 576, 2, 31},  {242, 811, 1, 4},
      {348, 852, 4, 6},   {447, 896, 4, 16},  {478, 896, 4, 47},  {562, 1020, 4, 16},
      {563, 1020, 4, 17}, {593, 1020, 4, 47}, {689, 1178, 1, 4},  {724, 224, 4, 6},
  };
  for (const Place &p : places) {
    EXPECT_EQ(Item(p.id).offset, p.offset) << p.id;
    EXPECT_EQ(ItemSize(Item(p.id)), p.size) << p.id;
    EXPECT_EQ(ItemType(Item(p.id)), p.type) << p.id;
  }
  struct Typed {
    uint32_t id, type, size;
  };
  // Here type comes before size, the reverse of the places above: {203, 10, 9} is text of type 10
  // in 9 bytes. Offsets are left out, so a stored item may move without failing this part.
  const Typed typed[] = {
      {203, 10, 9},   {209, 4, 1},    {243, 4, 1},    {348, 6, 4},    {601, 4, 1},
      {607, 4, 1},    {973, 10, 521}, {1014, 5, 2},   {1015, 5, 2},   {1016, 5, 2},
      {1017, 2, 2},   {1018, 2, 2},   {1019, 2, 2},   {1020, 5, 2},   {1021, 10, 513},
      {1023, 2, 2},   {1024, 4, 1},   {1190, 4, 1},   {1192, 10, 65}, {1502, 10, 17},
      {10001, 4, 1},  {10002, 4, 1},  {10012, 6, 4},  {10013, 4, 1},  {10273, 10, 9},
      {10274, 10, 33}, {10275, 6, 4}, {10276, 2, 2},  {10280, 2, 2},  {10434, 5, 2},
      {38, 2, 2},     {95, 4, 1},     {10004, 2, 2},  {10006, 2, 2},
  };
  for (const Typed &t : typed) {
    EXPECT_EQ(ItemType(Item(t.id)), t.type) << t.id;
    EXPECT_EQ(ItemSize(Item(t.id)), t.size) << t.id;
  }
  // Packed groups: their members are bits of one field each.
  for (uint32_t id = 211; id <= 226; ++id) EXPECT_EQ(ItemType(Item(id)), 16 + (id - 211)) << id;
  // The 32 ids fill the bits of bytes 336 to 339, then two groups of eight take the bytes at 340
  // and 341. Item 10434 follows at 342, so a further bit in one of these groups would have no
  // room.
  for (uint32_t id = 10386; id <= 10417; ++id) EXPECT_EQ(Item(id).offset, 336u) << id;
  for (uint32_t id = 10418; id <= 10425; ++id) EXPECT_EQ(Item(id).offset, 340u) << id;
  for (uint32_t id = 10426; id <= 10433; ++id) EXPECT_EQ(Item(id).offset, 341u) << id;
}

TEST(ItemTableTest, DeviceConfigurationStartsAtTheSecondAreaBase) {
  const ItemDescriptor &d = Item(10001);
  EXPECT_EQ(ItemArea(d), 2u);
  // Items 10001 and 743 have offset 0 in their areas, so these sums are the area bases. The areas
  // lie back to back: area 1 ends at 1236, and 1236 + 5264 = 6500 is where area 3 begins.
  EXPECT_EQ(kArea2Base + d.offset, 1236u);
  EXPECT_EQ(kArea3Base + Item(743).offset, 6500u);
}

// Tables are compared by address, so the context must point at the model's own tables and not at
// copies. The handles, the page id and the buffer are expected in their empty state, so code that
// fills the context must not run earlier in the same process.
TEST(TemplateContextTest, PointsAtTheModelTables) {
  const TemplateContext *t = CfgGetTemplateContext();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->printerHandle, nullptr);
  EXPECT_EQ(t->printerHandle2, nullptr);
  EXPECT_EQ(t->activePageId, 0u);
  EXPECT_EQ(t->itemTable, &kItemTable);
  EXPECT_EQ(t->pageTable, &kPageTable);
  EXPECT_EQ(t->namedControlTable, &kNamedControlTable);
  EXPECT_EQ(t->optionValueTable1, &kOptionValueTable1);
  EXPECT_EQ(t->optionValueTable2, &kOptionValueTable2);
  EXPECT_EQ(t->messageTable, &kMessageTable);
  EXPECT_EQ(t->modelConstants, &kModelConstants);
  ASSERT_NE(t->settingsBuffer, nullptr);
  // ASSERT stops at the first nonzero byte, where EXPECT would report every one of them.
  for (int i = 0; i < kDmSettingsBufferSize; ++i) ASSERT_EQ(t->settingsBuffer[i], 0) << i;
  EXPECT_EQ(t->modelImage, nullptr);
  EXPECT_EQ(t->languageLibrary, nullptr);
  EXPECT_EQ(t->secondModule, nullptr);
}

}  // namespace
