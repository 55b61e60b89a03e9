/*
 * Keeps three earlier states of the settings buffer as a stack, each with its change mask, and
 * separately copies and puts back the item table. A push moves the levels down and stores the live
 * buffer at level 0; a pop copies level 0 back or discards it, then moves the older levels up. The
 * mask entry behind the three levels belongs to the live settings.
 */
#include "settings/settings_history.h"

#include <cstring>

#include "data/item_descriptor.h"
#include "data/settings_layout.h"
#include "data/settings_sizes.h"
#include "model/hook_modules.h"
#include "plat/memory.h"
#include "settings/driver_context.h"
#include "settings/driver_context_fonts.h"
#include "settings/hook_dispatch.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kItemFontTable = 10005;  // qdmFontTable: reference to the font table in force
constexpr int kLevels = 3;

// Every settings buffer of a context has the size the builder chose.
size_t Bytes(const WorkArea &w) { return w.settingsBytes ? w.settingsBytes : DmSettingsBufferSize(); }

bool HasHistory(DriverContext *context) {
  if (context == nullptr || context->work == nullptr || context->settings == nullptr) return false;
  for (BYTE *b : context->work->history)
    if (b == nullptr) return false;
  return true;
}

// The 32-bit value of an item in any buffer of the settings layout.
DWORD ReadDwordItem(DriverContext *context, const BYTE *buffer, WORD itemId) {
  const ItemRuntimeDescriptor *d = ItemFindDescriptor(context, itemId);
  if (d == nullptr) return 0;
  WORD base;
  // The area's start is read from the given buffer, so a history level is decoded by its own
  // header. A start of 220 and an offset of 40 give bytes 260 to 263; a value reaching past the
  // buffer's end reads as 0.
  std::memcpy(&base, buffer + AreaBaseWordOffset(ItemArea(*d)), sizeof base);
  DWORD value = 0;
  if (size_t(base) + d->offset + sizeof value <= Bytes(*context->work))
    std::memcpy(&value, buffer + base + d->offset, sizeof value);
  return value;
}

void ShiftUp(WorkArea &w) {
  // Level 0 goes first, or level 1 would be lost. The last level stays: A B C becomes B C C, so
  // further pops yield C again.
  std::memcpy(w.history[0], w.history[1], Bytes(w));
  std::memcpy(w.history[1], w.history[2], Bytes(w));
  w.changeMasks[0] = w.changeMasks[1];
  w.changeMasks[1] = w.changeMasks[2];
}

}  // namespace

void HistoryPush(DriverContext *context) {
  if (!HasHistory(context)) return;
  WorkArea &w = *context->work;
  // Oldest first: levels A B C with live settings L become L A B, and C is dropped.
  std::memcpy(w.history[2], w.history[1], Bytes(w));
  std::memcpy(w.history[1], w.history[0], Bytes(w));
  w.changeMasks[2] = w.changeMasks[1];
  w.changeMasks[1] = w.changeMasks[0];
  std::memcpy(w.history[0], context->settings, Bytes(w));
  w.changeMasks[0] = w.changeMasks[kLevels];
  HookBroadcastEvent(context, HOOK_EVT_HISTORY_PUSH, nullptr);
}

void HistoryPop(DriverContext *context, BOOL restore) {
  if (!HasHistory(context)) return;
  WorkArea &w = *context->work;
  if (restore) {
    // The restored buffer brings the prior font table back into force; the
    // replacement it held goes.
    if (w.priorFontTable != 0 && ReadDwordItem(context, w.history[0], kItemFontTable) == w.priorFontTable) {
      // The replacement's reference is read from the live settings, so this has to come before
      // they are overwritten.
      ContextFontListFree(context, ReadDwordItem(context, context->settings, kItemFontTable));
      w.priorFontTable = 0;
    }
    std::memcpy(context->settings, w.history[0], Bytes(w));
    w.changeMasks[kLevels] = w.changeMasks[0];
    w.dirty = 0;
    if (ItemRuntimeTable *table = context->items) {
      for (int i = 0; i < table->count; ++i) table->rows[i].flags &= ~uint64_t(kClassChangeMarkMask);
      table->marksClean = 1;
      table->marksAll = 0;
    }
    HookBroadcastEvent(context, HOOK_EVT_HISTORY_RESTORED, nullptr);
  } else if (w.priorFontTable != 0) {
    ContextFontListFree(context, w.priorFontTable);
    w.priorFontTable = 0;
  }
  ShiftUp(w);
}

ItemTableCopy *ItemTableSnapshot(DriverContext *context) {
  if (context == nullptr || context->items == nullptr) return nullptr;
  auto *copy = static_cast<ItemTableCopy *>(GlobalAlloc(GPTR, sizeof(ItemTableCopy)));
  if (copy == nullptr) return nullptr;
  copy->count = context->items->count;
  SIZE_T bytes = sizeof(ItemRuntimeDescriptor) * (copy->count > 0 ? copy->count : 0);
  // Null for an empty table or a failed allocation; the copy is still returned, and restoring it
  // changes nothing.
  copy->rows = bytes ? static_cast<ItemRuntimeDescriptor *>(GlobalAlloc(GPTR, bytes)) : nullptr;
  if (copy->rows) std::memcpy(copy->rows, context->items->rows, bytes);
  return copy;
}

void ItemTableRestore(DriverContext *context, ItemTableCopy *copy) {
  if (copy == nullptr) return;
  // A table whose row count has changed since the snapshot is left alone. The copy is freed either
  // way, so the caller must not use it again.
  if (copy->rows && context && context->items && context->items->count == copy->count) {
    std::memcpy(context->items->rows, copy->rows, sizeof(ItemRuntimeDescriptor) * copy->count);
    context->items->marksClean = 0;  // the copy's marks are back
  }
  if (copy->rows) GlobalFree(copy->rows);
  GlobalFree(copy);
}
