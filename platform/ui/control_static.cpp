// STATIC: text, icons, pictures, frames and owner-drawn statics. A static
// lets clicks through to the window below unless it asks for notices.
#include "controls_internal.h"

namespace plat::ui {
namespace {

// The image handle belongs to whoever set it; the control draws it and does not free it.
struct StaticState : ClassState {
  HANDLE image = nullptr;
  UINT imageType = IMAGE_ICON;
};

DWORD Kind(HWND w) { return StyleOf(w) & SS_TYPEMASK; }

// HTTRANSPARENT passes the mouse on to the window below, so a static without SS_NOTIFY gets no
// clicks of its own.
LRESULT OnHitTest(HWND w, StaticState &, WPARAM wp, LPARAM lp) {
  if (!(StyleOf(w) & SS_NOTIFY)) return HTTRANSPARENT;
  return DefWindowProcW(w, WM_NCHITTEST, wp, lp);
}

LRESULT OnDlgCode(HWND, StaticState &, WPARAM, LPARAM) { return DLGC_STATIC; }

// The click is reported on release. The style is tested again here because the message can also be
// sent directly, without a hit test.
LRESULT OnButtonUp(HWND w, StaticState &, WPARAM, LPARAM) {
  if (StyleOf(w) & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
  return 0;
}

LRESULT OnDoubleClick(HWND w, StaticState &, WPARAM, LPARAM) {
  if (StyleOf(w) & SS_NOTIFY) NotifyParent(w, STN_DBLCLK);
  return 0;
}

// Returns the previous handle so the caller can free it; nothing here does. A null lp removes the
// image, and OnPaint then draws just the background.
LRESULT OnSetImage(HWND w, StaticState &s, WPARAM wp, LPARAM lp) {
  HANDLE old = s.image;
  s.image = reinterpret_cast<HANDLE>(lp);
  s.imageType = UINT(wp);
  InvalidateRect(w, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

// STM_SETICON carries the icon in wParam, so it is moved to the place where OnSetImage expects it.
LRESULT OnSetIcon(HWND w, StaticState &s, WPARAM wp, LPARAM) { return OnSetImage(w, s, IMAGE_ICON, LPARAM(wp)); }
LRESULT OnGetImage(HWND, StaticState &s, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(s.image); }

LRESULT OnEnable(HWND w, StaticState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}

LRESULT OnPaint(HWND w, StaticState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    DWORD k = Kind(w);
    if (k == SS_OWNERDRAW) {
      // The parent draws the whole item; no background is filled first.
      DrawItemToParent(w, dc, ODT_STATIC, 0, ODA_DRAWENTIRE, IsWindowEnabled(w) ? 0 : ODS_DISABLED, r, 0);
    } else if (k == SS_ICON || k == SS_BITMAP) {
      HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC);
      if (brush) FillRect(dc, &r, brush);
      if (s.image && s.imageType == IMAGE_ICON) {
        // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, not the size of
        // the control.
        DrawIconEx(dc, 0, 0, reinterpret_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
      } else if (s.image) {
        // An image type other than IMAGE_ICON is treated as a bitmap. It is copied at its own size
        // to the top left corner, neither stretched nor centred.
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, s.image);
        BITMAP bm{};
        GetObjectW(s.image, sizeof bm, &bm);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory DC before the DC is deleted, so that it is free to be
        // selected again at the next paint.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
    } else if (k == SS_BLACKRECT || k == SS_GRAYRECT || k == SS_WHITERECT) {
      int colour = k == SS_BLACKRECT ? COLOR_3DDKSHADOW : k == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
      FillRect(dc, &r, GetSysColorBrush(colour));
    } else if (k == SS_BLACKFRAME || k == SS_ETCHEDFRAME || k == SS_ETCHEDHORZ) {
      // These kinds share one plain frame in the shadow colour.
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
      // The remaining kinds are drawn as text, and those other than centred or right come out left
      // aligned. The brush is asked for first, since the parent may set text colours on the DC
      // while answering.
      HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC);
      UINT align = k == SS_CENTER ? DT_CENTER : k == SS_RIGHT ? DT_RIGHT : DT_LEFT;
      PaintStatic(dc, r, PaintStateOf(w, WindowFind(w)->text.c_str()), align, k == SS_LEFTNOWORDWRAP, brush);
    }
  });
}

const MessageRow<StaticState> kRows[] = {
    {WM_NCHITTEST, OnHitTest}, {WM_GETDLGCODE, OnDlgCode}, {WM_LBUTTONUP, OnButtonUp},
    {WM_LBUTTONDBLCLK, OnDoubleClick}, {STM_SETIMAGE, OnSetImage}, {STM_GETIMAGE, OnGetImage},
    {STM_SETICON, OnSetIcon}, {STM_GETICON, OnGetImage}, {WM_ENABLE, OnEnable}, {WM_PAINT, OnPaint},
};

}  // namespace

LRESULT StaticWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

}  // namespace plat::ui
