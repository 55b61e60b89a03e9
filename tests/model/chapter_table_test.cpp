// The chapter table: merging pages under the page-range and tray rules,
// the per-chapter keys of the driver INI, delete, clear, compare and the
// table's growth with its limit.
#include <cstring>

#include "chapter_fixture.h"
#include <set>

#include "data/value_maps.h"
#include "model/hook_modules.h"
#include "plat/wstr.h"
#include "settings/api_state.h"
#include "settings/hook_dispatch.h"

namespace chaptertest {
namespace {

using List = std::vector<int>;

// Chapters go in by two steps. NewChapter sets the kind, tray and print setting for what comes
// next, and Add merges a list of pages under those settings into a table ordered by page, with 0
// for success and 1 for a refusal. The chapter count item has to follow the table after each
// merge, since the other chapter functions take the number of entries in use from it.
TEST_F(ChapterTest, NewPagesMergeInOrder) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_ON);
  EXPECT_EQ(Add({3, 8}), 0);
  EXPECT_EQ(TablePages(), (List{3, 8}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 2u);

  EXPECT_EQ(Add({5}), 0);
  EXPECT_EQ(TablePages(), (List{3, 5, 8}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 3u);

  // Adding page 8 again replaces its settings; the count stays.
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Add({8}), 0);
  EXPECT_EQ(TablePages(), (List{3, 5, 8}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 3u);
  EXPECT_EQ(Entry(2).tray, 3);
  EXPECT_EQ(Entry(2).print, CHAPTER_PRINT_OFF);
  // Page 3 went in under tray 1. The settings made since then belong to page 8 alone, so the
  // earlier entry must not pick up tray 3.
  EXPECT_EQ(Entry(0).tray, 1);

  // A break chapter keeps neither tray nor print setting.
  NewChapter(CHAPTER_KIND_BREAK, 3, CHAPTER_PRINT_ON);
  EXPECT_EQ(Add({1}), 0);
  EXPECT_EQ(TablePages(), (List{1, 3, 5, 8}));
  EXPECT_EQ(Entry(0).kind, CHAPTER_KIND_BREAK);
  EXPECT_EQ(Entry(0).tray, 0);
  EXPECT_EQ(Entry(0).print, 0);
}

// A page named twice in one list gives one entry, and the list as a whole still succeeds. The
// count shows that the second 5 was not tallied either.
TEST_F(ChapterTest, RepeatedPageInOneListIsSkipped) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_ON);
  EXPECT_EQ(Add({5, 5}), 0);
  EXPECT_EQ(TablePages(), (List{5}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 1u);
  EXPECT_EQ(Add({}), 0);  // an empty list changes nothing
  EXPECT_EQ(TablePages(), (List{5}));
}

// Both ends of a range belong to it: against 8-12, a range 12-14 is refused for the shared page
// 12, while 13-15 and the single page 7 lie just outside and go in. The rule works in both
// directions, so a range may not swallow a single chapter and a single page may not fall inside a
// range.
TEST_F(ChapterTest, PageRangesMayNotOverlap) {
  struct Case {
    const char *name;
    bool existingRange;  // page 8 to 12, else a single chapter at page 6
    int kind;            // of the new chapter
    SHORT first, last;
    int result;
  } cases[] = {
      {"range over a single chapter", false, CHAPTER_KIND_RANGE, 4, 9, 1},
      {"range beside a single chapter", false, CHAPTER_KIND_RANGE, 7, 9, 0},
      {"range into a range", true, CHAPTER_KIND_RANGE, 4, 9, 1},
      {"range out of a range", true, CHAPTER_KIND_RANGE, 12, 14, 1},
      {"range around a range", true, CHAPTER_KIND_RANGE, 2, 20, 1},
      {"range after a range", true, CHAPTER_KIND_RANGE, 13, 15, 0},
      {"single page inside a range", true, CHAPTER_KIND_COPY, 9, 9, 1},
      {"single page before a range", true, CHAPTER_KIND_COPY, 7, 7, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one context, so the table is emptied first; a chapter left from the case
    // before would change which pages collide.
    ChapterClearAll(context);
    if (c.existingRange) {
      ASSERT_EQ(AddRange(8, 12), 0);
    } else {
      NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
      ASSERT_EQ(Add({6}), 0);
    }
    // Taken before the attempt, so that a refusal can be shown to leave both the pages and the
    // count as they were.
    const List before = TablePages();
    int result;
    if (c.kind == CHAPTER_KIND_RANGE) {
      result = AddRange(c.first, c.last);
    } else {
      NewChapter(c.kind, 1, CHAPTER_PRINT_OFF);
      std::u16string text = Num(c.first);
      result = Add({c.first}, {text.c_str()});
    }
    EXPECT_EQ(result, c.result);
    if (result == 1) {
      EXPECT_EQ(TablePages(), before);
      EXPECT_EQ(Get(ITEM_CHAPTER_NUM), before.size());
    } else {
      // A range takes one entry however many pages it spans, so an accepted case adds exactly one,
      // just as a single page does.
      EXPECT_EQ(TablePages().size(), before.size() + 1);
    }
  }
}

// A list is merged wholly or not at all. Page 3 alone would fit, but 9 lies in 8-12, so the call
// gives 1 and page 3 is gone from the table again. With 13 in place of 9 the same list passes. The
// range shows up in TablePages by its first page, 8.
TEST_F(ChapterTest, LaterPageOfAListIsCheckedAgainstTheRangeItMeets) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Add({2}), 0);
  ASSERT_EQ(AddRange(8, 12), 0);
  // Page 3 goes in first and shifts the table; page 9 still lies in 8-12.
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Add({3, 9}, {u"3", u"9"}), 1);
  EXPECT_EQ(TablePages(), (List{2, 8}));
  EXPECT_EQ(Add({3, 13}, {u"3", u"13"}), 0);
  EXPECT_EQ(TablePages(), (List{2, 3, 8, 13}));
}

