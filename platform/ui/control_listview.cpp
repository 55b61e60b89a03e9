// The list view (SysListView32) in report style: a heading per column and
// one row per item, each with a text and row data. Every change of a row's
// state, the user's or the program's, reaches the parent as LVN_ITEMCHANGED;
// owner-drawn rows are drawn by the parent through WM_DRAWITEM.
#include <algorithm>

#include "controls_internal.h"
#include "paint_common.h"

namespace plat::ui {
namespace {

// Runs a report list from window messages, holding its columns and rows in two vectors. Selection
// and focus are bits in each row, not indices, so they travel with the row when others are
// inserted or deleted. Clicks, keys and the state messages all end in SetState, which keeps the
// bits exclusive where needed and reports changes. The parent can act on the list during such a
// report, so SetState tests the window and the row again before going on. RowRect gives the row
// positions for painting and LVM_GETITEMRECT, and OnButtonDown does the reverse sum.
struct Column {
  WString text;
  int width = 0;
};

// state holds no bits outside kStates: a row starts with 0, and SetState, which masks its input,
// is the one place that writes it.
struct Row {
  WString text;
  LPARAM data = 0;
  UINT state = 0;
};

struct ListViewState : ClassState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  // The rows begin below this height even when there are no columns.
  int headerHeight = 20;
  // OnButtonDown divides by this, so it must stay above zero. For owner-drawn lists OnCreate
  // replaces it with the parent's answer.
  int rowHeight = 18;
};

// The state bits the list stores; SetState drops others from the mask, so they are never kept or
// reported.
constexpr UINT kStates = LVIS_FOCUSED | LVIS_SELECTED;

bool OwnerDraw(HWND w) { return (StyleOf(w) & LVS_OWNERDRAWFIXED) != 0; }
bool SingleSelection(HWND w) { return (StyleOf(w) & LVS_SINGLESEL) != 0; }
bool Valid(const ListViewState &s, int i) { return i >= 0 && size_t(i) < s.rows.size(); }

// Call this after the row has changed: the new state is read from the row, and the caller passes
// the old one. Row i must exist.
void NotifyChanged(HWND w, ListViewState &s, int i, UINT oldState) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = s.rows[size_t(i)].state;
  nm.uOldState = oldState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = s.rows[size_t(i)].data;
  NotifyParentHeader(w, LVN_ITEMCHANGED, &nm.hdr);
}

// Sets the masked state bits of row i; a row that takes the selection or the
// focus in a single-selection list takes it from the others first. Every
// row whose state changes is reported.
void SetState(HWND w, ListViewState &s, int i, UINT state, UINT mask) {
  mask &= kStates;
  // The bits that row i is gaining and that no other row may keep. Selecting and focusing a row in
  // a multiple-selection list gives just LVIS_FOCUSED, so other rows stay selected. When bits are
  // only being cleared this is 0, and the loop is skipped.
  const UINT taken = state & mask & (SingleSelection(w) ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_FOCUSED);
  if (taken) {
    // Valid is asked again on each pass, because the parent may remove rows while it is told of
    // one.
    for (int j = 0; Valid(s, j); ++j) {
      if (j == i || !(s.rows[size_t(j)].state & taken)) continue;
      const UINT old = s.rows[size_t(j)].state;
      s.rows[size_t(j)].state &= ~taken;
      NotifyChanged(w, s, j, old);
      // s belongs to the window's state, so it must not be touched once the window is gone.
      if (!IsWindow(w)) return;
    }
  }
  // Row i may have been deleted by the parent during the notices above.
  if (!Valid(s, i)) return;
  const UINT old = s.rows[size_t(i)].state;
  // Bits outside the mask keep their value: a selected row given LVIS_FOCUSED under a mask of
  // LVIS_FOCUSED ends with both.
  s.rows[size_t(i)].state = (old & ~mask) | (state & mask);
  InvalidateRect(w, nullptr, TRUE);
  // Setting a state the row already has sends nothing. The notice is the last step, so nothing
  // here relies on the window afterwards.
  if (s.rows[size_t(i)].state != old) NotifyChanged(w, s, i, old);
}

