// What the engine's font and string code share inside the engine.
#pragma once

#include <atomic>

#include "engine_vector_internal.h"
#include "plat/engine_text.h"

namespace engtext {

// The engine's record of a font, or null for a font it did not make. A
// caller that asks about many glyphs looks the font up once.
struct Font;
Font *FindFont(FONTOBJ *font);
// The font's bitmap of a glyph, made on first use and kept with the font
// for as long as it lives (across pages); null for no font.
const GLYPHBITS *GlyphBits(Font *font, HGLYPH glyph);
// The pen's move after the glyph, in device pixels; zero for no font.
void GlyphAdvance(Font *font, HGLYPH glyph, double *dx, double *dy);

// Fonts and strings alive.
std::atomic<size_t> &LiveTextObjects();

}  // namespace engtext

namespace engvec {

struct MaskLayer {
  const Mask *mask;
  BRUSHOBJ *brush;
};
// Paints the masks in order, each in its brush, within `area`: on a bitmap
// surface directly, on a device surface into a white 24-bit bitmap of the
// area that goes to the driver's DrvCopyBits (the log names the caller).
// The masks are already cut to the clip.
bool PaintLayers(SURFOBJ *surface, const MaskLayer *layers, size_t count, RECTL area, POINTL *origin, CLIPOBJ *clip,
                 const char *name);

}  // namespace engvec
