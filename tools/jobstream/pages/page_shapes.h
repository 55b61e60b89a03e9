// Paths and the pen of the page printer.
#pragma once

#include <cstdint>

#include "page_canvas.h"

namespace pageprint {

// The printer pen as the line records set it.
struct Pen {
  uint32_t width = 1;          // device pixels
  uint32_t mask = 0xFFFFFFFF;  // one bit per dash step, most significant first
  uint32_t unit = 1;           // device pixels per dash step
  uint32_t phase = 0;          // in 1/32 of the period
  uint8_t cap = 0;             // 0 round, 1 butt, 2 square
  uint8_t join = 0;            // 0 round, 1 bevel, 2 miter
  uint32_t miter = 2560;       // × 256
};

// Puts the sub-paths of a path record (bytes `from` to `to`, already
// checked) into the shaper, closing each when `close` is set. Returns the
// length of the control polygon in device pixels.
double ShapePath(Canvas &canvas, const uint8_t *record, uint64_t from, uint64_t to, bool close);

// Sets the shaper's pen for a stroke of a path of the given length; false
// when the pen draws nothing (a dash mask of no steps).
bool ShapePen(Canvas &canvas, const Pen &pen, double pathLength);

}  // namespace pageprint
