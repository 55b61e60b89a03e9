#include "ui/framework/item_change_marks.h"

#include "data/item_descriptor.h"
#include "settings/driver_context.h"

namespace {

constexpr uint64_t kMarks = kClassChangeMarkMask;

ItemRuntimeTable *Items(const DriverContext *context) {
  return context && context->items && context->items->rows ? context->items : nullptr;
}

// Rows are read in blocks whose flags are or-ed together, so that a walk
// that finds nothing costs one test per block rather than one per row.
constexpr int kBlock = 8;

uint64_t BlockMarks(const ItemRuntimeDescriptor *rows, int count) {
  uint64_t any = 0;
  for (int i = 0; i < count; ++i) any |= rows[i].flags;
  return any & kMarks;
}

}  // namespace

BOOL ItemChangeMarksAny(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  if (!t || t->marksClean) return t && t->marksAll;
  if (t->marksAll) return TRUE;
  for (int i = 0; i < t->count; i += kBlock)
    if (BlockMarks(t->rows + i, t->count - i < kBlock ? t->count - i : kBlock)) return TRUE;
  t->marksClean = 1;  // looked: nothing until the next writer
  return FALSE;
}

void ItemChangeMarksClear(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  if (!t) return;
  t->marksAll = 0;
  if (t->marksClean) return;
  // Most rows carry no mark: only those are written.
  for (int i = 0; i < t->count; i += kBlock) {
    const int n = t->count - i < kBlock ? t->count - i : kBlock;
    if (!BlockMarks(t->rows + i, n)) continue;
    for (int j = i; j < i + n; ++j)
      if (t->rows[j].flags & kMarks) t->rows[j].flags &= ~kMarks;
  }
  t->marksClean = 1;
}

void ItemChangeMarksSetAll(DriverContext *context) {
  // Every row reads as just changed until the next clear; no row is written.
  if (ItemRuntimeTable *t = Items(context)) t->marksAll = 1;
}

DWORD ItemChangeMarks(const DriverContext *context, const ItemRuntimeDescriptor *descriptor) {
  if (!descriptor) return 0;
  const ItemRuntimeTable *t = Items(context);
  if (t && t->marksAll) return 1;
  return DWORD(descriptor->flags & kMarks);
}
