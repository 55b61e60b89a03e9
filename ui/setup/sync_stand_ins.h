// Services of other parts of the set-up that the server synchronisation
// calls, until they are built.
#pragma once

#include "plat/base.h"
#include "ui/setup/presets.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// The per-user copy state of the queue; 1 when it was computed.
int InstUserCopyState(HANDLE printer, WORD *state, const PRINTER_INFO_2W *info);
