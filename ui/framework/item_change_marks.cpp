#include "ui/framework/item_change_marks.h"

#include "data/item_descriptor.h"
#include "settings/driver_context.h"

namespace {

constexpr uint64_t kMarks = kClassChangeMarkMask;

ItemRuntimeTable *Items(DriverContext *context) {
  return context && context->items && context->items->rows ? context->items : nullptr;
}

}  // namespace

BOOL ItemChangeMarksAny(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  for (int i = 0; t && i < t->count; ++i)
    if (t->rows[i].flags & kMarks) return TRUE;
  return FALSE;
}

void ItemChangeMarksClear(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  // Most rows carry no mark: only those are written.
  for (int i = 0; t && i < t->count; ++i)
    if (t->rows[i].flags & kMarks) t->rows[i].flags &= ~kMarks;
}

void ItemChangeMarksSetAll(DriverContext *context) {
  ItemRuntimeTable *t = Items(context);
  for (int i = 0; t && i < t->count; ++i) t->rows[i].flags = (t->rows[i].flags & ~kMarks) | 1u;
}

DWORD ItemChangeMarks(const ItemRuntimeDescriptor *descriptor) {
  return descriptor ? DWORD(descriptor->flags & kMarks) : 0;
}
