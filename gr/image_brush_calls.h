// What the transfer calls take from brush realisation, mixes and clipping.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_bitmap.h"

// The device brush of an engine brush at an origin, or null.
DeviceBrush *GrBrushColor(GrPdev *device, SURFOBJ *target, BRUSHOBJ *brush, POINTL *origin);
// Rop2 and colour kind of a mix (low byte foreground ROP2, next byte
// background ROP2).
BOOL GrMixAttributes(GrPdev *device, ULONG mix, DrawAttributes *attributes, int outline);
BYTE GrRop2ToRop3(BYTE rop2);
// Red and blue exchanged in the colours of the attributes.
void GrSwapAttributeColours(DrawAttributes *attributes);
// A fill cut to a complex clip whose outline is too long for a path: the
// clip reset and the region sent as spans of the target. TRUE when done.
BOOL GrFillBySpans(GrPdev *device, CLIPOBJ *clip, const RECTL *target);
