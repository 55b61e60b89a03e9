// The stack machine over condition cells and the condition questions of a
// keyword's Exclusive record.
#include "model/condition_evaluator.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "model/computed_items.h"
#include "model/hook_modules.h"
#include "model/model_image.h"
#include "model/model_queries.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

enum : uint16_t { kCellItem = 1, kCellConst = 2, kCellOp = 3 };
enum : uint16_t { kOpEnd = 10, kOpNot = 5 };

struct Cell {
  uint16_t kind;
  uint16_t value;
};

Cell ReadCell(const uint8_t *p) {
  Cell c;
  std::memcpy(&c, p, sizeof c);
  return c;
}

bool IsStringType(uint32_t type) { return (type >= 7 && type <= 15) && type != 9 && type != 12; }

// Length in characters of a text item's current value, as ItemGetString
// would give it with room for the whole item. Wide texts are measured where
// they are stored; others are converted (a multi-byte code page decides the
// count), on the stack when the item is small.
DWORD TextLength(DriverContext *context, const ItemRuntimeDescriptor *d) {
  DWORD chars = ItemSize(*d);
  if (chars == 0) return 0;
  if (ItemTypeIsWide(ItemType(*d))) {
    const BYTE *p = ItemCurrentAddress(context, d);
    if (!p) return 0;
    DWORD limit = chars / sizeof(WCHAR);
    DWORD n = 0;
    while (n + 1 < limit && (p[2 * n] | p[2 * n + 1]) != 0) ++n;
    return n;
  }
  constexpr DWORD kOnStack = 256;
  WCHAR local[kOnStack];
  WCHAR *buffer = chars <= kOnStack ? local : static_cast<WCHAR *>(ZeroAlloc(SIZE_T(chars) * sizeof(WCHAR)));
  if (!buffer) return 0;
  DWORD n = 0;
  if (ItemGetString(context, d, buffer, chars))
    while (n < chars && buffer[n]) ++n;
  if (buffer != local) GlobalFree(buffer);
  return n;
}

}  // namespace

BOOL MdEvalItemCellValue(DriverContext *context, WORD id, DWORD *value) {
  // A stored item, the common case, is found and read in one call.
  if ((id < kItemFirstComputed || id > kItemLastComputed) && (id < 1301 || id > 1492)) {
    ItemRuntimeDescriptor *d = nullptr;
    ULONG_PTR optionId = ItemGetOptionId(context, id, &d);
    if (!d) return false;
    *value = IsStringType(ItemType(*d)) ? TextLength(context, d) : DWORD(optionId);
    return true;
  }
  // Computed, hook and judge-hook items answer from their own code.
  if (!ItemFindDescriptor(context, id)) return false;
  if (id >= kItemFirstComputed && id <= kItemLastComputed) {
    *value = CondEvaluate(context, id);
  } else if (id <= 1460) {
    *value = HookGetVirtualItemValue(context, id);
  } else {
    *value = MdJudgeHookValue(context, id);
  }
  return true;
}

namespace {


const MdImExclusive *ExclusiveOf(const MdImKeyword *keyword) {
  return keyword ? MdPtr<const MdImExclusive>(keyword->exclusive) : nullptr;
}

// The condition of the record itself (option 0) or of the option's entry;
// found is false when the record or the entry is missing.
const void *RecordCondition(const MdImExclusive *record, WORD optionId, int which, bool *found) {
  *found = false;
  if (!record) return nullptr;
  if (optionId == 0) {
    *found = true;
    return MdPtr<const void>(which == 1 ? record->judge1 : record->judge2);
  }
  const MdImItemEntry *entry = MdImExclusiveFindOption(record, optionId);
  if (!entry) return nullptr;
  *found = true;
  return MdPtr<const void>(entry->judges[which - 1]);
}

}  // namespace

int MdEvalStackInit(DriverContext *context) {
  if (!context || !context->work) return -1;
  WorkArea &w = *context->work;
  w.evalTop = 0;
  if (!w.evalStack) w.evalStack = static_cast<LONG *>(ZeroAlloc(kMdEvalStackValues * sizeof(LONG)));
  return w.evalStack ? 0 : -1;
}

void MdEvalStackFree(DriverContext *context) {
  if (!context || !context->work || !context->work->evalStack) return;
  GlobalFree(context->work->evalStack);
  context->work->evalStack = nullptr;
  context->work->evalTop = 0;
}

BOOL MdEvalStackPush(DriverContext *context, LONG value) {
  WorkArea *w = context ? context->work : nullptr;
  if (!w || !w->evalStack || w->evalTop < 0 || w->evalTop >= kMdEvalStackValues) return FALSE;
  w->evalStack[w->evalTop++] = value;
  return TRUE;
}

LONG MdEvalStackPop(DriverContext *context) {
  WorkArea *w = context ? context->work : nullptr;
  if (!w || !w->evalStack || w->evalTop <= 0 || w->evalTop > kMdEvalStackValues) return 0;
  return w->evalStack[--w->evalTop];
}

