// A line of text kept as the coverage its glyphs leave, so that drawing it
// again is a blend of the text colour through that coverage instead of a
// new layout, shaping and rasterisation.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi_internal.h"

// Pango's own name, declared here so that its headers (and their TRUE and
// FALSE) stay in the files that draw.
typedef struct _PangoLayout PangoLayout;

namespace plat::ui::gdi {

struct LineMask {
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height, row by row
  std::vector<int> inkBegin, inkEnd;  // each row's covered columns
};

// Whether every glyph of a layout was found in the face: a missing one is
// drawn as a box of lines, which the coverage would not blend alike.
bool LayoutGlyphsFound(PangoLayout *layout);

// The glyphs of the layout drawn upright with its top at `top` pixels, on a
// width x height coverage. False when cairo cannot make the surface, and
// when two glyphs share a pixel (cairo then blends that pixel otherwise
// than the coverage would).
bool LayoutCoverage(PangoLayout *layout, int width, int height, double top, LineMask &mask);

// The coverage as cairo blended it: the line drawn white on black, as a
// picture of width x height 32-bit pixels; false (the coverage unchanged)
// when a pixel is not a grey.
bool CoverageFromWhiteOnBlack(const uint32_t *pixels, int stride, LineMask &mask);

// Draws `colour` through the coverage with its top-left at (x, top) in
// device coordinates, inside `area` and the canvas clip: the pixels cairo
// gives drawing the same glyphs there, with the unused top byte cleared as
// cairo's copy back leaves it.
void BlendCoverage(Canvas &canvas, const LineMask &mask, int x, int top, const RECT &area, uint32_t colour);

}  // namespace plat::ui::gdi
