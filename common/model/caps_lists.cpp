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
  const MdImOption *record;
  WORD id;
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

// The common walk: options in list order whose condition 1 does not hold
// (every option when takeAll), each handed to visit(option, index) with
// the number taken before it; a visit that answers false ends the walk
// with no answer. The walk itself reads the option records in place: every
// visit of one list runs in a loop of its own.
template <typename Visit>
LONG Walk(DriverContext *context, const MdImKeyword *keyword, bool takeAll, OptionListMemo *list, Visit &&visit) {
  LONG count = 0;
  int place = 0;
  MdHiddenOptions hidden;
  if (!takeAll) MdHiddenOptionsStart(&hidden, keyword, context);
  for (auto *o = MdPtr<const MdImOption>(keyword->options); o; o = MdPtr<const MdImOption>(o->next), ++place) {
    const WORD id = WORD(o->id);
    if (!takeAll) {
      const bool held = place < hidden.known;
      if (held ? hidden.hidden[place] : MdHiddenOptionAt(&hidden, keyword, place, id, context)) continue;
    }
    if (!visit(Option{o, id, ContextMemoEntry(list, place, id)}, count)) return -1;
    ++count;
  }
  return count == 0 ? -1 : count;
}

// The list's memo of a keyword, within the scope that keeps a missing
// resource library from being searched for at every name.
template <typename Visit>
LONG WalkList(DriverContext *context, const MdImKeyword *keyword, bool takeAll, Visit &&visit) {
  if (!keyword) return -1;
  ResourceMissMemo missMemo(context);
  OptionListMemo *list = ContextMemoList(ContextMemoOf(context), keyword, keyword->itemId);
  return Walk(context, keyword, takeAll, list, visit);
}

bool EveryOptionByHook(DriverContext *context, DWORD code) {
  HookPointerEvent event{nullptr};
  HookBroadcastEvent(context, code, &event);
  return event.word != nullptr;
}

// The device codes of the options taken, as 16 or 32-bit entries.
template <typename Value>
LONG Codes(DriverContext *context, const MdImKeyword *keyword, bool takeAll, Value *out) {
  if (!keyword) return -1;
  const WORD itemId = keyword->itemId;
  return WalkList(context, keyword, takeAll, [&](const Option &option, LONG index) {
    DWORD code = 0;
    if (!UsableCode(itemId, option, &code)) return false;
    if (out) out[index] = Value(code);
    return true;
  });
}

LPWSTR Entry(LPWSTR out, LONG index, DWORD width) {
  LPWSTR entry = out + size_t(index) * width;
  std::memset(entry, 0, width * sizeof(WCHAR));
  return entry;
}

// The display names of a walk: ResGetString of the option id with its
// value text, the library's text taken from the list's entry where it
// holds all the caller can take.
class DisplayNames {
 public:
  DisplayNames(DriverContext *context, OptionListMemo *list, LPWSTR out, DWORD width)
      : context_(context), list_(list), out_(out), width_(width),
        append_(SettingsVariantsGet().appendValueText) {}

  void Write(const Option &option, LONG index) {
    OptionMemoEntry *memo = option.memo;
    // As ResLoadDll answers: the loaded library, else a new load.
    HMODULE library = memo ? (context_->resourceLibrary ? context_->resourceLibrary : ResLoadDll(context_)) : nullptr;
    LPWSTR entry = out_ + size_t(index) * width_;
    if (!library) {
      ResGetString(context_, option.id, Entry(out_, index, width_), width_, TRUE);
      return;
    }
    if (list_->library != library || list_->libraryLoads != context_->work->resourceLoads)
      ContextMemoNamesFrom(context_, list_, library);
    if (!(memo->flags & MEMO_NAME_KNOWN)) {
      memo->nameChars = WORD(LoadStringW(library, option.id, memo->name, int(kMemoNameChars)));
      memo->flags |= MEMO_NAME_KNOWN;
    }
    // A name that filled the kept text may go on beyond it.
    if (DWORD(memo->nameChars) + 1 >= kMemoNameChars && width_ > kMemoNameChars) {
      ResGetString(context_, option.id, Entry(out_, index, width_), width_, TRUE);
      return;
    }
    const DWORD chars = memo->nameChars < width_ - 1 ? memo->nameChars : width_ - 1;
    std::memcpy(entry, memo->name, chars * sizeof(WCHAR));
    std::memset(entry + chars, 0, (width_ - chars) * sizeof(WCHAR));
    append_(context_, option.id, entry, width_);
  }

  // A free-size paper's entry is the slot's name, cut to the entry width.
  void WriteSlotName(DWORD paper, LONG index) {
    LPWSTR entry = Entry(out_, index, width_);
    const int slot = FreeSizeSlotFromPaperId(paper, context_);
    FreeSizeCaptureCustom(context_, paper, slot);
    const FreeSizeRecord &record = context_->work->freeSizes[slot];
    // An empty slot's entry stays as cleared.
    if (record.userName[0] == 0) return;
    char name[kSlotNameChars + 1] = {};
    std::memcpy(name, record.userName, sizeof record.userName);
    const DWORD capacity = width_ < kSlotNameChars ? width_ : kSlotNameChars;
    if (capacity > 0 && MultiByteToWideChar(CP_ACP, 0, name, -1, entry, int(capacity)) == 0) entry[capacity - 1] = 0;
    if (capacity > 0) entry[capacity - 1] = 0;
  }

