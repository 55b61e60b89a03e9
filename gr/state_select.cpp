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

int GrSelectAttributes(GrPdev *device, const DrawAttributes *a) {
  if (a == nullptr) return 0;
  auto &last = device->LastAttributes;
  bool write = !device->AttrValid;
  if (!write)
    write = last.Usage != a->Usage || last.ColourKind != a->ColourKind || last.Outline != a->Outline ||
            last.Background != a->Background || last.Foreground != a->Foreground ||
            (a->Outline && last.PatternColour != a->PatternColour);
  if (!write) return 1;
  if (!GrPutAttributes(&device->Records, a)) return 0;
  last.ColourKind = a->ColourKind;
  last.Outline = a->Outline;
  last.Background = a->Background;
  last.Foreground = a->Foreground;
  last.PatternColour = a->PatternColour;
  last.Usage = a->Usage;
  last.HostIcm = DWORD(a->HostIcm);
  device->AttrValid = 1;
  return 1;
}

BYTE *GrPutClipRect(GrPdev *device, const RECTL *rect) { return GrPutRect(&device->Records, rect, rect, GR_RECT_CLIP); }
