// Weak stand-ins for the brush, mix and span work that transfers use,
// until that work is linked in (its definitions replace these). Each
// answers as the plain case: no realised brush, the mix's ROP2s taken as
// they are, the platform's ROP2-to-ROP3 codes, no span fill.
#include "image_brush_calls.h"

#define GR_WEAK __attribute__((weak))

GR_WEAK DeviceBrush *GrBrushColor(GrPdev *, SURFOBJ *, BRUSHOBJ *, POINTL *) { return nullptr; }

GR_WEAK BOOL GrMixAttributes(GrPdev *, ULONG mix, DrawAttributes *attributes, int outline) {
  attributes->Rop2 = WORD(mix & 0xFF);
  attributes->ColourKind = ((mix >> 8) & 0xFF) == 11 ? 1 : 2;
  attributes->Outline = outline == 1 ? 1 : 0;
  return TRUE;
}

GR_WEAK BYTE GrRop2ToRop3(BYTE rop2) {
  static const BYTE kRop3[17] = {0,    0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  return rop2 <= 16 ? kRop3[rop2] : 0;
}

GR_WEAK void GrSwapAttributeColours(DrawAttributes *a) {
  auto swap = [](DWORD c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  a->Foreground = swap(a->Foreground);
  a->Background = swap(a->Background);
  if (a->PatternColour) a->PatternColour = swap(a->PatternColour);
}

GR_WEAK BOOL GrFillBySpans(GrPdev *, CLIPOBJ *, const RECTL *) { return FALSE; }