// The range text is kept in the entry next to its first page. A range starting at page 1 also
// depends on the front cover: with item 65 at 1 it is refused while item 124 is 2, and accepted
// once item 124 is 1.
TEST_F(ChapterTest, RangeKeepsItsTextAndTheFrontCoverPage) {
  ASSERT_EQ(AddRange(4, 9, 2, CHAPTER_PRINT_ON), 0);
  EXPECT_EQ(std::u16string(Entry(0).rangeText), u"4-9");
  EXPECT_EQ(Entry(0).tray, 2);

  Set(65, 1);   // front cover on
  Set(124, 2);  // of a type other than 1
  EXPECT_EQ(AddRange(1, 3), 1);
  EXPECT_EQ(TablePages(), (List{4}));
  Set(124, 1);
  EXPECT_EQ(AddRange(1, 3), 0);
  EXPECT_EQ(TablePages(), (List{1, 4}));
}

// With a limit of two, trays 1 and 3 fill the allowance and are listed in the use-tray items in
// that order. Tray 2 would be a third, so its chapter is refused and the table and count stay
// unchanged.
TEST_F(ChapterTest, DistinctTraysStayWithinTheTrayLimit) {
  Set(ITEM_CHAPTER_TRAY_MAX, 2);
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Add({2}), 0);
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Add({4}), 0);
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY_NUM), 2u);
  EXPECT_EQ(Get(1017), 1u);
  EXPECT_EQ(Get(1018), 3u);

  NewChapter(CHAPTER_KIND_COPY, 2, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Add({6}), 1);
  EXPECT_EQ(TablePages(), (List{2, 4}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 2u);

  // A tray already in use counts once; a page range on it as well.
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Add({6}), 0);
  EXPECT_EQ(AddRange(10, 12, 3), 0);
  EXPECT_EQ(Get(ITEM_DESIGN_TRAY_NUM), 1u);
  EXPECT_EQ(Get(ITEM_DESIGN_USE_TRAY1), 3u);
  // Ranges have their own tray list, which holds just tray 3 here, yet the limit covers chapters
  // and ranges together. Among ranges alone tray 2 would be the second and would fit; with trays 1
  // and 3 in use it is the third.
  EXPECT_EQ(AddRange(20, 22, 2), 1);
}

TEST(ChapterTrays, EveryTrayOfTheModelCountsApart) {
  // The tray limit counts trays by their bit; two trays of the model on one
  // bit would pass as one tray.
  std::set<int> bits;
  int trays = 0;
  // The map ends at an entry whose optionId is 0. Each tray before it puts its lookup result in
  // the set, so two trays with the same result would leave the set smaller than the tray count.
  for (const ValueMapEntry *e = kValueMap_wdmChapterTray; e->optionId != 0; ++e, ++trays) {
    bits.insert(ChapterTrayMapLookup(e->optionId));
  }
  EXPECT_EQ(trays, 10);
  EXPECT_EQ(bits.size(), size_t(trays));
}

