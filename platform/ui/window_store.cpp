// Window records: handles, creation and destruction, relations and the
// window's slots, texts and properties.
#include <algorithm>
#include <cstring>

#include "plat/machine.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// Handles index this table; a destroyed window leaves a null slot behind so
// that its handle never comes back to life.
std::vector<std::unique_ptr<Window>> g_slots;
// Top-level windows in z-order, topmost first. The pointers are borrowed: g_slots owns the
// records, so a window must leave this list before its slot is reset.
std::vector<Window *> g_topLevel;
constexpr uintptr_t kHandleBase = 0x10000;
constexpr uintptr_t kHandleStep = 4;

// Slot 0 gets 0x10000 and slot 3 gets 0x1000C; WindowFind does the reverse.
HWND HandleOf(size_t index) { return reinterpret_cast<HWND>(kHandleBase + index * kHandleStep); }

std::vector<Window *> &SiblingsOf(Window *w) { return w->parent ? w->parent->children : g_topLevel; }

}  // namespace

// Turns a handle back into its record and answers null for anything else: 0x10008 is slot 2, while
// 0x10006 is off the step of 4. Values below the base, slots beyond the table, emptied slots and
// windows being destroyed fail as well.
Window *WindowFind(HWND handle) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  if (v < kHandleBase || (v - kHandleBase) % kHandleStep) return nullptr;
  size_t index = (v - kHandleBase) / kHandleStep;
  if (index >= g_slots.size()) return nullptr;
  Window *w = g_slots[index].get();
  return w && !w->destroying ? w : nullptr;
}

const std::vector<Window *> &TopLevelWindows() { return g_topLevel; }

// Gives the live windows in creation order, as slots are only ever appended. The result is a copy,
// so windows can be created or destroyed while a caller walks it.
std::vector<Window *> AllWindows() {
  std::vector<Window *> out;
  for (auto &slot : g_slots)
    if (slot && !slot->destroying) out.push_back(slot.get());
  return out;
}

// Computes the widths of frame and caption from the style bits. A captioned window with a client
// edge gets 3 + 2 = 5 on each side and 5 + 22 = 27 at the top.
RECT NonClientInsets(const Window &w) {
  RECT r{0, 0, 0, 0};
  int frame = 0;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so only the comparison with the
  // whole value tells a caption from a plain border.
  if ((w.style & WS_CAPTION) == WS_CAPTION || (w.style & WS_DLGFRAME)) frame = 3;
  else if (w.style & WS_BORDER) frame = 1;
  if (w.exStyle & WS_EX_CLIENTEDGE) frame += 2;
  else if (w.exStyle & WS_EX_STATICEDGE) frame += 1;
  r = RECT{frame, frame, frame, frame};
  if ((w.style & WS_CAPTION) == WS_CAPTION) r.top += 22;
  return r;
}

// A child's rect is relative to its parent's client area, so this and ClientOrigin call each other
// up to the top-level window. With a captioned parent at (100, 50) its client area starts at (103,
// 75), and a child at (10, 10) lands on (113, 85).
RECT ScreenRect(const Window &w) {
  RECT r = w.rect;
  if (w.parent) {
    POINT o = ClientOrigin(*w.parent);
    OffsetRect(&r, o.x, o.y);
  }
  return r;
}

POINT ClientOrigin(const Window &w) {
  RECT s = ScreenRect(w);
  RECT in = NonClientInsets(w);
  return POINT{s.left + in.left, s.top + in.top};
}

std::string DescribeWindow(HWND handle) {
  Window *w = WindowFind(handle);
  if (!w) return "no window";
  std::string s = WideToUtf8(w->cls->name) + " \"" + WideToUtf8(w->text) + "\"";
  if (w->parent) s += " (id " + std::to_string(w->id) + ")";
  return s;
}

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

