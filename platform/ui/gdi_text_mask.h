// A line of text kept as the coverage its glyphs leave, so that drawing it
// again is a blend of the text colour through that coverage instead of a
// new layout, shaping and rasterisation.
#pragma once

#include <cstdint>
#include <functional>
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
  // Where two glyphs share a pixel: the second one's coverage, blended
  // after the first (empty when no pixel is shared).
  std::vector<uint8_t> second;
  bool sequential = false;
};

// Whether every glyph of a layout was found in the face: a missing one is
// drawn as a box of lines, which the coverage would not blend alike.
bool LayoutGlyphsFound(PangoLayout *layout);

// The glyphs of the layout drawn upright with its top at `top` pixels, on a
// width x height coverage, with a second layer where two glyphs share a
// pixel. False when cairo cannot make the surface, or the glyphs cannot be
// told apart as cairo draws them.
bool LayoutCoverage(PangoLayout *layout, int width, int height, double top, LineMask &mask);

// Where glyphs share pixels, cairo blends them one after another or
// through their sum: which one, as `draw` shows it (the line drawn by
// cairo on a picture of the coverage's size filled with a background, in a
// colour). With `cut` (emboldened glyphs, which cairo cuts at the extents
// it gives them) the coverage is taken from what cairo drew. False when no
// probe tells the two apart or neither is drawn.
bool ChooseSharedBlend(LineMask &mask, bool cut,
                       const std::function<bool(uint32_t back, uint32_t colour, std::vector<uint32_t> &pixels)> &draw);

// Draws `colour` through the coverage with its top-left at (x, top) in
// device coordinates, inside `area` and the canvas clip: the pixels cairo
// gives drawing the same glyphs there, with the unused top byte cleared as
// cairo's copy back leaves it.
void BlendCoverage(Canvas &canvas, const LineMask &mask, int x, int top, const RECT &area, uint32_t colour);

}  // namespace plat::ui::gdi
