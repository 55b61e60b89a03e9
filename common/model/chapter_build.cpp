// Merging new chapter pages into the chapter table, and the tray rules the
// merged table must keep: no page inside another chapter's page range, no
// more distinct trays than the printer can feed, no duplex chapter on the
// tray of a simplex one.
#include <cstring>

#include "model/chapter_table.h"
#include "plat/memory.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kItemFuncSelectCover = 65;  // qdmFuncSelectCover
constexpr WORD kItemCoverType = 124;       // qdmCoverType

// Tray option id -> tray number (bit of the sets of trays) and the string
// that names the tray in summaries (0: the tray is not named there).
constexpr TrayMapEntry kTrayMap[] = {
    {0, 2, 0},
    {1, 3, 0},
    {2, 5, 5},
    {3, 6, 6},
    {25, 7, 7},
    {25, 169, 0},
    {27, 4, 4},
    {27, 618, 0},
    {28, 8, 8},
    {25, 800, 0},
    {25, 801, 0},
    {4, 439, 439},
    {5, 839, 839},
    {6, 837, 837},
    {3, 865, 0},
    {4, 866, 0},
    {16, 13260, 13260},
    {17, 13261, 0},
    {18, 13262, 0},
    {19, 13263, 0},
    {26, 13743, 0},
    {29, 823, 0},
    {14, 13738, 0},
    {15, 13663, 0},
    {14, 13254, 0},
    {15, 13255, 0},
    {13, 13364, 0},
    {30, 13551, 0},
    {31, 13552, 0},
    {1, 13624, 13624},
    {2, 13625, 0},
    {3, 13626, 0},
    {4, 13627, 0},
    {0, 0, 0},
};

struct NewChapter {
  int kind;
  int tray;
  int print;
};

// Step 3 of the merge: a page or page range that would overlap the old
// entry it is placed against, or a range that takes the front cover's page.
bool OverlapsEntry(DriverContext *context, const ChapterEntry &old, int page, LPCWSTR text, int kind) {
  const int first = page;
  const int last = kind == CHAPTER_KIND_RANGE ? ChapterRangeLastPage(text) : first;
  if (old.kind == CHAPTER_KIND_RANGE) {
    const int f = old.page;
    const int l = ChapterRangeLastPage(old.rangeText);
    if ((first >= f && first <= l) || (last >= f && last <= l) || (first < f && last > l)) return true;
  } else if (kind == CHAPTER_KIND_RANGE && old.page >= first && old.page <= last) {
    return true;
  }
  return kind == CHAPTER_KIND_RANGE && ItemGetValue(context, kItemFuncSelectCover) != 0 &&
         ItemGetValue(context, kItemCoverType) != 1 && first == 1;
}

// Step 3 of the algorithm: the use-tray items follow the distinct trays;
// any rule broken refuses the whole table.
bool TraysValid(DriverContext *context, const ChapterEntry *table, int max) {
  const int trayMax = int(ItemGetOptionId(context, ITEM_CHAPTER_TRAY_MAX) & 0xFFFF);
  DWORD chapterBits = 0, rangeBits = 0;
  int cu = 0, cd = 0, k = 0;
  for (int i = 0; i < max && table[i].page != 0; ++i) {
    const ChapterEntry &e = table[i];
    const DWORD bit = 1u << (ChapterTraySource(context, e.tray) & 31);
    const bool counted = e.kind == CHAPTER_KIND_COPY || e.kind == CHAPTER_KIND_RANGE;
    if (counted && !(chapterBits & bit) && !(rangeBits & bit)) ++k;
    if (e.kind == CHAPTER_KIND_COPY && !(chapterBits & bit)) {
      chapterBits |= bit;
      ++cu;
      // A ninth distinct tray has no use-tray item to hold it: refused.
      if (trayMax < k || cu > CHAPTER_USE_TRAYS) return false;
      ItemSetValue(context, ITEM_CHAPTER_TRAY_NUM, DWORD(cu));
      ItemSetValue(context, ChapterUseTrayItem(cu), DWORD(WORD(e.tray)));
    }
    if (e.kind == CHAPTER_KIND_RANGE && !(rangeBits & bit)) {
      rangeBits |= bit;
      ++cd;
      if (trayMax < k || cd > CHAPTER_USE_TRAYS) return false;
      ItemSetValue(context, ITEM_DESIGN_TRAY_NUM, DWORD(cd));
      ItemSetValue(context, WORD(ITEM_DESIGN_USE_TRAY1 + cd - 1), DWORD(WORD(e.tray)));
    }
    if (e.print == CHAPTER_PRINT_DUPLEX) {
      for (int m = 0; m < max && table[m].page != 0; ++m) {
        if (table[m].print == CHAPTER_PRINT_ON && table[m].tray == e.tray) return false;
      }
    }
  }
  return true;
}

}  // namespace

