// The list operations of the application interface over the profile list
// and the chapter table.
#include <cstring>
#include <vector>

#include "chapter_fixture.h"
#include "cmm_fixture.h"
#include "model/api_lists.h"
#include "settings/api_state.h"
#include "settings/work_area.h"

namespace {

using List = std::vector<int>;
using ProfileListOps = cmmtest::CmmTest;

TEST_F(ProfileListOps, CountAndNames) {
  ThreeEntries();
  // The count starts at 99, so the 3 read back can only have been written by the operation.
  ApiProfileCountRecord count{99};
  EXPECT_EQ(ApiListOperation(context, API_LIST_PROFILE_COUNT, &count), 1u);
  EXPECT_EQ(count.count, 3u);

  // Without the user interface's binding no item holds the name: nothing is
  // copied and the operation fails.
  char16_t name[API_PROFILE_NAME_CHARS] = u"untouched";
  ApiProfileNameRecord byIndex{1, name};
  EXPECT_EQ(ApiListOperation(context, API_LIST_PROFILE_NAME, &byIndex), 0u);
  EXPECT_EQ(std::u16string(name), u"untouched");

  BindByControlSymbol();
  // The same record is sent again, so it is the binding that turns the answer from 0 into 1.
  // Afterwards the name is in the caller's buffer and the path item holds the file path of the
  // same entry.
  EXPECT_EQ(ApiListOperation(context, API_LIST_PROFILE_NAME, &byIndex), 1u);
  EXPECT_EQ(std::u16string(name), u"Soft");
  EXPECT_EQ(Text(cmmtest::kPathItem), u"C:\\p\\soft.icm");
}

TEST_F(ProfileListOps, UnknownOperationTouchesNothing) {
  DWORD record[8];
  // Filling with 0xA5 makes each word 0xA5A5A5A5. The record is not refilled between the codes, so
  // one check after the loop covers all three unknown operations.
  std::memset(record, 0xA5, sizeof record);
  for (DWORD op : {7u, 8u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ApiListOperation(context, op, record), 0u) << op;
  }
  for (DWORD word : record) EXPECT_EQ(word, 0xA5A5A5A5u);
  EXPECT_EQ(ApiListOperation(context, API_LIST_PROFILE_COUNT, nullptr), 0u);
  // A null record and a null context are both answered with 0, even though the operation code
  // itself is a known one.
  EXPECT_EQ(ApiListOperation(nullptr, API_LIST_PROFILE_COUNT, record), 0u);
}

class ChapterListOps : public chaptertest::ChapterTest {
 protected:
  // The operation's own return value only says that the request was handled. Whether the chapter
  // went in is told by the result field: 0 means added, 1 refused. The field starts at 0xFF so
  // that a result left unwritten cannot pass for either.
  DWORD AddChapter(DWORD first, DWORD last) {
    ApiChapterAddRecord r{first, 0, last, 0xFF};
    EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_ADD, &r), 1u);
    return r.result;
  }
  std::u16string RangeText(int n) { return Entry(n).rangeText; }
};

TEST_F(ChapterListOps, AddBuildsTheRangeText) {
  NewChapter(CHAPTER_KIND_RANGE, 1, CHAPTER_PRINT_OFF);
  struct Case {
    // A last page equal to the first, or a last page of 0, gives the text of a single page: 5 to 5
    // becomes "5" and 10 to 0 becomes "10". Only 20 to 24 gets a dash.
    DWORD first, last;
    const char16_t *text;
  } cases[] = {{5, 5, u"5"}, {10, 0, u"10"}, {20, 24, u"20-24"}};
  for (const Case &c : cases) EXPECT_EQ(AddChapter(c.first, c.last), 0u) << c.first;
  EXPECT_EQ(TablePages(), (List{5, 10, 20}));
  for (int n = 0; n < 3; ++n) EXPECT_EQ(RangeText(n), cases[n].text) << n;
  // A page inside a range is refused by the merge.
  EXPECT_EQ(AddChapter(22, 0), 1u);
}

TEST_F(ChapterListOps, PagesAChapterCannotHoldAreRefused) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  // The accepted pages end at 0x7FFF. The check has to look at the full DWORD: 0x10003 cut to 16
  // bits would be page 3 and slip through, and 0x8000 would turn negative in a SHORT.
  for (DWORD first : {0u, 0x8000u, 0x10003u, 0xFFFFFFFFu}) EXPECT_EQ(AddChapter(first, 0), 1u) << first;
  EXPECT_TRUE(TablePages().empty());
  EXPECT_EQ(AddChapter(0x7FFF, 0), 0u);
  EXPECT_EQ(TablePages(), (List{0x7FFF}));
}

