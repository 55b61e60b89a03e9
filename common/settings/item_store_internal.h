// Helpers shared by the item store and the context builder.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;

// Address of an item's bytes in a settings buffer laid out like the
// current one: the area's base word plus the item's offset. Null when the
// buffer is missing, the area is not 1-3 or the value would not lie wholly
// inside the buffer (the base words travel in devmodes from outside).
BYTE *ItemAddressIn(BYTE *buffer, DWORD bufferBytes, const ItemRuntimeDescriptor *descriptor);

// Bytes of each settings buffer of the context (fixed at its creation).
DWORD ContextSettingsBytes(const DriverContext *context);

// Bytes a read of the item's value touches from its address: its size, at
// least the width its type reads.
uint32_t ItemValueExtent(const ItemRuntimeDescriptor &descriptor);

// A value read from an item's bytes at p (as ItemReadValue reads them); 0
// for null.
ULONG_PTR ItemReadAt(BYTE *p, const ItemRuntimeDescriptor *descriptor);
// Writes into the current settings without change marks, dirty flag or
// follow-on writes: a value put back rather than changed.
void ItemWriteUnmarked(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value);

// ItemSetFromOptionOrResource for a descriptor already found (one the id
// finds): text items take the resource string with that number, others
// the option id.
DWORD ItemWriteFromOptionOrResource(DriverContext *context, ItemRuntimeDescriptor *descriptor, DWORD number);
// True when that write stores a value that only the descriptor's value map
// and the number decide: no text, no run of the map chosen by other items,
// no paper-source option that may stand in for another.
bool ItemOptionWriteIsFixed(const ItemRuntimeDescriptor &descriptor);
