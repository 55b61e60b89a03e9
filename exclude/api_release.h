// Releases the context of a handle with the state the interface hung on it.
#pragma once

struct DriverContext;

// Frees the handle's state (the settings copies zeroed first: they may
// hold passwords), releases the context and empties the context cache.
void ApiReleaseContext(DriverContext *context);
// Zeroes a global block and frees it; nothing for null.
void ApiFreeZeroed(void *block);
