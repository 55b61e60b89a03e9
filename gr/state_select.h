// Drawing-state selectors: each writes its record only when the value
// differs from the last one written on the page.
#pragma once

#include "gr_pdev.h"
#include "plat/engine.h"

// 1 selected, 0 the record could not be written (the state is unchanged).
int GrSelectRop(GrPdev *device, int rop);
int GrSelectColourKind(GrPdev *device, int kind);
int GrSelectBrush(GrPdev *device, const DeviceBrush *brush);
int GrSelectAttributes(GrPdev *device, const DrawAttributes *attributes);
// The 24-byte clip rectangle record.
BYTE *GrPutClipRect(GrPdev *device, const RECTL *rect);
