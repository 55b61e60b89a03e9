// COMBOBOX, plain and owner-drawn: a field that drops a list down. A
// user's choice notifies (CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP);
// CB_SETCURSEL does not.
#include <algorithm>

#include "controls_internal.h"
#include "script_internal.h"
#include "window_paint.h"

namespace plat::ui {
namespace {

// `sel` and `hot` are indexes into `list`, or -1 for none, so whatever adds or removes entries
// must keep `sel` on the same entry. `droppedHeight` covers field and list together, not the list
// alone.
struct ComboState : ClassState {
  EntryList list;
  int sel = -1;
  int hot = -1;  // the entry under the pointer in the dropped list
  bool dropped = false;
  int itemHeight = 16;
  int fieldHeight = 22;
  int droppedHeight = 0;
  bool initialised = false;

  void PaintPopups(HWND self) override;
};

bool OwnerDraw(HWND w) { return (StyleOf(w) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// Takes the list's settings from the window style on first use, and only once: later changes to
// CBS_SORT or CBS_HASSTRINGS do not reach the list. Handlers that may be first to touch the list
// go through here.
ComboState &Ready(HWND w, ComboState &s) {
  if (!s.initialised) {
    s.initialised = true;
    DWORD st = StyleOf(w);
    s.list.sorted = (st & CBS_SORT) != 0;
    // Owner-drawn without CBS_HASSTRINGS means the entries carry only the program's own values, no
    // text.
    s.list.hasStrings = !OwnerDraw(w) || (st & CBS_HASSTRINGS);
  }
  return s;
}

// Copies the chosen entry's text into the window text, which OnPaint draws for a plain combo. Call
// it whenever a different entry, or none, becomes selected; a shifted index on the same entry does
// not need it.
void ShowSelection(HWND w, ComboState &s) {
  Window *win = WindowFind(w);
  win->text = s.list.Valid(s.sel) && s.list.hasStrings ? s.list.entries[size_t(s.sel)].text : WString();
  InvalidateRect(w, nullptr, TRUE);
}

void Drop(HWND w, ComboState &s, bool down) {
  // Asking for the state it is already in sends no notification, so callers need not check first.
  if (s.dropped == down) return;
  s.hot = -1;
  if (down) {
    // Sent before the list counts as dropped, so that the parent can still fill it.
    NotifyParent(w, CBN_DROPDOWN);
    s.dropped = true;
  } else {
    // Cleared before CBN_CLOSEUP: a handler that asks sees the list closed, and one that closes it
    // again does nothing.
    s.dropped = false;
    NotifyParent(w, CBN_CLOSEUP);
  }
  InvalidateRect(w, nullptr, FALSE);
}

LRESULT OnCreate(HWND w, ComboState &s, WPARAM, LPARAM lp) {
  Ready(w, s);
  auto *cs = reinterpret_cast<CREATESTRUCTW *>(lp);
  if (OwnerDraw(w)) {
    // Item -1 stands for the field. The 6 is the 3-pixel border OnPaint leaves on each side: the
    // parent is offered 22 - 6 = 16, and an answer of 20 makes the field 26 high.
    s.fieldHeight = int(MeasureItemFromParent(w, ODT_COMBOBOX, UINT(-1), UINT(s.fieldHeight - 6))) + 6;
    s.itemHeight = int(MeasureItemFromParent(w, ODT_COMBOBOX, 0, UINT(s.itemHeight)));
  }
  // The template's height is the dropped height; the window is the field.
  s.droppedHeight = cs ? cs->cy : s.fieldHeight;
  // The low two style bits hold the combo's type. A simple combo shows its list all the time and
  // so keeps its full height.
  if ((StyleOf(w) & 3) != CBS_SIMPLE) {
    Window *win = WindowFind(w);
    win->rect.bottom = win->rect.top + s.fieldHeight;
  }
  return 0;
}

LRESULT OnAdd(HWND w, ComboState &s, WPARAM, LPARAM lp) {
  int i = Ready(w, s).list.Add(EntryFromParam(s.list, lp));
  // An entry put at or before the selection pushes it down one: with 2 selected, adding at 1 makes
  // it 3. The field still shows the same text.
  if (s.sel >= i) ++s.sel;
  return i;
}

LRESULT OnInsert(HWND w, ComboState &s, WPARAM wp, LPARAM lp) {
  int i = Ready(w, s).list.Insert(int(wp), EntryFromParam(s.list, lp));
  if (s.sel >= i) ++s.sel;
  return i;
}

// Deleting the selected entry leaves nothing selected and blanks the field; deleting an earlier
// one moves the index back. Returns how many entries remain.
LRESULT OnDelete(HWND w, ComboState &s, WPARAM wp, LPARAM) {
  int i = int(wp);
  if (!s.list.Valid(i)) return CB_ERR;
  s.list.entries.erase(s.list.entries.begin() + i);
  if (s.sel == i) {
    s.sel = -1;
    ShowSelection(w, s);
  } else if (s.sel > i) {
    --s.sel;
  }
  return LRESULT(s.list.entries.size());
}

LRESULT OnReset(HWND w, ComboState &s, WPARAM, LPARAM) {
  s.list.entries.clear();
  s.sel = -1;
  ShowSelection(w, s);
  return 0;
}

// Any index that is not in the list, -1 included, clears the selection and returns CB_ERR, even
// where clearing was what the caller wanted.
LRESULT OnSetCurSel(HWND w, ComboState &s, WPARAM wp, LPARAM) {
  int i = int(wp);
  s.sel = s.list.Valid(i) ? i : -1;
  ShowSelection(w, s);
  return s.list.Valid(i) ? i : CB_ERR;
}

LRESULT OnGetCurSel(HWND, ComboState &s, WPARAM, LPARAM) { return s.sel; }
LRESULT OnGetText(HWND, ComboState &s, WPARAM wp, LPARAM lp) { return s.list.GetText(int(wp), lp); }
LRESULT OnGetTextLen(HWND, ComboState &s, WPARAM wp, LPARAM) { return s.list.TextLength(int(wp)); }
LRESULT OnGetCount(HWND w, ComboState &s, WPARAM, LPARAM) { return LRESULT(Ready(w, s).list.entries.size()); }

LRESULT OnFind(HWND, ComboState &s, WPARAM wp, LPARAM lp) { return s.list.FindParam(wp, lp, false); }
LRESULT OnFindExact(HWND, ComboState &s, WPARAM wp, LPARAM lp) { return s.list.FindParam(wp, lp, true); }

// When nothing matches, the old selection stays and the failed search result is returned.
LRESULT OnSelectString(HWND w, ComboState &s, WPARAM wp, LPARAM lp) {
  int i = int(OnFind(w, s, wp, lp));
  if (i >= 0) OnSetCurSel(w, s, WPARAM(i), 0);
  return i;
}

LRESULT OnGetData(HWND, ComboState &s, WPARAM wp, LPARAM) { return s.list.Data(wp); }
LRESULT OnSetData(HWND, ComboState &s, WPARAM wp, LPARAM lp) { return s.list.SetData(wp, lp); }

LRESULT OnShowDropDown(HWND w, ComboState &s, WPARAM wp, LPARAM) {
  Drop(w, s, wp != 0);
  return TRUE;
}

LRESULT OnDroppedState(HWND, ComboState &s, WPARAM, LPARAM) { return s.dropped; }

// The dropped list below the field, on the screen: the template's height
// less the field's, with room for one entry at the least.
RECT DroppedListRect(HWND w, const ComboState &s) {
  RECT r;
  GetWindowRect(w, &r);
  r.top = r.bottom;
  // With 100 in the template, a field of 22 and entries of 16 this gives 78; a template no higher
  // than the field still gets 16 + 2, one entry and its frame.
  r.bottom = r.top + std::max(s.droppedHeight - s.fieldHeight, s.itemHeight + 2);
  return r;
}

// The rectangle runs from the top of the field to the bottom of the list, whether or not the list
// is dropped now.
LRESULT OnDroppedRect(HWND w, ComboState &s, WPARAM, LPARAM lp) {
  if (!lp) return CB_ERR;
  RECT r;
  GetWindowRect(w, &r);
  r.bottom = DroppedListRect(w, s).bottom;
  *reinterpret_cast<RECT *>(lp) = r;
  return TRUE;
}

// Index -1 sets the field, whose height excludes the border (18 makes it 24) and resizes the
// window. Any other index sets the one height that all entries share.
LRESULT OnSetItemHeight(HWND w, ComboState &s, WPARAM wp, LPARAM lp) {
  if (lp <= 0 || lp > 255) return CB_ERR;
  if (int(wp) == -1) {
    s.fieldHeight = int(lp) + 6;
    Window *win = WindowFind(w);
    win->rect.bottom = win->rect.top + s.fieldHeight;
  } else {
    s.itemHeight = int(lp);
  }
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}

LRESULT OnGetItemHeight(HWND, ComboState &s, WPARAM wp, LPARAM) {
  // Takes off the border that OnSetItemHeight adds, so a height set is the height read back.
  return int(wp) == -1 ? s.fieldHeight - 6 : s.itemHeight;
}

LRESULT OnButtonDown(HWND w, ComboState &s, WPARAM, LPARAM) {
  SetFocus(w);
  Drop(w, s, !s.dropped);
  return 0;
}

LRESULT OnKeyDown(HWND w, ComboState &s, WPARAM wp, LPARAM) {
  int n = int(s.list.entries.size());
  if (!n) return 0;
  int i = s.sel;
  // With nothing selected (-1), Up and Down both land on entry 0.
  if (wp == VK_UP) i = std::max(0, i - 1);
  else if (wp == VK_DOWN) i = std::min(n - 1, i + 1);
  else if (wp == VK_RETURN || wp == VK_ESCAPE) {
    // The arrows have already applied the choice, so Enter and Escape alike just close the list
    // and keep it.
    Drop(w, s, false);
    return 0;
  } else return 0;
  // At either end of the list an arrow changes nothing, and the parent is not told.
  if (i != s.sel) {
    s.sel = i;
    ShowSelection(w, s);
    NotifyParent(w, CBN_SELCHANGE);
  }
  return 0;
}

LRESULT OnDlgCode(HWND w, ComboState &s, WPARAM, LPARAM) {
  // While dropped the combo asks for all keys; otherwise the dialog would take Enter and Escape
  // for its own buttons before OnKeyDown saw them.
  return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
}

LRESULT OnFocus(HWND w, ComboState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, FALSE);
  NotifyParent(w, CBN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND w, ComboState &s, WPARAM, LPARAM) {
  if (s.dropped) {
    // The parent hears CBN_CLOSEUP first, then CBN_SELENDCANCEL, then CBN_KILLFOCUS.
    Drop(w, s, false);
    NotifyParent(w, CBN_SELENDCANCEL);
  }
  InvalidateRect(w, nullptr, FALSE);
  // The parent may have destroyed the combo while handling the notifications above.
  if (IsWindow(w)) NotifyParent(w, CBN_KILLFOCUS);
  return 0;
}

LRESULT OnPaint(HWND w, ComboState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    if (OwnerDraw(w)) {
      ComboPaintState p;
      p.base = PaintStateOf(w);
      p.dropped = s.dropped;
      PaintComboBox(dc, r, p);
      RECT field = r;
      InflateRect(&field, -3, -3);
      // Keeps the parent's drawing off the drop button.
      field.right = ComboButtonRect(r).left - 1;
      UINT state = ODS_COMBOBOXEDIT | (GetFocus() == w ? ODS_FOCUS | ODS_SELECTED : 0) | (IsWindowEnabled(w) ? 0 : ODS_DISABLED);
      // With nothing selected the parent is still asked to draw, with item number -1 and data 0.
      ULONG_PTR data = s.list.Valid(s.sel) ? s.list.entries[size_t(s.sel)].data : 0;
      DrawItemToParent(w, dc, ODT_COMBOBOX, UINT(s.sel), ODA_DRAWENTIRE, state, field, data);
    } else {
      ParentBrush(w, dc, WM_CTLCOLOREDIT);
      ComboPaintState p;
      p.base = PaintStateOf(w, WindowFind(w)->text.c_str());
      p.dropped = s.dropped;
      p.editable = (StyleOf(w) & 3) != CBS_DROPDOWNLIST;
      PaintComboBox(dc, r, p);
    }
  });
}

// The dropped list as the list box that Windows drops shows it: the
// entries from the one that keeps the selection in view, the selection
// highlighted; an owner-drawn combo's parent draws each entry.
void PaintDroppedList(HWND w, ComboState &s) {
  if (!s.dropped || (StyleOf(w) & 3) == CBS_SIMPLE) return;
  const RECT screen = DroppedListRect(w, s);
  HDC dc = PopupDC(screen);
  if (!dc) return;
  // Drawing is relative to the list's own corner, not to the screen.
  const RECT r{0, 0, screen.right - screen.left, screen.bottom - screen.top};
  const int h = std::max(1, s.itemHeight), count = int(s.list.entries.size());
  // The frame takes a pixel at top and bottom: 78 high with entries of 16 gives 76 / 16 = 4 whole
  // rows. One is the least, so the scrolling below always has a row to work with.
  const int rows = std::max(1, (int(r.bottom) - 2) / h);
  // The entry under the pointer takes the highlight from the selection without changing it.
  const int shown = s.hot >= 0 ? s.hot : s.sel;
  std::vector<const char16_t *> items;
  for (auto &e : s.list.entries) items.push_back(e.text.c_str());
  ListPaintState p;
  p.base = PaintStateOf(w);
  p.items = items.data();
  p.count = OwnerDraw(w) ? 0 : count;  // an owner-drawn list: background and frame only
  // Scrolls just far enough to show the highlighted entry on the last row: 4 rows, 10 entries and
  // entry 6 give min(3, 6) = 3, so 3 to 6 are shown. With no highlight, or a list that fits, it
  // starts at 0.
  p.topIndex = std::max(0, std::min(shown - rows + 1, count - rows));
  p.selected = shown;
  p.itemHeight = h;
  p.background = ParentBrush(w, dc, WM_CTLCOLORLISTBOX);
  PaintListBox(dc, r, p);
  if (OwnerDraw(w)) {
    // Keeps the parent's drawing off the one-pixel frame.
    IntersectClipRect(dc, 1, 1, r.right - 1, r.bottom - 1);
    // A last row that fits only in part is drawn too, and cut by the clip.
    for (int i = p.topIndex; i < count && (i - p.topIndex) * h < r.bottom - 2; ++i) {
      const RECT item{1, 1 + (i - p.topIndex) * h, r.right - 1, 1 + (i - p.topIndex + 1) * h};
      const UINT state = i == shown ? ODS_SELECTED | ODS_FOCUS : 0;
      DrawItemToParent(w, dc, ODT_COMBOBOX, UINT(i), ODA_DRAWENTIRE, state, item, s.list.entries[size_t(i)].data);
    }
  }
  WindowDCRelease(dc);
}

void ComboState::PaintPopups(HWND self) { PaintDroppedList(self, *this); }

// A double click is handled as a press, so two quick clicks open the list and close it again.
const MessageRow<ComboState> kRows[] = {
    {WM_CREATE, OnCreate},             {CB_ADDSTRING, OnAdd},               {CB_INSERTSTRING, OnInsert},
    {CB_DELETESTRING, OnDelete},       {CB_RESETCONTENT, OnReset},          {CB_SETCURSEL, OnSetCurSel},
    {CB_GETCURSEL, OnGetCurSel},       {CB_GETLBTEXT, OnGetText},           {CB_GETLBTEXTLEN, OnGetTextLen},
    {CB_GETCOUNT, OnGetCount},         {CB_FINDSTRING, OnFind},             {CB_FINDSTRINGEXACT, OnFindExact},
    {CB_SELECTSTRING, OnSelectString}, {CB_GETITEMDATA, OnGetData},         {CB_SETITEMDATA, OnSetData},
    {CB_SHOWDROPDOWN, OnShowDropDown}, {CB_GETDROPPEDSTATE, OnDroppedState}, {CB_GETDROPPEDCONTROLRECT, OnDroppedRect},
    {CB_SETITEMHEIGHT, OnSetItemHeight}, {CB_GETITEMHEIGHT, OnGetItemHeight}, {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},  {WM_KEYDOWN, OnKeyDown},             {WM_GETDLGCODE, OnDlgCode},
    {WM_SETFOCUS, OnFocus},            {WM_KILLFOCUS, OnKillFocus},         {WM_PAINT, OnPaint},
};

}  // namespace

LRESULT ComboBoxWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

// Does what a user's pick from the list does: drops it, selects, notifies, closes. Each
// notification may make the parent destroy the combo, and `s` with it, so IsWindow is asked again
// before the combo is next touched. False means no such combo or entry, or that it was gone once
// the list dropped.
bool ComboUserChoose(HWND combo, int index) {
  if (!WindowFind(combo)) return false;
  ComboState &s = ControlState<ComboState>(combo);
  if (!s.list.Valid(index)) return false;
  Drop(combo, s, true);
  if (!IsWindow(combo)) return false;
  // Compared only after the drop, since the parent's CBN_DROPDOWN handler may have moved the
  // selection.
  bool changed = index != s.sel;
  s.sel = index;
  ShowSelection(combo, s);
  if (changed) NotifyParent(combo, CBN_SELCHANGE);
  // Sent even when the same entry is picked again; CBN_SELCHANGE goes out only for a different
  // one.
  if (IsWindow(combo)) NotifyParent(combo, CBN_SELENDOK);
  if (IsWindow(combo)) Drop(combo, s, false);
  ScriptPump();
  return true;
}

// Moves the highlight and the pointer to an entry and leaves the list dropped. The selection
// stays, and no CBN_SELCHANGE is sent.
bool ComboUserHover(HWND combo, int index) {
  if (!WindowFind(combo)) return false;
  ComboState &s = ControlState<ComboState>(combo);
  if (!s.list.Valid(index)) return false;
  Drop(combo, s, true);
  if (!IsWindow(combo)) return false;
  // Set after Drop, which resets it to -1 when it opens the list.
  s.hot = index;
  // The entry's place in the list as the list shows it, and the pointer
  // over it.
  const RECT screen = DroppedListRect(combo, s);
  const int h = std::max(1, s.itemHeight), count = int(s.list.entries.size());
  const int rows = std::max(1, (int(screen.bottom - screen.top) - 2) / h);
  // The same sum as in PaintDroppedList, with `index` highlighted. The two must stay in step, or
  // the pointer lands on another row than the one drawn.
  const int top = std::max(0, std::min(index - rows + 1, count - rows));
  const RECT item{1, 1 + (index - top) * h, screen.right - screen.left - 1, 1 + (index - top + 1) * h};
  // Aims at the middle of the row: entry 6 with 3 at the top and rows of 16 spans 49 to 65, so the
  // pointer goes 57 below the list's top.
  SetCursorPos((screen.left + screen.right) / 2, screen.top + (item.top + item.bottom) / 2);
  if (OwnerDraw(combo)) {
    // The list redraws the entry it highlights under the pointer.
    HDC dc = CreateCompatibleDC(nullptr);
    // The parent draws into a memory DC, so it gets the selection call with the entry's real
    // rectangle while the screen is left untouched.
    DrawItemToParent(combo, dc, ODT_COMBOBOX, UINT(index), ODA_SELECT, ODS_SELECTED | ODS_FOCUS, item,
                     s.list.entries[size_t(index)].data);
    if (dc) DeleteDC(dc);
  }
  ScriptPump();
  return true;
}

}  // namespace plat::ui
