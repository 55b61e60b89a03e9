// Shared strokes of the flat-look painters.
#include "paint_common.h"

#include <algorithm>

namespace plat::ui::paint {

// Supplies the fills, frames, arrows and text that the control painters are built from, with the
// measurements they need. Helpers that select objects or change text settings save the device
// context first and restore it, so the caller's settings survive. Brushes live for one call and
// are deleted once no longer selected.
void Fill(HDC dc, const RECT &rect, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &rect, b);
  DeleteObject(b);
}

// FrameRect draws a border one unit wide inside the rectangle, so the inside is left untouched.
void Frame(HDC dc, const RECT &rect, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FrameRect(dc, &rect, b);
  DeleteObject(b);
}

void DrawArrow(HDC dc, const RECT &rect, Arrow direction, COLORREF colour) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // A quarter of the shorter side, but at least 2 so that the arrow stays visible in a tiny
  // button.
  const int size = std::max(2, std::min(w, h) / 4);  // half the base
  const int cx = rect.left + w / 2, cy = rect.top + h / 2;
  POINT p[3];
  switch (direction) {
    // In a 16 x 16 rectangle at 0, size is 4 and the centre is (8, 8), giving the corners (4, 6),
    // (13, 6) and (8, 11).
    case Arrow::Down: p[0] = {cx - size, cy - size / 2}, p[1] = {cx + size + 1, cy - size / 2}, p[2] = {cx, cy + size / 2 + 1}; break;
    case Arrow::Up: p[0] = {cx - size, cy + size / 2 + 1}, p[1] = {cx + size + 1, cy + size / 2 + 1}, p[2] = {cx, cy - size / 2}; break;
    case Arrow::Left: p[0] = {cx + size / 2 + 1, cy - size}, p[1] = {cx + size / 2 + 1, cy + size + 1}, p[2] = {cx - size / 2, cy}; break;
    case Arrow::Right: p[0] = {cx - size / 2, cy - size}, p[1] = {cx - size / 2, cy + size + 1}, p[2] = {cx + size / 2 + 1, cy}; break;
  }
  HBRUSH b = CreateSolidBrush(colour);
  const int saved = SaveDC(dc);
  SelectObject(dc, b);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, p, 3);
  RestoreDC(dc, saved);
  DeleteObject(b);
}

// The fallback is a stock object and the other font is the caller's, so the result is not to be
// deleted here.
HFONT FontOf(const ControlPaintState &state) {
  return state.font ? state.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

COLORREF TextColour(const ControlPaintState &state) {
  return GetSysColor(state.disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

RECT Text(HDC dc, const ControlPaintState &state, const std::u16string &text, RECT rect, UINT format,
          COLORREF colour) {
  const int saved = SaveDC(dc);
  SelectObject(dc, FontOf(state));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  RECT calc = rect;
  // DT_CALCRECT only measures. Without DT_VCENTER the result stays at the top of the rectangle, so
  // a caller that centres its text must work out the real top itself.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, (format | DT_CALCRECT) & ~DT_VCENTER);
  if (!text.empty()) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  RestoreDC(dc, saved);
  return calc;
}

int FontHeight(HDC dc, HFONT font) {
  const int saved = SaveDC(dc);
  SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  // Starts zeroed, so a failed query gives a height of 0 and not a random value.
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RestoreDC(dc, saved);
  return tm.tmHeight;
}

int TextWidthOf(HDC dc, HFONT font, const std::u16string &text) {
  const int saved = SaveDC(dc);
  SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  RestoreDC(dc, saved);
  return size.cx;
}

}  // namespace plat::ui::paint
