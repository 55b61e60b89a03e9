// The engine's font questions over the device's (empty) device-font list.
#pragma once

#include "gr_pdev.h"
#include "plat/engine.h"

struct GLYPHDATA;

IFIMETRICS *DrvQueryFont(void *device, ULONG_PTR file, ULONG face, ULONG_PTR *id);
// The kerning answer points at a shared constant, so the caller must neither write to it nor free
// it.
void *DrvQueryFontTree(void *device, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR *id);
LONG DrvQueryFontData(void *device, FONTOBJ *font, ULONG mode, HGLYPH glyph, GLYPHDATA *data, void *buffer,
                      ULONG size);
// Success means a valid device, a width mode and a zero count; nothing is written to `widths`.
BOOL DrvQueryAdvanceWidths(void *device, FONTOBJ *font, ULONG mode, HGLYPH *glyphs, void *widths, ULONG count);
void GrFreeDeviceFonts(GrPdev *device, void *list);
