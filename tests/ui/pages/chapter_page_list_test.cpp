// Typed page lists of the chapter dialog: what the grammar accepts and
// refuses, the merges and their messages, and that a refused list leaves
// the table, its count and the use-tray items exactly as they were.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "chapter_fixture.h"
#include "ui/pages/chapter_module.h"

namespace chaptertest {
namespace {

// Types page lists into the chapter dialog through ChapterAddPageText and compares what reaches
// the chapter table. NewChapter first fixes the kind, tray and print mode that the typed pages
// take; the answer is then 0 or the id of the refusal's message. Limits, cover settings and tray
// assignments live in items of the same context, so they are set before the typing they govern.
// The table-driven tests reuse one context, which is why their loops clear the table before every
// case.
constexpr WORD kItemFuncSelectCover = 65, kItemCoverType = 124;

// Every item a merge may write besides the table.
const std::vector<WORD> kTrayItems = {1016, 1017, 1018, 1019, 1020, 1025, 1026, 1027, 1028, 1029, 1030, 1031,
                                      1032, 1033, 1034, 1035, 1036, 1037, 1038};

class ChapterPageListTest : public ChapterTest {
 protected:
  WORD Type(const char16_t *text) { return ChapterAddPageText(context, text); }
  // One text for each table entry in table order, so index i here belongs to the page at index i
  // of TablePages.
  std::vector<std::u16string> RangeTexts() {
    std::vector<std::u16string> out;
    for (size_t i = 0; i < TablePages().size(); ++i) out.push_back(Entry(int(i)).rangeText);
    return out;
  }
  std::vector<ULONG_PTR> TrayItems() {
    std::vector<ULONG_PTR> out;
    for (WORD id : kTrayItems) out.push_back(ItemGetValue(context, id));
    return out;
  }
};

TEST_F(ChapterPageListTest, GrammarAcceptsListsAndRangesAndRefusesTheRest) {
  // Pages come out ascending and once each, whatever the typed order. A copy list expands its
  // ranges, so 5-3 gives 3, 4, 5, while a range list makes one entry per range under its first
  // page, so 5-9,2 gives pages 2 and 5. A refusal takes nothing, not even the good part in front:
  // 2,3,0 leaves the table empty. One trailing comma is accepted, a leading or doubled one is not.
  const struct {
    const char16_t *text;
    int kind;
    std::vector<int> pages;
    std::vector<std::u16string> ranges;  // kind 3 only
    WORD message;
  } cases[] = {
      {u"3,1,2", CHAPTER_KIND_COPY, {1, 2, 3}, {}, 0},
      {u"5-3", CHAPTER_KIND_COPY, {3, 4, 5}, {}, 0},
      {u"1,1,1", CHAPTER_KIND_COPY, {1}, {}, 0},
      {u"1,2,", CHAPTER_KIND_COPY, {1, 2}, {}, 0},
      {u"2,5-6", CHAPTER_KIND_COPY, {2, 5, 6}, {}, 0},
      {u"5-6,2,4-3", CHAPTER_KIND_COPY, {2, 3, 4, 5, 6}, {}, 0},
      {u"007", CHAPTER_KIND_COPY, {7}, {}, 0},
      {u"30000", CHAPTER_KIND_COPY, {30000}, {}, 0},
      {u"", CHAPTER_KIND_COPY, {}, {}, 0},
      {u"5-9,2", CHAPTER_KIND_RANGE, {2, 5}, {u"2", u"5-9"}, 0},
      {u"7-7", CHAPTER_KIND_RANGE, {7}, {u"7"}, 0},
      {u"12,9-5", CHAPTER_KIND_RANGE, {5, 12}, {u"5-9", u"12"}, 0},
      {u"1,,2", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u",1", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u",1-2", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"1,-2", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"1-", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"-1", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"1--2", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"1-2-3", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"1-,2", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"0", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"30001", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"99999999999999999999", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"1-30001", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"0-3", CHAPTER_KIND_RANGE, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"2,3,0", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_NUMBER},
      {u"1 2", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_CHARACTER},
      {u"1;2", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_CHARACTER},
      {u"+1", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_BAD_CHARACTER},
      {u"1-9", CHAPTER_KIND_COPY, {}, {}, MSG_CHAPTER_TOO_MANY},  // nine pages, eight chapters at most
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    // Without this a case would merge with the pages of the one before it.
    ChapterClearAll(context);
    NewChapter(c.kind, 1, CHAPTER_PRINT_OFF);
    EXPECT_EQ(Type(c.text), c.message);
    EXPECT_EQ(TablePages(), c.pages);
    EXPECT_EQ(Get(ITEM_CHAPTER_NUM), c.pages.size());
    // Copy rows leave their ranges empty in the case table, which would not match one text per
    // page.
    if (c.kind == CHAPTER_KIND_RANGE) {
      EXPECT_EQ(RangeTexts(), c.ranges);
    }
  }
}

TEST_F(ChapterPageListTest, TextBeyondTheEditsLengthIsCutAndNeverOverruns) {
  // 600 characters of "1,": the typed list holds 512 of them.
  std::u16string text;
  while (text.size() < 600) text += u"1,";
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Type(text.c_str()), 0);
  EXPECT_EQ(TablePages(), (std::vector<int>{1}));
  // With a limit beyond the list's 512 entries a long range stops at the
  // list's end instead of writing past it.
  Set(ITEM_CHAPTER_MAX, 2000);
  ChapterClearAll(context);
  // Accepted although 3000 pages exceed the limit of 2000: the list is cut to its 512 entries
  // first, and 512 stays below the limit.
  EXPECT_EQ(Type(u"1-3000"), 0);
  EXPECT_EQ(TablePages().size(), size_t(CHAPTER_PAGE_LIST_ENTRIES));
  EXPECT_EQ(TablePages().back(), CHAPTER_PAGE_LIST_ENTRIES);
}

TEST_F(ChapterPageListTest, MergesReplaceAddOrRefuseWithTheirMessage) {
  // The lists in before are typed under wide limits and must succeed; the limits and cover
  // settings of the case then apply to the one text under test. A page that is already a chapter
  // of its own is replaced without raising the count, so 8 can be retyped with eight chapters
  // present while 9 is refused. Ranges appear in pages by their first page: 5-9 plus page 4 gives
  // 4 and 5.
  const struct {
    const char *name;
    std::vector<std::tuple<int, int, int, const char16_t *>> before;  // kind, tray, print, text
    int kind, tray, print;
    const char16_t *text;
    bool printedCover;
    int trayMax;
    WORD message;
    std::vector<int> pages;
  } cases[] = {
      {"a page replaced", {{0, 1, 1, u"3,8"}}, 0, 3, 0, u"8", false, 8, 0, {3, 8}},
      {"a page beside a range", {{3, 1, 0, u"5-9"}}, 0, 1, 0, u"4", false, 8, 0, {4, 5}},
      {"a page inside a range", {{3, 1, 0, u"5-9"}}, 0, 1, 0, u"6", false, 8, MSG_CHAPTER_OVERLAP, {5}},
      {"the first page of a range", {{3, 1, 0, u"5-9"}}, 0, 1, 0, u"5", false, 8, MSG_CHAPTER_OVERLAP, {5}},
      {"a range over a page", {{0, 1, 0, u"6"}}, 3, 1, 0, u"4-9", false, 8, MSG_CHAPTER_OVERLAP, {6}},
      {"a range into a range", {{3, 1, 0, u"8-12"}}, 3, 1, 0, u"4-9", false, 8, MSG_CHAPTER_OVERLAP, {8}},
      {"a range on the printed cover", {}, 3, 1, 0, u"1-3", true, 8, MSG_CHAPTER_COVER_PAGE, {}},
      {"a range after the printed cover", {}, 3, 1, 0, u"2-3", true, 8, 0, {2}},
      {"the maximum reached", {{0, 1, 0, u"1-8"}}, 0, 1, 0, u"9", false, 8, MSG_CHAPTER_TOO_MANY,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"a replacement at the maximum", {{0, 1, 0, u"1-8"}}, 0, 3, 0, u"8", false, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"too many trays", {{0, 1, 0, u"1"}}, 0, 3, 0, u"2", false, 1, MSG_CHAPTER_TOO_MANY_TRAYS, {1}},
      {"a range tray counts too", {{3, 1, 0, u"1-2"}}, 0, 3, 0, u"4", false, 1, MSG_CHAPTER_TOO_MANY_TRAYS, {1}},
      {"print modes 1 and 2 on one tray", {{0, 1, 1, u"2"}}, 0, 1, 2, u"4", false, 8, MSG_CHAPTER_PRINT_MODES, {2}},
      {"print modes 1 and 2 on two trays", {{0, 1, 1, u"2"}}, 0, 3, 2, u"4", false, 8, 0, {2, 4}},
      // Written before the refusal, the use-tray items would have swapped.
      {"a refusal after new trays",
       {{0, 1, 0, u"2"}, {0, 3, 2, u"5"}}, 0, 3, 1, u"1", false, 8, MSG_CHAPTER_PRINT_MODES, {2, 5}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ChapterClearAll(context);
    // Undoes the limit and cover of the previous case, which could otherwise refuse this case's
    // starting chapters.
    Set(ITEM_CHAPTER_TRAY_MAX, 8);
    Set(kItemFuncSelectCover, 0);
    for (const auto &[kind, tray, print, text] : c.before) {
      NewChapter(kind, tray, print);
      ASSERT_EQ(Type(text), 0);
    }
    Set(ITEM_CHAPTER_TRAY_MAX, DWORD(c.trayMax));
    Set(kItemFuncSelectCover, c.printedCover ? 1 : 0);
    Set(kItemCoverType, c.printedCover ? 2 : 1);
    // Taken after the starting chapters and before the typing. In the last case page 1 on tray 3
    // would sort ahead of page 2 on tray 1, so a write made too early would show here as tray 3 in
    // front.
    const std::vector<ULONG_PTR> items = TrayItems();
    NewChapter(c.kind, c.tray, c.print);
    EXPECT_EQ(Type(c.text), c.message);
    EXPECT_EQ(TablePages(), c.pages);
    if (c.message) {
      EXPECT_EQ(TrayItems(), items) << "a refusal keeps the count and the use-tray items";
    }
  }
  // The replaced chapter took the dialog's tray and print mode.
  ChapterClearAll(context);
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_ON);
  ASSERT_EQ(Type(u"3,8"), 0);
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Type(u"8"), 0);
  EXPECT_EQ(Entry(1).tray, 3);
  EXPECT_EQ(Entry(1).print, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Entry(0).tray, 1);
}

