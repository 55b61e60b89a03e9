// Font lists owned by a context. Their item slots (10005, 10007, 10009)
// are 32 bits wide, too narrow for an address, so a slot holds a reference
// that only the owning context can resolve. A value that came from outside
// (a devmode, printer data, a settings file) resolves to nothing and is
// never followed or freed.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Font-list items: (count item, list item, entry size in bytes).
struct FontListItems {
  WORD countItem;
  WORD listItem;
  DWORD entrySize;
};
extern const FontListItems kFontListItems[3];

// Takes ownership of a GlobalAlloc block and returns its reference; 0 (and
// the block stays the caller's) when the context's table is full.
DWORD ContextFontListAdd(DriverContext *context, void *list);
// The list a reference stands for, or null when it is not one of ours.
void *ContextFontListGet(DriverContext *context, DWORD ref);
// Bytes of the list a reference stands for, 0 when it is not one of ours.
SIZE_T ContextFontListBytes(DriverContext *context, DWORD ref);
// Frees the list when the reference is one of ours; else does nothing.
void ContextFontListFree(DriverContext *context, DWORD ref);
// Frees every list of the context (destruction).
void ContextFontListFreeAll(DriverContext *context);