// Registers the record first and only then sends WM_NCCREATE and WM_CREATE, because SendMessageW
// has to find the window by its handle. Either message can refuse the creation, which destroys the
// window again.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A class given by number is looked up as text, so 123 becomes "#123".
  WString name = IS_INTRESOURCE(className) ? WString(u"#") + plat::W(std::to_string(uintptr_t(className)))
                                           : WString(className);
  auto cls = ClassFind(name, instance);
  Window *parentWin = parent ? WindowFind(parent) : nullptr;
  if (!cls || (parent && !parentWin)) {
    SetLastError(cls ? DWORD(ERROR_INVALID_HANDLE) : DWORD(1407) /* class does not exist */);
    return nullptr;
  }
  auto owned = std::make_unique<Window>();
  Window *w = owned.get();
  // The handle is taken from the table size before the push, which is the index the new slot is
  // about to get.
  w->handle = HandleOf(g_slots.size());
  g_slots.push_back(std::move(owned));
  w->cls = cls;
  // The window has its own copy of the procedure, so replacing it through GWLP_WNDPROC leaves the
  // class and its other windows alone.
  w->proc = cls->proc;
  w->style = style;
  w->exStyle = exStyle;
  w->instance = instance;
  w->text = windowName ? WString(windowName) : WString();
  w->extra.assign(size_t(std::max(0, cls->wndExtra)), 0);
  w->thread = GetCurrentThreadId();
  w->font = nullptr;
  if ((style & WS_CHILD) && parentWin) {
    w->parent = parentWin;
    w->id = reinterpret_cast<UINT_PTR>(menuOrId);
    parentWin->children.push_back(w);  // a new child goes to the bottom of the z-order
  } else {
    // The owner is the root of the given window, so naming a button as parent makes its top-level
    // window the owner.
    w->owner = parentWin ? GetAncestor(parent, GA_ROOT) : nullptr;
    w->id = reinterpret_cast<UINT_PTR>(menuOrId);
    // A new top-level window goes to the front, on top of the others, unlike a new child.
    g_topLevel.insert(g_topLevel.begin(), w);
  }
  // A negative width or height counts as zero, so the rect is never inverted.
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};

  // The structure lives on this stack frame and borrows its strings, so a handler must copy
  // whatever it wants to keep.
  CREATESTRUCTW cs{param, instance, menuOrId, parent, height, width, y, x, LONG(style),
                   w->text.c_str(), name.c_str(), exStyle};
  // The handle is kept apart because a handler may destroy the window and leave `w` dangling.
  HWND h = w->handle;
  // If WM_NCCREATE answers 0, WM_CREATE is not sent at all.
  if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    // Set after DestroyWindow, so that nothing done during the destruction replaces this error
    // code.
    SetLastError(1400 /* window creation failed */);
    return nullptr;
  }
  // A handler can destroy the window and still report success, so the handle is looked up once
  // more.
  if (!WindowFind(h)) return nullptr;
  if (style & WS_VISIBLE) InvalidateRect(h, nullptr, TRUE);
  return h;
}

BOOL DestroyWindow(HWND handle) {
  Window *w = WindowFind(handle);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Owned top-level windows go first, then the window, then its children.
  for (Window *other : AllWindows())
    if (other->owner == handle) DestroyWindow(other->handle);
  // Handlers that ran while the owned windows went may have destroyed this one too.
  if (!WindowFind(handle)) return TRUE;
  SendMessageW(handle, WM_DESTROY, 0, 0);
  // A copy, because each child's destruction erases that child from w->children.
  std::vector<Window *> kids = w->children;
  for (Window *child : kids) DestroyWindow(child->handle);
  SendMessageW(handle, WM_NCDESTROY, 0, 0);
  // Set only after WM_NCDESTROY, since WindowFind refuses the handle from here on and SendMessageW
  // could no longer deliver the messages above.
  w->destroying = true;
  TimersForget(handle);
  InputForget(handle);
  auto &sibs = w->parent ? w->parent->children : g_topLevel;
  // The sibling list holds a plain pointer, so the entry must go before the slot frees the record.
  std::erase(sibs, w);
  w->children.clear();
  w->state.reset();
  uintptr_t index = (reinterpret_cast<uintptr_t>(handle) - kHandleBase) / kHandleStep;
  g_slots[index].reset();
  return TRUE;
}

BOOL IsWindow(HWND window) { return WindowFind(window) != nullptr; }

