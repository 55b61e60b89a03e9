// The change marks of the context's items (bits 0-1 of each item's run-time
// flags word): set by every write, cleared by the refresh and the commit.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// 1 when any item carries change marks.
BOOL ItemChangeMarksAny(DriverContext *context);
void ItemChangeMarksClear(DriverContext *context);
// Marks every item as just changed (value 1), as a full refresh needs.
void ItemChangeMarksSetAll(DriverContext *context);
// The marks (0-3) of one of the context's items; 0 for no item.
DWORD ItemChangeMarks(const DriverContext *context, const ItemRuntimeDescriptor *descriptor);
