// The tab control (SysTabControl32): labelled tabs above a body; a user's
// click asks the parent (TCN_SELCHANGING may refuse) and then tells it
// (TCN_SELCHANGE). TCM_SETCURSEL tells nobody.
#include "controls_internal.h"

namespace plat::ui {
namespace {

struct TabEntry {
  WString text;
  LPARAM param = 0;
  int image = -1;
};

// The selection is -1 exactly when there are no tabs: the first insertion selects tab 0, and
// removing the last one left brings back -1.
struct TabState : ClassState {
  std::vector<TabEntry> tabs;
  int sel = -1;
};

// The painters measure labels with the control's font.
struct Measure {
  // Holds a DC and the paint state for as long as one layout question takes. The labels point into
  // the strings of the tabs, so no tab may be changed or removed while a Measure is alive.
  HWND w;
  HDC dc;
  std::vector<const char16_t *> labels;
  TabPaintState state;
  RECT rect{};
  Measure(HWND window, TabState &s) : w(window), dc(GetDC(window)) {
    for (auto &t : s.tabs) labels.push_back(t.text.c_str());
    state.base = PaintStateOf(w);
    // Taken after the list is full, because a growing vector would move its storage.
    state.labels = labels.data();
    state.count = int(labels.size());
    state.selected = s.sel;
    GetClientRect(w, &rect);
    if (state.base.font) SelectObject(dc, state.base.font);
  }
  ~Measure() { ReleaseDC(w, dc); }
};

bool Valid(const TabState &s, int i) { return i >= 0 && size_t(i) < s.tabs.size(); }

// Fills in the fields named by the mask. The text is cut to fit with its ending null: a buffer of
// 4 receives "Gen" from "General".
void CopyOut(const TabEntry &e, TCITEMW *item) {
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0)
    lstrcpynW(item->pszText, e.text.c_str(), item->cchTextMax);
  if (item->mask & TCIF_PARAM) item->lParam = e.param;
  if (item->mask & TCIF_IMAGE) item->iImage = e.image;
}

// Fields outside the mask, or a null text, keep their old value. A new tab thus starts from the
// defaults of TabEntry, and an update changes no more than was asked.
void CopyIn(TabEntry &e, const TCITEMW *item) {
  if ((item->mask & TCIF_TEXT) && item->pszText) e.text = item->pszText;
  if (item->mask & TCIF_PARAM) e.param = item->lParam;
  if (item->mask & TCIF_IMAGE) e.image = item->iImage;
}

LRESULT OnInsert(HWND w, TabState &s, WPARAM wp, LPARAM lp) {
  if (!lp) return -1;
  TabEntry e;
  CopyIn(e, reinterpret_cast<const TCITEMW *>(lp));
  // An index past the end appends. One that is negative as an int is refused before anything is
  // inserted.
  int i = std::min(int(wp), int(s.tabs.size()));
  if (i < 0) return -1;
  s.tabs.insert(s.tabs.begin() + i, e);
  // Keeps the same tab selected when one goes in at or before it: with tab 1 selected, an
  // insertion at 0 makes the selection 2. The next line selects the very first tab. Neither sends
  // a notice.
  if (s.sel >= i) ++s.sel;
  if (s.sel < 0) s.sel = 0;
  InvalidateRect(w, nullptr, TRUE);
  return i;
}

LRESULT OnGetItem(HWND, TabState &s, WPARAM wp, LPARAM lp) {
  if (!Valid(s, int(wp)) || !lp) return FALSE;
  CopyOut(s.tabs[wp], reinterpret_cast<TCITEMW *>(lp));
  return TRUE;
}

LRESULT OnSetItem(HWND w, TabState &s, WPARAM wp, LPARAM lp) {
  if (!Valid(s, int(wp)) || !lp) return FALSE;
  CopyIn(s.tabs[wp], reinterpret_cast<const TCITEMW *>(lp));
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnCount(HWND, TabState &s, WPARAM, LPARAM) { return LRESULT(s.tabs.size()); }

LRESULT OnDelete(HWND w, TabState &s, WPARAM wp, LPARAM) {
  if (!Valid(s, int(wp))) return FALSE;
  s.tabs.erase(s.tabs.begin() + LONG_PTR(wp));
  // Removing the last tab while it is selected selects the new last one: of three tabs with 2
  // selected, deleting 2 gives 1. Removing the sole tab gives -1.
  if (s.sel >= int(s.tabs.size())) s.sel = int(s.tabs.size()) - 1;
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnDeleteAll(HWND w, TabState &s, WPARAM, LPARAM) {
  s.tabs.clear();
  s.sel = -1;
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetCurSel(HWND, TabState &s, WPARAM, LPARAM) { return s.sel; }

// Returns the previous index, or -1 for a bad one, which leaves the selection unchanged. The
// parent is not notified, unlike after a click.
LRESULT OnSetCurSel(HWND w, TabState &s, WPARAM wp, LPARAM) {
  int old = s.sel;
  if (!Valid(s, int(wp))) return -1;
  s.sel = int(wp);
  InvalidateRect(w, nullptr, TRUE);
  return old;
}

LRESULT OnItemRect(HWND w, TabState &s, WPARAM wp, LPARAM lp) {
  if (!Valid(s, int(wp)) || !lp) return FALSE;
  Measure m(w, s);
  *reinterpret_cast<RECT *>(lp) = TabItemRect(m.dc, m.rect, m.state, int(wp));
  return TRUE;
}

LRESULT OnAdjustRect(HWND w, TabState &s, WPARAM wp, LPARAM lp) {
  if (!lp) return 0;
  auto *r = reinterpret_cast<RECT *>(lp);
  Measure m(w, s);
  RECT body = TabBodyRect(m.dc, m.rect, m.state);
  // The body's insets within the control, applied to the given rectangle.
  RECT in{body.left - m.rect.left, body.top - m.rect.top, m.rect.right - body.right, m.rect.bottom - body.bottom};
  // A nonzero wp turns a wanted body into the control around it; zero does the reverse. With
  // insets of 2, 24, 2 and 2, {0, 0, 200, 100} shrinks to {2, 24, 198, 98}, and the nonzero case
  // takes it back.
  if (wp) *r = RECT{r->left - in.left, r->top - in.top, r->right + in.right, r->bottom + in.bottom};
  else *r = RECT{r->left + in.left, r->top + in.top, r->right - in.right, r->bottom - in.bottom};
  return 0;
}

LRESULT OnButtonDown(HWND w, TabState &s, WPARAM, LPARAM lp) {
  int hit;
  {
    // The block ends the Measure before the parent is notified, so the DC is released and no label
    // pointer is held while the parent may change the tabs.
    Measure m(w, s);
    hit = TabItemAt(m.dc, m.rect, m.state, MousePoint(lp));
  }
  if (hit < 0 || hit == s.sel) return 0;
  if (NotifyParentHeader(w, TCN_SELCHANGING)) return 0;  // the parent refuses to leave the page
  // The parent may destroy the control while answering, and the state goes with the window.
  if (!IsWindow(w)) return 0;
  s.sel = hit;
  InvalidateRect(w, nullptr, TRUE);
  NotifyParentHeader(w, TCN_SELCHANGE);
  return 0;
}

LRESULT OnDlgCode(HWND, TabState &, WPARAM, LPARAM) { return DLGC_WANTARROWS; }

LRESULT OnPaint(HWND w, TabState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    // PaintClient supplies the DC here, so no Measure is needed. The label list has to outlive the
    // call to PaintTabControl, which reads it through a bare pointer.
    std::vector<const char16_t *> labels;
    for (auto &t : s.tabs) labels.push_back(t.text.c_str());
    PaintTabControl(dc, r,
                    {.base = PaintStateOf(w), .labels = labels.data(), .count = int(labels.size()), .selected = s.sel});
  });
}

const MessageRow<TabState> kRows[] = {
    {TCM_INSERTITEMW, OnInsert},  {TCM_GETITEMW, OnGetItem},       {TCM_SETITEMW, OnSetItem},
    {TCM_GETITEMCOUNT, OnCount},  {TCM_DELETEITEM, OnDelete},      {TCM_DELETEALLITEMS, OnDeleteAll},
    {TCM_GETCURSEL, OnGetCurSel}, {TCM_SETCURSEL, OnSetCurSel},    {TCM_GETITEMRECT, OnItemRect},
    {TCM_ADJUSTRECT, OnAdjustRect}, {WM_LBUTTONDOWN, OnButtonDown}, {WM_GETDLGCODE, OnDlgCode},
    {WM_PAINT, OnPaint},
};

}  // namespace

LRESULT TabWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

}  // namespace plat::ui
