// The window manager's own records: windows, classes, timers and the
// per-thread input state, shared by the files of the window system.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plat/window.h"
#include "plat/wstr.h"

namespace plat::ui {

// Per-window data a class keeps (a control's items, text, position ...).
struct ClassState {
  virtual ~ClassState() = default;
  // Paints what the control shows above every window while it is open (a
  // combo box's dropped list); a snapshot calls it after all windows.
  virtual void PaintPopups(HWND) {}
};

struct ClassRecord {
  WString name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool system = false;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const ClassRecord> cls;
  WNDPROC proc = nullptr;
  Window *parent = nullptr;         // null for a top-level window
  HWND owner = nullptr;
  std::vector<Window *> children;   // z-order, topmost first
  RECT rect{};                      // in the parent's client area (screen for top-level)
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;                  // control id of a child, menu of a top-level window
  WString text;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<uint8_t> extra;       // the class's window extra bytes
  std::map<WString, HANDLE> props;  // names folded
  bool invalid = false;
  bool erase = false;
  RECT invalidRect{};               // client coordinates
  HFONT font = nullptr;
  DWORD thread = 0;
  bool destroying = false;
  std::unique_ptr<ClassState> state;
};

// The live window of a handle, null for none or a destroyed one.
Window *WindowFind(HWND handle);
// Every live window, top-level ones in z-order (topmost first).
const std::vector<Window *> &TopLevelWindows();
std::vector<Window *> AllWindows();

// Classes: the system classes come from a table; RegisterClassExW adds more.
std::shared_ptr<const ClassRecord> ClassFind(WStringView name, HINSTANCE instance);
struct SystemClassRow {
  const char16_t *name;
  WNDPROC proc;
  UINT style;
  int wndExtra;
  UINT cursor;  // stock cursor id
  int background;  // system colour + 1, 0 for none
};
const SystemClassRow *SystemClasses(size_t *count);

// Geometry: a window's client rectangle in its own client coordinates
// (origin 0, 0), and the offset of its client area on the screen.
RECT NonClientInsets(const Window &w);
POINT ClientOrigin(const Window &w);
RECT ScreenRect(const Window &w);

// The dialog-template font every dialog and control starts with.
HFONT DefaultGuiFont();

// Timers, on the machine's tick clock.
struct TimerRecord {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
  uint64_t order;  // ties keep the order timers were set in
};
// The earliest due timer of the calling thread, if any.
bool TimerNextDue(DWORD *due);
void TimersForget(HWND window);

// Input state of the calling thread.
struct InputState {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPos{0, 0};
  uint8_t keys[256] = {};
};
InputState &Input();
void InputForget(HWND window);

// Tick arithmetic that survives the 32-bit wrap.
inline bool TickReached(DWORD now, DWORD due) { return int32_t(now - due) >= 0; }

// Message names for logs and failures ("WM_COMMAND", else the number).
std::string MessageName(UINT message);
// "class \"text\" (id N)" of a window, for logs and failure texts.
std::string DescribeWindow(HWND window);

}  // namespace plat::ui

namespace plat::ui {
// The clipboard's text (empty when none), for pasting.
bool ClipboardSetText(WStringView text);
WString ClipboardText();

// Input as a user gives it, delivered as Windows delivers it: the mouse
// through WM_NCHITTEST, WM_SETCURSOR and then the client message to the
// capture or the window hit; keys to the focus. Posted to the queue.
void InputMouse(POINT screen, UINT message);
void InputKey(UINT virtualKey, bool down);
void InputChar(char16_t ch);
}  // namespace plat::ui