 private:
  DriverContext *context_;
  OptionListMemo *list_;
  LPWSTR out_;
  DWORD width_;
  void (*append_)(DriverContext *context, DWORD stringId, LPWSTR buffer, DWORD capacity);
};

// With slotNames, an option whose device code is a free-size paper is named
// by its slot (the option lists); the paper sources are named by their ids.
LONG Names(DriverContext *context, const MdImKeyword *keyword, bool takeAll, bool slotNames, LPWSTR out,
           DWORD width) {
  if (!keyword) return -1;
  if (!out) return WalkList(context, keyword, takeAll, [](const Option &, LONG) { return true; });
  ResourceMissMemo missMemo(context);
  OptionListMemo *list = ContextMemoList(ContextMemoOf(context), keyword, keyword->itemId);
  DisplayNames names(context, list, out, width);
  const WORD itemId = keyword->itemId;
  return Walk(context, keyword, takeAll, list, [&](const Option &option, LONG index) {
    DWORD paper = 0;
    if (slotNames) UsableCode(itemId, option, &paper);
    if (slotNames && IsFreeSizePaperRange(paper)) {
      names.WriteSlotName(paper, index);
    } else {
      names.Write(option, index);
    }
    return true;
  });
}

// Tenths of a millimetre of a slot's lengths (in 1200ths of an inch).
void SlotTenthMm(ContextMemo *memo, int slot, const FreeSizeRecord &record, LONG *pair) {
  const LONG in[2] = {record.width, record.length};
  TenthMmMemo *kept = memo && slot >= 0 && slot < int(std::size(memo->tenthMm)) ? &memo->tenthMm[slot] : nullptr;
  if (kept && kept->known && kept->in[0] == in[0] && kept->in[1] == in[1]) {
    pair[0] = kept->out[0];
    pair[1] = kept->out[1];
    return;
  }
  for (int i = 0; i < 2; ++i) pair[i] = LONG(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(in[i]), 1200));
  if (kept) *kept = TenthMmMemo{TRUE, {in[0], in[1]}, {pair[0], pair[1]}};
}

}  // namespace

LONG CapsBinCodes(DriverContext *context, WORD *codes) {
  const MdImKeyword *k = ListKeyword(context, kSources, 0);
  return Codes(context, k, k && EveryOptionByHook(context, HOOK_EVT_LIST_PAPERS_BINS), codes);
}

LONG CapsBinNames(DriverContext *context, LPWSTR names, DWORD width) {
  if (names && width == 0) return -1;
  const MdImKeyword *k = ListKeyword(context, kSources, 0);
  return Names(context, k, k && EveryOptionByHook(context, HOOK_EVT_LIST_PAPERS_BINS), false, names, width);
}

LONG CapsOptionValues(DriverContext *context, WORD *values, WORD itemId) {
  return Codes(context, ListKeyword(context, kOptions, itemId), itemId != kItemPaperSize, values);
}

LONG CapsOptionNames(DriverContext *context, LPWSTR names, DWORD width, WORD itemId) {
  if (names && width == 0) return -1;
  const MdImKeyword *k = ListKeyword(context, kOptions, itemId);
  if (!k) return -1;
  FreeSizeLoadAll(context);
  return Names(context, k, itemId != kItemPaperSize, true, names, width);
}

LONG CapsOptionSizes(DriverContext *context, LONG *pairs, WORD itemId) {
  // Only the papers carry sizes.
  if (itemId != kItemPaperSize) return -1;
  const MdImKeyword *k = ListKeyword(context, kOptions, itemId);
  if (!k) return -1;
  FreeSizeLoadAll(context);
  ContextMemo *memo = ContextMemoOf(context);
  return WalkList(context, k, false, [&](const Option &option, LONG index) {
    if (!pairs) return true;
    LONG *pair = pairs + 2 * index;
    DWORD paper = 0;
    const bool usable = UsableCode(itemId, option, &paper);
    if (usable && (IsFreeSizePaperRange(paper) || paper == 256)) {
      const int slot = FreeSizeSlotFromPaperId(paper, context);
      FreeSizeCaptureCustom(context, paper, slot);
      SlotTenthMm(memo, slot, context->work->freeSizes[slot], pair);
      return true;
    }
    const auto *page = reinterpret_cast<const MdImPageOption *>(option.record);
    pair[0] = page->pageMM[0];
    pair[1] = page->pageMM[1];
    return true;
  });
}

LONG CapsEnabledOptionWords(DriverContext *context, DWORD *words, WORD itemId) {
  return Codes(context, ListKeyword(context, kOptions, itemId), false, words);
}

LONG CapsValueOf(DriverContext *context, DWORD *words, WORD itemId) {
  return CapsEnabledOptionWords(context, words, itemId);
}
