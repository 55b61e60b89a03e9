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