// The number a page-range text ends with: what follows '-', or the whole
// text without one; leading blanks and a sign as a C number reader takes them.
int ChapterRangeLastPage(LPCWSTR text) {
  if (text == nullptr) return 0;
  LPCWSTR p = text;
  for (LPCWSTR q = text; *q; ++q) {
    if (*q == u'-') {
      p = q + 1;
      break;
    }
  }
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  long value = 0;
  for (; *p >= u'0' && *p <= u'9' && value < 0x7FFFFFFF / 10; ++p) value = value * 10 + (*p - u'0');
  return int(negative ? -value : value);
}

const TrayMapEntry *TrayMapRow(WORD optionId) {
  const TrayMapEntry *row = kTrayMap;
  while (row->optionId != 0 && row->optionId != optionId) ++row;
  return row;
}

int ChapterTrayMapLookup(WORD optionId) { return int(TrayMapRow(optionId)->tray); }

int ChapterTraySource(DriverContext *context, int trayValue) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, ITEM_CHAPTER_TRAY);
  if (d == nullptr) return 0;
  return ChapterTrayMapLookup(WORD(ItemOptionIdFromValue(context, d, ULONG_PTR(DWORD(trayValue)))));
}

int ChapterBuildList(DriverContext *context, const PageRecord *page, const SHORT *pages, int count,
                     const LPCWSTR *rangeTexts) {
  (void)page;
  (void)count;  // the list ends with page 0
  if (pages == nullptr) return 1;
  int entries = 0;
  ChapterEntry *table = ChapterTableGet(context, &entries);
  if (table == nullptr) return 1;
  const int max = ChapterMaxOf(context);
  const NewChapter added{int(ItemGetValue(context, ITEM_CHAPTER_KIND) & 0xFF),
                         int(SHORT(ItemGetValue(context, ITEM_CHAPTER_TRAY))),
                         int(ItemGetValue(context, ITEM_CHAPTER_PRINT) & 0xFF)};
  const size_t bytes = sizeof(ChapterEntry) * size_t(max + 1);
  auto *copy = static_cast<ChapterEntry *>(GlobalAlloc(GPTR, bytes));
  if (copy == nullptr) return 1;
  std::memcpy(copy, table, bytes);
  copy[max].page = 0;  // the walk over the old entries ends at the limit

  int i = 0, pos = 0, j = 0;
  bool refused = false;
  for (;;) {
    const int c = copy[pos].page;
    const int p = pages[i];
    if (c == 0 && p == 0) break;
    if (j == max) {
      refused = true;
      break;
    }
    // The new page is checked against the old entry it is placed against,
    // the one the walk over the old table has reached.
    if (p != 0 && rangeTexts && OverlapsEntry(context, copy[pos], p, rangeTexts[i], added.kind)) {
      refused = true;
      break;
    }
    if (j > 0 && table[j - 1].page == p) {  // the same page twice in the list
      ++i;
      continue;
    }
    if (c != 0 && (c < p || p == 0)) {
      table[j] = copy[pos++];
    } else {
      if (c == p) ++pos;  // the new settings replace the old chapter
      ChapterEntry &e = table[j];
      std::memset(&e, 0, sizeof e);
      e.page = int16_t(p);
      e.kind = uint8_t(added.kind);
      if (added.kind == CHAPTER_KIND_COPY || added.kind == CHAPTER_KIND_RANGE) {
        e.tray = int16_t(added.tray);
        e.print = uint8_t(added.print);
      }
      if (added.kind == CHAPTER_KIND_RANGE && rangeTexts && rangeTexts[i]) {
        for (int k = 0; k + 1 < CHAPTER_RANGE_CHARS && rangeTexts[i][k]; ++k) e.rangeText[k] = rangeTexts[i][k];
      }
      ++i;
    }
    ++j;
  }
  if (!refused) {
    if (j < max) std::memset(&table[j], 0, sizeof(ChapterEntry));  // the merged table ends here
    refused = !TraysValid(context, table, max);
  }
  if (refused) {
    std::memcpy(table, copy, bytes);
  } else {
    ItemSetValue(context, ITEM_CHAPTER_NUM, DWORD(j));
  }
  GlobalFree(copy);
  return refused ? 1 : 0;
}