// A window counts as visible only if it and all its ancestors have WS_VISIBLE. An unknown handle
// skips the loop, and the last line then answers FALSE.
BOOL IsWindowVisible(HWND window) {
  for (Window *w = WindowFind(window); w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return WindowFind(window) != nullptr;
}

BOOL IsWindowEnabled(HWND window) {
  Window *w = WindowFind(window);
  return w && !(w->style & WS_DISABLED);
}

// Climbs the parent links, so it covers descendants at any depth. A window is not its own child,
// and an owned window is no child of its owner.
BOOL IsChild(HWND parent, HWND window) {
  Window *w = WindowFind(window);
  for (Window *p = w ? w->parent : nullptr; p; p = p->parent)
    if (p->handle == parent) return TRUE;
  return FALSE;
}

// Returns whether the window was visible before; a call that changes nothing sends no message.
BOOL ShowWindow(HWND window, int command) {
  Window *w = WindowFind(window);
  if (!w) return FALSE;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (was == show) return was;
  SendMessageW(window, WM_SHOWWINDOW, show, 0);
  // The WM_SHOWWINDOW handler may have destroyed the window, so it is looked up again before the
  // style changes.
  if (!(w = WindowFind(window))) return was;
  if (show) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  // The rect is in the parent's client coordinates, so the parent repaints just the area being
  // covered or uncovered.
  if (w->parent) InvalidateRect(w->parent->handle, &w->rect, TRUE);
  if (show) InvalidateRect(window, nullptr, TRUE);
  // Focus must not stay inside a hidden window; it moves to the parent, if there is one.
  if (!show && (GetFocus() == window || IsChild(window, GetFocus()))) {
    if (w->parent) SetFocus(w->parent->handle);
  }
  return was;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  Window *w = WindowFind(window);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // Equal means no change: enabling a window that is not disabled compares false with false and
  // returns without sending WM_ENABLE.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  if (!enable && (GetFocus() == window)) SetFocus(nullptr);
  SendMessageW(window, WM_ENABLE, enable, 0);
  InvalidateRect(window, nullptr, TRUE);
  return wasDisabled;
}

HWND GetParent(HWND window) {
  Window *w = WindowFind(window);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  return w->owner;
}

// GA_PARENT goes one step up and gives the desktop for a top-level window. The other flags climb
// to the root, and GA_ROOTOWNER goes on through owners as long as they still exist.
HWND GetAncestor(HWND window, UINT flags) {
  Window *w = WindowFind(window);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->parent ? w->parent->handle : GetDesktopWindow();
  while (w->parent) w = w->parent;
  if (flags == GA_ROOTOWNER)
    while (w->owner && WindowFind(w->owner)) w = WindowFind(w->owner);
  return w->handle;
}

// Siblings are stored front to back in z-order, so GW_HWNDNEXT is the window just below. Both ends
// of the list answer null, and so does an unknown relation.
HWND GetWindow(HWND window, UINT relation) {
  Window *w = WindowFind(window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (relation == GW_OWNER) return w->parent ? nullptr : w->owner;
  auto &sibs = SiblingsOf(w);
  auto it = std::find(sibs.begin(), sibs.end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return sibs.front()->handle;
    case GW_HWNDLAST: return sibs.back()->handle;
    case GW_HWNDNEXT: return it + 1 == sibs.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV: return it == sibs.begin() ? nullptr : (*(it - 1))->handle;
  }
  return nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window *w = WindowFind(dialog);
  if (!w) return nullptr;
  for (Window *c : w->children)
    if (int(c->id) == id) return c->handle;
  return nullptr;
}

// A top-level window answers 0, because its id field holds the menu value given at creation.
int GetDlgCtrlID(HWND window) {
  Window *w = WindowFind(window);
  return w && w->parent ? int(w->id) : 0;
}

// One step below the first real handle, 0xFFFC, so WindowFind never resolves it and the callers
// compare against it directly.
HWND GetDesktopWindow() { return reinterpret_cast<HWND>(kHandleBase - kHandleStep); }

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (Window *w : g_topLevel) {
    if (className && !IS_INTRESOURCE(className) && !plat::EqualNoCase(w->cls->name, className)) continue;
    if (windowName && w->text != windowName) continue;
    return w->handle;
  }
  return nullptr;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  Window *w = WindowFind(parent);
  if (!w || !proc) return FALSE;
  // Collects the handles before any callback runs, each window ahead of its own children, so
  // callbacks can change the tree freely.
  std::vector<HWND> all;
  std::vector<Window *> stack(w->children.rbegin(), w->children.rend());
  while (!stack.empty()) {
    Window *c = stack.back();
    stack.pop_back();
    all.push_back(c->handle);
    stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
  }
  // A window destroyed by an earlier callback is passed over; a callback returning FALSE ends the
  // walk.
  for (HWND h : all)
    if (WindowFind(h) && !proc(h, param)) break;
  return TRUE;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  Window *w = WindowFind(window);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    case GWLP_ID: return LONG_PTR(w->id);
    // Going through LONG sign-extends the style, so a style with the top bit set comes back
    // negative.
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWLP_USERDATA: return w->userData;
  }
  // The whole value must fit: with 16 extra bytes and 8-byte values, index 8 is the last one
  // accepted.
  if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    // memcpy because the index need not be aligned for a LONG_PTR.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(1413 /* invalid index */);
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Window *w = WindowFind(window);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtrW(window, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    // Only a top-level window's owner can be replaced here; a child keeps its parent.
    case GWLP_HWNDPARENT: if (!w->parent) w->owner = reinterpret_cast<HWND>(value); return old;
    case GWLP_ID: w->id = UINT_PTR(value); return old;
    case GWL_STYLE: w->style = DWORD(value); return old;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return old;
    case GWLP_USERDATA: w->userData = value; return old;
  }
  if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(1413);
  return 0;
}

