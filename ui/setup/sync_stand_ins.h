// Services of other parts of the set-up that the server synchronisation
// calls, until they are built.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// Saves the preset items into the file of preset entry n; 1 on success.
int PresetSaveFileAt(DriverContext *context, int n);
// The per-user copy state of the queue; 1 when it was computed.
int InstUserCopyState(HANDLE printer, WORD *state, const PRINTER_INFO_2W *info);
