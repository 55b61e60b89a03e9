// Dialogs from templates: creation, the dialog class's procedure, modal
// runs and the keyboard of a dialog.
#include "plat/dialog.h"

#include "plat/ui_script.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// Turns a template into a window with controls, then routes what happens in it to the caller's
// dialog procedure. DialogCreateIndirect builds the window and sends WM_INITDIALOG; DefDlgProcW
// offers each message to the procedure before its own defaults. For a modal run, DialogBoxParamW
// disables the owner and loops until EndDialog has marked the DialogState kept in the window's
// record, then reads the result and destroys the window. IsDialogMessageW belongs in a message
// loop ahead of dispatch, where it turns Enter, Escape and Tab into commands and focus moves.
struct DialogState : ClassState {
  bool ended = false;
  INT_PTR result = 0;
  // WM_SETFOCUS hands the focus back to this window; when it is null or gone, FirstTabStop is used
  // instead.
  HWND lastFocus = nullptr;
};

// The cast is checked because a window of another class can hold a different state record. Null
// therefore means either no such window or no dialog, and the modal loop takes it as the end of
// the run.
DialogState *StateOf(HWND dialog) {
  Window *w = WindowFind(dialog);
  return w ? dynamic_cast<DialogState *>(w->state.get()) : nullptr;
}

// For these messages the procedure's return value is itself the answer, such as a brush for the
// WM_CTLCOLOR range. For others a nonzero return means "handled" and the answer lies in
// DWLP_MSGRESULT.
bool ResultIsReturnValue(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == 0x39 /* WM_COMPAREITEM */ || message == 0x2E /* WM_VKEYTOITEM */ ||
         message == 0x2F /* WM_CHARTOITEM */ || message == 0x37 /* WM_QUERYDRAGICON */;
}

// The order of the children is the tab order. Direct children alone are looked at, and null comes
// back when none is visible, enabled and a tab stop.
HWND FirstTabStop(HWND dialog) {
  Window *w = WindowFind(dialog);
  if (!w) return nullptr;
  for (Window *c : w->children)
    if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) return c->handle;
  return nullptr;
}

}  // namespace

// Returns null on failure. Messages sent on the way run the caller's procedure, which may destroy
// the dialog, so the handle is tested again after such steps.
HWND DialogCreateIndirect(const DialogTemplate &tmpl, HINSTANCE instance, HWND parent, DLGPROC proc,
                          LPARAM param) {
  DWORD style = tmpl.style;
  bool child = (style & WS_CHILD) != 0;
  // The window stays hidden until its controls exist and WM_INITDIALOG has run; the template's own
  // style decides at the end whether it is shown.
  DWORD createStyle = style & ~WS_VISIBLE;
  RECT frame{0, 0, tmpl.cx, tmpl.cy};
  {
    // The template gives the client size, so the frame is added here. With insets of 3 on the left
    // and right, a width of 420 becomes 426.
    Window probe;
    probe.style = createStyle;
    probe.exStyle = tmpl.exStyle;
    RECT in = NonClientInsets(probe);
    frame.right += in.left + in.right;
    frame.bottom += in.top + in.bottom;
  }
  int x = 0, y = 0;
  if (!child) {  // centred on the screen, as DS_CENTER would
    x = (1024 - frame.right) / 2;
    y = (768 - frame.bottom) / 2;
  }
  HWND dialog = CreateWindowExW(tmpl.exStyle | (child ? WS_EX_CONTROLPARENT : 0), u"#32770", tmpl.caption.c_str(),
                                createStyle, x, y, frame.right, frame.bottom, parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  Window *w = WindowFind(dialog);
  // The state has to be in place before the procedure can run, since EndDialog may be called as
  // early as WM_INITDIALOG and fails without it.
  w->state = std::make_unique<DialogState>();
  // Set after creation, so the messages of CreateWindowExW find no procedure. WM_SETFONT below
  // does reach it, ahead of WM_INITDIALOG.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  HFONT font = DefaultGuiFont();
  if (tmpl.fontPoints > 0) {
    LOGFONTW lf{};
    // Points to pixels at 96 per inch, rounded by adding half of 72; negative asks for character
    // height. 8 points give -(768 + 36) / 72 = -11.
    lf.lfHeight = -(tmpl.fontPoints * 96 + 36) / 72;
    lf.lfWeight = 400;
    lstrcpynW(lf.lfFaceName, tmpl.fontFace.c_str(), LF_FACESIZE);
    if (HFONT made = CreateFontIndirectW(&lf)) font = made;
  }
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const DialogItemTemplate &item : tmpl.items) {
    if (!IsWindow(dialog)) return nullptr;
    HWND control = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(),
                                   (item.style | WS_CHILD) & ~WS_POPUP, item.x, item.y, item.cx, item.cy, dialog,
                                   reinterpret_cast<HMENU>(uintptr_t(item.id)), instance, nullptr);
    // One control that can't be made fails the whole dialog, and what was built so far is
    // destroyed.
    if (!control) {
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (!IsWindow(dialog)) return nullptr;
  HWND focus = FirstTabStop(dialog);
  LRESULT setFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param);
  if (!IsWindow(dialog)) return nullptr;
  // A nonzero answer leaves the focus to the dialog. The tab stop is looked up again because the
  // handler may have hidden, disabled or added controls.
  if (setFocus && !child) {
    focus = FirstTabStop(dialog);
    if (focus) SetFocus(focus);
  }
  if (style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
  if (!child && (style & WS_VISIBLE) && !GetFocus()) SetActiveWindow(dialog);
  return dialog;
}

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const plat::DialogTemplate *tmpl = plat::ResourceDialog(instance, templateName);
  if (!tmpl) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return DialogCreateIndirect(*tmpl, instance, parent, proc, param);
}

