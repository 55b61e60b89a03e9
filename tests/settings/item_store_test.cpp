// The item store against the model's own item table: where values lie,
// how each value type reads and writes, value maps, text and lookups.
#include <cstring>
#include <string>
#include <vector>

#include "data/item_descriptor.h"
#include "data/model_tables.h"
#include "settings/context_pages.h"
#include "settings/resource_strings.h"
#include "driver_context_fixture.h"

namespace {

using vorntest::ContextTest;

class ItemStoreTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    context = Create(Handle(1), u"Store printer", CONTEXT_REUSE_ANY_HANDLE);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->settings, nullptr);
    // The default build writes every item; the tests start from clean marks.
    context->work->dirty = 0;
    for (int row = 0; row < context->items->count; ++row) context->items->rows[row].flags &= ~uint64_t(3);
  }
  void TearDown() override {
    ContextDestroy(context, CONTEXT_DISPOSE_NOW);
    ContextTest::TearDown();
  }

  BYTE *Buffer() { return context->settings; }
  ItemRuntimeDescriptor *Find(WORD id) { return ItemFindDescriptor(context, id); }
  std::vector<BYTE> Snapshot() { return std::vector<BYTE>(Buffer(), Buffer() + 10684); }

  DriverContext *context = nullptr;
};

TEST_F(ItemStoreTest, ItemsLieWhereTheLayoutPutsThem) {
  struct Case {
    WORD id;
    size_t byte;
    uint32_t type;
    uint32_t size;
  } cases[] = {
      {7, 76, 2, 2},              // dmOrientation
      {1, 0, 11, 64},             // dmDeviceName
      {724, 224, 6, 4},           // qdmJobBinder
      {10001, 1236, 4, 1},        // qdmServerLogCode: area 2, offset 0
      {1145, 6500 + 3110, 7, 229},  // wdmJOBPassword in area 3
      {10434, 0, 0, 0},           // last row: only found
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    ItemRuntimeDescriptor *d = Find(c.id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ItemId(*d), c.id);
    if (c.size == 0) continue;
    EXPECT_EQ(ItemType(*d), c.type);
    EXPECT_EQ(ItemSize(*d), c.size);
    EXPECT_EQ(ItemCurrentAddress(context, d), Buffer() + c.byte);
  }
  Buffer()[1236] = 0xA5;
  EXPECT_EQ(ItemGetValue(context, 10001), 0xA5u);
}

TEST_F(ItemStoreTest, IdsTheTableDoesNotHoldAreNotFound) {
  // 1600-2033 fold onto the rows of 10001-10434 by position; they must not
  // answer for those items.
  for (WORD id : {0, 1600, 1700, 2033, 5000, 10000, 10435, 65535}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Find(id), nullptr);
    std::vector<BYTE> before = Snapshot();
    EXPECT_EQ(ItemGetValue(context, id), 0u);
    EXPECT_EQ(ItemSetValue(context, id, 0x55), 0u);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(context->work->dirty, 0u);
  }
  for (WORD id : {1, 34, 1599, 10001, 10101, 10434}) {
    ASSERT_NE(Find(id), nullptr) << id;
    EXPECT_EQ(ItemId(*Find(id)), id);
  }
}

TEST_F(ItemStoreTest, IntegerTypesStoreTheirWidthAndExtendOnRead) {
  struct Case {
    WORD id;
    ULONG_PTR written;
    ULONG_PTR read;
    std::vector<BYTE> bytes;  // at the item's address, little-endian
  } cases[] = {
      {37, ULONG_PTR(-1), 0xFFFFFFFFu, {0xFF, 0x00}},            // type 1: sign-extended
      {37, 0x180, 0xFFFFFF80u, {0x80, 0x00}},                    // low byte only
      {7, ULONG_PTR(-2), 0xFFFFFFFEu, {0xFE, 0xFF, 0x00}},       // type 2
      {87, 0x1FF, 0xFFu, {0xFF, 0x00}},                          // type 4: zero-extended
      {89, 0x12345, 0x2345u, {0x45, 0x23, 0x00}},                // type 5
      {724, 0x1FFFFFFFEull, 0xFFFFFFFEu, {0xFE, 0xFF, 0xFF, 0xFF}},  // type 6: low 32 bits
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    ItemRuntimeDescriptor *d = Find(c.id);
    ASSERT_NE(d, nullptr);
    BYTE *p = ItemCurrentAddress(context, d);
    std::memset(p, 0, 8);
    ItemSetValue(context, c.id, c.written);
    EXPECT_EQ(ItemGetValue(context, c.id), c.read);
    EXPECT_EQ(std::vector<BYTE>(p, p + c.bytes.size()), c.bytes);
  }
}

