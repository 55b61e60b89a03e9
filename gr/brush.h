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
inline DeviceBrush *GrBrushColor(GrPdev *device, SURFOBJ *, BRUSHOBJ *brush, POINTL *origin) {
  if (device == nullptr || brush == nullptr) return nullptr;
  DeviceBrush *result;
  if (brush->iSolidColor == 0xFFFFFFFF) {
    result = static_cast<DeviceBrush *>(BRUSHOBJ_pvGetRbrush(brush));
    if (result == nullptr) return nullptr;
    result->OriginX = SHORT(origin ? origin->x & 0xFF : 0);
    result->OriginY = SHORT(origin ? origin->y & 0xFF : 0);
  } else {
    result = &device->ScratchBrush;
    result->Kind = 0;
    result->OriginX = 0;
    result->OriginY = 0;
    result->Foreground = brush->iSolidColor;
    result->Background = 0xFFFFFF;
  }
  result->HostIcm = SHORT((brush->flColorType & BR_HOST_ICM) ? 1 : 0);
  return result;
}
// The small steps below run in every drawing call: inline, so that the
// call's attributes stay in registers.
inline BOOL GrMixAttributes(GrPdev *, MIX mix, DrawAttributes *a, int outline) {
  if (a == nullptr) return FALSE;
  a->Rop2 = WORD(mix & 0xFF);
  a->ColourKind = SHORT(((mix >> 8) & 0xFF) == R2_NOP ? 1 : 2);
  a->Outline = SHORT(outline == 1 ? 1 : 0);
  return TRUE;
}
// Pen taken as the source: the platform's three-operand code of the
// two-operand one; black and white are the platform's blackness and
// whiteness.
inline BYTE GrRop2ToRop3(ULONG rop2) {
  static constexpr BYTE kRop2ToRop3[17] = {0xCC, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                    0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  return rop2 < 17 ? kRop2ToRop3[rop2] : 0xCC;
}
// The low three bytes reversed, the high byte dropped: one byte swap.
inline DWORD GrSwapRedBlue(DWORD c) { return __builtin_bswap32(c) >> 8; }
inline void GrSwapAttributeColours(DrawAttributes *a) {
  if (a == nullptr) return;
  a->Foreground = GrSwapRedBlue(a->Foreground);
  a->Background = GrSwapRedBlue(a->Background);
  if (a->PatternColour != 0) a->PatternColour = GrSwapRedBlue(a->PatternColour);
}
// True when the 8 × 8 pattern of 24-bit pixels holds at most two colours,
// given out as the first pixel's and the other (0 when there is none).
BOOL GrTwoColourPattern(const BYTE *pixels, ULONG format, DWORD colours[2]);