TEST_F(ChapterPageListTest, ANinthDistinctTrayOfOneKindIsRefused) {
  // Both item limits are raised out of the way: nine chapters stay below 12 and nine trays below
  // 20, so the refusal can come only from the fixed bound of eight distinct trays.
  Set(ITEM_CHAPTER_MAX, 12);
  Set(ITEM_CHAPTER_TRAY_MAX, 20);
  for (int n = 1; n <= 8; ++n) {
    NewChapter(CHAPTER_KIND_COPY, 100 + n, CHAPTER_PRINT_OFF);
    ASSERT_EQ(Type(Num(n).c_str()), 0) << n;
  }
  const std::vector<ULONG_PTR> items = TrayItems();
  NewChapter(CHAPTER_KIND_COPY, 109, CHAPTER_PRINT_OFF);
  EXPECT_EQ(Type(u"9"), MSG_CHAPTER_TOO_MANY_TRAYS);
  EXPECT_EQ(TrayItems(), items);
}

TEST_F(ChapterPageListTest, AssignedTraysFollowTheTableWithoutLimits) {
  // Stale counts from before go, also down to 0.
  Set(ITEM_DESIGN_TRAY_NUM, 5);
  Set(ITEM_CHAPTER_TRAY_NUM, 5);
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Type(u"1,4"), 0);
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Type(u"2"), 0);
  // The break chapter names tray 2, yet the count stays 2 and holds trays 1 and 3 only.
  NewChapter(CHAPTER_KIND_BREAK, 2, CHAPTER_PRINT_OFF);
  ASSERT_EQ(Type(u"3"), 0);
  Set(ITEM_CHAPTER_TRAY_MAX, 0);  // no limit is applied here
  // Builds the tray items anew from the table: pages 1 and 4 share tray 1 and page 2 has tray 3,
  // so tray 1 is listed once and the count is 2.
  ChapterAssignTrays(context);
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY_NUM), 2u);
  EXPECT_EQ(Get(1017), 1u);
  EXPECT_EQ(Get(1018), 3u);
  EXPECT_EQ(Get(ITEM_DESIGN_TRAY_NUM), 0u);

  ChapterClearAll(context);
  ChapterAssignTrays(context);
  EXPECT_EQ(Get(ITEM_CHAPTER_TRAY_NUM), 0u);
}