LRESULT OnCreate(HWND w, ListViewState &s, WPARAM, LPARAM) {
  // The default height of 18 goes along as the proposal, and the parent's answer then holds for
  // all rows.
  if (OwnerDraw(w)) s.rowHeight = int(MeasureItemFromParent(w, ODT_LISTVIEW, 0, UINT(s.rowHeight)));
  return 0;
}

LRESULT OnInsertColumn(HWND w, ListViewState &s, WPARAM wp, LPARAM lp) {
  auto *c = reinterpret_cast<const LVCOLUMNW *>(lp);
  if (!c) return -1;
  Column col;
  // A field counts only when its mask bit is set; a column without LVCF_WIDTH starts with width 0.
  if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
  if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
  // A position past the end appends: with 3 columns, 9 becomes 3. Since wp is unsigned, a -1 is a
  // huge number and appends as well. The caller gets the position really used.
  const size_t at = std::min(size_t(wp), s.columns.size());
  s.columns.insert(s.columns.begin() + ptrdiff_t(at), col);
  InvalidateRect(w, nullptr, TRUE);
  return LRESULT(at);
}

LRESULT OnDeleteColumn(HWND w, ListViewState &s, WPARAM wp, LPARAM) {
  if (wp >= s.columns.size()) return FALSE;
  s.columns.erase(s.columns.begin() + ptrdiff_t(wp));
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetColumnWidth(HWND, ListViewState &s, WPARAM wp, LPARAM) {
  return wp < s.columns.size() ? s.columns[wp].width : 0;
}

LRESULT OnSetColumnWidth(HWND w, ListViewState &s, WPARAM wp, LPARAM lp) {
  if (wp >= s.columns.size()) return FALSE;
  // The width is read as a signed 16-bit number, so 0xFFFF is -1 and becomes 0.
  s.columns[wp].width = std::max(0, int(SHORT(LOWORD(lp))));
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnInsertItem(HWND w, ListViewState &s, WPARAM, LPARAM lp) {
  auto *it = reinterpret_cast<const LVITEMW *>(lp);
  // A row has a single text, so only the item itself can be inserted, not a subitem.
  if (!it || it->iSubItem != 0) return -1;
  Row row;
  if ((it->mask & LVIF_TEXT) && it->pszText) row.text = it->pszText;
  if (it->mask & LVIF_PARAM) row.data = it->lParam;
  // A negative index or one past the end appends, so with 3 rows an iItem of 10 gives 3.
  const int at = it->iItem < 0 || size_t(it->iItem) > s.rows.size() ? int(s.rows.size()) : it->iItem;
  s.rows.insert(s.rows.begin() + at, row);
  if ((it->mask & LVIF_STATE) && (it->state & it->stateMask & kStates)) {
    // A new row comes in without state; taking one is a change like any other.
    SetState(w, s, at, it->state, it->stateMask);
  }
  InvalidateRect(w, nullptr, TRUE);
  return at;
}

// The deleted row takes its selection and focus with it. No other row gets them, and no
// LVN_ITEMCHANGED is sent.
LRESULT OnDeleteItem(HWND w, ListViewState &s, WPARAM wp, LPARAM) {
  if (!Valid(s, int(wp))) return FALSE;
  s.rows.erase(s.rows.begin() + ptrdiff_t(wp));
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnDeleteAll(HWND w, ListViewState &s, WPARAM, LPARAM) {
  s.rows.clear();
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnCount(HWND, ListViewState &s, WPARAM, LPARAM) { return LRESULT(s.rows.size()); }

LRESULT OnGetItem(HWND, ListViewState &s, WPARAM, LPARAM lp) {
  auto *it = reinterpret_cast<LVITEMW *>(lp);
  if (!it || !Valid(s, it->iItem) || it->iSubItem != 0) return FALSE;
  const Row &row = s.rows[size_t(it->iItem)];
  // lstrcpynW counts the terminator in cchTextMax, so a buffer of 4 receives at most 3 characters
  // of the text.
  if ((it->mask & LVIF_TEXT) && it->pszText && it->cchTextMax > 0)
    lstrcpynW(it->pszText, row.text.c_str(), it->cchTextMax);
  if (it->mask & LVIF_PARAM) it->lParam = row.data;
  // Only the bits named in stateMask come back; a mask of 0 gives 0.
  if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
  return TRUE;
}

LRESULT OnSetItem(HWND w, ListViewState &s, WPARAM, LPARAM lp) {
  auto *it = reinterpret_cast<const LVITEMW *>(lp);
  if (!it || !Valid(s, it->iItem) || it->iSubItem != 0) return FALSE;
  Row &row = s.rows[size_t(it->iItem)];
  if ((it->mask & LVIF_TEXT) && it->pszText) row.text = it->pszText;
  if (it->mask & LVIF_PARAM) row.data = it->lParam;
  // Comes after text and data, so that the notice carries the new data. The reference row must not
  // be used beyond this point, since the parent may change the rows during the notice.
  if (it->mask & LVIF_STATE) SetState(w, s, it->iItem, it->state, it->stateMask);
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

// wParam -1 sets the state of every row.
LRESULT OnSetItemState(HWND w, ListViewState &s, WPARAM wp, LPARAM lp) {
  auto *it = reinterpret_cast<const LVITEMW *>(lp);
  if (!it) return FALSE;
  // The cast to int lets a 32-bit and a 64-bit -1 both match. Focus is taken out of the mask in
  // the walk, because one row at most can hold it.
  if (int(wp) == -1) {
    // A parent that destroys the list while told of a row ends the walk.
    for (int i = 0; IsWindow(w) && Valid(s, i); ++i) SetState(w, s, i, it->state, it->stateMask & ~UINT(LVIS_FOCUSED));
    return TRUE;
  }
  if (!Valid(s, int(wp))) return FALSE;
  SetState(w, s, int(wp), it->state, it->stateMask);
  return TRUE;
}

// Returns just the bits asked for in lParam, and 0 for a row that doesn't exist.
LRESULT OnGetItemState(HWND, ListViewState &s, WPARAM wp, LPARAM lp) {
  return Valid(s, int(wp)) ? LRESULT(s.rows[wp].state & UINT(lp)) : 0;
}

// The first row after wParam (-1: from the start) that has the asked state.
LRESULT OnGetNextItem(HWND, ListViewState &s, WPARAM wp, LPARAM lp) {
  // With no state asked for, want is 0 and each row matches, so the call simply steps to the next
  // row. With several bits, a row must have all of them.
  const UINT want = UINT(lp) & kStates;
  for (int i = int(wp) + 1; Valid(s, i); ++i)
    if ((s.rows[size_t(i)].state & want) == want) return i;
  // Also the answer when wParam is the last row, so a caller can feed each result back in until -1
  // ends the walk.
  return -1;
}

// Row 2 with the default heights starts at 20 + 2 * 18 = 56 and ends at 74. There is no scroll
// offset, and the width is that of the client area, whatever the columns add up to.
RECT RowRect(HWND w, const ListViewState &s, int i) {
  RECT c{};
  GetClientRect(w, &c);
  const int top = s.headerHeight + i * s.rowHeight;
  return RECT{0, top, c.right, top + s.rowHeight};
}

LRESULT OnGetItemRect(HWND w, ListViewState &s, WPARAM wp, LPARAM lp) {
  if (!Valid(s, int(wp)) || !lp) return FALSE;
  *reinterpret_cast<RECT *>(lp) = RowRect(w, s, int(wp));
  return TRUE;
}

void UserSelect(HWND w, ListViewState &s, int i) {
  // A click below the last row ends here and leaves the selection as it was.
  if (!Valid(s, i)) return;
  // State and mask are the same, so both bits are switched on in one step and the row is reported
  // once.
  SetState(w, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

LRESULT OnButtonDown(HWND w, ListViewState &s, WPARAM, LPARAM lp) {
  SetFocus(w);
  const POINT p = MousePoint(lp);
  // Ignores the heading, and also keeps the number divided below from being negative.
  if (p.y < s.headerHeight) return 0;
  // The reverse of RowRect: with the default heights, y 60 gives (60 - 20) / 18 = 2.
  UserSelect(w, s, (p.y - s.headerHeight) / s.rowHeight);
  return 0;
}

LRESULT OnKeyDown(HWND w, ListViewState &s, WPARAM wp, LPARAM) {
  // Starting at -1 finds the first selected row, or -1 when there is none, and that is the row the
  // key moves from. A negative answer means no move.
  const int i = ListKeyRow(wp, int(OnGetNextItem(w, s, WPARAM(-1), LVIS_SELECTED)), int(s.rows.size()));
  if (i >= 0) UserSelect(w, s, i);
  return 0;
}

LRESULT OnDlgCode(HWND, ListViewState &, WPARAM, LPARAM) { return DLGC_WANTARROWS; }

// Serves both gaining and losing the focus, as owner-drawn rows show their focus mark only while
// the list has it.
LRESULT OnFocus(HWND w, ListViewState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, FALSE);
  return 0;
}

void PaintHeader(HDC dc, const ControlPaintState &base, const ListViewState &s, const RECT &client) {
  using namespace paint;
  const RECT band{client.left, client.top, client.right, client.top + s.headerHeight};
  Fill(dc, band, GetSysColor(COLOR_BTNFACE));
  // Columns are laid side by side: widths of 100 and 60 give cells from 0 to 100 and 100 to 160
  // when the client area starts at 0.
  int x = client.left;
  for (const Column &c : s.columns) {
    const RECT cell{x, band.top, x + c.width, band.bottom};
    // Leaves 4 pixels on the left and 2 on the right, so that the text stays off the divider.
    // PaintRows uses the same margins, which lines row texts up with the heading.
    const RECT inner{cell.left + 4, cell.top, cell.right - 2, cell.bottom};
    Text(dc, base, c.text, inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
         GetSysColor(COLOR_BTNTEXT));
    const RECT edge{cell.right - 1, cell.top + 2, cell.right, cell.bottom - 2};
    Fill(dc, edge, GetSysColor(COLOR_BTNSHADOW));
    x += c.width;
  }
  const RECT line{band.left, band.bottom - 1, band.right, band.bottom};
  Fill(dc, line, GetSysColor(COLOR_BTNSHADOW));
}

void PaintRows(HWND w, HDC dc, const ControlPaintState &base, const ListViewState &s, const RECT &client) {
  using namespace paint;
  const bool owner = OwnerDraw(w);
  const bool focused = GetFocus() == w;
  // The parent draws with the list's font, as it measures with it.
  const HGDIOBJ oldFont = owner ? SelectObject(dc, base.font ? base.font : DefaultGuiFont()) : nullptr;
  for (int i = 0; Valid(s, i); ++i) {
    const RECT r = RowRect(w, s, i);
    // Rows run downwards in order, so the first one starting at or below the bottom ends the
    // painting.
    if (r.top >= client.bottom) break;
    const Row &row = s.rows[size_t(i)];
    const bool selected = (row.state & LVIS_SELECTED) != 0;
    if (owner) {
      // A row keeps its LVIS_FOCUSED bit while the list is out of focus; the parent is told of it
      // only when the list has the keyboard focus.
      const UINT state = (selected ? ODS_SELECTED : 0) | (focused && (row.state & LVIS_FOCUSED) ? ODS_FOCUS : 0) |
                         (base.disabled ? ODS_DISABLED : 0);
      DrawItemToParent(w, dc, ODT_LISTVIEW, UINT(i), ODA_DRAWENTIRE, state, r, ULONG_PTR(row.data));
      continue;
    }
    // The row's one text belongs to the first column. Without columns it may use the whole width.
    const int first = s.columns.empty() ? r.right : s.columns[0].width;
    // A column wider than the client area is cut at its edge: 300 in a width of 200 gives a cell
    // of 200.
    const RECT cell{r.left, r.top, std::min<LONG>(r.left + first, r.right), r.bottom};
    // A disabled list shows no highlight, and its selected rows get grey text like the others.
    if (selected && !base.disabled) Fill(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
    const COLORREF colour = GetSysColor(base.disabled ? COLOR_GRAYTEXT
                                        : selected    ? COLOR_HIGHLIGHTTEXT
                                                      : COLOR_WINDOWTEXT);
    const RECT inner{cell.left + 4, cell.top, cell.right - 2, cell.bottom};
    Text(dc, base, row.text, inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, colour);
  }
  // Hands the device context back with the font it came with. For rows drawn here oldFont is null
  // and there is nothing to restore.
  if (oldFont) SelectObject(dc, oldFont);
}

LRESULT OnPaint(HWND w, ListViewState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    using namespace paint;
    const ControlPaintState base = PaintStateOf(w);
    Fill(dc, r, GetSysColor(base.disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    const int saved = SaveDC(dc);
    // Keeps the outer pixel on each side free for the frame.
    IntersectClipRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    PaintHeader(dc, base, s, r);
    // Clipping can only shrink here, so this adds the lower edge of the heading to the first limit
    // and rows can't paint over it.
    IntersectClipRect(dc, r.left + 1, r.top + s.headerHeight, r.right - 1, r.bottom - 1);
    PaintRows(w, dc, base, s, r);
    // Must come before Frame, whose pixels lie outside the clip area set above.
    RestoreDC(dc, saved);
    Frame(dc, r, GetSysColor(COLOR_BTNSHADOW));
  });
}

// Each row ties a message to its handler, and both focus messages share OnFocus. A new message
// needs a function with the common signature and a row here.
const MessageRow<ListViewState> kRows[] = {
    {WM_CREATE, OnCreate},
    {LVM_INSERTCOLUMNW, OnInsertColumn},
    {LVM_DELETECOLUMN, OnDeleteColumn},
    {LVM_GETCOLUMNWIDTH, OnGetColumnWidth},
    {LVM_SETCOLUMNWIDTH, OnSetColumnWidth},
    {LVM_INSERTITEMW, OnInsertItem},
    {LVM_DELETEITEM, OnDeleteItem},
    {LVM_DELETEALLITEMS, OnDeleteAll},
    {LVM_GETITEMCOUNT, OnCount},
    {LVM_GETITEMW, OnGetItem},
    {LVM_SETITEMW, OnSetItem},
    {LVM_SETITEMSTATE, OnSetItemState},
    {LVM_GETITEMSTATE, OnGetItemState},
    {LVM_GETNEXTITEM, OnGetNextItem},
    {LVM_GETITEMRECT, OnGetItemRect},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_KEYDOWN, OnKeyDown},
    {WM_GETDLGCODE, OnDlgCode},
    {WM_SETFOCUS, OnFocus},
    {WM_KILLFOCUS, OnFocus},
    {WM_PAINT, OnPaint},
};

}  // namespace

LRESULT ListViewWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

// Writes the list as text: a line with the columns, then a line per row, with " *" after a
// selected one. Columns Name of width 100 and Size of width 60 and a selected row a with data 7
// give "Name|100 Size|60" and "a=7 *".
std::u16string ListViewDump(HWND list) {
  std::u16string out;
  Window *w = WindowFind(list);
  // The cast gives null when the window's state belongs to another kind of control. That and an
  // unknown handle return an empty string, whereas an empty list still gives one line break.
  auto *s = w ? dynamic_cast<ListViewState *>(w->state.get()) : nullptr;
  if (!s) return out;
  for (size_t i = 0; i < s->columns.size(); ++i) {
    if (i) out += u' ';
    out += s->columns[i].text + u"|" + Utf8ToWide(std::to_string(s->columns[i].width));
  }
  out += u'\n';
  for (const Row &row : s->rows) {
    out += row.text + u"=" + Utf8ToWide(std::to_string(row.data));
    if (row.state & LVIS_SELECTED) out += u" *";
    out += u'\n';
  }
  return out;
}

}  // namespace plat::ui