// Limits of 12 chapters and 20 trays leave room for a ninth of each, so the refusal comes from the
// fixed number of eight tray items and not from a limit the settings can raise.
TEST_F(ChapterTest, NinthDistinctTrayIsRefused) {
  Set(ITEM_CHAPTER_MAX, 12);
  Set(ITEM_CHAPTER_TRAY_MAX, 20);
  for (int n = 1; n <= 8; ++n) {
    NewChapter(CHAPTER_KIND_COPY, 100 + n, CHAPTER_PRINT_OFF);
    ASSERT_EQ(Add({SHORT(n)}), 0) << n;
  }
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY_NUM), 8u);
  // The eighth tray is 100 + 8 = 108. Its item id does not run on from 1017 and 1018, which hold
  // the first two trays, so ids must not be computed from the tray's position.
  EXPECT_EQ(Get(1029), 108u);  // wdmChapterUseTray8
  NewChapter(CHAPTER_KIND_COPY, 109, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Add({9}), 1);
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 8u);
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY_NUM), 8u);
}

// A tray serves either duplex or simplex chapters. Tray 1 is taken by a simplex chapter, so the
// duplex one is refused there and goes in on tray 3, which from then on refuses simplex.
TEST_F(ChapterTest, DuplexChapterNeverSharesASimplexTray) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_ON);
  ASSERT_EQ(Add({2}), 0);
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_DUPLEX);
  EXPECT_EQ(Add({4}), 1);
  EXPECT_EQ(TablePages(), (List{2}));
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_DUPLEX);
  EXPECT_EQ(Add({4}), 0);
  // The same rule holds when the simplex chapter comes second.
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_ON);
  EXPECT_EQ(Add({6}), 1);
  EXPECT_EQ(TablePages(), (List{2, 4}));
}

// The limit applies to new entries. Pages 1 and 2 fill a table limited to two, page 3 is refused,
// and adding page 2 again still works because it overwrites its own entry.
TEST_F(ChapterTest, FullTableRefusesMore) {
  Set(ITEM_CHAPTER_MAX, 2);
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Add({1, 2}), 0);
  EXPECT_EQ(Add({3}), 1);
  EXPECT_EQ(Add({2}), 0);  // replacing needs no room
  EXPECT_EQ(TablePages(), (List{1, 2}));
  EXPECT_EQ(ChapterEntryAt(context, 2), nullptr);
}

// An index is valid from 0 up to the smaller of the count and the limit. With two chapters index 1
// is the last; with the count forced to 200 the limit of 8 takes over and index 7 is the last.
TEST_F(ChapterTest, EntryAccessFollowsCountAndLimit) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Add({3, 5}), 0);
  EXPECT_NE(ChapterEntryAt(context, 1), nullptr);
  EXPECT_EQ(ChapterEntryAt(context, 2), nullptr);
  EXPECT_EQ(ChapterEntryAt(context, -1), nullptr);
  Set(ITEM_CHAPTER_NUM, 200);  // a count beyond the limit reaches no further
  EXPECT_EQ(ChapterEntryAt(context, 8), nullptr);
  EXPECT_NE(ChapterEntryAt(context, 7), nullptr);
}

// The table holds one entry more than the limit: 3 for a limit of 2, and 31 for 30. Raising the
// limit makes ChapterTableGet enlarge the table and carry the existing entries over, so a pointer
// taken before the change should not be used after it.
TEST_F(ChapterTest, TableGrowsWithTheLimit) {
  Set(ITEM_CHAPTER_MAX, 2);
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Add({1, 2}), 0);
  int entries = 0;
  ASSERT_NE(ChapterTableGet(context, &entries), nullptr);
  EXPECT_EQ(entries, 3);

  Set(ITEM_CHAPTER_MAX, 30);
  ASSERT_NE(ChapterTableGet(context, &entries), nullptr);
  EXPECT_EQ(entries, 31);
  EXPECT_EQ(TablePages(), (List{1, 2}));
  for (SHORT p = 3; p <= 30; ++p) ASSERT_EQ(Add({p}), 0) << p;
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 30u);
  EXPECT_EQ(Add({31}), 1);

  Set(ITEM_CHAPTER_MAX, 4);  // a lower limit keeps the memory; the walk ends at it
  // Thirty chapters were added and nothing here lowers the count, so the limit of 4 is what ends
  // the walk: keys for chapters 1 to 4 are written and none for the fifth.
  ChapterTableSave(context, nullptr);
  EXPECT_EQ(IniText(u"wdmChapterPage4"), u"4");
  EXPECT_EQ(IniText(u"wdmChapterPage5"), u"<none>");
}

