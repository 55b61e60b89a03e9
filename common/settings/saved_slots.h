// Sixteen saved slots that hold the preset and stamp item bytes of an
// applied preset, so that applying it again needs no file access. Slot i
// belongs to the preset key "PresetList<i>".
#pragma once

#include "plat/base.h"

struct DriverContext;

enum SavedSlotOperation : DWORD {
  SAVED_SLOTS_RESET = 0,    // forget every slot without freeing (start)
  SAVED_SLOTS_RESTORE = 1,  // write the slot's bytes back; 1 when it did
  SAVED_SLOTS_SAVE = 2,     // keep the current bytes of the slot items
  SAVED_SLOTS_FREE = 3,     // free every slot
};
constexpr int SAVED_SLOT_COUNT = 16;

// A saved block: the ids of the items it holds (in item-table order) and
// their bytes, so that a restore only applies a block of the same layout.
struct SavedSlot {
  DWORD itemCount;
  DWORD byteCount;
  // WORD ids[itemCount], then byteCount bytes of values.
};

DWORD SavedSlots(DriverContext *context, LPCWSTR key, DWORD operation);
