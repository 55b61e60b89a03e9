// Capability lists: the options of the paper-source, paper and other PickOne
// keywords that the current settings allow, with their device codes, names
// and sizes.
#include <cstring>
#include <iterator>

#include "data/model_tables.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/eval_plan.h"
#include "model/hook_modules.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/codepage.h"
#include "plat/resources.h"
#include "settings/context_memo.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
#include "settings/settings_variants.h"
#include "settings/units.h"
#include "settings/work_area.h"
#include "storage/saved_lists.h"

namespace {

constexpr WORD kItemPaperSize = 8;
constexpr WORD kItemDefaultSource = 13;
constexpr DWORD kSlotNameChars = 64;

enum ListKind { kSources, kOptions };

const MdImKeyword *ListKeyword(DriverContext *context, ListKind kind, WORD itemId) {
  const MdImKeyword *k = nullptr;
  WORD wanted = MD_TYPE_PICKONE;
  if (kind == kSources) {
    k = MdFindKeyword(kItemDefaultSource, context);
    wanted = MD_TYPE_PICKSLOT;
  } else if (itemId == kItemPaperSize) {
    k = MdFindKeyword(kItemPaperSize, context);
    wanted = MD_TYPE_PICKPAGE;
  } else {
    k = MdFindKeywordPaper(itemId, context);
  }
  if (!k || k->itemId == 0 || MdTypeForm(k->type) != wanted || !k->options) return nullptr;
  return MdPtr<const void>(k->options) ? k : nullptr;
}

// One option as a walk hands it over: its record, its id and, while the
// context keeps the list, the entry that remembers its code and name.
struct Option {
  const void *record;
  WORD id;
  OptionListMemo *list;
  OptionMemoEntry *memo;
};

// The device code of an option with a usable option-value record; false
// without one. The tables do not change, so an entry keeps the answer.
bool UsableCode(WORD itemId, const Option &option, DWORD *code) {
  OptionMemoEntry *memo = option.memo;
  if (memo && (memo->flags & MEMO_CODE_KNOWN)) {
    *code = memo->code;
    return (memo->flags & MEMO_USABLE) != 0;
  }
  const OptionValueRow *row = OptionValueFind(itemId, option.id);
  const bool usable = row && row->one != 0;
  *code = usable ? DWORD(row->value) : 0;
  if (memo) {
    memo->code = *code;
    memo->flags |= WORD(MEMO_CODE_KNOWN | (usable ? MEMO_USABLE : 0));
  }
  return usable;
}

// One option taken by a walk; returns false to end the walk with no answer.
using Visit = bool (*)(DriverContext *context, const MdImKeyword *keyword, const Option &option, LONG index,
                       void *out, DWORD width);

// The common walk: options in list order whose condition 1 does not hold
// (every option when takeAll).
LONG Walk(DriverContext *context, const MdImKeyword *keyword, bool takeAll, Visit visit, void *out, DWORD width) {
  if (!keyword) return -1;
  ResourceMissMemo missMemo(context);
  OptionListMemo *list = ContextMemoList(ContextMemoOf(context), keyword, keyword->itemId);
  LONG count = 0;
  int place = 0;
  MdHiddenOptions hidden;
  if (!takeAll) MdHiddenOptionsStart(&hidden, keyword, context);
  for (const void *o = MdPtr<const void>(keyword->options); o; o = MdNextOption(o), ++place) {
    const WORD id = MdOptionId(o);
    if (!takeAll && MdHiddenOptionAt(&hidden, keyword, place, id, context)) continue;
    const Option option{o, id, list, ContextMemoEntry(list, place, id)};
    if (!visit(context, keyword, option, count, out, width)) return -1;
    ++count;
  }
  return count == 0 ? -1 : count;
}

bool EveryOptionByHook(DriverContext *context, DWORD code) {
  HookPointerEvent event{nullptr};
  HookBroadcastEvent(context, code, &event);
  return event.word != nullptr;
}

WORD KeywordItem(const MdImKeyword *keyword) { return keyword->itemId; }

bool WriteCode16(DriverContext *, const MdImKeyword *keyword, const Option &option, LONG index, void *out, DWORD) {
  DWORD code = 0;
  if (!UsableCode(KeywordItem(keyword), option, &code)) return false;
  if (out) static_cast<WORD *>(out)[index] = WORD(code);
  return true;
}

bool WriteCode32(DriverContext *, const MdImKeyword *keyword, const Option &option, LONG index, void *out, DWORD) {
  DWORD code = 0;
  if (!UsableCode(KeywordItem(keyword), option, &code)) return false;
  if (out) static_cast<DWORD *>(out)[index] = code;
  return true;
}

LPWSTR Entry(void *out, LONG index, DWORD width) {
  LPWSTR entry = static_cast<LPWSTR>(out) + size_t(index) * width;
  std::memset(entry, 0, width * sizeof(WCHAR));
  return entry;
}

// ResGetString of the option id with its value text, the library's text
// taken from the list's entry where it holds all the caller can take.
void OptionDisplayName(DriverContext *context, const Option &option, LPWSTR entry, DWORD width) {
  OptionMemoEntry *memo = option.memo;
  HMODULE library = memo ? ResLoadDll(context) : nullptr;
  if (!library) {
    ResGetString(context, option.id, entry, width, TRUE);
    return;
  }
  ContextMemoNamesFrom(context, option.list, library);
  if (!(memo->flags & MEMO_NAME_KNOWN)) {
    memo->nameChars = WORD(LoadStringW(library, option.id, memo->name, int(kMemoNameChars)));
    memo->flags |= MEMO_NAME_KNOWN;
  }
  // A name that filled the kept text may go on beyond it.
  if (DWORD(memo->nameChars) + 1 >= kMemoNameChars && width > kMemoNameChars) {
    ResGetString(context, option.id, entry, width, TRUE);
    return;
  }
  const DWORD chars = memo->nameChars < width - 1 ? memo->nameChars : width - 1;
  std::memcpy(entry, memo->name, chars * sizeof(WCHAR));
  entry[chars] = 0;
  SettingsVariantsGet().appendValueText(context, option.id, entry, width);
}

bool WriteDisplayName(DriverContext *context, const MdImKeyword *, const Option &option, LONG index, void *out,
                      DWORD width) {
  if (out) OptionDisplayName(context, option, Entry(out, index, width), width);
  return true;
}

// A free-size paper's entry is the slot's name, cut to the entry width.
bool WriteOptionName(DriverContext *context, const MdImKeyword *keyword, const Option &option, LONG index, void *out,
                     DWORD width) {
  if (!out) return true;
  DWORD paper = 0;
  UsableCode(KeywordItem(keyword), option, &paper);
  if (!IsFreeSizePaperRange(paper)) return WriteDisplayName(context, keyword, option, index, out, width);
  LPWSTR entry = Entry(out, index, width);
  const int slot = FreeSizeSlotFromPaperId(paper, context);
  FreeSizeCaptureCustom(context, paper, slot);
  const FreeSizeRecord &record = context->work->freeSizes[slot];
  // An empty slot's entry stays as cleared.
  if (record.userName[0] == 0) return true;
  char name[kSlotNameChars + 1] = {};
  std::memcpy(name, record.userName, sizeof record.userName);
  const DWORD capacity = width < kSlotNameChars ? width : kSlotNameChars;
  if (capacity > 0 && MultiByteToWideChar(CP_ACP, 0, name, -1, entry, int(capacity)) == 0) entry[capacity - 1] = 0;
  if (capacity > 0) entry[capacity - 1] = 0;
  return true;
}

// Tenths of a millimetre of a slot's lengths (in 1200ths of an inch).
void SlotTenthMm(DriverContext *context, int slot, const FreeSizeRecord &record, LONG *pair) {
  const LONG in[2] = {record.width, record.length};
  ContextMemo *memo = ContextMemoOf(context);
  TenthMmMemo *kept = memo && slot >= 0 && slot < int(std::size(memo->tenthMm)) ? &memo->tenthMm[slot] : nullptr;
  if (kept && kept->known && kept->in[0] == in[0] && kept->in[1] == in[1]) {
    pair[0] = kept->out[0];
    pair[1] = kept->out[1];
    return;
  }
  for (int i = 0; i < 2; ++i) pair[i] = LONG(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(in[i]), 1200));
  if (kept) *kept = TenthMmMemo{TRUE, {in[0], in[1]}, {pair[0], pair[1]}};
}

