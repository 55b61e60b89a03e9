// SCROLLBAR and the trackbar (msctls_trackbar32): a press on an arrow, a
// page area or the thumb sends the matching scroll code to the parent.
#include <algorithm>

#include "controls_internal.h"

namespace plat::ui {
namespace {

// One state type serves both controls. The scroll bar reads scrollPage and arrowsOff; the trackbar
// reads line, page and ticFreq. The range, the position and the drag flag are common to both.
struct ScrollState : ClassState {
  int min = 0, max = 100, pos = 0;
  int line = 1, page = 10;  // the trackbar's steps
  int scrollPage = 0;       // the scroll bar's page (SBM_SETSCROLLINFO)
  int ticFreq = 0;
  // Set by a press on the thumb and cleared on release; the mouse-move handlers do nothing while
  // it is false.
  bool dragging = false;
  bool initialised = false;
  bool arrowsOff = false;  // EnableScrollBar(ESB_DISABLE_BOTH)
};

bool Vertical(HWND w) { return (StyleOf(w) & SBS_VERT) != 0; }

// The last position of a scroll bar: a page ends at the maximum.
int LastPos(const ScrollState &s) {
  // With max 100 and a page of 10 the last position is 100 - 9 = 91, where the page covers 91 to
  // 100. Without a page it is 100. The outer max keeps the result from falling below min, which
  // std::clamp needs of its upper bound.
  return std::max(s.min, s.max - (s.scrollPage > 0 ? s.scrollPage - 1 : 0));
}
bool TrackVertical(HWND w) { return (StyleOf(w) & TBS_VERT) != 0; }

// The position travels in the high word of wParam, so the parent gets its low 16 bits; a wider
// value has to be asked back from the control. The send is synchronous and the parent may destroy
// the control inside it, so callers test IsWindow before they send again.
void SendScroll(HWND w, bool vertical, UINT code, int pos) {
  HWND parent = GetParent(w);
  if (parent)
    SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(w));
}

// Hit testing, dragging and painting all build their geometry from this snapshot, so the part
// under the mouse is the part that was drawn.
ScrollPaintState ScrollPaint(HWND w, const ScrollState &s) {
  ScrollPaintState p;
  p.vertical = Vertical(w);
  p.disabled = !IsWindowEnabled(w) || s.arrowsOff;
  p.min = s.min;
  p.max = s.max;
  p.pos = s.pos;
  p.page = s.scrollPage;
  return p;
}

// Sets the position without telling the parent. A zero lp stores the new position but leaves the
// redraw to the caller.
LRESULT OnSetPos(HWND w, ScrollState &s, WPARAM wp, LPARAM lp) {
  int old = s.pos;
  s.pos = std::clamp(int(wp), s.min, LastPos(s));
  if (lp) InvalidateRect(w, nullptr, TRUE);
  return old;
}

LRESULT OnGetPos(HWND, ScrollState &s, WPARAM, LPARAM) { return s.pos; }

// Serves both SBM_SETRANGE and SBM_SETRANGEREDRAW, so either one repaints. The old position is
// pulled into the new range and its former value returned.
LRESULT OnSetRange(HWND w, ScrollState &s, WPARAM wp, LPARAM lp) {
  int old = s.pos;
  s.min = int(wp);
  s.max = int(lp);
  s.pos = std::clamp(s.pos, s.min, LastPos(s));
  InvalidateRect(w, nullptr, TRUE);
  return old;
}

// Range, page and position are taken in that order, because the page limit depends on the new
// range and the final clamp on both.
LRESULT OnSetScrollInfo(HWND w, ScrollState &s, WPARAM wp, LPARAM lp) {
  const auto *info = reinterpret_cast<const SCROLLINFO *>(lp);
  if (!info) return s.pos;
  if (info->fMask & SIF_RANGE) {
    s.min = info->nMin;
    s.max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) {
    // Counted in long long because the span of a full int range does not fit an int. For 0 to 99
    // the span is 100, so a page of 500 is stored as 100 and LastPos gives 0.
    const long long span = (long long)std::max(s.min, s.max) - s.min + 1;
    s.scrollPage = int(std::min<long long>(info->nPage, span));
  }
  if (info->fMask & SIF_POS) s.pos = info->nPos;
  // Runs even without SIF_POS, since a new range or page can leave the old position out of bounds.
  s.pos = std::clamp(s.pos, s.min, LastPos(s));
  if (wp) InvalidateRect(w, nullptr, TRUE);
  return s.pos;
}

LRESULT OnGetScrollInfo(HWND, ScrollState &s, WPARAM, LPARAM lp) {
  auto *info = reinterpret_cast<SCROLLINFO *>(lp);
  if (!info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = UINT(s.scrollPage);
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  info->nTrackPos = s.pos;
  return TRUE;
}

// Either pointer may be null, and that half is then skipped.
LRESULT OnGetRange(HWND, ScrollState &s, WPARAM wp, LPARAM lp) {
  if (wp) *reinterpret_cast<int *>(wp) = s.min;
  if (lp) *reinterpret_cast<int *>(lp) = s.max;
  return 0;
}

// Reports what was pressed and leaves s.pos alone; the bar moves when a position is set by
// message, as with SBM_SETPOS. Double clicks come here too, so the second press of a quick pair
// still counts as a step.
LRESULT OnScrollDown(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  RECT r;
  GetClientRect(w, &r);
  ScrollParts parts = ScrollBarParts(r, ScrollPaint(w, s));
  POINT p = MousePoint(lp);
  bool v = Vertical(w);
  // The drag flag and the capture are set before the parent hears of it, so they already hold if
  // its handler calls back into the control.
  if (PtInRect(&parts.thumb, p)) {
    s.dragging = true;
    SetCapture(w);
    SendScroll(w, v, SB_THUMBTRACK, s.pos);
    return 0;
  }
  UINT code = PtInRect(&parts.lineUp, p) ? SB_LINEUP : PtInRect(&parts.pageUp, p) ? SB_PAGEUP
            : PtInRect(&parts.pageDown, p) ? SB_PAGEDOWN : PtInRect(&parts.lineDown, p) ? SB_LINEDOWN : UINT(-1);
  // SB_LINEUP is 0, so a miss needs a different mark. A miss takes no capture, and OnScrollUp then
  // sends nothing for it.
  if (code == UINT(-1)) return 0;
  SetCapture(w);
  SendScroll(w, v, code, 0);
  return 0;
}

// The parent gets the position under the mouse while s.pos stays as it is, so the thumb follows
// the drag if the parent sets the position in reply.
LRESULT OnScrollMove(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  if (!s.dragging) return 0;
  RECT r;
  GetClientRect(w, &r);
  POINT p = MousePoint(lp);
  int pos = ScrollPosFromPoint(r, ScrollPaint(w, s), Vertical(w) ? p.y : p.x);
  SendScroll(w, Vertical(w), SB_THUMBTRACK, pos);
  return 0;
}

LRESULT OnScrollUp(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  // Holding the capture shows that the press began on one of this bar's parts; a release without
  // it is ignored.
  if (GetCapture() != w) return 0;
  ReleaseCapture();
  if (s.dragging) {
    // Cleared before the send, so the drag is already over if the parent's handler causes more
    // mouse messages.
    s.dragging = false;
    RECT r;
    GetClientRect(w, &r);
    POINT p = MousePoint(lp);
    SendScroll(w, Vertical(w), SB_THUMBPOSITION, ScrollPosFromPoint(r, ScrollPaint(w, s), Vertical(w) ? p.y : p.x));
  }
  // The parent may have destroyed the control while handling SB_THUMBPOSITION.
  if (IsWindow(w)) SendScroll(w, Vertical(w), SB_ENDSCROLL, 0);
  return 0;
}

LRESULT OnScrollPaint(HWND w, ScrollState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    ParentBrush(w, dc, WM_CTLCOLORSCROLLBAR);
    PaintScrollBar(dc, r, ScrollPaint(w, s));
  });
}

