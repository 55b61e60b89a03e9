// The brush of a drawing call and the attributes derived from its mix.
#include "brush.h"

namespace {

// Pen taken as the source: each entry is the platform's three-operand code
// of the two-operand one; black and white are the platform's blackness and
// whiteness.
constexpr BYTE kRop2ToRop3[17] = {0xCC, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                  0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

}  // namespace

DeviceBrush *GrBrushColor(GrPdev *device, SURFOBJ *, BRUSHOBJ *brush, POINTL *origin) {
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

BOOL GrMixAttributes(GrPdev *, MIX mix, DrawAttributes *a, int outline) {
  if (a == nullptr) return FALSE;
  a->Rop2 = WORD(mix & 0xFF);
  a->ColourKind = SHORT(((mix >> 8) & 0xFF) == R2_NOP ? 1 : 2);
  a->Outline = SHORT(outline == 1 ? 1 : 0);
  return TRUE;
}

BYTE GrRop2ToRop3(ULONG rop2) { return rop2 < 17 ? kRop2ToRop3[rop2] : 0xCC; }

DWORD GrSwapRedBlue(DWORD c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void GrSwapAttributeColours(DrawAttributes *a) {
  if (a == nullptr) return;
  a->Foreground = GrSwapRedBlue(a->Foreground);
  a->Background = GrSwapRedBlue(a->Background);
  if (a->PatternColour != 0) a->PatternColour = GrSwapRedBlue(a->PatternColour);
}

// Dithering is the engine's halftoning, for every colour.
ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG *) { return DCR_HALFTONE; }
