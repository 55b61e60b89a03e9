// Flat look of buttons, static text and edit controls.
#include <algorithm>

#include "paint_common.h"

namespace plat::ui {

using namespace paint;

// Paints push buttons, check boxes, radio buttons, group boxes, static text and edit fields from a
// state the caller passes in, and keeps nothing between calls. Each painter works from back to
// front: background, border, mark, then text and focus or selection, since later strokes cover
// earlier ones. Fonts, text colours and basic strokes come from the shared helpers. Pens and
// brushes made here are deleted only after the device context has been restored, because GDI
// objects must not be deleted while selected.
void PaintPushButton(HDC dc, const RECT &rect, const ControlPaintState &state) {
  Fill(dc, rect, GetSysColor(state.pressed ? COLOR_3DLIGHT : COLOR_BTNFACE));
  Frame(dc, rect, GetSysColor(state.defaultButton || state.focused ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
  // A second ring just inside the first makes the default button's border two pixels thick.
  if (state.defaultButton) {
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    Frame(dc, inner, GetSysColor(COLOR_3DDKSHADOW));
  }
  RECT text = rect;
  if (state.pressed) OffsetRect(&text, 1, 1);
  Text(dc, state, Str(state.text), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, TextColour(state));
  if (state.focused) {
    RECT focus = rect;
    // Three pixels in, which clears both rings of a default button.
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

namespace {

// The box of a check box or radio button and the text beside it.
void BoxAndText(const RECT &rect, bool textLeft, RECT *box, RECT *text) {
  // Centres the box in the height: with 21 pixels it starts 4 below the top.
  const int top = rect.top + (rect.bottom - rect.top - kBoxSize) / 2;
  const int left = textLeft ? rect.right - kBoxSize : rect.left;
  *box = RECT{left, top, left + kBoxSize, top + kBoxSize};
  *text = textLeft ? RECT{rect.left, rect.top, left - 4, rect.bottom}
                   : RECT{left + kBoxSize + 4, rect.top, rect.right, rect.bottom};
}

// Text returns a measured rectangle that is not centred vertically, so the focus frame works out
// the centred top again. In a height of 20 with text 14 high, the text starts at 3 and the frame
// runs from 2 to 18. An empty caption gets no frame.
void CaptionWithFocus(HDC dc, const ControlPaintState &state, const RECT &text) {
  const RECT drawn = Text(dc, state, Str(state.text), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, TextColour(state));
  if (state.focused && state.text && *state.text) {
    const int h = drawn.bottom - drawn.top;
    const int top = text.top + (text.bottom - text.top - h) / 2;
    RECT focus{text.left - 1, top - 1, std::min(text.left + (drawn.right - drawn.left) + 1, text.right), top + h + 1};
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace

void PaintCheckBox(HDC dc, const RECT &rect, const ControlPaintState &state, bool textLeft) {
  RECT box, text;
  BoxAndText(rect, textLeft, &box, &text);
  Fill(dc, box, GetSysColor(state.disabled || state.pressed ? COLOR_BTNFACE : COLOR_WINDOW));
  Frame(dc, box, GetSysColor(COLOR_3DDKSHADOW));
  const COLORREF mark = GetSysColor(state.disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  // Tested first, so a box that is both indeterminate and checked shows the filled square and no
  // tick.
  if (state.indeterminate) {
    RECT inner = box;
    InflateRect(&inner, -3, -3);
    Fill(dc, inner, GetSysColor(COLOR_BTNSHADOW));
  } else if (state.checked) {
    // A tick of three strokes, two pixels thick.
    HPEN pen = CreatePen(PS_SOLID, 1, mark);
    const int saved = SaveDC(dc);
    SelectObject(dc, pen);
    // Each pass draws the same two-part line one pixel lower to thicken it.
    for (int k = 0; k < 3; ++k) {
      MoveToEx(dc, box.left + 3, box.top + 5 + k, nullptr);
      LineTo(dc, box.left + 5, box.top + 7 + k);
      LineTo(dc, box.left + 10, box.top + 2 + k);
    }
    RestoreDC(dc, saved);
    DeleteObject(pen);
  }
  CaptionWithFocus(dc, state, text);
}

void PaintRadioButton(HDC dc, const RECT &rect, const ControlPaintState &state, bool textLeft) {
  RECT box, text;
  BoxAndText(rect, textLeft, &box, &text);
  HBRUSH face = CreateSolidBrush(GetSysColor(state.disabled || state.pressed ? COLOR_BTNFACE : COLOR_WINDOW));
  HPEN ring = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  HBRUSH dot = CreateSolidBrush(GetSysColor(state.disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  const int saved = SaveDC(dc);
  SelectObject(dc, face);
  SelectObject(dc, ring);
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (state.checked) {
    SelectObject(dc, dot);
    // Without a pen the dot is only filled; the ring's pen would otherwise outline it in the
    // ring's colour.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
  }
  RestoreDC(dc, saved);
  DeleteObject(face);
  DeleteObject(ring);
  DeleteObject(dot);
  CaptionWithFocus(dc, state, text);
}

void PaintGroupBox(HDC dc, const RECT &rect, const ControlPaintState &state) {
  const int h = FontHeight(dc, FontOf(state));
  // The frame starts half a text height down, so its top line runs through the middle of the
  // caption.
  RECT frame{rect.left, rect.top + h / 2, rect.right, rect.bottom};
  Frame(dc, frame, GetSysColor(COLOR_BTNSHADOW));
  const std::u16string caption = Str(state.text);
  if (caption.empty()) return;
  // The caption interrupts the top line.
  RECT text{rect.left + 8, rect.top, rect.right - 8, rect.top + h};
  // This call is needed for the size it returns. What it draws is in the face colour and the gap's
  // fill covers it, so the caption has to be drawn again after the fill.
  const RECT size = Text(dc, state, caption, text, DT_LEFT | DT_SINGLELINE, GetSysColor(COLOR_BTNFACE));
  // Two pixels wider than the caption on each side, but never past the right end of the caption's
  // area.
  RECT gap{text.left - 2, text.top, std::min(text.left + (size.right - size.left) + 2, text.right), text.bottom};
  Fill(dc, gap, GetSysColor(COLOR_BTNFACE));
  Text(dc, state, caption, text, DT_LEFT | DT_SINGLELINE, TextColour(state));
}

void PaintStatic(HDC dc, const RECT &rect, const ControlPaintState &state, UINT align, bool singleLine,
                 HBRUSH background) {
  // Without a brush the background is left as it is, and the text goes over whatever is already
  // there.
  if (background) FillRect(dc, &rect, background);
  // Only centre and right alignment are taken from the caller; other bits are dropped, and neither
  // bit means left.
  const UINT format = (align & (DT_CENTER | DT_RIGHT)) | (singleLine ? DT_SINGLELINE : DT_WORDBREAK);
  Text(dc, state, Str(state.text), rect, format, TextColour(state));
}

void PaintEdit(HDC dc, const RECT &rect, const EditPaintState &state) {
  const ControlPaintState &base = state.base;
  if (state.background) FillRect(dc, &rect, state.background);
  else Fill(dc, rect, GetSysColor(base.disabled || state.readOnly ? COLOR_BTNFACE : COLOR_WINDOW));
  Frame(dc, rect, GetSysColor(base.focused ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
  std::u16string text = Str(base.text);
  // One star for each code unit keeps the length, so the selection and scroll indexes still fit
  // the masked text.
  if (state.password) text.assign(text.size(), u'*');
  RECT inner{rect.left + 3, rect.top + 2, rect.right - 3, rect.bottom - 2};
  const COLORREF colour = GetSysColor(base.disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  // Multi-line text is drawn from its start and returns here, so firstVisible, the selection and
  // the caret apply only to single-line fields.
  if (state.multiLine) {
    Text(dc, base, text, inner, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX, colour);
    return;
  }
  // Clamped because substr throws when the start lies past the end of the text.
  const int first = std::clamp(state.firstVisible, 0, static_cast<int>(text.size()));
  const std::u16string shown = text.substr(first);
  const int saved = SaveDC(dc);
  // Keeps long text off the border; the RestoreDC at the end removes the clip again.
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  Text(dc, base, shown, inner, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, colour);
  // The selection (or the caret) of a focused edit.
  const int a = std::clamp(std::min(state.selStart, state.selEnd) - first, 0, static_cast<int>(shown.size()));
  const int b = std::clamp(std::max(state.selStart, state.selEnd) - first, 0, static_cast<int>(shown.size()));
  const HFONT font = FontOf(base);
  const int h = FontHeight(dc, font);
  const int x0 = inner.left + TextWidthOf(dc, font, shown.substr(0, a));
  if (base.focused && a < b) {
    const int x1 = inner.left + TextWidthOf(dc, font, shown.substr(0, b));
    const RECT sel{x0, inner.top, x1, inner.top + h};
    Fill(dc, sel, GetSysColor(COLOR_HIGHLIGHT));
    // The selected piece is drawn again in the highlight text colour, since the fill has just
    // covered it.
    Text(dc, base, shown.substr(a, b - a), RECT{x0, inner.top, inner.right, inner.bottom},
         DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (base.focused) {
    const RECT caret{x0, inner.top, x0 + 1, inner.top + h};
    Fill(dc, caret, GetSysColor(COLOR_WINDOWTEXT));
  }
  RestoreDC(dc, saved);
}

}  // namespace plat::ui
