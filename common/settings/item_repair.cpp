// The repair loop over the private devmode items: items with a keyword are
// checked by it, the others by the handler of their repair row.
#include "data/item_descriptor.h"
#include "data/item_repair.h"
#include "data/model_constants.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_store.h"

namespace {

constexpr WORD kLastVisitedId = 716;

using RepairHandler = int (*)(WORD itemId, LONG value, ItemRuntimeDescriptor *d, const ItemRepairRow &row,
                              DWORD mode, DriverContext *context);

// Going through DWORD keeps a negative value at 32 bits: -1 is written as 0xFFFFFFFF, not
// sign-extended. The result 0 means written; the handlers return 1 when they keep the value.
int Write(DriverContext *context, ItemRuntimeDescriptor *d, LONG value) {
  ItemWriteValue(context, d, ULONG_PTR(DWORD(value)));
  return 0;
}

// Writes in every mode, as the present value plays no part. One special parameter is replaced by a
// number from the context's constants.
int RepairWrite(WORD, LONG, ItemRuntimeDescriptor *d, const ItemRepairRow &row, DWORD, DriverContext *context) {
  LONG parameter = row.parameter;
  if (parameter == kRepairParamVornVersion) parameter = LONG(context->constants->slot[kMcVornVer].value);
  return Write(context, d, parameter);
}

int RepairList(WORD itemId, LONG value, ItemRuntimeDescriptor *d, const ItemRepairRow &row, DWORD mode,
               DriverContext *context) {
  if (mode == REPAIR_KEEP && CfgIsValidValue(itemId, value)) return 1;
  return Write(context, d, row.parameter);
}

// Both bounds are inclusive and compared as signed numbers; in a mode other than REPAIR_KEEP even
// a value in range gives way to the row's parameter.
int RepairRange(WORD, LONG value, ItemRuntimeDescriptor *d, const ItemRepairRow &row, DWORD mode,
                DriverContext *context) {
  if (mode == REPAIR_KEEP && value >= row.low && value <= row.high) return 1;
  return Write(context, d, row.parameter);
}

int RepairMachine(WORD, LONG value, ItemRuntimeDescriptor *d, const ItemRepairRow &, DWORD mode,
                  DriverContext *context) {
  if (mode == REPAIR_KEEP && DWORD(value) == DWORD(kModelConstants.slot[kMcModelNumber].value)) return 1;
  return Write(context, d, LONG(context->constants->slot[kMcModelNumber].value));
}

// Keyed by ItemRepairKind.
constexpr RepairHandler kHandlers[] = {nullptr, RepairWrite, RepairList, RepairRange, RepairMachine};

// The value as the signed number the handlers compare.
LONG SignedValue(const ItemRuntimeDescriptor &d, ULONG_PTR raw) {
  // The narrow types are sign-extended from their own width: a raw 0xFF in an I8 item becomes -1
  // and falls below a range that starts at 0, where a plain cast would give 255.
  switch (ItemType(d)) {
    case kItemTypeI8: return int8_t(raw);
    case kItemTypeI16: return int16_t(raw);
    default: return LONG(DWORD(raw));
  }
}

}  // namespace

void ItemsRepairPrivate(BYTE *, DriverContext *context, DWORD mode) {
  if (!context || !context->items || !context->constants) return;
  const ItemRepairRow *rows = CfgGetItemRepairTable();
  int visited = 0;
  for (WORD id = kItemRepairFirstId; id <= kLastVisitedId && visited < kItemRepairRowCount; ++id, ++visited) {
    // Item ids count from 1 and table rows from 0. Ids only rise, so the first one past the table
    // ends the loop.
    if (id - 1 >= context->items->count) break;
    ItemRuntimeDescriptor *d = &context->items->rows[id - 1];
    const ULONG_PTR raw = ItemReadValue(context, d);
    // ItemSetChecked deals with the item itself unless it answers ITEM_CHECK_INTERNAL; only then
    // does the repair row apply, judging the value read before the check.
    if (ItemSetChecked(id, raw, context) != ITEM_CHECK_INTERNAL) continue;
    const ItemRepairRow &row = rows[id - kItemRepairFirstId];
    // The first handler entry is null and a kind past the table has none, so both must be skipped
    // before the call.
    if (row.kind == kRepairNone || row.kind >= sizeof kHandlers / sizeof kHandlers[0]) continue;
    kHandlers[row.kind](id, SignedValue(*d, raw), d, row, mode, context);
  }
}
