// Typed page lists of the chapter dialog are the user's text: ADD's whole
// sequence (characters, ranges, single pages, sort, merge, tray rules) runs
// on fuzzed text over a fuzzed table and limits. A refused list leaves the
// table, wdmChapterNum and the use-tray items exactly as they were; an
// accepted one leaves a table in ascending page order within its limit.
// Input: the limit, the tray limit, kind, tray, print mode and the front
// cover's switches (one byte each), then the text that fills the table
// first, a newline, and the text added.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "model/chapter_table.h"
#include "settings/item_store.h"
#include "ui/pages/chapter_module.h"

namespace {

constexpr WORD kItemFuncSelectCover = 65, kItemCoverType = 124;
constexpr WORD kTrayItems[] = {1016, 1017, 1018, 1019, 1020, 1025, 1026, 1027, 1028, 1029,
                               1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038};
// Tray values of the model and some that are none.
constexpr DWORD kTrays[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 256, 0x7FFF, 0xFFFF};

std::u16string Text(const uint8_t *data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i < size; ++i) text += char16_t(data[i] < 0x80 ? data[i] : 0x3000 + data[i]);
  return text;
}

struct State {
  std::vector<uint8_t> table;
  std::vector<ULONG_PTR> items;
  bool operator==(const State &) const = default;
};

State Snapshot(DriverContext *context) {
  State s;
  int entries = 0;
  const ChapterEntry *table = ChapterTableGet(context, &entries);
  if (table) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(table);
    // The entries in reach of the limit; the one past it is the end mark.
    s.table.assign(bytes, bytes + sizeof(ChapterEntry) * size_t(ChapterMaxOf(context)));
  }
  for (WORD id : kTrayItems) s.items.push_back(ItemGetValue(context, id));
  return s;
}

void NewChapters(DriverContext *context, uint8_t kind, uint8_t tray, uint8_t print) {
  ItemSetValue(context, ITEM_CHAPTER_KIND, kind % 4);
  ItemSetValue(context, ITEM_CHAPTER_TRAY, kTrays[tray % (sizeof kTrays / sizeof *kTrays)]);
  ItemSetValue(context, ITEM_CHAPTER_PRINT, print % 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  DriverContext *context = vornfuzz::ModelContext();
  uint8_t head[6] = {};
  for (uint8_t &b : head) b = vornfuzz::TakeByte(data, size);
  const size_t split = std::find(data, data + size, uint8_t('\n')) - data;
  const std::u16string first = Text(data, split);
  const std::u16string added = split < size ? Text(data + split + 1, size - split - 1) : std::u16string();

  ItemSetValue(context, ITEM_CHAPTER_MAX, head[0] % 40);
  ItemSetValue(context, ITEM_CHAPTER_TRAY_MAX, head[1] % 10);
  ChapterClearAll(context);
  ItemSetValue(context, kItemFuncSelectCover, 0);
  NewChapters(context, head[2] >> 4, head[3] >> 4, head[4] >> 4);
  ChapterAddPageText(context, first.c_str());

  ItemSetValue(context, kItemFuncSelectCover, head[5] & 1);
  ItemSetValue(context, kItemCoverType, (head[5] >> 1) & 3);
  NewChapters(context, head[2], head[3], head[4]);
  const State before = Snapshot(context);
  const WORD message = ChapterAddPageText(context, added.c_str());
  if (message != 0) {
    vornfuzz::Check(Snapshot(context) == before);
    return 0;
  }
  const int num = ChapterNumOf(context);
  vornfuzz::Check(num <= ChapterMaxOf(context));
  for (int i = 1; i < num; ++i) {
    const ChapterEntry *a = ChapterEntryAt(context, i - 1), *b = ChapterEntryAt(context, i);
    vornfuzz::Check(a && b && a->page > 0 && a->page < b->page && b->page <= CHAPTER_PAGE_LAST);
  }
  return 0;
}
