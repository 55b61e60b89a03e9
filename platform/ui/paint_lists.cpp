// Flat look of list boxes, combo boxes, tree views and tab controls.
#include <algorithm>

#include "paint_common.h"

namespace plat::ui {

using namespace paint;

namespace {

// Paints list boxes, combo boxes, tree views and tab controls from a state record, and tells which
// row or tab lies under a point. Nothing is kept between calls, so a painter and its hit test
// agree only because they repeat the same arithmetic: a one-pixel frame, then rows of equal height
// counted from topIndex, or tabs laid out by TabItemRect. A change to an offset on one side must
// be made on the other too. The list, tree and tab painters clip between SaveDC and RestoreDC, so
// the caller's clip region comes back unchanged.
constexpr int kComboButton = 17;
constexpr int kTreeBox = 9;

// A height of zero or less means that the row height is derived from the font. The hit tests have
// no font to ask, so their callers must pass the height that was really painted.
int RowHeight(HDC dc, HFONT font, int given) { return given > 0 ? given : ListItemHeight(dc, font); }

// One row of a list: highlighted when selected, focus-framed when focused.
void Row(HDC dc, const ControlPaintState &state, const std::u16string &text, const RECT &row, bool selected) {
  // An unselected row is not filled, because the control's painter has already laid the background
  // down.
  if (selected) Fill(dc, row, GetSysColor(COLOR_HIGHLIGHT));
  const COLORREF colour = GetSysColor(state.disabled ? COLOR_GRAYTEXT
                                      : selected    ? COLOR_HIGHLIGHTTEXT
                                                    : COLOR_WINDOWTEXT);
  const RECT inner{row.left + 2, row.top, row.right - 2, row.bottom};
  Text(dc, state, text, inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colour);
  if (selected && state.focused) DrawFocusRect(dc, &row);
}

}  // namespace

int ListItemHeight(HDC dc, HFONT font) { return FontHeight(dc, font) + 2; }

int ListItemAt(const RECT &rect, const ListPaintState &state, int itemHeight, POINT pt) {
  const int h = itemHeight > 0 ? itemHeight : 1;
  if (pt.x < rect.left + 1 || pt.x >= rect.right - 1 || pt.y < rect.top + 1 || pt.y >= rect.bottom - 1) return -1;
  // With rect.top 0, topIndex 3 and rows of 16, a point at y = 40 gives (40 - 0 - 1) / 16 = 2, so
  // row 5. The 1 taken off is the frame. Below the last entry the answer is -1.
  const int index = state.topIndex + (pt.y - rect.top - 1) / h;
  return index < state.count ? index : -1;
}

void PaintListBox(HDC dc, const RECT &rect, const ListPaintState &state) {
  // A brush given by the caller wins over the system colours, even for a disabled list.
  if (state.background) FillRect(dc, &rect, state.background);
  else Fill(dc, rect, GetSysColor(state.base.disabled ? COLOR_BTNFACE : COLOR_WINDOW));
  Frame(dc, rect, GetSysColor(COLOR_BTNSHADOW));
  const int h = RowHeight(dc, FontOf(state.base), state.itemHeight);
  const int saved = SaveDC(dc);
  // The last row may be only partly visible. Clipping inside the frame lets it be drawn in full
  // without running over the border.
  IntersectClipRect(dc, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  for (int i = std::max(0, state.topIndex), y = rect.top + 1; i < state.count && y < rect.bottom - 1; ++i, y += h) {
    const RECT row{rect.left + 1, y, rect.right - 1, y + h};
    Row(dc, state.base, Str(state.items ? state.items[i] : nullptr), row, i == state.selected);
  }
  RestoreDC(dc, saved);
}

RECT ComboButtonRect(const RECT &rect) {
  // For a control from 0 to 100 the button runs from 82 to 99, inside the frame. In a control too
  // narrow for 17 pixels the left edge stops at rect.left + 1 instead of leaving the control.
  return RECT{std::max(rect.left + 1, rect.right - 1 - kComboButton), rect.top + 1, rect.right - 1, rect.bottom - 1};
}

void PaintComboBox(HDC dc, const RECT &rect, const ComboPaintState &state) {
  const ControlPaintState &base = state.base;
  Fill(dc, rect, GetSysColor(base.disabled ? COLOR_BTNFACE : COLOR_WINDOW));
  Frame(dc, rect, GetSysColor(base.focused ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
  const RECT button = ComboButtonRect(rect);
  Fill(dc, button, GetSysColor(state.dropped ? COLOR_3DLIGHT : COLOR_BTNFACE));
  DrawArrow(dc, button, paint::Arrow::Down, GetSysColor(base.disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  RECT field{rect.left + 2, rect.top + 2, button.left - 1, rect.bottom - 2};
  // One flag decides the field's fill, its text colour and the focus frame, so the three cannot
  // disagree. It is off while the list is dropped and for an editable combo. The grey of a
  // disabled control still takes precedence for the text.
  const bool highlight = base.focused && !state.editable && !state.dropped;
  if (highlight) Fill(dc, field, GetSysColor(COLOR_HIGHLIGHT));
  RECT text{field.left + 1, field.top, field.right, field.bottom};
  const COLORREF colour = GetSysColor(base.disabled ? COLOR_GRAYTEXT
                                      : highlight   ? COLOR_HIGHLIGHTTEXT
                                                    : COLOR_WINDOWTEXT);
  Text(dc, base, Str(base.text), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colour);
  if (highlight) DrawFocusRect(dc, &field);
}

// ---- Tree view ----------------------------------------------------------

int TreeRowAt(const RECT &rect, const TreePaintState &state, int itemHeight, POINT pt, bool *onButton) {
  // Cleared before the first return, so the caller gets a definite value even when the point
  // misses every row.
  if (onButton) *onButton = false;
  const int h = itemHeight > 0 ? itemHeight : 1;
  if (pt.x < rect.left + 1 || pt.x >= rect.right - 1 || pt.y < rect.top + 1 || pt.y >= rect.bottom - 1) return -1;
  const int index = state.topIndex + (pt.y - rect.top - 1) / h;
  if (index < 0 || index >= state.count) return -1;
  if (onButton && state.rows[index].hasChildren) {
    // This must match the box drawn in PaintTreeView. At level 2 with an indent of 16 and
    // rect.left 0 it is 1 + 32 + 3 = 36, so x from 36 to 44 hits the box. Only x is compared, so
    // the strip above and below the box within the row counts as well.
    const int left = rect.left + 1 + state.rows[index].level * state.indent + 3;
    *onButton = pt.x >= left && pt.x < left + kTreeBox;
  }
  return index;
}

void PaintTreeView(HDC dc, const RECT &rect, const TreePaintState &state) {
  Fill(dc, rect, GetSysColor(COLOR_WINDOW));
  Frame(dc, rect, GetSysColor(COLOR_BTNSHADOW));
  const int h = RowHeight(dc, FontOf(state.base), state.itemHeight);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
  for (int i = std::max(0, state.topIndex), y = rect.top + 1; i < state.count && y < rect.bottom - 1; ++i, y += h) {
    const TreeRow &r = state.rows[i];
    const int left = rect.left + 1 + r.level * state.indent;
    if (r.hasChildren) {
      // The expand box: "+" when closed, "-" when open.
      const int top = y + (h - kTreeBox) / 2;
      // The box is centred in the row: with a height of 16 it starts (16 - 9) / 2 = 3 pixels down.
      const RECT box{left + 3, top, left + 3 + kTreeBox, top + kTreeBox};
      Frame(dc, box, GetSysColor(COLOR_BTNSHADOW));
      // The stroke leaves two pixels free at each side of the 9-pixel box, so it is 5 long, and it
      // sits on the middle line, offset 4. The upright stroke below mirrors it and turns the minus
      // into a plus.
      const RECT across{box.left + 2, top + 4, box.right - 2, top + 5};
      Fill(dc, across, GetSysColor(COLOR_WINDOWTEXT));
      if (!r.expanded) {
        const RECT down{box.left + 4, top + 2, box.left + 5, box.bottom - 2};
        Fill(dc, down, GetSysColor(COLOR_WINDOWTEXT));
      }
    }
    // Room for the box is kept even when the row has no children, so the texts of one level line
    // up.
    const int textLeft = left + 3 + kTreeBox + 4;
    const std::u16string text = Str(r.text);
    // The highlight hugs the text. Row insets its text by 2 on both sides, which the extra 2 at
    // each end makes up for, and the right edge is held inside the frame.
    const RECT row{textLeft - 2, y, std::min<LONG>(textLeft + TextWidthOf(dc, FontOf(state.base), text) + 2,
                                                   rect.right - 1),
                   y + h};
    Row(dc, state.base, text, row, r.selected);
  }
  RestoreDC(dc, saved);
}

// ---- Tab control --------------------------------------------------------

namespace {

int TabHeight(HDC dc, const TabPaintState &state) { return FontHeight(dc, FontOf(state.base)) + 6; }

}  // namespace

COLORREF TabBodyColor() { return RGB(252, 252, 252); }

RECT TabItemRect(HDC dc, const RECT &rect, const TabPaintState &state, int index) {
  // This check is what ends the loop below, which has no bound of its own.
  if (index < 0 || index >= state.count) return RECT{0, 0, 0, 0};
  const int h = TabHeight(dc, state);
  int x = rect.left + 2;
  for (int i = 0;; ++i) {
    // With text widths of 30 and 40 and rect.left 0, the first tab spans 2 to 44 and the second 44
    // to 96. A tab's place depends on the labels before it, so they are measured again on each
    // call.
    const int w = TextWidthOf(dc, FontOf(state.base), Str(state.labels ? state.labels[i] : nullptr)) + 12;
    if (i == index) return RECT{x, rect.top + 2, x + w, rect.top + h};
    x += w;
  }
}

int TabItemAt(HDC dc, const RECT &rect, const TabPaintState &state, POINT pt) {
  for (int i = 0; i < state.count; ++i) {
    // The tab's resting rectangle is tested, without the enlargement that painting gives to the
    // selected one.
    const RECT r = TabItemRect(dc, rect, state, i);
    if (PtInRect(&r, pt)) return i;
  }
  return -1;
}

RECT TabBodyRect(HDC dc, const RECT &rect, const TabPaintState &state) {
  return RECT{rect.left + 4, rect.top + TabHeight(dc, state) + 4, rect.right - 4, rect.bottom - 4};
}

void PaintTabControl(HDC dc, const RECT &rect, const TabPaintState &state) {
  const int h = TabHeight(dc, state);
  const int saved = SaveDC(dc);  // tabs beyond the control's width are cut
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  Fill(dc, rect, GetSysColor(COLOR_BTNFACE));
  const RECT body{rect.left, rect.top + h, rect.right, rect.bottom};
  Frame(dc, body, GetSysColor(COLOR_BTNSHADOW));
  for (int i = 0; i < state.count; ++i) {
    RECT tab = TabItemRect(dc, rect, state, i);
    const bool selected = i == state.selected;
    if (selected) {
      // The chosen tab stands up and opens into the body.
      InflateRect(&tab, 2, 0);
      tab.top -= 2;
      tab.bottom += 1;
    }
    Fill(dc, tab, GetSysColor(selected ? COLOR_WINDOW : COLOR_BTNFACE));
    // A selected tab has already grown by one at the bottom, so both kinds of edge end at rect.top
    // + h + 1, one past the line where the body's frame begins.
    const RECT edge{tab.left, tab.top, tab.right, tab.bottom + (selected ? 0 : 1)};
    Frame(dc, edge, GetSysColor(COLOR_BTNSHADOW));
    if (selected) {
      // Must follow both frames: it wipes the border line between the tab's sides so that tab and
      // body look joined.
      const RECT open{tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom};
      Fill(dc, open, GetSysColor(COLOR_WINDOW));
    }
    Text(dc, state.base, Str(state.labels ? state.labels[i] : nullptr), tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
         TextColour(state.base));
    if (selected && state.base.focused) {
      RECT focus = tab;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  }
  RestoreDC(dc, saved);
}

}  // namespace plat::ui