TEST_F(ChapterListOps, ReadGivesTheStoredEntry) {
  NewChapter(CHAPTER_KIND_COPY, 3, CHAPTER_PRINT_ON);
  ASSERT_EQ(AddChapter(2, 0), 0u);
  NewChapter(CHAPTER_KIND_RANGE, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(AddChapter(4, 9), 0u);
  ASSERT_EQ(AddChapter(12, 12), 0u);
  // The table is saved first and a stored range key is overwritten afterwards. The read below
  // still gives 9 as the end of the 4-9 chapter, so the answer comes from the table in memory and
  // not from the INI.
  ChapterTableSave(context, nullptr);
  ASSERT_TRUE(ChapterKeyWriteString(context, 2, CHAPTER_FIELD_RANGE, u"", nullptr));

  struct Expected {
    // A copy chapter has the range end 0, while a range chapter of one page repeats its page: 12
    // to 12 is read back as page 12, end 12.
    DWORD page, kind, tray, print, rangeEnd;
  } expected[] = {{2, 0, 3, 1, 0}, {4, 3, 1, 0, 9}, {12, 3, 1, 0, 12}};
  for (DWORD n = 0; n < 3; ++n) {
    ApiChapterReadRecord r{n, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_READ, &r), 1u);
    const Expected &e = expected[n];
    EXPECT_EQ((std::vector<DWORD>{r.page, r.kind, r.tray, r.print, r.rangeEnd}),
              (std::vector<DWORD>{e.page, e.kind, e.tray, e.print, e.rangeEnd}))
        << n;
  }
}

TEST_F(ChapterListOps, DeleteClearAndCompare) {
  NewChapter(CHAPTER_KIND_COPY, 1, CHAPTER_PRINT_OFF);
  ASSERT_EQ(AddChapter(3, 0), 0u);
  ASSERT_EQ(AddChapter(5, 0), 0u);
  ASSERT_EQ(AddChapter(8, 0), 0u);
  int entries = 0;
  ChapterEntry *table = ChapterTableGet(context, &entries);
  // The comparisons below need the three chapters as they were. The table pointer leads to the
  // live entries, which the deletion changes, so the entries are copied out first.
  std::vector<ChapterEntry> before(table, table + entries);

  // Deleting needs the chapter dialog's list and the interface's state.
  ApiChapterDeleteRecord del{1, 0xFF};
  // Here the operation is handled but the deletion is refused, with result 1. The table stays
  // whole: one later deletion leaves two of the three chapters.
  EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_DELETE, &del), 1u);
  EXPECT_EQ(del.result, 1u);
  ItemControl list[1] = {};
  list[0].ControlId = CONTROL_CHAPTER_LIST;
  PageRecord page{};
  page.PageId = PAGE_DIALOG_CHAPTER;
  page.Controls = list;
  page.ControlCount = 1;
  PageTable pages{1, &page};
  // The context is about to point at objects on this function's stack, so its own page table is
  // kept and both pointers are put back before the function ends.
  PageTable *own = context->pages;
  ApiState state{};
  context->pages = &pages;
  context->work->apiState = &state;
  // The index counts from zero: 1 picks page 5 out of 3, 5, 8 and leaves 3 and 8. The same index
  // is handed to the interface's state.
  EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_DELETE, &del), 1u);
  EXPECT_EQ(del.result, 0u);
  EXPECT_EQ(state.ChapterDeleteIndex, 1u);
  EXPECT_EQ(TablePages(), (List{3, 8}));
  context->pages = own;
  context->work->apiState = nullptr;

  // The comparison reports 0 for equal tables and 1 for different ones. A missing table counts as
  // different, not as a failed operation, so the call itself still returns 1.
  ApiChapterCompareRecord same{before.data(), before.data(), 0xFF};
  EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_COMPARE, &same), 1u);
  EXPECT_EQ(same.result, 0u);
  ApiChapterCompareRecord changed{before.data(), ChapterTableGet(context), 0xFF};
  EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_COMPARE, &changed), 1u);
  EXPECT_EQ(changed.result, 1u);
  ApiChapterCompareRecord missing{before.data(), nullptr, 0xFF};
  EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_COMPARE, &missing), 1u);
  EXPECT_EQ(missing.result, 1u);

  ApiChapterClearRecord clear{0xFF};
  EXPECT_EQ(ApiListOperation(context, API_LIST_CHAPTER_CLEAR, &clear), 1u);
  EXPECT_EQ(clear.result, 0u);
  EXPECT_TRUE(TablePages().empty());
  EXPECT_EQ(Get(ITEM_CHAPTER_NUM), 0u);
}

}  // namespace