TEST_F(ChapterPageListTest, SortKeepsRangeTextsWithTheirPages) {
  ChapterPageList list{};
  // The texts a to f tag the pages in this order, so 9 carries a, 7 carries c, 30000 carries e and
  // 1 carries f.
  const DWORD pages[] = {9, 2, 7, 2, 30000, 1};
  for (size_t i = 0; i < std::size(pages); ++i) {
    list.pages[i] = pages[i];
    list.texts[i][0] = char16_t(u'a' + i);
  }
  list.pages[100] = 77;  // past the count: cleared
  NewChapter(CHAPTER_KIND_RANGE, 1, 0);
  ChapterPageSort(context, &list, int(std::size(pages)));
  std::vector<DWORD> sorted(list.pages, list.pages + std::size(pages));
  EXPECT_EQ(sorted, (std::vector<DWORD>{1, 2, 2, 7, 9, 30000}));
  // Entries 1 and 2 are both page 2; their texts b and d are left unchecked because the order of
  // equal pages is not fixed here.
  EXPECT_EQ(list.texts[0][0], u'f');
  EXPECT_EQ(list.texts[3][0], u'c');
  EXPECT_EQ(list.texts[5][0], u'e');
  EXPECT_EQ(list.pages[100], 0u);
}

}  // namespace
}  // namespace chaptertest
