// BUTTON: push buttons, check boxes, radio groups, group boxes and
// owner-drawn buttons.
#include "controls_internal.h"

namespace plat::ui {
namespace {

// What a button keeps between messages. `pushed` is the pressed look while the mouse button or
// Space is held, apart from `check`, which outlasts the press.
struct ButtonState : ClassState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  HANDLE image = nullptr;
};

// The type bits hold one number, not separate flags, so kinds are compared with == and never
// tested bit by bit.
DWORD Kind(HWND w) { return StyleOf(w) & BS_TYPEMASK; }
bool IsCheck(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool IsRadio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// The automatic kinds change their own check before the parent hears BN_CLICKED, so a parent that
// asks for the check in its handler gets the new one. For the other kinds the check is left to the
// parent.
void Click(HWND w, ButtonState &s) {
  DWORD k = Kind(w);
  if (k == BS_AUTOCHECKBOX) SendMessageW(w, BM_SETCHECK, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  // Goes round unchecked (0), checked (1), indeterminate (2) and back to 0.
  if (k == BS_AUTO3STATE) SendMessageW(w, BM_SETCHECK, (s.check + 1) % 3, 0);
  if (k == BS_AUTORADIOBUTTON) {
    // The other auto radio buttons of the group are cleared.
    HWND parent = GetParent(w);
    // The walk goes round the group and ends when it is back at this button, or when there is no
    // next control.
    for (HWND o = GetNextDlgGroupItem(parent, w, FALSE); o && o != w; o = GetNextDlgGroupItem(parent, o, FALSE))
      if ((StyleOf(o) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageW(o, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(w, BM_SETCHECK, BST_CHECKED, 0);
  }
  NotifyParent(w, BN_CLICKED);
}

// A group box is transparent to the mouse, so that clicks inside its frame reach the controls it
// surrounds.
LRESULT OnHitTest(HWND w, ButtonState &, WPARAM wp, LPARAM lp) {
  if (Kind(w) == BS_GROUPBOX) return HTTRANSPARENT;
  return DefWindowProcW(w, WM_NCHITTEST, wp, lp);
}

// Tells the dialog manager what kind of button has the focus; it uses the default and non-default
// push button codes to move the default frame about. Check boxes get the bare DLGC_BUTTON.
LRESULT OnDlgCode(HWND w, ButtonState &, WPARAM, LPARAM) {
  DWORD k = Kind(w);
  if (k == BS_GROUPBOX) return DLGC_STATIC;
  if (IsRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (k == BS_PUSHBUTTON || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  return DLGC_BUTTON;
}

LRESULT OnButtonDown(HWND w, ButtonState &s, WPARAM, LPARAM) {
  if (Kind(w) == BS_GROUPBOX) return 0;
  SetFocus(w);
  // With the capture held, the release comes here even when the pointer has left the button;
  // OnButtonUp relies on that.
  SetCapture(w);
  s.pushed = true;
  InvalidateRect(w, nullptr, FALSE);
  return 0;
}

LRESULT OnButtonUp(HWND w, ButtonState &s, WPARAM, LPARAM lp) {
  // Without the capture the press did not begin here, or something else has taken the mouse since:
  // no click.
  if (GetCapture() != w) return 0;
  ReleaseCapture();
  bool was = s.pushed;
  // Cleared before Click, so a parent asking for the state in BN_CLICKED finds the button up
  // again.
  s.pushed = false;
  InvalidateRect(w, nullptr, FALSE);
  RECT r;
  GetClientRect(w, &r);
  // Letting go outside the button calls the click off.
  if (was && PtInRect(&r, MousePoint(lp))) Click(w, s);
  return 0;
}

LRESULT OnKeyDown(HWND w, ButtonState &s, WPARAM wp, LPARAM) {
  if (wp == VK_SPACE) {
    s.pushed = true;
    InvalidateRect(w, nullptr, FALSE);
  }
  return 0;
}

LRESULT OnKeyUp(HWND w, ButtonState &s, WPARAM wp, LPARAM) {
  // Space clicks on release, and only after a press seen here: OnKillFocus clears `pushed`, so
  // moving the focus away in between cancels the click.
  if (wp == VK_SPACE && s.pushed) {
    s.pushed = false;
    Click(w, s);
  }
  return 0;
}

// Clicks at once, without showing the button pressed or moving the focus. A disabled button
// ignores it.
LRESULT OnClick(HWND w, ButtonState &s, WPARAM, LPARAM) {
  if (IsWindowEnabled(w)) Click(w, s);
  return 0;
}

LRESULT OnGetCheck(HWND, ButtonState &s, WPARAM, LPARAM) { return s.check; }

LRESULT OnSetCheck(HWND w, ButtonState &s, WPARAM wp, LPARAM) {
  // Only the low two bits count, so 5 is taken as 1. Push buttons and group boxes ignore the
  // message, and setting the same value again does not repaint.
  UINT v = UINT(wp) & 3;
  if (v != s.check && (IsCheck(Kind(w)) || IsRadio(Kind(w)))) {
    s.check = v;
    InvalidateRect(w, nullptr, FALSE);
  }
  return 0;
}

// The check takes the low two bits and the others are flags above it: checked, pushed and focused
// gives 1 + 4 + 8 = 13.
LRESULT OnGetState(HWND w, ButtonState &s, WPARAM, LPARAM) {
  return s.check | (s.pushed ? BST_PUSHED : 0) | (GetFocus() == w ? BST_FOCUS : 0);
}

LRESULT OnSetState(HWND w, ButtonState &s, WPARAM wp, LPARAM) {
  s.pushed = wp != 0;
  InvalidateRect(w, nullptr, FALSE);
  return 0;
}

LRESULT OnSetStyle(HWND w, ButtonState &, WPARAM wp, LPARAM lp) {
  // Button styles live in the low 16 bits; the high half, with WS_VISIBLE, WS_CHILD and the like,
  // must survive the change.
  SetWindowLongPtrW(w, GWL_STYLE, LONG_PTR((StyleOf(w) & ~0xFFFFu) | (DWORD(wp) & 0xFFFF)));
  if (lp) InvalidateRect(w, nullptr, TRUE);
  return 0;
}

// The handle is only stored, never freed here: the caller gets the previous one back. There is one
// slot, whatever image type wParam names.
LRESULT OnSetImage(HWND w, ButtonState &s, WPARAM, LPARAM lp) {
  HANDLE old = s.image;
  s.image = reinterpret_cast<HANDLE>(lp);
  InvalidateRect(w, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnGetImage(HWND, ButtonState &s, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(s.image); }

LRESULT OnFocus(HWND w, ButtonState &s, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, FALSE);
  if (StyleOf(w) & BS_NOTIFY) NotifyParent(w, BN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND w, ButtonState &s, WPARAM, LPARAM) {
  s.pushed = false;
  InvalidateRect(w, nullptr, FALSE);
  if (StyleOf(w) & BS_NOTIFY) NotifyParent(w, BN_KILLFOCUS);
  return 0;
}

LRESULT OnEnable(HWND w, ButtonState &, WPARAM, LPARAM) {
  InvalidateRect(w, nullptr, TRUE);
  return 0;
}

LRESULT OnPaint(HWND w, ButtonState &s, WPARAM, LPARAM) {
  return PaintClient(w, [&](HDC dc, const RECT &r) {
    DWORD k = Kind(w);
    Window *win = WindowFind(w);
    // An owner-drawn button gets no painting of its own; the parent draws all of it from the state
    // bits.
    if (k == BS_OWNERDRAW) {
      UINT state = (s.pushed ? ODS_SELECTED : 0) | (GetFocus() == w ? ODS_FOCUS : 0) | (IsWindowEnabled(w) ? 0 : ODS_DISABLED);
      DrawItemToParent(w, dc, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, r, 0);
    } else {
      HBRUSH brush = ParentBrush(w, dc, k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
      ControlPaintState p = PaintStateOf(w, win->text.c_str());
      p.pressed = s.pushed;
      p.checked = s.check == BST_CHECKED;
      p.indeterminate = s.check == BST_INDETERMINATE;
      p.defaultButton = k == BS_DEFPUSHBUTTON;
      bool leftText = (StyleOf(w) & BS_LEFTTEXT) != 0;
      if (k == BS_GROUPBOX) PaintGroupBox(dc, r, p);
      else if (IsCheck(k)) {
        if (brush) FillRect(dc, &r, brush);
        PaintCheckBox(dc, r, p, leftText);
      } else if (IsRadio(k)) {
        if (brush) FillRect(dc, &r, brush);
        PaintRadioButton(dc, r, p, leftText);
      } else PaintPushButton(dc, r, p);
    }
  });
}

// A double click counts as another press, so two quick clicks are not reduced to one.
const MessageRow<ButtonState> kRows[] = {
    {WM_NCHITTEST, OnHitTest},     {WM_GETDLGCODE, OnDlgCode},   {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown}, {WM_LBUTTONUP, OnButtonUp}, {WM_KEYDOWN, OnKeyDown},
    {WM_KEYUP, OnKeyUp},           {BM_CLICK, OnClick},          {BM_GETCHECK, OnGetCheck},
    {BM_SETCHECK, OnSetCheck},     {BM_GETSTATE, OnGetState},    {BM_SETSTATE, OnSetState},
    {BM_SETSTYLE, OnSetStyle},     {BM_SETIMAGE, OnSetImage},    {BM_GETIMAGE, OnGetImage},
    {WM_SETFOCUS, OnFocus},        {WM_KILLFOCUS, OnKillFocus},  {WM_ENABLE, OnEnable},
    {WM_PAINT, OnPaint},
};

}  // namespace

LRESULT ButtonWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DispatchTable(kRows, w, m, wp, lp); }

}  // namespace plat::ui

extern "C" {

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  SendMessageW(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  return b ? UINT(SendMessageW(b, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends of the range are included and ids without a control are passed over. With 10 to 12 and
// `check` 11, 10 and 12 are cleared and 11 is set; a `check` outside the range clears them all.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (HWND b = GetDlgItem(dialog, id)) SendMessageW(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

}  // extern "C"
