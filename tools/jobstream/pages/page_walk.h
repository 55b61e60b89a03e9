// The record walker of the page printer: the graphics state a page keeps
// between records, and the drawing of each record type.
#pragma once

#include <cstdint>

#include "page_canvas.h"
#include "page_shapes.h"
#include "page_text.h"

namespace pageprint {

// The state the records set, as the printer keeps it through a page.
struct PageState {
  uint8_t colourKind = 1;  // 1 one colour, 2 foreground and background
  uint32_t foreground = 0;
  uint32_t background = 0xFFFFFF;
  uint32_t patternColour = 0;  // the outline of a stroke-and-fill
  Paint::Kind brushKind = Paint::kSolid;
  int brushSize = 0;
  uint8_t brushBytes[64 * 64 * 3] = {};  // the pattern, copied from its record
  Pen pen;
  TextState text;
};

// Draws one checked record of a page.
void DrawRecord(Canvas &canvas, PageState &state, const uint8_t *record, uint64_t length);
// An image record.
void DrawImage(Canvas &canvas, const uint8_t *record);
// The paint of fills and text: the brush in the colours of the attributes.
Paint FillPaint(const PageState &state);
// Text records: font selects, characters, text runs, glyph outlines and
// glyph bitmaps, downloads and references.
void DrawTextRecord(Canvas &canvas, PageState &state, const uint8_t *record, uint64_t length);

}  // namespace pageprint
