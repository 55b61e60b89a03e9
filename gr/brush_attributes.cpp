// The brush of a drawing call; dithering is left to the engine.
#include "brush.h"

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

// Dithering is the engine's halftoning, for every colour.
ULONG DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG *) { return DCR_HALFTONE; }