// Each entry in use becomes five keys whose suffix is the entry's index plus one, so entry 0 is
// stored as wdmChapterPage1. A single chapter writes an empty range text, and an entry past the
// count writes no keys.
TEST_F(ChapterTest, SaveAndLoadThroughTheDriverIni) {
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_ON);
  ASSERT_EQ(Add({3}), 0);
  ASSERT_EQ(AddRange(8, 12, 2, CHAPTER_PRINT_DUPLEX), 0);
  ChapterTableSave(context, nullptr);

  struct Key {
    LPCWSTR key;
    LPCWSTR text;
  } keys[] = {
      {u"wdmChapterPage1", u"3"},     {u"wdmChapterKind1", u"0"},  {u"wdmChapterTray1", u"3"},
      {u"wdmChapterPrint1", u"1"},    {u"wdmChapterPageRange1", u""}, {u"wdmChapterPage2", u"8"},
      {u"wdmChapterKind2", u"3"},     {u"wdmChapterTray2", u"2"},  {u"wdmChapterPrint2", u"2"},
      {u"wdmChapterPageRange2", u"8-12"}, {u"wdmChapterPage3", u"<none>"},
  };
  for (const Key &k : keys) EXPECT_EQ(IniText(k.key), std::u16string(k.text)) << plat::WideToUtf8(k.key);
  // The read functions take the zero-based index: 1 leads to the keys ending in 2, hence page 8
  // and the text 8-12.
  EXPECT_EQ(ChapterKeyReadInt(context, 1, CHAPTER_FIELD_PAGE, nullptr), 8);
  WCHAR range[CHAPTER_RANGE_CHARS] = {};
  ChapterKeyReadString(context, 1, CHAPTER_FIELD_RANGE, range, nullptr);
  EXPECT_EQ(std::u16string(range), u"8-12");

  // The third entry is an unused one, kept so that the comparison also covers what a load leaves
  // behind the two chapters it reads.
  ChapterEntry saved[3] = {Entry(0), Entry(1), Entry(2)};
  ChapterClearAll(context);
  // The load takes the number of chapters from this item, and clearing has just set it to 0.
  // Without this line nothing would be read back.
  Set(ITEM_CHAPTER_NUM, 2);
  EXPECT_EQ(ChapterTableLoad(context, nullptr), 2);
  // Whole entries are compared byte by byte, so leftovers behind the end of a range text would
  // also fail here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&saved[i], ChapterTableGet(context) + i, sizeof(ChapterEntry)), 0);
}

// A count of 0 makes the load return before it touches the table. The INI still holds pages 4 and
// 6, so the 5 written straight into the table tells whether anything was read.
TEST_F(ChapterTest, LoadWithoutChaptersLeavesTheTable) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Add({4, 6}), 0);
  ChapterTableSave(context, nullptr);
  Set(ITEM_CHAPTER_NUM, 0);
  ChapterEntry *table = ChapterTableGet(context);
  table[0].page = 5;  // would be read back as 4
  EXPECT_EQ(ChapterTableLoad(context, nullptr), 0);
  EXPECT_EQ(TablePages(), (List{5, 6}));

  // A count of one reads one entry and empties the rest.
  Set(ITEM_CHAPTER_NUM, 1);
  EXPECT_EQ(ChapterTableLoad(context, nullptr), 1);
  EXPECT_EQ(TablePages(), (List{4}));
}

// Deleting needs a dialog with the chapter list and an api state, so the fixture builds both from
// its own members and starts with chapters at pages 3, 5 and 8. The dialog is put in place by
// WithDialog, not by SetUp, so that a test can also run without it.
class ChapterDeleteTest : public ChapterTest {
 protected:
  void SetUp() override {
    ChapterTest::SetUp();
    controls_[0].ControlId = CONTROL_CHAPTER_LIST;
    page_.PageId = PAGE_DIALOG_CHAPTER;
    page_.Controls = controls_;
    page_.ControlCount = 1;
    own_ = context->pages;
    NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
    ASSERT_EQ(Add({3, 5, 8}), 0);
  }
  // The context points into members of this fixture, so its own page table goes back and the api
  // state is cleared before the base fixture tears the context down.
  void TearDown() override {
    context->pages = own_;
    context->work->apiState = nullptr;
    ChapterTest::TearDown();
  }
  void WithDialog() { context->pages = &pages_; }

