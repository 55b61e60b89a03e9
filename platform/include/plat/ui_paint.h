// The one plain flat look of the standard control classes. Each painter
// draws a whole control into a DC, inside the given rectangle (the
// control's client area in the DC's coordinates), from a small state
// record; the class procedures call them on WM_PAINT. Geometry helpers
// answer where the painters put the parts a click can hit, so hit tests
// and pictures agree.
#pragma once

#include "plat/gdi.h"

namespace plat::ui {

// What every painter needs to know. Text is UTF-16 and may be null.
struct ControlPaintState {
  const char16_t *text = nullptr;
  HFONT font = nullptr;  // null: the default GUI font
  bool focused = false;
  bool disabled = false;
  bool pressed = false;        // push button held down
  bool checked = false;        // check box / radio button
  bool indeterminate = false;  // three-state check box
  bool defaultButton = false;
};

// Buttons. Check box and radio button draw their box at the left (or
// right with `textLeft`) and the text beside it.
void PaintPushButton(HDC dc, const RECT &rect, const ControlPaintState &state);
void PaintCheckBox(HDC dc, const RECT &rect, const ControlPaintState &state, bool textLeft = false);
void PaintRadioButton(HDC dc, const RECT &rect, const ControlPaintState &state, bool textLeft = false);
void PaintGroupBox(HDC dc, const RECT &rect, const ControlPaintState &state);

// Static text: `align` takes DT_LEFT, DT_CENTER or DT_RIGHT; `singleLine`
// draws one line without breaking words; `background` is the brush the
// parent chose (WM_CTLCOLORSTATIC), null for none.
void PaintStatic(HDC dc, const RECT &rect, const ControlPaintState &state, UINT align, bool singleLine,
                 HBRUSH background);

// Edit control: the text from `firstVisible` (characters) with the
// selection highlighted while focused; a password edit shows one '*' per
// character.
struct EditPaintState {
  ControlPaintState base;
  int selStart = 0;
  int selEnd = 0;
  int firstVisible = 0;
  bool password = false;
  bool multiLine = false;
  bool readOnly = false;
  HBRUSH background = nullptr;  // null: window colour
};
void PaintEdit(HDC dc, const RECT &rect, const EditPaintState &state);

// A list of entries, shared by the list box and a combo box's dropped list.
struct ListPaintState {
  ControlPaintState base;
  const char16_t *const *items = nullptr;
  int count = 0;
  int topIndex = 0;
  int selected = -1;  // -1 none
  int itemHeight = 0;  // 0: ListItemHeight of the font
  HBRUSH background = nullptr;
};
void PaintListBox(HDC dc, const RECT &rect, const ListPaintState &state);
int ListItemHeight(HDC dc, HFONT font);
// The entry under a point of the list's client area, -1 for none.
int ListItemAt(const RECT &rect, const ListPaintState &state, int itemHeight, POINT pt);

// Combo box: the closed field (text of the selection, drop button at the
// right); `dropped` draws the button pressed.
struct ComboPaintState {
  ControlPaintState base;
  bool dropped = false;
  bool editable = false;
};
void PaintComboBox(HDC dc, const RECT &rect, const ComboPaintState &state);
RECT ComboButtonRect(const RECT &rect);

// Scroll bar and its parts.
struct ScrollPaintState {
  bool vertical = true;
  bool disabled = false;
  int min = 0;
  int max = 100;
  int pos = 0;
  int page = 0;  // 0: a fixed thumb size
};
struct ScrollParts {
  RECT lineUp;    // up/left arrow
  RECT pageUp;    // track before the thumb
  RECT thumb;
  RECT pageDown;  // track after the thumb
  RECT lineDown;  // down/right arrow
};
ScrollParts ScrollBarParts(const RECT &rect, const ScrollPaintState &state);
void PaintScrollBar(HDC dc, const RECT &rect, const ScrollPaintState &state);
// The position a thumb dragged to `coordinate` (y for vertical, x else) stands for.
int ScrollPosFromPoint(const RECT &rect, const ScrollPaintState &state, int coordinate);

// Trackbar: a channel with a thumb; ticks when `ticks` is non-zero.
struct TrackPaintState {
  ControlPaintState base;
  bool vertical = false;
  int min = 0;
  int max = 100;
  int pos = 0;
  int ticks = 0;  // tick frequency, 0 none
};
RECT TrackbarThumbRect(const RECT &rect, const TrackPaintState &state);
RECT TrackbarChannelRect(const RECT &rect, const TrackPaintState &state);
void PaintTrackbar(HDC dc, const RECT &rect, const TrackPaintState &state);
int TrackbarPosFromPoint(const RECT &rect, const TrackPaintState &state, POINT pt);

// Tab control: a row of labelled tabs above a framed body.
struct TabPaintState {
  ControlPaintState base;
  const char16_t *const *labels = nullptr;
  int count = 0;
  int selected = -1;
};
// The rectangle of tab `index` (empty when out of range); needs the DC to
// measure the labels.
RECT TabItemRect(HDC dc, const RECT &rect, const TabPaintState &state, int index);
int TabItemAt(HDC dc, const RECT &rect, const TabPaintState &state, POINT pt);
// The body below the tabs (TCM_ADJUSTRECT's answer for a window rectangle).
RECT TabBodyRect(HDC dc, const RECT &rect, const TabPaintState &state);
void PaintTabControl(HDC dc, const RECT &rect, const TabPaintState &state);
// The one colour of a tab body, also the themed page background.
COLORREF TabBodyColor();

// Tree view: visible rows in order, each with its depth.
struct TreeRow {
  const char16_t *text = nullptr;
  int level = 0;
  bool hasChildren = false;
  bool expanded = false;
  bool selected = false;
};
struct TreePaintState {
  ControlPaintState base;
  const TreeRow *rows = nullptr;
  int count = 0;
  int topIndex = 0;
  int itemHeight = 0;  // 0: ListItemHeight of the font
  int indent = 16;
};
void PaintTreeView(HDC dc, const RECT &rect, const TreePaintState &state);
// The row under a point, -1 for none; `onButton` tells whether the point
// is on the row's expand/collapse box.
int TreeRowAt(const RECT &rect, const TreePaintState &state, int itemHeight, POINT pt, bool *onButton);

}  // namespace plat::ui
