// The context's three-deep settings history (try a change, then keep it or
// roll it back) and snapshots of its item table around a trial load.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// Pushes the current settings and change mask (the oldest entry is lost);
// sends event 26.
void HistoryPush(DriverContext *context);
// restore 1: the newest entry becomes the current settings and mask, the
// dirty flag and every change mark are cleared, event 27 is sent;
// restore 0: the entry is discarded. Either way the history shifts up.
void HistoryPop(DriverContext *context, BOOL restore);

struct ItemTableCopy {
  SHORT count;
  ItemRuntimeDescriptor *rows;  // null when they could not be copied
};
ItemTableCopy *ItemTableSnapshot(DriverContext *context);
// Copies the rows back (flags and change marks included) and frees the
// copy; null is accepted.
void ItemTableRestore(DriverContext *context, ItemTableCopy *copy);
