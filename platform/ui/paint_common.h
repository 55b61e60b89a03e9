// Shared strokes of the flat-look painters.
#pragma once

#include <string>

#include "plat/ui_paint.h"

namespace plat::ui::paint {

constexpr int kBoxSize = 13;  // check and radio boxes

void Fill(HDC dc, const RECT &rect, COLORREF colour);
void Frame(HDC dc, const RECT &rect, COLORREF colour);
// A filled triangle pointing down (or up, left, right) centred in rect.
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC dc, const RECT &rect, Arrow direction, COLORREF colour);
// Text with the state's font in a colour, transparently; answers the
// rectangle DT_CALCRECT gives for it.
RECT Text(HDC dc, const ControlPaintState &state, const std::u16string &text, RECT rect, UINT format,
          COLORREF colour);
COLORREF TextColour(const ControlPaintState &state);
HFONT FontOf(const ControlPaintState &state);
int FontHeight(HDC dc, HFONT font);
int TextWidthOf(HDC dc, HFONT font, const std::u16string &text);
inline std::u16string Str(const char16_t *s) { return s ? std::u16string(s) : std::u16string(); }

}  // namespace plat::ui::paint
