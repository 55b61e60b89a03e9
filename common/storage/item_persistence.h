// Item persistence by storage class.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Loads every stored item value, then the per-printer bidi INI copy.
int ItemsLoadWithBidiIni(DriverContext *context);
// Frees the font lists of the current settings and sets their items to 0.
int FontsFreeLists(DriverContext *context);
