// Focus, activation, capture, the keyboard state, cursors, fixed metrics
// and the in-process clipboard.
#include <cstring>
#include <map>

#include "plat/codepage.h"
#include "plat/dialog.h"
#include "plat/memory.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// Keeps the input state of each thread and one clipboard shared by the whole process. Changes of
// focus, activation and capture store the new value first and then notify the windows concerned,
// so a handler that asks sees the new state. Those handlers can destroy windows, so handles are
// looked up again before a message is sent to them. Clipboard data can be read or replaced only
// between OpenClipboard and CloseClipboard, and the helpers at the end wrap that sequence.
thread_local InputState t_input;

struct Clipboard {
  bool open = false;
  HGLOBAL text = nullptr;  // CF_UNICODETEXT, owned here
  HGLOBAL ansi = nullptr;  // CF_TEXT of the same text, made on demand
  ClipboardFailure failure = ClipboardFailure::None;
};
Clipboard g_clipboard;

// The CF_TEXT block is derived from the Unicode text, so it must go whenever that text changes, or
// readers would get the old text.
void ForgetAnsi() {
  if (g_clipboard.ansi) GlobalFree(g_clipboard.ansi);
  g_clipboard.ansi = nullptr;
}

}  // namespace

InputState &Input() { return t_input; }

// Clears the handle from the calling thread's state without sending any message.
void InputForget(HWND window) {
  InputState &in = t_input;
  if (in.focus == window) in.focus = nullptr;
  if (in.active == window) in.active = nullptr;
  if (in.capture == window) in.capture = nullptr;
}

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

HWND SetFocus(HWND window) {
  InputState &in = Input();
  HWND old = in.focus;
  // An unknown handle changes nothing, while null is accepted and takes the focus away.
  if (window && !WindowFind(window)) return nullptr;
  if (window == old) return old;
  if (window) {
    HWND root = GetAncestor(window, GA_ROOT);
    // Activation comes first, so WM_ACTIVATE is sent before the focus messages.
    if (root != in.active) SetActiveWindow(root);
  }
  in.focus = window;
  if (old && WindowFind(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; this window is then not told that
  // it has it.
  if (window && in.focus == window && WindowFind(window))
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Input().focus; }

HWND SetActiveWindow(HWND window) {
  InputState &in = Input();
  HWND old = in.active;
  if (window == old) return old;
  in.active = window;
  if (old && WindowFind(old)) SendMessageW(old, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(window));
  if (window && WindowFind(window)) SendMessageW(window, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() { return Input().active; }
// Returns TRUE whatever the call gives; the call is made for its effect.
BOOL SetForegroundWindow(HWND window) { return SetActiveWindow(window) != window || TRUE; }
HWND GetForegroundWindow() { return Input().active; }

HWND SetCapture(HWND window) {
  HWND old = Input().capture;
  Input().capture = window;
  // Only a window that loses the capture is told, so setting it again on the same window sends
  // nothing.
  if (old && old != window && WindowFind(old))
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

HWND GetCapture() { return Input().capture; }

BOOL ReleaseCapture() {
  HWND old = Input().capture;
  Input().capture = nullptr;
  if (old && WindowFind(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  uint8_t k = Input().keys[virtualKey & 0xFF];
  // Bit 7 moves up to the sign bit and the toggle stays in bit 0: a stored 0x81 reads as 0x8001.
  return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int virtualKey) { return (Input().keys[virtualKey & 0xFF] & 0x80) ? SHORT(0x8000) : 0; }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = Input().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Only the stored position changes; no mouse message or hit test follows.
  Input().cursorPos = POINT{x, y};
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = Input().cursor;
  Input().cursor = cursor;
  return old;
}

HCURSOR GetCursor() { return Input().cursor; }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 22;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
  }
  return 0;
}

BOOL MessageBeep(UINT type) {
  plat::ui::BeepAdd(type);
  return TRUE;
}

BOOL OpenClipboard(HWND) {
  // A second open fails until the first is closed, whichever window asks. The failure setting can
  // also force a refusal.
  if (g_clipboard.open || g_clipboard.failure == ClipboardFailure::Open) return FALSE;
  g_clipboard.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  bool was = g_clipboard.open;
  g_clipboard.open = false;
  return was;
}

BOOL EmptyClipboard() {
  if (!g_clipboard.open) return FALSE;
  ForgetAnsi();
  if (g_clipboard.text) GlobalFree(g_clipboard.text);
  g_clipboard.text = nullptr;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!g_clipboard.open || format != CF_UNICODETEXT || !data) return nullptr;
  // The clipboard takes ownership of the block, so the caller must not free it after success. The
  // previous block is freed unless the same handle is set again.
  if (g_clipboard.text && g_clipboard.text != data) GlobalFree(g_clipboard.text);
  ForgetAnsi();
  g_clipboard.text = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!g_clipboard.open || g_clipboard.failure == ClipboardFailure::Data || !g_clipboard.text) return nullptr;
  if (format == CF_UNICODETEXT) return g_clipboard.text;
  if (format != CF_TEXT) return nullptr;
  // Converted on the first request and kept until the text changes. The returned handle stays the
  // clipboard's property.
  if (!g_clipboard.ansi) {
    // The handle is used directly as the address of the text, which must end in a zero.
    const std::string ansi = plat::WideToAnsi(static_cast<const char16_t *>(g_clipboard.text));
    // GPTR memory starts zeroed, so the extra byte is already the terminator: "abc" takes 4 bytes,
    // of which 3 are copied.
    g_clipboard.ansi = GlobalAlloc(GPTR, ansi.size() + 1);
    if (g_clipboard.ansi) std::memcpy(g_clipboard.ansi, ansi.data(), ansi.size());
  }
  return g_clipboard.ansi;
}

// Does not need an open clipboard. CF_TEXT counts as available because it is made from the Unicode
// text on request.
BOOL IsClipboardFormatAvailable(UINT format) {
  return (format == CF_UNICODETEXT || format == CF_TEXT) && g_clipboard.text;
}

}  // extern "C"

namespace plat::ui {

// Stays in force until it is set again; ClipboardFailure::None ends it.
void ClipboardFailWith(ClipboardFailure failure) { g_clipboard.failure = failure; }

bool ClipboardSetText(WStringView text) {
  if (!OpenClipboard(nullptr)) return false;
  // Emptied before the allocation, so if that fails the old text is gone and the result is false.
  EmptyClipboard();
  // Room for a zero terminator, which GPTR supplies: two characters need 3 * 2 = 6 bytes.
  HGLOBAL block = GlobalAlloc(GPTR, (text.size() + 1) * sizeof(char16_t));
  if (block) {
    std::memcpy(block, text.data(), text.size() * sizeof(char16_t));
    SetClipboardData(CF_UNICODETEXT, block);
  }
  CloseClipboard();
  return block != nullptr;
}

WString ClipboardText() {
  WString out;
  if (!OpenClipboard(nullptr)) return out;
  // Copied while the clipboard is still open, since the block belongs to it and may be freed
  // later. A failed open and an absent text both give an empty string.
  if (auto *p = static_cast<const char16_t *>(GetClipboardData(CF_UNICODETEXT))) out = p;
  CloseClipboard();
  return out;
}

}  // namespace plat::ui