TEST_F(ItemStoreTest, BitItemsTouchOnlyTheirBit) {
  struct Case {
    WORD id;
    size_t wordByte;  // byte of the item's 32-bit word in the buffer
    int byteInWord;
    BYTE mask;
  } cases[] = {
      {55, 436, 0, 0x01},             // type 16: bit 0
      {56, 436, 0, 0x02},             // type 17: bit 1
      {63, 436, 1, 0x01},             // type 24: bit 0 of the second byte
      {10417, 1236 + 336, 3, 0x80},   // type 47: bit 7 of the fourth byte
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    BYTE *word = Buffer() + c.wordByte;
    std::memset(word, 0, 4);
    ItemSetValue(context, c.id, 5);  // any nonzero value sets the bit
    EXPECT_EQ(ItemGetValue(context, c.id), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(word[i], i == c.byteInWord ? c.mask : 0) << i;
    std::memset(word, 0xFF, 4);
    ItemSetValue(context, c.id, 0);
    EXPECT_EQ(ItemGetValue(context, c.id), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(word[i], i == c.byteInWord ? BYTE(~c.mask) : 0xFF) << i;
  }
}

TEST_F(ItemStoreTest, WritesMarkTheItemAndTheContext) {
  ItemRuntimeDescriptor *d = Find(7);
  EXPECT_EQ(d->flags & 3, 0u);
  EXPECT_EQ(context->work->dirty, 0u);
  ItemSetBaseValue(context, 7, 2);  // the base copy takes no marks
  EXPECT_EQ(d->flags & 3, 0u);
  EXPECT_EQ(context->work->dirty, 0u);
  EXPECT_EQ(ItemGetBaseValue(context, 7), 2u);
  EXPECT_EQ(ItemGetValue(context, 7), 1u);  // portrait by default
  EXPECT_EQ(ItemSetValue(context, 7, 1), 0u);  // no change groups: result 0
  EXPECT_EQ(d->flags & 3, 1u);
  EXPECT_EQ(context->work->dirty, 1u);

  // An item with change groups raises them in the current change mask.
  d->changeGroups = 0x10000 | 0x1000000;
  EXPECT_EQ(ItemSetValue(context, 7, 2), 0x1010000u);
  EXPECT_EQ(context->work->changeMasks[3], 0x1010000u);
}

TEST_F(ItemStoreTest, ProportionalScaleKeepsBothFactors) {
  struct Case {
    ULONG_PTR scaleType;
    ULONG_PTR expectV;
    uint64_t markV;
  } cases[] = {{1, 150, 1}, {0, 100, 0}, {2, 100, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scaleType);
    ItemSetValue(context, 87, c.scaleType);
    ItemSetValue(context, 90, 100);
    Find(89)->flags &= ~3ull;
    Find(90)->flags &= ~3ull;
    ItemSetValue(context, 89, 150);
    EXPECT_EQ(ItemGetValue(context, 89), 150u);
    EXPECT_EQ(ItemGetValue(context, 90), c.expectV);
    EXPECT_EQ(Find(89)->flags & 3, 1u);
    EXPECT_EQ(Find(90)->flags & 3, c.markV);
  }
}

TEST_F(ItemStoreTest, OrientationTranslatesThroughItsValueMap) {
  struct Case {
    ULONG_PTR held;
    ULONG_PTR option;
    BOOL hasOption;
  } cases[] = {{1, 2026, TRUE}, {2, 2027, TRUE}, {3, 3, FALSE}};
  ItemRuntimeDescriptor *d = Find(7);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.held);
    ItemSetValue(context, 7, c.held);
    EXPECT_EQ(ItemGetOptionId(context, 7), c.option);
    EXPECT_EQ(ItemHasOptionForValue(context, d, c.held), c.hasOption);
  }
  ItemSetByOptionId(context, 7, 2026);
  EXPECT_EQ(ItemGetValue(context, 7), 1u);
  ItemSetByOptionId(context, 7, 2027);
  EXPECT_EQ(ItemGetValue(context, 7), 2u);
  ItemSetByOptionId(context, 7, 4000);  // no entry: the number itself
  EXPECT_EQ(ItemGetValue(context, 7), 4000u);
  // An item without a map passes values through.
  EXPECT_EQ(ItemOptionIdFromValue(context, Find(37), 77), 77u);
  EXPECT_EQ(ItemValueFromOptionId(context, Find(37), 77), 77u);
}