LONG GetWindowLongW(HWND window, int index) { return LONG(GetWindowLongPtrW(window, index)); }
LONG SetWindowLongW(HWND window, int index, LONG value) { return LONG(SetWindowLongPtrW(window, index, value)); }

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  Window *w = WindowFind(window);
  if (!w || !name) return FALSE;
  WString key(name);
  // Names are folded before use as keys, so lookups ignore case; GetPropW has to fold in the same
  // way.
  for (auto &c : key) c = plat::FoldCase(c);
  w->props[key] = data;
  return TRUE;
}

HANDLE GetPropW(HWND window, LPCWSTR name) {
  Window *w = WindowFind(window);
  if (!w || !name) return nullptr;
  WString key(name);
  for (auto &c : key) c = plat::FoldCase(c);
  auto it = w->props.find(key);
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND window, LPCWSTR name) {
  HANDLE old = GetPropW(window, name);
  if (Window *w = WindowFind(window)) {
    WString key(name);
    for (auto &c : key) c = plat::FoldCase(c);
    w->props.erase(key);
  }
  return old;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  // Text is set through WM_SETTEXT, so the window procedure decides what happens to it; null is
  // passed on as an empty string.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}

int GetWindowTextW(HWND window, LPWSTR text, int capacity) {
  if (!text || capacity <= 0) return 0;
  // Ends the buffer up front, so a procedure that writes nothing leaves an empty string.
  text[0] = 0;
  return int(SendMessageW(window, WM_GETTEXT, WPARAM(capacity), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window) { return int(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (text && capacity > 0) text[0] = 0;
    return 0;
  }
  return UINT(GetWindowTextW(item, text, capacity));
}

// Reads optional spaces, a minus sign if signed, digits and trailing spaces; anything else left
// over fails. " -12 " gives 0xFFFFFFF4. Failure also returns 0, so only `translated` tells it from
// a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned) {
  char16_t buf[32];
  GetDlgItemTextW(dialog, id, buf, 32);
  const char16_t *p = buf;
  while (*p == ' ') ++p;
  bool neg = isSigned && *p == '-';
  if (neg) ++p;
  int64_t v = 0;
  bool any = false;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    any = true;
    if (v > 0xFFFFFFFFll) any = false;
  }
  while (*p == ' ') ++p;
  // A negative number may reach 0x80000000, one more than a positive signed one.
  bool ok = any && !*p && (neg ? v <= 0x80000000ll : (isSigned ? v <= 0x7FFFFFFF : true));
  if (translated) *translated = ok;
  if (!ok) return 0;
  return neg ? UINT(-v) : UINT(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
  // otherwise.
  std::string s = isSigned ? std::to_string(int32_t(value)) : std::to_string(value);
  return SetDlgItemTextW(dialog, id, plat::W(s).c_str());
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

}  // extern "C"
