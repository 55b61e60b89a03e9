// Helpers shared by the item store and the context builder.
#pragma once

#include "plat/base.h"

struct ItemRuntimeDescriptor;

// Address of an item's bytes in a settings buffer laid out like the
// current one: the area's base word plus the item's offset. Null when the
// buffer is missing, the area is not 1-3 or the value would not lie wholly
// inside the buffer (the base words travel in devmodes from outside).
BYTE *ItemAddressIn(BYTE *buffer, const ItemRuntimeDescriptor *descriptor);

// Bytes of a settings buffer (all buffers of a context have this size).
DWORD SettingsBufferBytes();