bool WriteSize(DriverContext *context, const MdImKeyword *keyword, const Option &option, LONG index, void *out,
               DWORD) {
  if (!out) return true;
  LONG *pair = static_cast<LONG *>(out) + 2 * index;
  DWORD paper = 0;
  const bool usable = UsableCode(KeywordItem(keyword), option, &paper);
  if (usable && (IsFreeSizePaperRange(paper) || paper == 256)) {
    const int slot = FreeSizeSlotFromPaperId(paper, context);
    FreeSizeCaptureCustom(context, paper, slot);
    SlotTenthMm(context, slot, context->work->freeSizes[slot], pair);
    return true;
  }
  const auto *page = static_cast<const MdImPageOption *>(option.record);
  pair[0] = page->pageMM[0];
  pair[1] = page->pageMM[1];
  return true;
}

}  // namespace

LONG CapsBinCodes(DriverContext *context, WORD *codes) {
  const MdImKeyword *k = ListKeyword(context, kSources, 0);
  return Walk(context, k, k && EveryOptionByHook(context, HOOK_EVT_LIST_PAPERS_BINS), WriteCode16, codes, 0);
}

LONG CapsBinNames(DriverContext *context, LPWSTR names, DWORD width) {
  if (names && width == 0) return -1;
  const MdImKeyword *k = ListKeyword(context, kSources, 0);
  return Walk(context, k, k && EveryOptionByHook(context, HOOK_EVT_LIST_PAPERS_BINS), WriteDisplayName, names, width);
}

LONG CapsOptionValues(DriverContext *context, WORD *values, WORD itemId) {
  return Walk(context, ListKeyword(context, kOptions, itemId), itemId != kItemPaperSize, WriteCode16, values, 0);
}

LONG CapsOptionNames(DriverContext *context, LPWSTR names, DWORD width, WORD itemId) {
  if (names && width == 0) return -1;
  const MdImKeyword *k = ListKeyword(context, kOptions, itemId);
  if (!k) return -1;
  FreeSizeLoadAll(context);
  return Walk(context, k, itemId != kItemPaperSize, WriteOptionName, names, width);
}

LONG CapsOptionSizes(DriverContext *context, LONG *pairs, WORD itemId) {
  // Only the papers carry sizes.
  if (itemId != kItemPaperSize) return -1;
  const MdImKeyword *k = ListKeyword(context, kOptions, itemId);
  if (!k) return -1;
  FreeSizeLoadAll(context);
  return Walk(context, k, false, WriteSize, pairs, 0);
}

LONG CapsEnabledOptionWords(DriverContext *context, DWORD *words, WORD itemId) {
  return Walk(context, ListKeyword(context, kOptions, itemId), false, WriteCode32, words, 0);
}

LONG CapsValueOf(DriverContext *context, DWORD *words, WORD itemId) {
  return CapsEnabledOptionWords(context, words, itemId);
}
