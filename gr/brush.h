// Brushes and the drawing attributes of a call: the driver's realisation
// of the engine's brushes (32 × 32 patterns of one or 24 bits a pixel) and
// the colours, colour kind and raster operation the attribute records carry.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_vector.h"

constexpr ULONG DCR_HALFTONE = 2;

BOOL DrvRealizeBrush(BRUSHOBJ *brush, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *mask, XLATEOBJ *xlate, ULONG hatch);
ULONG DrvDitherColor(DHPDEV device, ULONG mode, ULONG colour, ULONG *dither);

// The brush a drawing call sends: the realised pattern with the call's
// origin, or the device's scratch brush for a solid colour; null without a
// brush or when the engine gives no realisation.
DeviceBrush *GrBrushColor(GrPdev *device, SURFOBJ *surface, BRUSHOBJ *brush, POINTL *origin);
BOOL GrMixAttributes(GrPdev *device, MIX mix, DrawAttributes *attributes, int outline);
BYTE GrRop2ToRop3(ULONG rop2);
DWORD GrSwapRedBlue(DWORD colour);
void GrSwapAttributeColours(DrawAttributes *attributes);
// True when the 8 × 8 pattern of 24-bit pixels holds at most two colours,
// given out as the first pixel's and the other (0 when there is none).
BOOL GrTwoColourPattern(const BYTE *pixels, ULONG format, DWORD colours[2]);