TEST_F(ItemStoreTest, LandscapeUsesTheSecondRun) {
  // The n-up kind's landscape run follows the first run's terminator.
  static const ValueMapEntry kMap[] = {
      {1, 100, 0}, {2, 200, 0}, {0, 0, 0},           // portrait
      {1, 300, 0}, {3, kOptionNone, 0}, {0, 0, 0},   // landscape
  };
  ItemRuntimeDescriptor *d = Find(92);
  d->extension->valueMap = kMap;
  struct Case {
    ULONG_PTR orientation;
    ULONG_PTR value;
    ULONG_PTR option;
    BOOL has;
  } cases[] = {
      {1, 1, 100, TRUE}, {1, 2, 200, TRUE}, {2, 1, 300, TRUE}, {2, 2, 2, FALSE}, {2, 3, 3, FALSE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << "/" << c.value);
    ItemSetValue(context, 7, c.orientation);
    EXPECT_EQ(ItemOptionIdFromValue(context, d, c.value), c.option);
    EXPECT_EQ(ItemHasOptionForValue(context, d, c.value), c.has);
  }
  ItemSetValue(context, 7, 2);
  EXPECT_EQ(ItemValueFromOptionId(context, d, 300), 1u);
  EXPECT_EQ(ItemValueFromOptionId(context, d, 100), 100u);
}

TEST_F(ItemStoreTest, TextItemsAreBoundedAndTerminated) {
  std::u16string longText(300, u'x');
  struct Case {
    WORD id;
    uint32_t size;
    size_t keptChars;  // what fits with the terminator
  } cases[] = {
      {114, 33, 32},     // qdmHFString, ANSI (type 10)
      {1145, 229, 228},  // wdmJOBPassword, ANSI (type 7)
      {20, 64, 31},      // dmFormName, wide (type 11)
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    ItemRuntimeDescriptor *d = Find(c.id);
    BYTE *p = ItemCurrentAddress(context, d);
    std::memset(p, 0x7F, c.size);
    EXPECT_EQ(ItemSetString(context, d, longText.c_str()), p);
    EXPECT_EQ(d->flags & 3, 1u);
    EXPECT_EQ(p[c.size - 1], 0);
    std::vector<char16_t> out(400, u'#');
    EXPECT_EQ(ItemGetString(context, d, out.data(), DWORD(out.size())), p);
    EXPECT_EQ(std::u16string(out.data()), longText.substr(0, c.keptChars));
    // A short destination is filled and terminated, never overrun.
    std::fill(out.begin(), out.end(), u'#');
    ItemGetString(context, d, out.data(), 5);
    EXPECT_EQ(std::u16string(out.data()), u"xxxx");
    EXPECT_EQ(out[5], u'#');
    ItemSetString(context, d, u"A4");
    ItemGetString(context, d, out.data(), DWORD(out.size()));
    EXPECT_EQ(std::u16string(out.data()), u"A4");
    // Written 0, the item is zero-filled.
    std::memset(p, 0x7F, c.size);
    ItemWriteValue(context, d, 0);
    EXPECT_EQ(std::vector<BYTE>(p, p + c.size), std::vector<BYTE>(c.size, 0));
  }
}

