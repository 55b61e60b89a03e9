/*
 * Keeps the change bits and the last import status in the context's work area. Without a context
 * or work area, reads give 0 and writes do nothing.
 */
#include "settings/change_masks.h"

#include "settings/driver_context.h"
#include "settings/work_area.h"

DWORD ChangeMaskSet(DriverContext *context, DWORD bits) {
  if (context == nullptr || context->work == nullptr) return 0;
  DWORD &mask = context->work->changeMasks[CHANGE_MASK_CURRENT];
  if (bits == 0) {
    mask = 0;
    return mask;
  }
  // Mask 0x00010005 with bits 3 becomes 0x00010003; without this clearing, 5 and 3 would combine
  // to 7. Bits with an empty low half leave the old low value in place.
  if (bits & CHANGE_MASK_LOW_VALUE) mask &= ~CHANGE_MASK_LOW_VALUE;
  mask |= bits;
  return mask;
}

DWORD ChangeMaskGet(DriverContext *context) {
  if (context == nullptr || context->work == nullptr) return 0;
  return context->work->changeMasks[CHANGE_MASK_CURRENT];
}

void ChangeMaskClear(DriverContext *context, DWORD bits) {
  if (context == nullptr || context->work == nullptr) return;
  DWORD *masks = context->work->changeMasks;
  masks[CHANGE_MASK_CURRENT] &= ~bits;
  if (bits & CHANGE_MASK_HISTORY_BITS)
    for (int level = 0; level < CHANGE_MASK_CURRENT; ++level) masks[level] &= ~bits;
}

void LastImportStatusSet(DriverContext *context, DWORD status) {
  if (context && context->work) context->work->lastImportStatus = status;
}

DWORD LastImportStatus(DriverContext *context) {
  return (context && context->work) ? context->work->lastImportStatus : 0;
}
