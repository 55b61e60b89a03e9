#include "ui/framework/item_change_marks.h"

#include "data/item_descriptor.h"
#include "settings/driver_context.h"

namespace {

constexpr uint64_t kMarks = kClassChangeMarkMask;

ItemRuntimeTable *Items(DriverContext *context) {
  return context && context->items && context->items->rows ? context->items : nullptr;
}

// Rows are read in blocks whose flags are or-ed together, so that the common
// answer (nothing marked) costs one test per block rather than one per row.
constexpr int kBlock = 8;

uint64_t BlockMarks(const ItemRuntimeDescriptor *rows, int count) {
  uint64_t any = 0;
  for (int i = 0; i < count; ++i) any |= rows[i].flags;
  return any & kMarks;
}

}  // namespace

BOOL ItemChangeMarksAny(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  for (int i = 0; t && i < t->count; i += kBlock)
    if (BlockMarks(t->rows + i, t->count - i < kBlock ? t->count - i : kBlock)) return TRUE;
  return FALSE;
}

void ItemChangeMarksClear(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  // Most rows carry no mark: only those are written.
  for (int i = 0; t && i < t->count; i += kBlock) {
    const int n = t->count - i < kBlock ? t->count - i : kBlock;
    if (!BlockMarks(t->rows + i, n)) continue;
    for (int j = i; j < i + n; ++j)
      if (t->rows[j].flags & kMarks) t->rows[j].flags &= ~kMarks;
  }
}

void ItemChangeMarksSetAll(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  for (int i = 0; t && i < t->count; ++i) t->rows[i].flags = (t->rows[i].flags & ~kMarks) | 1u;
}

DWORD ItemChangeMarks(const ItemRuntimeDescriptor *descriptor) {
  return descriptor ? DWORD(descriptor->flags & kMarks) : 0;
}
