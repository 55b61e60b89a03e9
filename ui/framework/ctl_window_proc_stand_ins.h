// An operation of the user paper-size pages that the control window
// procedure calls and that has not landed yet: it answers as its own
// failure path does (bounds unchanged). It goes when its own code lands.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemControl;

// On the user-size pages, the limits of a width or length control for the
// tray and orientation in force; 1 when they replaced the bounds, else 0
// (bounds unchanged).
DWORD FreeSizeValueRange(DriverContext *context, const ItemControl *control, LONG *maximum, LONG *minimum);