  ItemControl controls_[1] = {};
  PageRecord page_ = {};
  PageTable pages_{1, &page_};
  PageTable *own_ = nullptr;
  ApiState api_ = {};
};

// Each missing piece alone makes the deletion give 1, and after all three attempts the table and
// the count are as before.
TEST_F(ChapterDeleteTest, NeedsTheDialogListAndTheApiState) {
  api_.ChapterDeleteIndex = 1;
  context->work->apiState = &api_;
  PageTable none{0, nullptr};
  context->pages = &none;
  EXPECT_EQ(ChapterDeleteAt(context), 1);  // no chapter dialog
  // The page record points to this array, so changing the id here changes the dialog that
  // WithDialog installs.
  controls_[0].ControlId = 2801;
  WithDialog();
  EXPECT_EQ(ChapterDeleteAt(context), 1);  // the dialog has no chapter list
  controls_[0].ControlId = CONTROL_CHAPTER_LIST;
  context->work->apiState = nullptr;
  EXPECT_EQ(ChapterDeleteAt(context), 1);
  EXPECT_EQ(TablePages(), (List{3, 5, 8}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 3u);
}

// The index is zero-based, so 1 removes page 5 from 3, 5, 8 and the later entries close the gap.
// Each deletion keeps the previous count in prevChapterNum: 3 after the first, 1 after the last.
// An index beyond the table still gives 0 but removes nothing.
TEST_F(ChapterDeleteTest, RemovesTheEntryTheApiStateNames) {
  WithDialog();
  context->work->apiState = &api_;
  api_.ChapterDeleteIndex = 1;
  EXPECT_EQ(ChapterDeleteAt(context), 0);
  EXPECT_EQ(TablePages(), (List{3, 8}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 2u);
  EXPECT_EQ(context->work->prevChapterNum, 3u);

  api_.ChapterDeleteIndex = 1;  // the last one
  EXPECT_EQ(ChapterDeleteAt(context), 0);
  EXPECT_EQ(TablePages(), (List{3}));
  api_.ChapterDeleteIndex = 40;  // beyond the table: nothing moves
  EXPECT_EQ(ChapterDeleteAt(context), 0);
  EXPECT_EQ(TablePages(), (List{3}));
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 1u);
  api_.ChapterDeleteIndex = 0;
  EXPECT_EQ(ChapterDeleteAt(context), 0);
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 0u);
  EXPECT_EQ(context->work->prevChapterNum, 1u);
}

// Clearing works without the dialog or the api state. All nine entries are checked, the eight of
// the limit and the extra one, because a load or save must not find remains behind the count.
TEST_F(ChapterDeleteTest, ClearEmptiesEverything) {
  EXPECT_EQ(ChapterClearAll(context), 0);
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 0u);
  EXPECT_EQ(context->work->prevChapterNum, 3u);
  const ChapterEntry empty = {};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(std::memcmp(&empty, ChapterTableGet(context) + i, sizeof empty), 0) << i;
}

// A missing table on either side counts as a difference. Otherwise entries are compared up to the
// count, three here, so b[3] is out of reach while b[2] is the last one that matters.
TEST_F(ChapterDeleteTest, TablesDifferInTheEntriesInUse) {
  ChapterEntry a[9] = {}, b[9] = {};
  std::memcpy(a, ChapterTableGet(context), sizeof a);
  std::memcpy(b, a, sizeof b);
  EXPECT_EQ(ChapterTablesDiffer(context, a, nullptr), 1);
  EXPECT_EQ(ChapterTablesDiffer(context, nullptr, b), 1);
  EXPECT_EQ(ChapterTablesDiffer(context, a, b), 0);
  b[1].rangeText[0] = u'7';  // texts are not compared
  b[3].page = 9;             // nor entries beyond the count
  EXPECT_EQ(ChapterTablesDiffer(context, a, b), 0);
  struct Field {
    int offset;
  } fields[] = {{0}, {2}, {4}, {5}};
  // One bit is flipped in one field at a time, after b is made equal to a again, so each compared
  // field must be enough by itself to report a difference.
  for (const Field &f : fields) {
    std::memcpy(b, a, sizeof b);
    reinterpret_cast<BYTE *>(&b[2])[f.offset] ^= 1;
    EXPECT_EQ(ChapterTablesDiffer(context, a, b), 1) << f.offset;
  }
}

}  // namespace
}  // namespace chaptertest