// Returns the value given to EndDialog, or -1 when the dialog can't be made, the loop fails or the
// window vanishes before its result is read.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const plat::DialogTemplate *tmpl = plat::ResourceDialog(instance, templateName);
  if (!tmpl) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  // The resource's template is shared and const, so the modal styles go into a copy.
  plat::DialogTemplate modal = *tmpl;
  modal.style |= WS_VISIBLE;
  modal.style &= ~WS_CHILD;
  // The top-level window is what must be disabled; disabling just a child would leave the rest of
  // the owner usable.
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  // Remembered so that an owner already disabled by someone else is not enabled at the end.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  HWND dialog = DialogCreateIndirect(modal, instance, owner, proc, param);
  if (!dialog) return -1;
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  bool ok = ModalLoop(dialog, [&] {
    DialogState *s = StateOf(dialog);
    return !s || s->ended;
  });
  // Looked up afresh because the loop may have seen the window destroyed. The result must be read
  // before DestroyWindow, as the state belongs to the window.
  DialogState *s = StateOf(dialog);
  INT_PTR result = ok && s ? s->result : -1;
  // The owner is enabled while the dialog still exists, so it can take the activation when the
  // dialog goes.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

// Marks and hides, but does not destroy: the modal loop sees `ended` and DialogBoxParamW cleans
// up. Code that is still running inside the dialog's procedure thus keeps a valid window.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState *s = StateOf(dialog);
  if (!s) return FALSE;
  s->ended = true;
  s->result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (proc) {
    INT_PTR r = proc(dialog, message, wParam, lParam);
    if (r) return ResultIsReturnValue(message) ? r : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    // The procedure may have destroyed the dialog while declining the message, so no default may
    // touch it.
    if (!IsWindow(dialog)) return 0;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Sent to the dialog itself, which gives the procedure the chance to supply a brush; without
      // one the button face colour is used.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      RECT r;
      GetClientRect(dialog, &r);
      if (dc) FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CLOSE:
      // Closing becomes a Cancel command for the procedure to act on. It is posted, so it runs
      // after the current message has finished.
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETFOCUS: {
      DialogState *s = StateOf(dialog);
      HWND to = s && IsWindow(s->lastFocus) ? s->lastFocus : FirstTabStop(dialog);
      if (to) SetFocus(to);
      return 0;
    }
    case WM_KILLFOCUS: return 0;
    // The procedure is asked first, so it can name another default button through DWLP_MSGRESULT.
    case DM_GETDEFID: return MAKELPARAM(IDOK, DC_HASDEFID);
    case WM_NCHITTEST: return DefWindowProcW(dialog, message, wParam, lParam);
  }
  return DefWindowProcW(dialog, message, wParam, lParam);
}

