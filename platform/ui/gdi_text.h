// Text on the raster: the font system's measurements and the drawing of a
// single line, shared by the text calls and DrawTextW.
#pragma once

#include <string>

#include "gdi_internal.h"

namespace plat::ui::gdi {

// The metrics of the DC's selected font.
const TEXTMETRICW &FontMetrics(Dc *dc);
// The DC's selected font (the default font when none is).
const LOGFONTW &SelectedLogFont(Dc *dc);
// A character's ink and advance in pixels: A, B, C.
ABC CharWidths(Dc *dc, char16_t ch);
// The width in pixels of a line of text in the DC's font.
int TextWidth(Dc *dc, const std::u16string &text);

// One line of text: drawn with its cell's top-left at (x, top) in device
// coordinates, in the DC's text colour, with the character at `underline`
// (-1 none) underlined, clipped to `limit` when given.
struct TextLine {
  std::u16string text;
  int underline = -1;
};
void DrawLine(Dc *dc, Canvas &canvas, const TextLine &line, int x, int top, const RECT *limit);

}  // namespace plat::ui::gdi
