// Drawing-state selectors: each writes its record only when the value
// differs from the last one written on the page.
#pragma once

#include "gr_pdev.h"
#include "plat/engine.h"
#include "records_encode.h"

// 1 selected, 0 the record could not be written (the state is unchanged).
// Inline: every drawing call asks, and the answer is nearly always "as
// before".
inline int GrSelectRop(GrPdev *device, int rop) {
  const BYTE value = BYTE(rop);
  if (device->RopValid && device->LastRop == value) return 1;
  if (!GrPutRop(&device->Records, value)) return 0;
  device->LastRop = value;  // as selected: 0xF0 stays 0xF0
  device->RopValid = 1;
  return 1;
}
inline int GrSelectColourKind(GrPdev *device, int kind) {
  const BYTE value = BYTE(kind);
  if (device->KindValid && device->LastKind == value) return 1;
  if (!GrPutColourKind(&device->Records, value)) return 0;
  device->LastKind = value;
  device->KindValid = 1;
  return 1;
}
inline int GrSelectBrush(GrPdev *device, const DeviceBrush *brush) {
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
inline int GrSelectAttributes(GrPdev *device, const DrawAttributes *a) {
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
// The 24-byte clip rectangle record.
BYTE *GrPutClipRect(GrPdev *device, const RECTL *rect);