LRESULT OnEnableArrows(HWND w, ScrollState &s, WPARAM wp, LPARAM) {
  // Both bits must be set to disable the bar. A request for one arrow counts as not disabled, and
  // it enables a bar that was off.
  bool off = (wp & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH;
  if (off == s.arrowsOff) return FALSE;
  s.arrowsOff = off;
  InvalidateRect(w, nullptr, TRUE);
  return TRUE;
}

// The disabled look is read from IsWindowEnabled during painting, so a change needs a repaint.
// Both message tables use this handler.
LRESULT OnEnable(HWND w, ScrollState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}

const MessageRow<ScrollState> kScrollRows[] = {
    {SBM_SETPOS, OnSetPos},          {SBM_GETPOS, OnGetPos},           {SBM_SETRANGE, OnSetRange},
    {SBM_SETRANGEREDRAW, OnSetRange}, {SBM_GETRANGE, OnGetRange},      {WM_LBUTTONDOWN, OnScrollDown},
    {WM_LBUTTONDBLCLK, OnScrollDown}, {WM_MOUSEMOVE, OnScrollMove},    {WM_LBUTTONUP, OnScrollUp},
    {WM_ENABLE, OnEnable},           {WM_PAINT, OnScrollPaint},       {SBM_ENABLE_ARROWS, OnEnableArrows},
    {SBM_SETSCROLLINFO, OnSetScrollInfo}, {SBM_GETSCROLLINFO, OnGetScrollInfo},
};

// Trackbar.

TrackPaintState TrackPaint(HWND w, const ScrollState &s) {
  TrackPaintState p;
  p.base = PaintStateOf(w);
  p.vertical = TrackVertical(w);
  p.min = s.min;
  p.max = s.max;
  p.pos = s.pos;
  // TBS_AUTOTICKS raises a frequency of 0 to 1; without the style the stored frequency is passed
  // on as it is.
  p.ticks = (StyleOf(w) & TBS_AUTOTICKS) ? std::max(1, s.ticFreq) : s.ticFreq;
  return p;
}

// Unlike the scroll bar, the trackbar moves itself first and then reports, so a parent that asks
// for TBM_GETPOS in its handler sees the new position. At position 95 with a page of 10 and a
// maximum of 100, a page down stops at 100. The send comes last because the window may be gone
// after it.
void TrackStep(HWND w, ScrollState &s, UINT code, int to) {
  s.pos = std::clamp(to, s.min, std::max(s.min, s.max));
  InvalidateRect(w, nullptr, TRUE);
  SendScroll(w, TrackVertical(w), code, s.pos);
}

LRESULT OnTrackGetPos(HWND, ScrollState &s, WPARAM, LPARAM) { return s.pos; }
LRESULT OnTrackMin(HWND, ScrollState &s, WPARAM, LPARAM) { return s.min; }
LRESULT OnTrackMax(HWND, ScrollState &s, WPARAM, LPARAM) { return s.max; }
LRESULT OnTrackSetPos(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  // The inner max covers a minimum set above the old maximum: with min 200 and max still 100 both
  // bounds are 200, and the position becomes 200 until the maximum follows.
  s.pos = std::clamp(int(lp), s.min, std::max(s.min, s.max));
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}
LRESULT OnTrackSetRange(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  // The casts to SHORT keep the sign, so a word of 0xFFF6 reads as -10. Limits beyond 16 bits have
  // to come through TBM_SETRANGEMIN and TBM_SETRANGEMAX.
  s.min = SHORT(LOWORD(uintptr_t(lp)));
  s.max = SHORT(HIWORD(uintptr_t(lp)));
  // The range setters end in OnTrackSetPos to clamp the position and repaint; the parent is not
  // told.
  return OnTrackSetPos(w, s, 0, s.pos);
}
LRESULT OnTrackSetMin(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  s.min = int(lp);
  return OnTrackSetPos(w, s, 0, s.pos);
}
LRESULT OnTrackSetMax(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  s.max = int(lp);
  return OnTrackSetPos(w, s, 0, s.pos);
}
LRESULT OnTrackTicFreq(HWND w, ScrollState &s, WPARAM wp, LPARAM) {
  s.ticFreq = int(wp);
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}
LRESULT OnTrackSetPage(HWND, ScrollState &s, WPARAM, LPARAM lp) {
  int old = s.page;
  s.page = int(lp);
  return old;
}
LRESULT OnTrackGetPage(HWND, ScrollState &s, WPARAM, LPARAM) { return s.page; }
LRESULT OnTrackSetLine(HWND, ScrollState &s, WPARAM, LPARAM lp) {
  int old = s.line;
  s.line = int(lp);
  return old;
}
LRESULT OnTrackGetLine(HWND, ScrollState &s, WPARAM, LPARAM) { return s.line; }

LRESULT OnTrackDown(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  SetFocus(w);
  RECT r;
  GetClientRect(w, &r);
  TrackPaintState p = TrackPaint(w, s);
  RECT thumb = TrackbarThumbRect(r, p);
  POINT pt = MousePoint(lp);
  // Captured for a press on the channel as well, so that OnTrackUp runs its course and sends
  // TB_ENDTRACK.
  SetCapture(w);
  if (PtInRect(&thumb, pt)) {
    s.dragging = true;
    return 0;
  }
  int at = TrackbarPosFromPoint(r, p, pt);
  // A press on the channel moves one page towards the mouse but not past it. From 50 with a page
  // of 10, a press at 80 goes to 60 and one at 57 stops at 57.
  if (at < s.pos) TrackStep(w, s, TB_PAGEUP, std::max(at, s.pos - s.page));
  else if (at > s.pos) TrackStep(w, s, TB_PAGEDOWN, std::min(at, s.pos + s.page));
  return 0;
}

LRESULT OnTrackMove(HWND w, ScrollState &s, WPARAM, LPARAM lp) {
  if (!s.dragging) return 0;
  RECT r;
  GetClientRect(w, &r);
  TrackStep(w, s, TB_THUMBTRACK, TrackbarPosFromPoint(r, TrackPaint(w, s), MousePoint(lp)));
  return 0;
}

// OnTrackMove has already stored the dragged position, so the final notice sends s.pos without
// looking at the mouse again.
LRESULT OnTrackUp(HWND w, ScrollState &s, WPARAM, LPARAM) {
  if (GetCapture() != w) return 0;
  ReleaseCapture();
  if (s.dragging) {
    s.dragging = false;
    SendScroll(w, TrackVertical(w), TB_THUMBPOSITION, s.pos);
  }
  if (IsWindow(w)) SendScroll(w, TrackVertical(w), TB_ENDTRACK, 0);
  return 0;
}

// Left and up lower the position, right and down raise it, whichever way the bar lies. A handled
// key is closed with TB_ENDTRACK even if the position was already at its limit; other keys return
// before that.
LRESULT OnTrackKey(HWND w, ScrollState &s, WPARAM wp, LPARAM) {
  switch (wp) {
    case VK_LEFT: case VK_UP: TrackStep(w, s, TB_LINEUP, s.pos - s.line); break;
    case VK_RIGHT: case VK_DOWN: TrackStep(w, s, TB_LINEDOWN, s.pos + s.line); break;
    case VK_PRIOR: TrackStep(w, s, TB_PAGEUP, s.pos - s.page); break;
    case VK_NEXT: TrackStep(w, s, TB_PAGEDOWN, s.pos + s.page); break;
    case VK_HOME: TrackStep(w, s, TB_TOP, s.min); break;
    case VK_END: TrackStep(w, s, TB_BOTTOM, s.max); break;
    default: return 0;
  }
  if (IsWindow(w)) SendScroll(w, TrackVertical(w), TB_ENDTRACK, 0);
  return 0;
}

// Asks the dialog manager to leave the arrow keys to OnTrackKey instead of moving the focus with
// them.
LRESULT OnTrackDlgCode(HWND, ScrollState &, WPARAM, LPARAM) { return DLGC_WANTARROWS; }

// PaintStateOf records whether the control has the focus, so gaining or losing it calls for a
// repaint.
LRESULT OnTrackFocus(HWND w, ScrollState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, FALSE);
  return 0;
}