DWORD MdEvalExpr(const void *cells, DriverContext *context) {
  if (!cells || !context || !context->work || !context->work->evalStack) return 0;
  WorkArea &w = *context->work;
  const SHORT entry = w.evalTop;
  if (entry < 0 || entry > kMdEvalStackValues) return 0;
  // The stack is worked on in place through a local top: values below the
  // entry belong to an outer evaluation, and the room above the entry is
  // what this one may use. The context's top is brought up to date only
  // before an item is read (which may evaluate again, nested) and put back
  // where it was found on every way out.
  LONG *stack = w.evalStack;
  int top = entry;
  auto leave = [&](DWORD result) {
    w.evalTop = entry;
    return result;
  };
  WORD lastId = 0;
  DWORD lastValue = 0;
  for (const auto *p = static_cast<const uint8_t *>(cells);; p += sizeof(Cell)) {
    Cell c = ReadCell(p);
    if (c.kind == kCellItem) {
      if (c.value != lastId) {
        DWORD value = 0;
        w.evalTop = SHORT(top);
        if (!MdEvalItemCellValue(context, c.value, &value)) return leave(0);
        lastId = c.value;
        lastValue = value;
      }
      if (top >= kMdEvalStackValues) return leave(0);
      // "item == constant", the commonest term, is taken in one step when
      // the stack has room for both values, as the cells one by one would
      // need.
      Cell k = ReadCell(p + sizeof(Cell));
      if (k.kind == kCellConst && top + 1 < kMdEvalStackValues) {
        Cell op = ReadCell(p + 2 * sizeof(Cell));
        if (op.kind == kCellOp && op.value == 1) {
          stack[top++] = LONG(lastValue == k.value);
          p += 2 * sizeof(Cell);
          continue;
        }
      }
      stack[top++] = LONG(lastValue);
    } else if (c.kind == kCellConst) {
      if (top >= kMdEvalStackValues) return leave(0);
      stack[top++] = LONG(c.value);
    } else if (c.kind == kCellOp) {
      if (c.value == kOpEnd) return leave(top > entry ? DWORD(stack[top - 1]) : 0);
      if (c.value < 1 || c.value > 9) continue;
      if (top <= entry) return leave(0);
      DWORD right = DWORD(stack[--top]);
      if (c.value == kOpNot) {
        stack[top++] = right == 0;
        continue;
      }
      if (top <= entry) return leave(0);
      DWORD left = DWORD(stack[top - 1]);
      stack[top - 1] = LONG(MdEvalOperator(c.value, left, right));
    }
  }
}

DWORD MdEvalRecordCond(const MdImExclusive *record, WORD optionId, DriverContext *context) {
  bool found = false;
  const void *cells = RecordCondition(record, optionId, 1, &found);
  return found && cells ? MdEvalExpr(cells, context) : 0;
}

DWORD MdEvalRecordCond2(const MdImExclusive *record, WORD optionId, DriverContext *context) {
  bool found = false;
  const void *cells = RecordCondition(record, optionId, 2, &found);
  return found && cells ? MdEvalExpr(cells, context) : 0;
}

DWORD MdEvalRecordCondOrTrue(const MdImExclusive *record, WORD optionId, DriverContext *context) {
  bool found = false;
  const void *cells = RecordCondition(record, optionId, 1, &found);
  return found ? MdEvalExpr(cells, context) : 1;
}

DWORD MdEvalOptionCond(const MdImKeyword *keyword, WORD optionId, DriverContext *context) {
  return MdEvalRecordCond(ExclusiveOf(keyword), optionId, context);
}

DWORD MdEvalOptionCond2(const MdImKeyword *keyword, WORD optionId, DriverContext *context) {
  return MdEvalRecordCond2(ExclusiveOf(keyword), optionId, context);
}

LONG MdEvalCondNode(WORD symbol, WORD optionId, DriverContext *context) {
  const MdImExclusive *record = MdFindCondNode(symbol, context);
  return record ? LONG(MdEvalRecordCond(record, optionId, context)) : -1;
}

LONG MdEvalCondNode2(WORD symbol, WORD optionId, DriverContext *context) {
  const MdImExclusive *record = MdFindCondNode(symbol, context);
  return record ? LONG(MdEvalRecordCond2(record, optionId, context)) : -1;
}

LONG MdEvalKeywordOptionCond(WORD keywordId, WORD optionId, DriverContext *context) {
  const MdImExclusive *record = ExclusiveOf(MdFindKeyword(keywordId, context));
  return record ? LONG(MdEvalRecordCondOrTrue(record, optionId, context)) : -1;
}

WORD MdFirstTrueValue(const MdImAlertEntry *first, DriverContext *context) {
  for (const MdImAlertEntry *e = first; e; e = MdPtr<const MdImAlertEntry>(e->next)) {
    const void *cells = MdPtr<const void>(e->judge);
    if (cells && MdEvalExpr(cells, context)) return e->messageId;
  }
  return 0;
}

WORD MdKeywordConditionalValue(const MdImKeyword *keyword, DriverContext *context) {
  const MdImExclusive *record = ExclusiveOf(keyword);
  return record ? MdFirstTrueValue(MdPtr<const MdImAlertEntry>(record->alerts), context) : 0;
}

DWORD MdJudgeHookValue(DriverContext *context, WORD itemId) {
  if (itemId != 1461) return 0;
  // A job sent from the front panel's preview with the hold module present.
  bool frontPreview = DWORD(ItemGetValue(context, 348)) & 0x100;
  bool api = ItemGetValue(context, 243) != 0;
  bool binder = DWORD(ItemGetValue(context, 724)) & 1;
  bool preview = BYTE(ItemGetValue(context, 601)) != 0;
  bool hold = BYTE(ItemGetValue(context, 725)) != 0;
  return frontPreview && !api && !binder && preview && hold ? 1 : 0;
}