TEST_F(ItemStoreTest, TextFromOutsideWithoutTerminatorIsCut) {
  // A devmode from outside may fill an ANSI item to its last byte.
  ItemRuntimeDescriptor *d = Find(114);
  std::memset(ItemCurrentAddress(context, d), 'y', 33);
  std::vector<char16_t> out(100, u'#');
  ItemGetString(context, d, out.data(), DWORD(out.size()));
  EXPECT_EQ(std::u16string(out.data()), std::u16string(32, u'y'));
}

TEST_F(ItemStoreTest, NumbersReadAsTextGiveWrong) {
  char16_t out[16];
  EXPECT_NE(ItemGetString(context, Find(7), out, 16), nullptr);
  EXPECT_EQ(std::u16string(out), u"wrong");
  ItemGetString(context, Find(7), out, 3);
  EXPECT_EQ(std::u16string(out), u"wr");
  EXPECT_EQ(ItemGetString(context, nullptr, out, 16), nullptr);
  EXPECT_EQ(ItemGetString(context, Find(7), nullptr, 16), nullptr);
  EXPECT_EQ(ItemSetString(context, Find(20), nullptr), nullptr);
  // A number set through ItemSetString is only cleared.
  ItemSetValue(context, 7, 2);
  ItemSetString(context, Find(7), u"2");
  EXPECT_EQ(ItemGetValue(context, 7), 0u);
}

TEST_F(ItemStoreTest, OptionOrResourceByItemType) {
  // A number goes through the value map; a text item takes the resource
  // string (cut to the item, terminated) and is marked.
  EXPECT_EQ(ItemSetFromOptionOrResource(context, 5000, 1), 0u);
  ItemSetFromOptionOrResource(context, 7, 2027);
  EXPECT_EQ(ItemGetValue(context, 7), 2u);
  ItemRuntimeDescriptor *d = Find(114);
  ItemSetString(context, d, u"old");
  d->flags &= ~3ull;
  EXPECT_EQ(ItemSetFromOptionOrResource(context, 114, 153), 1u);
  WCHAR expected[260] = {};
  ResGetString(context, 153, expected, 260, FALSE);
  WCHAR held[260] = {};
  ItemGetString(context, d, held, 260);
  EXPECT_EQ(std::u16string(held), std::u16string(expected).substr(0, std::u16string(held).size()));
  EXPECT_NE(std::u16string(held), u"old");
  EXPECT_EQ(d->flags & 3, 1u);
}

TEST_F(ItemStoreTest, CopiesReadFromTheirOwnBuffers) {
  ItemSetValue(context, 7, 1);
  ItemSetBaseValue(context, 7, 2);
  context->work->lockedCopy[76] = 3;
  EXPECT_EQ(ItemGetValue(context, 7), 1u);
  EXPECT_EQ(ItemGetBaseValue(context, 7), 2u);
  EXPECT_EQ(ItemGetLockedValue(context, 7), 3u);
  EXPECT_EQ(ItemBaseAddress(context, Find(7)), context->work->baseCopy + 76);
  EXPECT_EQ(ItemLockedAddress(context, Find(7)), context->work->lockedCopy + 76);
}

TEST_F(ItemStoreTest, AreaBaseWordsCannotLeadOutsideTheBuffer) {
  // The base words travel in the private devmode; a bad one from outside
  // must not move an item past the end of the buffer.
  Buffer()[363] = 0xFF;
  Buffer()[364] = 0xFF;
  EXPECT_EQ(ItemCurrentAddress(context, Find(10001)), nullptr);
  EXPECT_EQ(ItemGetValue(context, 10001), 0u);
  EXPECT_EQ(ItemSetValue(context, 10001, 1), 0u);
  EXPECT_NE(ItemCurrentAddress(context, Find(7)), nullptr);  // area 1 unaffected
}

