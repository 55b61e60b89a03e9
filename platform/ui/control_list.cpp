// LISTBOX, plain and owner-drawn. Selection notices go out for a user's
// choice only, never for LB_SETCURSEL. With redrawing switched off
// (WM_SETREDRAW) the list neither invalidates nor paints itself; switched
// on again, it invalidates itself once when it changed meanwhile.
#include <algorithm>

#include "controls_internal.h"

namespace plat::ui {
namespace {

// Runs a list box from window messages, with the entries in an EntryList and the selection as an
// index, -1 for none. Mouse and keyboard choices pass through UserSelect, while the program's go
// through OnSetCurSel. Because sel is a position and not tied to an entry, each handler that adds
// or removes entries must also correct it. Ready takes the sorting and string modes from the
// window style before entries are added. Repaint requests go through Invalidate, which holds them
// back while redraw is off.
struct ListState : ClassState {
  EntryList list;
  int sel = -1;
  int top = 0;
  int itemHeight = 16;
  bool initialised = false;
  bool redraw = true;
  bool missed = false;  // changed while redrawing was off
};

bool OwnerDraw(HWND w) { return (StyleOf(w) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// Works once per control, at the first call. Style bits changed later don't alter sorted or
// hasStrings.
ListState &Ready(HWND w, ListState &s) {
  if (!s.initialised) {
    s.initialised = true;
    DWORD st = StyleOf(w);
    s.list.sorted = (st & LBS_SORT) != 0;
    // A plain list always holds texts; an owner-drawn one does so only with LBS_HASSTRINGS.
    s.list.hasStrings = !OwnerDraw(w) || (st & LBS_HASSTRINGS);
  }
  return s;
}

void Invalidate(HWND w, ListState &s, BOOL erase) {
  if (!s.redraw) {
    // Remembers that a repaint is owed; OnSetRedraw pays it with a single InvalidateRect, however
    // many changes were held back.
    s.missed = true;
    return;
  }
  InvalidateRect(w, nullptr, erase);
}

LRESULT OnSetRedraw(HWND w, ListState &s, WPARAM wp, LPARAM) {
  s.redraw = wp != 0;
  if (s.redraw && s.missed) {
    s.missed = false;
    InvalidateRect(w, nullptr, TRUE);
  }
  return 0;
}

LRESULT OnCreate(HWND w, ListState &s, WPARAM, LPARAM) {
  Ready(w, s);
  // The parent is asked once, at creation, with the default height of 16 as the proposal.
  if (OwnerDraw(w)) s.itemHeight = int(MeasureItemFromParent(w, ODT_LISTBOX, 0, UINT(s.itemHeight)));
  return 0;
}

void UserSelect(HWND w, ListState &s, int index) {
  // Choosing the row already selected ends here, so the parent hears only of real changes.
  // Positions below the last entry, as from a click in the empty part, are dropped too.
  if (!s.list.Valid(index) || index == s.sel) return;
  s.sel = index;
  Invalidate(w, s, TRUE);
  // Comes last, when sel is already stored, so a parent that asks for the selection in its handler
  // gets the new index.
  if (StyleOf(w) & LBS_NOTIFY) NotifyParent(w, LBN_SELCHANGE);
}

LRESULT OnAdd(HWND w, ListState &s, WPARAM, LPARAM lp) {
  // Ready is evaluated before the argument, so the list's modes are set by the time EntryFromParam
  // receives it. The returned index is where the entry landed.
  int i = Ready(w, s).list.Add(EntryFromParam(s.list, lp));
  // Keeps the same entry selected when the new one lands at or before it: with sel 2 and a new
  // entry at 1, sel becomes 3. A sel of -1 is below any real index and stays.
  if (s.sel >= i) ++s.sel;
  Invalidate(w, s, TRUE);
  return i;
}

LRESULT OnInsert(HWND w, ListState &s, WPARAM wp, LPARAM lp) {
  int i = Ready(w, s).list.Insert(int(wp), EntryFromParam(s.list, lp));
  if (s.sel >= i) ++s.sel;
  Invalidate(w, s, TRUE);
  return i;
}

LRESULT OnDelete(HWND w, ListState &s, WPARAM wp, LPARAM) {
  int i = int(wp);
  if (!s.list.Valid(i)) return LB_ERR;
  s.list.entries.erase(s.list.entries.begin() + i);
  // Deleting the selected entry leaves no selection, and no neighbour takes over. An entry behind
  // the deleted one moves up: with sel 4 and index 1 deleted, sel becomes 3.
  if (s.sel == i) s.sel = -1;
  else if (s.sel > i) --s.sel;
  Invalidate(w, s, TRUE);
  return LRESULT(s.list.entries.size());
}

LRESULT OnReset(HWND w, ListState &s, WPARAM, LPARAM) {
  s.list.entries.clear();
  s.sel = -1;
  s.top = 0;
  Invalidate(w, s, TRUE);
  return 0;
}

LRESULT OnSetCurSel(HWND w, ListState &s, WPARAM wp, LPARAM) {
  int i = int(wp);
  // An index out of range clears the selection, so -1 is the regular way to do that. With 3
  // entries, index 7 also clears it and returns LB_ERR.
  s.sel = s.list.Valid(i) ? i : -1;
  Invalidate(w, s, TRUE);
  return s.list.Valid(i) || i == -1 ? s.sel : LB_ERR;
}

LRESULT OnGetCurSel(HWND, ListState &s, WPARAM, LPARAM) { return s.sel; }
// Has three results: 1 for the selected row, 0 for another one and LB_ERR for an index out of
// range.
LRESULT OnGetSel(HWND, ListState &s, WPARAM wp, LPARAM) { return s.list.Valid(int(wp)) ? int(wp) == s.sel : LB_ERR; }
LRESULT OnGetText(HWND, ListState &s, WPARAM wp, LPARAM lp) { return s.list.GetText(int(wp), lp); }
LRESULT OnGetTextLen(HWND, ListState &s, WPARAM wp, LPARAM) { return s.list.TextLength(int(wp)); }
LRESULT OnGetCount(HWND w, ListState &s, WPARAM, LPARAM) { return LRESULT(Ready(w, s).list.entries.size()); }

LRESULT OnFind(HWND, ListState &s, WPARAM wp, LPARAM lp) { return s.list.FindParam(wp, lp, false); }
LRESULT OnFindExact(HWND, ListState &s, WPARAM wp, LPARAM lp) { return s.list.FindParam(wp, lp, true); }

LRESULT OnSelectString(HWND w, ListState &s, WPARAM wp, LPARAM lp) {
  int i = int(OnFind(w, s, wp, lp));
  // Without a match the old selection stays. Going through OnSetCurSel keeps this free of a
  // selection notice.
  if (i >= 0) OnSetCurSel(w, s, WPARAM(i), 0);
  return i;
}

LRESULT OnGetData(HWND, ListState &s, WPARAM wp, LPARAM) { return s.list.Data(wp); }
LRESULT OnSetData(HWND, ListState &s, WPARAM wp, LPARAM lp) { return s.list.SetData(wp, lp); }

// Rows are placed relative to the first visible one: with top 2 and height 16, item 5 spans 48 to
// 64. Items scrolled off above get negative coordinates.
LRESULT OnItemRect(HWND w, ListState &s, WPARAM wp, LPARAM lp) {
  int i = int(wp);
  if (!s.list.Valid(i) || !lp) return LB_ERR;
  RECT c;
  GetClientRect(w, &c);
  *reinterpret_cast<RECT *>(lp) = RECT{0, (i - s.top) * s.itemHeight, c.right, (i - s.top + 1) * s.itemHeight};
  return 0;
}

LRESULT OnSetTop(HWND w, ListState &s, WPARAM wp, LPARAM) {
  if (!s.list.Valid(int(wp))) return LB_ERR;
  RECT c;
  GetClientRect(w, &c);
  // Counts whole rows only, but at least one: a height of 100 with rows of 16 gives 6.
  int visible = std::max(1, int(c.bottom) / s.itemHeight);
  int maxTop = std::max(0, int(s.list.entries.size()) - visible);
  // Stops scrolling once the last page is full. With 10 entries and 6 visible, maxTop is 4, so a
  // request for 8 gives 4.
  s.top = std::min(int(wp), maxTop);
  Invalidate(w, s, TRUE);
  return 0;
}

LRESULT OnGetTop(HWND, ListState &s, WPARAM, LPARAM) { return s.top; }

LRESULT OnSetItemHeight(HWND w, ListState &s, WPARAM, LPARAM lp) {
  // Zero must not get in, as OnSetTop and OnButtonDown divide by the height.
  if (lp <= 0 || lp > 255) return LB_ERR;
  s.itemHeight = int(lp);
  Invalidate(w, s, TRUE);
  return 0;
}

LRESULT OnGetItemHeight(HWND, ListState &s, WPARAM, LPARAM) { return s.itemHeight; }

LRESULT OnButtonDown(HWND w, ListState &s, WPARAM, LPARAM lp) {
  SetFocus(w);
  POINT p = MousePoint(lp);
  // Integer division rounds towards zero, so a y of -5 would otherwise count as the top row.
  if (p.y < 0) return 0;
  // With top 3 and rows of 16, a click at y 40 gives 3 + 2 = 5. UserSelect rejects an index past
  // the end.
  UserSelect(w, s, s.top + p.y / s.itemHeight);
  return 0;
}

LRESULT OnDoubleClick(HWND w, ListState &s, WPARAM wp, LPARAM lp) {
  OnButtonDown(w, s, wp, lp);
  // The selection notice sent by OnButtonDown may have made the parent destroy the list, so the
  // handle is tested before it is used again.
  if (IsWindow(w) && (StyleOf(w) & LBS_NOTIFY)) NotifyParent(w, LBN_DBLCLK);
  return 0;
}

LRESULT OnKeyDown(HWND w, ListState &s, WPARAM wp, LPARAM) {
  // A negative result means that the key moves nothing, and the selection stays.
  const int i = ListKeyRow(wp, s.sel, int(s.list.entries.size()));
  if (i >= 0) UserSelect(w, s, i);
  return 0;
}

LRESULT OnDlgCode(HWND, ListState &, WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

LRESULT OnFocus(HWND w, ListState &s, WPARAM, LPARAM) {
  Invalidate(w, s, FALSE);
  if (StyleOf(w) & LBS_NOTIFY) NotifyParent(w, LBN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND w, ListState &s, WPARAM, LPARAM) {
  Invalidate(w, s, FALSE);
  if (StyleOf(w) & LBS_NOTIFY) NotifyParent(w, LBN_KILLFOCUS);
  return 0;
}

LRESULT OnPaint(HWND w, ListState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    // The test sits inside the callback, so PaintClient still runs for a WM_PAINT that draws
    // nothing.
    if (!s.redraw) return;
    HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORLISTBOX);
    if (OwnerDraw(w)) {
      if (brush) FillRect(dc, &r, brush);
      // Ends at the first row that starts at or below the bottom, so a partly visible row is still
      // drawn. With height 100, rows of 16 and top 0, rows 0 to 6 are drawn, the last from 96.
      for (int i = s.top; i < int(s.list.entries.size()) && (i - s.top) * s.itemHeight < r.bottom; ++i) {
        RECT item{0, (i - s.top) * s.itemHeight, r.right, (i - s.top + 1) * s.itemHeight};
        // The focus mark goes to the selected row, and only while the list has the keyboard focus.
        UINT state = (i == s.sel ? ODS_SELECTED : 0) | (i == s.sel && GetFocus() == w ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(w) ? 0 : ODS_DISABLED);
        DrawItemToParent(w, dc, ODT_LISTBOX, UINT(i), ODA_DRAWENTIRE, state, item, s.list.entries[size_t(i)].data);
      }
    } else {
      std::vector<const char16_t *> items;
      // These pointers refer to the entries' own strings, so the entries must not change before
      // PaintListBox returns.
      for (auto &e : s.list.entries) items.push_back(e.text.c_str());
      ListPaintState p;
      p.base = PaintStateOf(w);
      p.items = items.data();
      p.count = int(items.size());
      p.topIndex = s.top;
      p.selected = s.sel;
      p.itemHeight = s.itemHeight;
      p.background = brush;
      PaintListBox(dc, r, p);
    }
  });
}

// Pairs each message with its handler; OnFind and OnSetCurSel also serve OnSelectString directly.
const MessageRow<ListState> kRows[] = {
    {WM_CREATE, OnCreate},           {LB_ADDSTRING, OnAdd},           {LB_INSERTSTRING, OnInsert},
    {LB_DELETESTRING, OnDelete},     {LB_RESETCONTENT, OnReset},      {LB_SETCURSEL, OnSetCurSel},
    {LB_GETCURSEL, OnGetCurSel},     {LB_GETSEL, OnGetSel},           {LB_GETTEXT, OnGetText},
    {LB_GETTEXTLEN, OnGetTextLen},   {LB_GETCOUNT, OnGetCount},       {LB_FINDSTRING, OnFind},
    {LB_FINDSTRINGEXACT, OnFindExact}, {LB_SELECTSTRING, OnSelectString}, {LB_GETITEMDATA, OnGetData},
    {LB_SETITEMDATA, OnSetData},     {LB_GETITEMRECT, OnItemRect},    {LB_SETTOPINDEX, OnSetTop},
    {LB_GETTOPINDEX, OnGetTop},      {LB_SETITEMHEIGHT, OnSetItemHeight}, {LB_GETITEMHEIGHT, OnGetItemHeight},
    {WM_LBUTTONDOWN, OnButtonDown},  {WM_LBUTTONDBLCLK, OnDoubleClick}, {WM_KEYDOWN, OnKeyDown},
    {WM_GETDLGCODE, OnDlgCode},      {WM_SETFOCUS, OnFocus},          {WM_KILLFOCUS, OnKillFocus},
    {WM_PAINT, OnPaint},             {WM_SETREDRAW, OnSetRedraw},
};

}  // namespace

LRESULT ListBoxWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

}  // namespace plat::ui
