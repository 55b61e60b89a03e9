// The model's own font lists from the compiled data file: device fonts,
// cartridge fonts (68-byte records) and the substitution table (128-byte
// records). Each call hands out a new allocation (GlobalFree) or null.
#pragma once

#include "plat/base.h"

struct DriverContext;

void *MdDeviceFontList(DriverContext *context, DWORD *count);
void *MdFontCartridgeList(DriverContext *context, DWORD *count);
void *MdFontTable(DriverContext *context, DWORD *count);
