// Resource strings of the language resource library.
#pragma once

#include "plat/base.h"

struct DriverContext;

// The destination starts empty; filled from the resource library when it
// is available. Returns the number of characters.
int ResGetString(DriverContext *context, DWORD stringId, LPWSTR destination, DWORD capacity, BOOL append);
// Frees the resource library and the second module of the context.
void ResFreeDlls(DriverContext *context);
