// The parts of the context's item and control tables that the model
// database leaves empty or shares: change masks, control flags, shared
// symbols and storage, and the type-data lists that name items.
#pragma once

struct DriverContext;

// Once per context, before the controls are bound to items and keywords.
void ItemFlagsInit(DriverContext *context);