LRESULT OnTrackPaint(HWND w, ScrollState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    if (HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC)) FillRect(dc, &r, brush);
    PaintTrackbar(dc, r, TrackPaint(w, s));
  });
}

const MessageRow<ScrollState> kTrackRows[] = {
    {TBM_GETPOS, OnTrackGetPos},       {TBM_GETRANGEMIN, OnTrackMin},     {TBM_GETRANGEMAX, OnTrackMax},
    {TBM_SETPOS, OnTrackSetPos},       {TBM_SETRANGE, OnTrackSetRange},   {TBM_SETRANGEMIN, OnTrackSetMin},
    {TBM_SETRANGEMAX, OnTrackSetMax},  {TBM_SETTICFREQ, OnTrackTicFreq},  {TBM_SETPAGESIZE, OnTrackSetPage},
    {TBM_GETPAGESIZE, OnTrackGetPage}, {TBM_SETLINESIZE, OnTrackSetLine}, {TBM_GETLINESIZE, OnTrackGetLine},
    {WM_LBUTTONDOWN, OnTrackDown},     {WM_MOUSEMOVE, OnTrackMove},       {WM_LBUTTONUP, OnTrackUp},
    {WM_KEYDOWN, OnTrackKey},          {WM_GETDLGCODE, OnTrackDlgCode},   {WM_SETFOCUS, OnTrackFocus},
    {WM_KILLFOCUS, OnTrackFocus},      {WM_ENABLE, OnEnable},             {WM_PAINT, OnTrackPaint},
};

}  // namespace

LRESULT ScrollBarWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kScrollRows, w, m, wp, lp); }
LRESULT TrackbarWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kTrackRows, w, m, wp, lp); }

}  // namespace plat::ui

// Handles scroll bar controls alone: SB_CTL and a window of class SCROLLBAR. The built-in bars of
// other windows get FALSE.
extern "C" BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  plat::ui::Window *w = plat::ui::WindowFind(window);
  if (bar != UINT(SB_CTL) || !w || !plat::EqualNoCase(w->cls->name, u"SCROLLBAR")) return FALSE;
  SendMessageW(window, SBM_ENABLE_ARROWS, arrows, 0);
  return TRUE;
}
