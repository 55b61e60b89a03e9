// Capability lists: the options of the paper-source, paper and other PickOne
// keywords that the current settings allow, with their device codes, names
// and sizes.
#include <cstring>

#include "data/model_tables.h"
#include "model/caps.h"
#include "model/condition_evaluator.h"
#include "model/hook_modules.h"
#include "model/md_compile.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/codepage.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/resource_strings.h"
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
  return MdListCount(MdPtr<const void>(k->options)) > 0 ? k : nullptr;
}

// The option-value record of an option when it is usable.
const OptionValueRow *UsableRecord(WORD itemId, WORD optionId) {
  const OptionValueRow *row = OptionValueFind(itemId, optionId);
  return row && row->one != 0 ? row : nullptr;
}

// One option taken by a walk; returns false to end the walk with no answer.
using Visit = bool (*)(DriverContext *context, const MdImKeyword *keyword, const void *option, LONG index, void *out,
                       DWORD width);

// The common walk: options in list order whose condition 1 does not hold
// (every option when takeAll).
LONG Walk(DriverContext *context, const MdImKeyword *keyword, bool takeAll, Visit visit, void *out, DWORD width) {
  if (!keyword) return -1;
  ResourceMissMemo memo(context);
  LONG count = 0;
  for (const void *o = MdPtr<const void>(keyword->options); o; o = MdNextOption(o)) {
    if (!takeAll && MdEvalOptionCond(keyword, MdOptionId(o), context)) continue;
    if (!visit(context, keyword, o, count, out, width)) return -1;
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

bool WriteCode16(DriverContext *, const MdImKeyword *keyword, const void *option, LONG index, void *out, DWORD) {
  const OptionValueRow *row = UsableRecord(KeywordItem(keyword), MdOptionId(option));
  if (!row) return false;
  if (out) static_cast<WORD *>(out)[index] = WORD(row->value);
  return true;
}

bool WriteCode32(DriverContext *, const MdImKeyword *keyword, const void *option, LONG index, void *out, DWORD) {
  const OptionValueRow *row = UsableRecord(KeywordItem(keyword), MdOptionId(option));
  if (!row) return false;
  if (out) static_cast<DWORD *>(out)[index] = DWORD(row->value);
  return true;
}

LPWSTR Entry(void *out, LONG index, DWORD width) {
  LPWSTR entry = static_cast<LPWSTR>(out) + size_t(index) * width;
  std::memset(entry, 0, width * sizeof(WCHAR));
  return entry;
}

bool WriteDisplayName(DriverContext *context, const MdImKeyword *, const void *option, LONG index, void *out,
                      DWORD width) {
  if (out) ResGetString(context, MdOptionId(option), Entry(out, index, width), width, TRUE);
  return true;
}

// A free-size paper's entry is the slot's name, cut to the entry width.
bool WriteOptionName(DriverContext *context, const MdImKeyword *keyword, const void *option, LONG index, void *out,
                     DWORD width) {
  if (!out) return true;
  const OptionValueRow *row = UsableRecord(KeywordItem(keyword), MdOptionId(option));
  const DWORD paper = row ? DWORD(row->value) : 0;
  if (!IsFreeSizePaperRange(paper)) return WriteDisplayName(context, keyword, option, index, out, width);
  LPWSTR entry = Entry(out, index, width);
  const int slot = FreeSizeSlotFromPaperId(paper, context);
  FreeSizeCaptureCustom(context, paper, slot);
  const FreeSizeRecord &record = context->work->freeSizes[slot];
  char name[kSlotNameChars + 1] = {};
  std::memcpy(name, record.userName, sizeof record.userName);
  const DWORD capacity = width < kSlotNameChars ? width : kSlotNameChars;
  if (capacity > 0 && MultiByteToWideChar(CP_ACP, 0, name, -1, entry, int(capacity)) == 0) entry[capacity - 1] = 0;
  if (capacity > 0) entry[capacity - 1] = 0;
  return true;
}

LONG TenthMm(LONG length1200) { return LONG(LengthToDisplayUnits(UNIT_TENTH_MM, DWORD(length1200), 1200)); }

bool WriteSize(DriverContext *context, const MdImKeyword *keyword, const void *option, LONG index, void *out, DWORD) {
  if (!out) return true;
  LONG *pair = static_cast<LONG *>(out) + 2 * index;
  const OptionValueRow *row = UsableRecord(KeywordItem(keyword), MdOptionId(option));
  const DWORD paper = row ? DWORD(row->value) : 0;
  if (row && (IsFreeSizePaperRange(paper) || paper == 256)) {
    const int slot = FreeSizeSlotFromPaperId(paper, context);
    FreeSizeCaptureCustom(context, paper, slot);
    const FreeSizeRecord &record = context->work->freeSizes[slot];
    pair[0] = TenthMm(record.width);
    pair[1] = TenthMm(record.length);
    return true;
  }
  const auto *page = static_cast<const MdImPageOption *>(option);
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