TEST_F(ItemStoreTest, DisplayUnitAndPaperSources) {
  ItemSetValue(context, 171, 0);
  EXPECT_TRUE(IsDisplayUnitMillimetre(context));
  ItemSetValue(context, 171, 1);
  EXPECT_FALSE(IsDisplayUnitMillimetre(context));
  for (WORD id : {13, 123, 1017, 1019, 1025, 1029, 1187, 10276, 10280, 10288}) EXPECT_TRUE(ItemIsPaperSourceItem(id)) << id;
  for (WORD id : {0, 7, 14, 1020, 1024, 1030, 10275, 10281}) EXPECT_FALSE(ItemIsPaperSourceItem(id)) << id;
}

TEST_F(ItemStoreTest, NamesAndControls) {
  EXPECT_EQ(std::u16string(ItemGetKeyName(context, 7)), u"dmOrientation");
  EXPECT_EQ(std::u16string(ItemGetKeyName(context, 10001)), u"qdmServerLogCode");
  EXPECT_EQ(ItemGetKeyName(context, 724), nullptr);  // state items have no key name
  EXPECT_EQ(ItemGetKeyName(context, 5000), nullptr);

  const NamedControlRow *row = ControlFindByName("QMD_qdmJobBinder");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->symbol, 10);
  EXPECT_EQ(ControlFindById(10), row);
  EXPECT_EQ(ControlFindByName("QMD_qdmjobbinder"), nullptr);  // exact bytes
  // No item row names symbol 10 as its control: the named control's item.
  ItemRuntimeDescriptor *d = ItemFindByControlId(context, 10);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ItemId(*d), 724);
  EXPECT_EQ(ItemFindByControlId(context, 0), nullptr);
  Find(7)->controlSymbol = 10;  // a row's own control wins
  EXPECT_EQ(ItemFindByControlId(context, 10), Find(7));
}

// The look-up by item and option number goes through a map made when
// compiled; it must find what a search of the rows in order finds.
TEST(OptionValueFindTest, AgreesWithASearchInOrder) {
  auto inOrder = [](WORD item, WORD option) -> const OptionValueRow * {
    for (const OptionValueTable *t : {&kOptionValueTable1, &kOptionValueTable2}) {
      for (int i = 0; i < t->count; ++i) {
        if (t->rows[i].itemId == item && uint16_t(t->rows[i].valueIndex) == option) return &t->rows[i];
      }
    }
    return nullptr;
  };
  for (const OptionValueTable *t : {&kOptionValueTable1, &kOptionValueTable2}) {
    for (int i = 0; i < t->count; ++i) {
      const OptionValueRow &row = t->rows[i];
      const WORD option = uint16_t(row.valueIndex);
      EXPECT_EQ(OptionValueFind(row.itemId, option), inOrder(row.itemId, option)) << row.name;
      // The same number asked for another item, and beside it.
      EXPECT_EQ(OptionValueFind(WORD(row.itemId + 1), option), inOrder(WORD(row.itemId + 1), option)) << row.name;
      EXPECT_EQ(OptionValueFind(row.itemId, WORD(option + 1)), inOrder(row.itemId, WORD(option + 1))) << row.name;
    }
  }
  EXPECT_EQ(OptionValueFind(8, 0), nullptr);
  EXPECT_EQ(OptionValueFind(8, 0xFFFF), nullptr);
  EXPECT_EQ(OptionValueFind(9999, 3001), nullptr);
}

