// The text path: a string of glyphs from the engine as device text, glyph
// outlines or downloaded glyph bitmaps, with its font-select record.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_text.h"

// A string's font sizes in device units, from the font's transform.
struct GrTextMetrics {
  SHORT EmWidth;
  SHORT EmHeight;
  LONG Ascender;
  LONG Descender;
};

BOOL DrvTextOut(SURFOBJ *surface, STROBJ *string, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra, RECTL *opaque,
                BRUSHOBJ *foreground, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix);
ULONG DrvGetGlyphMode(DHPDEV device, FONTOBJ *font);

// The font transform's sizes: s(m, L) = (trunc(m × 10L) + 5) / 10 per
// component, combined by the integer hypotenuse.
void GrTextScale(const XFORML &m, const IFIMETRICS *ifi, GrTextMetrics *out);
// The escapement in whole degrees 0-359 of the transform's direction.
SHORT GrTextRotation(const XFORML &m);
// Whether the transform mirrors the text (m11 and m22 of opposite signs).
bool GrTextMirrored(const XFORML &m);

// Font description and font-select record for device text or outlines
// (TextMode 2 or 4), or for downloaded bitmaps (TextMode 5, or 2 for the
// device's own faces). The record is sent unless the same font of the same
// kind was sent last on this page.
BOOL GrTextOutEudc(GrPdev *device, STROBJ *string, FONTOBJ *font, CLIPOBJ *clip, const IFIMETRICS *ifi,
                   const XFORML &m, const GrTextMetrics *sizes, FontDescription *out);
BOOL GrSelectBitmapFont(GrPdev *device, STROBJ *string, FONTOBJ *font, CLIPOBJ *clip, const IFIMETRICS *ifi,
                        const XFORML &m, const GrTextMetrics *sizes, FontDescription *out);

// Device text: a run of codes with one advance or one per character, else
// one character record each.
BOOL GrTextOutPositioned(GrPdev *device, FONTOBJ *font, STROBJ *string, const GrTextMetrics *sizes,
                         const FontDescription *desc);
BOOL GrTextOutPerChar(GrPdev *device, STROBJ *string, const GrTextMetrics *sizes, const FontDescription *desc,
                      const POINTL *positions, ULONG count);
BOOL GrTextOutOutlines(GrPdev *device, FONTOBJ *font, STROBJ *string);

// Downloaded bitmaps: kept in the printer's glyph store and referenced, or
// each glyph's bitmap with its position.
BOOL GrTextOutBitmaps(GrPdev *device, FONTOBJ *font, STROBJ *string, const GrTextMetrics *sizes, const XFORML &m,
                      const FontDescription *desc);
BOOL GrSendGlyphBitmaps(GrPdev *device, FONTOBJ *font, STROBJ *string, const GrTextMetrics *sizes, BOOL cacheable,
                        const FontDescription *desc);
BOOL GrTextOutCachedGlyphs(GrPdev *device, FONTOBJ *font, STROBJ *string, const GrTextMetrics *sizes,
                           const FontDescription *desc);

// The string's glyph positions, all batches, into a block of the device
// heap (null: none, or the heap ran out — then `failed` is set).
GLYPHPOS *GrCollectGlyphs(GrPdev *device, STROBJ *string, ULONG *count, bool *failed);
// The character code of glyph i: the string's own code, else the handle.
inline WORD GrGlyphCode(const STROBJ *string, const GLYPHPOS *glyph, ULONG i) {
  if (string->pwszOrg && i < string->cGlyphs) return WORD(string->pwszOrg[i]);
  return WORD(glyph->hg);
}
// A glyph's baseline point moved up by the ascender along the rotation.
POINTL GrRaisedPoint(POINTL p, LONG ascender, SHORT rotation);
