// Devmode merge and the default devmode.
#pragma once

#include "plat/base.h"

struct DriverContext;

// A new zero-filled settings buffer holding the context's defaults, or null.
BYTE *DmBuildDefault(DriverContext *context, WORD openMode);
