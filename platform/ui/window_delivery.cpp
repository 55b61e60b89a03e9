// Mouse and keyboard input delivered as Windows delivers it.
#include "window_internal.h"

namespace plat::ui {
namespace {

// Turns simulated mouse and keyboard input into window messages. Each mouse or key event first
// updates the thread's input state; hit testing and WM_SETCURSOR then run synchronously, while the
// resulting input message is posted for the target's message loop. Mouse input goes to the capture
// window or the window hit, and keys and characters go to the focus or, without one, to the active
// window.
struct Hit {
  Window *window = nullptr;
  LRESULT code = HTNOWHERE;
};

// The deepest visible window under the point that does not answer
// HTTRANSPARENT; a transparent one lets the point through to the windows
// below it (its lower siblings, then its parent).
Hit HitTest(Window *w, POINT screen) {
  // Walks a copy, since the messages sent during the test can run code that changes the child
  // list.
  for (Window *child : std::vector<Window *>(w->children)) {
    if (!WindowFind(child->handle) || !(child->style & WS_VISIBLE)) continue;
    RECT r = ScreenRect(*child);
    if (!PtInRect(&r, screen)) continue;
    Hit h = HitTest(child, screen);
    if (h.window) return h;
  }
  if (!WindowFind(w->handle)) return {};
  LRESULT code = SendMessageW(w->handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (code == HTTRANSPARENT || !WindowFind(w->handle)) return {};
  return Hit{w, code};
}

WPARAM MouseKeys() {
  WPARAM k = 0;
  // GetKeyState returns a SHORT whose top bit means down, so a held key reads as negative.
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  return k;
}

}  // namespace

void InputMouse(POINT screen, UINT message) {
  InputState &in = Input();
  in.cursorPos = screen;
  // Set before any message goes out, so handlers and MouseKeys already see the button down, and on
  // release already see it up.
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) in.keys[VK_LBUTTON] = 0x80;
  if (message == WM_LBUTTONUP) in.keys[VK_LBUTTON] = 0;
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) in.keys[VK_RBUTTON] = 0x80;
  if (message == WM_RBUTTONUP) in.keys[VK_RBUTTON] = 0;

  // With a capture there is no hit test, no WM_SETCURSOR and no check for a disabled window.
  HWND target = in.capture;
  if (!target) {
    Hit hit;
    for (Window *top : std::vector<Window *>(TopLevelWindows())) {
      if (!WindowFind(top->handle) || !(top->style & WS_VISIBLE)) continue;
      RECT r = ScreenRect(*top);
      if (!PtInRect(&r, screen)) continue;
      hit = HitTest(top, screen);
      break;  // the topmost window under the point takes the input
    }
    if (!hit.window) return;
    HWND h = hit.window->handle;
    SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(int(hit.code), int(message)));
    if (hit.code == HTERROR || hit.code != HTCLIENT || !WindowFind(h)) return;  // swallowed
    if (!IsWindowEnabled(h)) return;
    target = h;
  }
  POINT client = screen;
  ScreenToClient(target, &client);
  // Under capture the point can lie outside the target: a client origin at 100, 50 and a cursor at
  // 90, 60 give -10, 10.
  PostMessageW(target, message, MouseKeys(), MAKELPARAM(client.x, client.y));
}

void InputKey(UINT virtualKey, bool down) {
  InputState &in = Input();
  uint8_t &k = in.keys[virtualKey & 0xFF];
  // Bit 7 is "down" and bit 0 the toggle, flipped by each press. From 0, press gives 0x81, release
  // 1, the next press 0x80, release 0.
  if (down) k = uint8_t(0x80 | ((k & 1) ^ 1));
  else k &= 1;
  if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) return;
  HWND target = in.focus ? in.focus : in.active;
  // The low word is a repeat count of 1; on release, bits 30 and 31 say that the key was down and
  // is going up.
  if (target) PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, down ? 1 : LPARAM(0xC0000001));
}

void InputChar(char16_t ch) {
  InputState &in = Input();
  HWND target = in.focus ? in.focus : in.active;
  if (target) PostMessageW(target, WM_CHAR, ch, 1);
}

}  // namespace plat::ui