TEST_F(ItemStoreTest, PagesAndTheirControls) {
  ItemControl first[2] = {};
  first[0].Symbol = 501;
  first[0].ControlId = 11;
  first[1].Symbol = 502;
  first[1].ControlId = 12;
  ItemControl second[1] = {};
  second[0].Symbol = 503;
  second[0].ControlId = 12;
  PageRecord rows[2] = {};
  rows[0] = PageRecord{1001, 1, 0, "QMD_IDD_FIRST", 0, first, 0, 2, nullptr, 0};
  rows[1] = PageRecord{4001, 2, 0, "QMD_IDD_SECOND", 0, second, 0, 1, nullptr, 0};
  PageTable table{2, rows};
  PageTable *own = context->pages;
  context->pages = &table;

  EXPECT_EQ(GroupFind(context, 4001), &rows[1]);
  EXPECT_EQ(GroupFind(context, 4002), nullptr);
  EXPECT_EQ(GroupFindByName(context, "QMD_IDD_FIRST"), &rows[0]);
  EXPECT_EQ(GroupOptionAt(&rows[0], 1), &first[1]);
  EXPECT_EQ(GroupOptionAt(&rows[0], 2), nullptr);
  EXPECT_EQ(GroupOptionAt(&rows[0], -1), nullptr);
  EXPECT_EQ(GroupFindOptionByKey(context, nullptr, 12), &first[1]);  // table order
  EXPECT_EQ(GroupFindOptionByKey(context, &rows[1], 12), &second[0]);
  EXPECT_EQ(GroupFindOptionById(context, nullptr, 503), &second[0]);
  EXPECT_EQ(GroupFindOptionById(context, &rows[0], 503), nullptr);

  context->pages = own;
}

// A control looked up on any page is the one the table shows now: after
// the context's own copy of the pages is made, another table is put in,
// a page is added or taken away, and past the number of ids kept.
TEST_F(ItemStoreTest, ControlsFoundOnAnyPageFollowTheTable) {
  const ItemControl *shared = GroupFindOptionByKey(context, nullptr, 2168);
  ASSERT_NE(shared, nullptr);
  PageTable *own = ContextPagesOwn(context);
  ASSERT_NE(own, nullptr);
  const ItemControl *copied = GroupFindOptionByKey(context, nullptr, 2168);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, shared);
  EXPECT_EQ(copied->ControlId, 2168);
  bool inOwn = false;
  for (int p = 0; p < own->count; ++p) {
    const PageRecord &row = own->rows[p];
    inOwn = inOwn || (row.Controls && copied >= row.Controls && copied < row.Controls + row.ControlCount);
  }
  EXPECT_TRUE(inOwn);

  ItemControl first[2] = {}, second[2] = {}, other[1] = {};
  first[0].ControlId = 11;
  first[1].ControlId = 12;
  second[0].ControlId = 12;
  second[1].ControlId = 13;
  other[0].ControlId = 13;
  PageRecord rows[2] = {PageRecord{1001, 1, 0, "QMD_IDD_FIRST", 0, first, 0, 2, nullptr, 0},
                        PageRecord{4001, 2, 0, "QMD_IDD_SECOND", 0, second, 0, 2, nullptr, 0}};
  PageRecord otherRows[1] = {PageRecord{1002, 3, 0, "QMD_IDD_OTHER", 0, other, 0, 1, nullptr, 0}};
  PageTable table{1, rows}, otherTable{1, otherRows};
  const struct {
    const char *what;
    PageTable *pages;
    int16_t count;  // of the table's pages shown
    WORD id;
    const ItemControl *found;
  } steps[] = {
      {"first page only", &table, 1, 12, &first[1]},
      {"not on it", &table, 1, 13, nullptr},
      {"a page added", &table, 2, 13, &second[1]},
      {"still the first page's", &table, 2, 12, &first[1]},
      {"another table", &otherTable, 1, 13, &other[0]},
      {"not on the other table", &otherTable, 1, 12, nullptr},
      {"back to the first table", &table, 2, 13, &second[1]},
      {"the page taken away", &table, 1, 13, nullptr},
  };
  for (const auto &step : steps) {
    step.pages->count = step.count;
    context->pages = step.pages;
    EXPECT_EQ(GroupFindOptionByKey(context, nullptr, step.id), step.found) << step.what;
  }
  // More ids than are kept, twice over: each answer still the table's.
  table.count = 2;
  context->pages = &table;
  for (int round = 0; round < 2; ++round)
    for (WORD id = 1; id <= 40; ++id) {
      const ItemControl *want = id == 11 ? &first[0] : id == 12 ? &first[1] : id == 13 ? &second[1] : nullptr;
      EXPECT_EQ(GroupFindOptionByKey(context, nullptr, id), want) << id << " round " << round;
    }
  context->pages = own;
  EXPECT_EQ(GroupFindOptionByKey(context, nullptr, 2168), copied);
}

}  // namespace