// Wraps at both ends. A control that is not among the stops, null included, leads to the first
// stop, or to the last when going back.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window *w = WindowFind(dialog);
  if (!w) return nullptr;
  std::vector<HWND> stops;
  for (Window *c : w->children)
    if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) stops.push_back(c->handle);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), control);
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = size_t(it - stops.begin());
  // The size is added before subtracting so the unsigned index can't wrap below zero: with 4
  // stops, back from 0 gives (0 + 4 - 1) % 4 = 3.
  return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Window *w = WindowFind(dialog);
  if (!w) return nullptr;
  // The group runs from a WS_GROUP control to the control before the next one.
  auto &kids = w->children;
  auto it = std::find_if(kids.begin(), kids.end(), [&](Window *c) { return c->handle == control; });
  if (it == kids.end()) return nullptr;
  // For children A (WS_GROUP), B, C, D (WS_GROUP) and control C, `start` walks back to A and `end`
  // stops at D. The group is A, B, C, and the next after C is A.
  auto start = it;
  while (start != kids.begin() && !((*start)->style & WS_GROUP)) --start;
  auto end = it + 1;
  while (end != kids.end() && !((*end)->style & WS_GROUP)) ++end;
  std::vector<HWND> group;
  for (auto g = start; g != end; ++g)
    if (((*g)->style & WS_VISIBLE) && !((*g)->style & WS_DISABLED)) group.push_back((*g)->handle);
  auto pos = std::find(group.begin(), group.end(), control);
  // A control that is hidden or disabled is not in the list itself and is returned unchanged.
  if (group.empty() || pos == group.end()) return control;
  size_t i = size_t(pos - group.begin());
  return previous ? group[(i + group.size() - 1) % group.size()] : group[(i + 1) % group.size()];
}

BOOL MapDialogRect(HWND, LPRECT rect) { return rect != nullptr; }  // templates are in pixels already

// TRUE means the key was used up and the caller must not dispatch it. The control that has the
// message is asked first which keys it wants for itself.
BOOL IsDialogMessageW(HWND dialog, MSG *msg) {
  if (!msg || msg->message != WM_KEYDOWN || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  LRESULT code = msg->hwnd ? SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (msg->wParam) {
    case VK_RETURN: {
      int id = IDOK;
      HWND focus = GetFocus();
      // Enter picks the focused button if it reports itself as default, then the id from
      // DM_GETDEFID, then IDOK.
      if (focus && IsChild(dialog, focus) && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        id = GetDlgCtrlID(focus);
      else if (LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0); HIWORD(uintptr_t(def)) == DC_HASDEFID)
        id = LOWORD(uintptr_t(def));
      HWND button = GetDlgItem(dialog, id);
      // A disabled button still swallows the key, so Enter can't trigger a command the user could
      // not click.
      if (button && !IsWindowEnabled(button)) return TRUE;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_ESCAPE: {
      HWND button = GetDlgItem(dialog, IDCANCEL);
      if (button && !IsWindowEnabled(button)) return TRUE;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      HWND focus = GetFocus();
      // Tab moves among the siblings of the focused control, which keeps it inside a nested child
      // dialog. A focus outside this dialog falls back to the dialog's own children.
      HWND owner = focus ? GetParent(focus) : dialog;
      if (!owner || (owner != dialog && !IsChild(dialog, owner))) owner = dialog;
      if (HWND next = GetNextDlgTabItem(owner, focus, GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
      return TRUE;
    }
  }
  return FALSE;
}

}  // extern "C"
