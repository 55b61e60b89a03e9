// Services of other parts of the set-up that the server synchronisation
// calls, until they are built.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct PRINTER_INFO_2W;

// Saves the preset items into the file of preset entry n; 1 on success.
int PresetSaveFileAt(DriverContext *context, int n);
