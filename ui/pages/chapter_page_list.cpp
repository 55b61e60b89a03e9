// Typed page lists of the chapter dialog ("1,3,5-9"): the characters they
// may hold, ranges expanded into pages or kept as ranges, single pages,
// the sort, and the whole ADD of a list into the chapter table. The typed
// text is outside input: every step stays inside the list's 512 entries
// and the text's own terminator.
#include <cstdio>
#include <cstring>
#include <utility>

#include "model/chapter_table.h"
#include "plat/memory.h"
#include "settings/item_store.h"
#include "ui/pages/chapter_module.h"

namespace {

constexpr DWORD kSaturated = 100000;  // any number past the last page

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Decimal digits up to the first other character; an empty number is 0.
DWORD ToNumber(LPCWSTR p) {
  DWORD value = 0;
  for (; IsDigit(*p); ++p) value = value < kSaturated ? value * 10 + DWORD(*p - u'0') : kSaturated;
  return value;
}

int Length(LPCWSTR text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Removes the characters from..to-1.
void Cut(LPWSTR text, int from, int to) {
  const int length = Length(text);
  std::memmove(text + from, text + to, sizeof(WCHAR) * size_t(length - to + 1));
}

void SetText(WCHAR (&text)[CHAPTER_PAGE_TEXT_CHARS], DWORD first, DWORD last) {
  char digits[CHAPTER_PAGE_TEXT_CHARS];
  if (first == last) std::snprintf(digits, sizeof digits, "%u", unsigned(first));
  else std::snprintf(digits, sizeof digits, "%u-%u", unsigned(first), unsigned(last));
  int i = 0;
  for (; digits[i]; ++i) text[i] = WCHAR(digits[i]);
  text[i] = 0;
}

int FreeIndex(const ChapterPageList *list) {
  int i = 0;
  while (i < CHAPTER_PAGE_LIST_ENTRIES && list->pages[i] != 0) ++i;
  return i;
}

void Append(ChapterPageList *list, int &index, DWORD page, DWORD last) {
  list->pages[index] = page;
  SetText(list->texts[index], page, last);
  if (++index < CHAPTER_PAGE_LIST_ENTRIES) list->pages[index] = 0;
}

int Refuse(WORD *messageId, WORD id) {
  *messageId = id;
  return -1;
}

}  // namespace

int ChapterPageIsNew(const ChapterPageList *list, DWORD number) {
  for (int i = 0; i < CHAPTER_PAGE_LIST_ENTRIES && list->pages[i] != 0; ++i)
    if (list->pages[i] == number) return 0;
  return 1;
}

int ChapterRangesPass(int max, bool keepRanges, ChapterPageList *list, LPWSTR text, WORD *messageId) {
  *messageId = 0;
  int count = 0;
  for (;;) {
    int dash = 0;
    while (text[dash] && text[dash] != u'-') ++dash;
    if (!text[dash]) return count;
    const WCHAR after = text[dash + 1];
    if (dash == 0 || after == u',' || after == u'-' || after == 0) return Refuse(messageId, MSG_CHAPTER_BAD_NUMBER);
    int comma = dash - 1;
    while (comma >= 0 && text[comma] != u',') --comma;
    if (comma == 0) return Refuse(messageId, MSG_CHAPTER_BAD_NUMBER);
    const int begin = comma + 1;
    int end = dash + 1;
    for (; text[end] && text[end] != u','; ++end)
      if (text[end] == u'-') return Refuse(messageId, MSG_CHAPTER_BAD_NUMBER);
    DWORD low = ToNumber(text + begin), high = ToNumber(text + dash + 1);
    if (low > high) std::swap(low, high);
    if (low < 1 || high > DWORD(CHAPTER_PAGE_LAST)) return Refuse(messageId, MSG_CHAPTER_BAD_NUMBER);

    if (keepRanges) {
      // A full list is more chapters than any table holds.
      if (count == CHAPTER_PAGE_LIST_ENTRIES) return Refuse(messageId, MSG_CHAPTER_TOO_MANY);
      Append(list, count, low, high);
    } else {
      // The list's 512 entries bound the expansion when the limit does not.
      for (DWORD page = low; page <= high && count <= max && count < CHAPTER_PAGE_LIST_ENTRIES; ++page)
        if (ChapterPageIsNew(list, page)) Append(list, count, page, page);
    }
    if (count > max) return Refuse(messageId, MSG_CHAPTER_TOO_MANY);

    // The range goes with the comma after it, or, as the last item, with the
    // one before it.
    if (text[end] == u',') Cut(text, begin, end + 1);
    else Cut(text, comma >= 0 ? comma : begin, end);
  }
}

int ChapterSinglePass(ChapterPageList *list, LPWSTR text, WORD *messageId) {
  *messageId = 0;
  if (!text[0]) return 0;
  int index = FreeIndex(list);
  int added = 0;
  for (LPCWSTR piece = text;;) {
    if (index >= CHAPTER_PAGE_LIST_ENTRIES) return added;
    LPCWSTR comma = piece;
    while (*comma && *comma != u',') ++comma;
    const bool last = *comma == 0;
    if (last && piece == comma) return added;  // nothing after the last comma
    const DWORD page = ToNumber(piece);
    if (page < 1 || page > DWORD(CHAPTER_PAGE_LAST)) return Refuse(messageId, MSG_CHAPTER_BAD_NUMBER);
    if (ChapterPageIsNew(list, page)) {
      Append(list, index, page, page);
      ++added;
    }
    if (last) return added;
    piece = comma + 1;
  }
}

void ChapterPageSort(DriverContext *context, ChapterPageList *list, int count) {
  const bool ranges = (ItemGetValue(context, ITEM_CHAPTER_KIND) & 0xFF) == CHAPTER_KIND_RANGE;
  if (count > CHAPTER_PAGE_LIST_ENTRIES) count = CHAPTER_PAGE_LIST_ENTRIES;
  for (int gap = count / 2; count > 1 && gap > 0; gap /= 2) {
    for (int i = gap; i < count; ++i) {
      for (int j = i - gap; j >= 0 && list->pages[j] > list->pages[j + gap]; j -= gap) {
        std::swap(list->pages[j], list->pages[j + gap]);
        if (ranges) std::swap(list->texts[j], list->texts[j + gap]);
      }
    }
  }
  for (int i = count < 0 ? 0 : count; i < CHAPTER_PAGE_LIST_ENTRIES; ++i) list->pages[i] = 0;
}

WORD ChapterListMerge(DriverContext *context, const ChapterPageList *list, int count) {
  if (count > CHAPTER_PAGE_LIST_ENTRIES) count = CHAPTER_PAGE_LIST_ENTRIES;
  SHORT pages[CHAPTER_PAGE_LIST_ENTRIES + 1] = {};
  LPCWSTR texts[CHAPTER_PAGE_LIST_ENTRIES + 1] = {};
  for (int i = 0; i < count; ++i) {
    pages[i] = SHORT(list->pages[i]);
    texts[i] = list->texts[i];
  }
  texts[count] = u"";
  int why = CHAPTER_ACCEPTED;
  ChapterBuildList(context, nullptr, pages, count, texts, &why);
  switch (why) {
    case CHAPTER_REFUSED_FULL: return MSG_CHAPTER_TOO_MANY;
    case CHAPTER_REFUSED_OVERLAP: return MSG_CHAPTER_OVERLAP;
    case CHAPTER_REFUSED_COVER: return MSG_CHAPTER_COVER_PAGE;
    case CHAPTER_REFUSED_TRAYS: return MSG_CHAPTER_TOO_MANY_TRAYS;
    case CHAPTER_REFUSED_PRINT_MODES: return MSG_CHAPTER_PRINT_MODES;
    default: return 0;  // merged, or no memory (nothing to say)
  }
}

WORD ChapterAddPageText(DriverContext *context, LPCWSTR typed, int *lastRow) {
  if (lastRow) *lastRow = -1;
  WCHAR text[CHAPTER_PAGE_INPUT_CHARS] = {};
  for (int i = 0; typed && typed[i] && i + 1 < CHAPTER_PAGE_INPUT_CHARS; ++i) text[i] = typed[i];
  for (LPCWSTR p = text; *p; ++p)
    if (!IsDigit(*p) && *p != u',' && *p != u'-') return MSG_CHAPTER_BAD_CHARACTER;

  auto *list = static_cast<ChapterPageList *>(GlobalAlloc(GPTR, sizeof(ChapterPageList)));
  if (!list) return 0;  // no memory: nothing to say
  const bool ranges = (ItemGetValue(context, ITEM_CHAPTER_KIND) & 0xFF) == CHAPTER_KIND_RANGE;
  WORD message = 0;
  const int fromRanges = ChapterRangesPass(ChapterMaxOf(context), ranges, list, text, &message);
  const int single = fromRanges < 0 ? -1 : ChapterSinglePass(list, text, &message);
  const int count = fromRanges < 0 || single < 0 ? 0 : fromRanges + single;
  if (count > 0) {
    ChapterPageSort(context, list, count);
    message = ChapterListMerge(context, list, count);
    if (message == 0 && lastRow) *lastRow = ChapterNumOf(context) - 1;
  }
  GlobalFree(list);
  return message;
}
