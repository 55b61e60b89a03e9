// The per-page state cache of raster operation, colour kind, brush and
// drawing attributes.
#include "state_select.h"

#include "records_encode.h"

int GrSelectBrush(GrPdev *device, const DeviceBrush *brush) {
  if (brush == nullptr) return 0;
  // A solid brush is sent once per page (its colour travels in the
  // attributes); a pattern brush at every selection.
  if (!device->BrushValid || brush->Kind != 0 || WORD(brush->Kind) != device->LastBrushKind) {
    if (!GrPutBrush(&device->Records, brush)) return 0;
    device->LastBrushKind = WORD(brush->Kind);
  }
  device->LastBrushOrigin[0] = brush->OriginX;
  device->LastBrushOrigin[1] = brush->OriginY;
  device->BrushValid = 1;
  return 1;
}

BYTE *GrPutClipRect(GrPdev *device, const RECTL *rect) { return GrPutRect(&device->Records, rect, rect, GR_RECT_CLIP); }
