// Window classes (the system's from a table, the program's registered) and
// the default window procedure.
#include <algorithm>
#include <cstring>
#include <map>

#include "window_internal.h"

namespace plat::ui {
namespace {

// Holds the program's registered window classes in one process-wide list and supplies the default
// handling of window messages. ClassFind searches that list first and then the system records,
// which are built once from a table, so a registered class can stand in for a system class of the
// same name. Lookups hand out shared pointers, so a record stays alive for its holders after
// UnregisterClassW drops it from the list. DefWindowProcW answers from the window's own fields and
// from its class record, which supplies the cursor and background brush.
std::vector<std::shared_ptr<ClassRecord>> g_classes;

std::shared_ptr<ClassRecord> FromRow(const SystemClassRow &row) {
  auto c = std::make_shared<ClassRecord>();
  c->name = row.name;
  c->proc = row.proc;
  c->style = row.style;
  c->wndExtra = row.wndExtra;
  c->cursor = row.cursor ? LoadCursorW(nullptr, MAKEINTRESOURCEW(row.cursor)) : nullptr;
  // The row stores the colour index plus one, because 0 is itself a valid system colour index and
  // here has to mean no brush. COLOR_WINDOW is 5, so a row holding 6 gets the brush of colour 5.
  c->background = row.background ? GetSysColorBrush(row.background - 1) : nullptr;
  c->system = true;
  return c;
}

const std::vector<std::shared_ptr<ClassRecord>> &SystemRecords() {
  // Built on the first call and kept, so repeated lookups of a system class return the same
  // record.
  static const std::vector<std::shared_ptr<ClassRecord>> records = [] {
    std::vector<std::shared_ptr<ClassRecord>> out;
    size_t n = 0;
    const SystemClassRow *rows = SystemClasses(&n);
    for (size_t i = 0; i < n; ++i) out.push_back(FromRow(rows[i]));
    return out;
  }();
  return records;
}

}  // namespace

// Three passes, from narrow to wide: registered classes whose instance fits (a null instance on
// either side fits), then registered classes of that name under another instance, then the system
// records. Null means no pass matched.
std::shared_ptr<const ClassRecord> ClassFind(WStringView name, HINSTANCE instance) {
  for (auto &c : g_classes)
    if (EqualNoCase(c->name, name) && (!instance || c->instance == instance || c->instance == nullptr)) return c;
  for (auto &c : g_classes)
    if (EqualNoCase(c->name, name)) return c;
  for (auto &c : SystemRecords())
    if (EqualNoCase(c->name, name)) return c;
  return nullptr;
}

std::string MessageName(UINT message) {
  static const std::map<UINT, const char *> names = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_DRAWITEM, "WM_DRAWITEM"},
      {WM_MEASUREITEM, "WM_MEASUREITEM"}, {WM_SETFONT, "WM_SETFONT"}, {WM_NOTIFY, "WM_NOTIFY"},
      {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"}, {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"}, {WM_HSCROLL, "WM_HSCROLL"}, {WM_VSCROLL, "WM_VSCROLL"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_PASTE, "WM_PASTE"}};
  auto it = names.find(message);
  // A message outside the map is shown by number: 1024 gives "message 1024".
  return it != names.end() ? it->second : "message " + std::to_string(message);
}

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

ATOM RegisterClassExW(const WNDCLASSEXW *cls) {
  // A class name may also be an atom, a small integer in place of a pointer. It is refused here
  // because the code below reads the name as text.
  if (!cls || !cls->lpszClassName || IS_INTRESOURCE(cls->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Only the pair of name and instance has to be unique. Two modules may register the same name,
  // and system names are not checked, so a program may register its own "BUTTON".
  for (auto &c : g_classes)
    if (plat::EqualNoCase(c->name, cls->lpszClassName) && c->instance == cls->hInstance) {
      SetLastError(1410 /* class already exists */);
      return 0;
    }
  auto c = std::make_shared<ClassRecord>();
  c->name = cls->lpszClassName;
  c->style = cls->style;
  c->proc = cls->lpfnWndProc;
  c->clsExtra = cls->cbClsExtra;
  c->wndExtra = cls->cbWndExtra;
  c->instance = cls->hInstance;
  c->cursor = cls->hCursor;
  c->background = cls->hbrBackground;
  g_classes.push_back(c);
  // Zero is the failure result, so the numbering starts above it: the first class registered gets
  // 0xC001.
  return ATOM(0xC000 + g_classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  if (!className || IS_INTRESOURCE(className)) return FALSE;
  size_t before = g_classes.size();
  // The instance must match exactly here, unlike in ClassFind, and system records are out of reach
  // because they live in another list.
  std::erase_if(g_classes, [&](const std::shared_ptr<ClassRecord> &c) {
    return plat::EqualNoCase(c->name, className) && c->instance == instance;
  });
  return g_classes.size() != before;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW *out) {
  if (!className || !out || IS_INTRESOURCE(className)) return FALSE;
  auto c = ClassFind(className, instance);
  if (!c) {
    SetLastError(1411 /* class does not exist */);
    return FALSE;
  }
  // The whole structure is overwritten next, so the caller's own name pointer is saved and put
  // back. The icons and menu name come back null because a record does not hold them.
  LPCWSTR keep = out->lpszClassName;
  *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style, c->proc, c->clsExtra, c->wndExtra, c->instance,
                     nullptr, c->cursor, c->background, nullptr, keep, nullptr};
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR name, int capacity) {
  Window *w = WindowFind(window);
  if (!w || !name || capacity <= 0) return 0;
  // The capacity includes the terminator: "BUTTON" with a capacity of 4 gives "BUT", and the
  // result is 3.
  lstrcpynW(name, w->cls->name.c_str(), capacity);
  return lstrlenW(name);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = WindowFind(window);
  if (!w) return 0;
  switch (message) {
    // Zero would refuse the window's creation under the Windows contract, so this message cannot
    // fall through to the common return.
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
      w->text = lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString();
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      auto *buf = reinterpret_cast<LPWSTR>(lParam);
      // wParam counts the terminator too, so "Hello" with wParam 4 copies "Hel" and returns 3,
      // while WM_GETTEXTLENGTH reports the full 5.
      lstrcpynW(buf, w->text.c_str(), int(wParam));
      return lstrlenW(buf);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_NCHITTEST: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT client;
      GetClientRect(window, &client);
      POINT o = ClientOrigin(*w);
      // GetClientRect starts at 0, 0, but the point arrives in screen coordinates, so the
      // rectangle is moved to the client area's place on the screen before the test.
      OffsetRect(&client, o.x, o.y);
      if (PtInRect(&client, pt)) return HTCLIENT;
      RECT whole = ScreenRect(*w);
      if (!PtInRect(&whole, pt)) return HTNOWHERE;
      // WS_CAPTION is made of two style bits, so the full mask is compared; a window with only
      // WS_BORDER has no caption. Every point of a captioned window above the client area counts
      // as caption, the top edge included.
      return (w->style & WS_CAPTION) == WS_CAPTION && pt.y < client.top ? HTCAPTION : 18 /* border */;
    }
    case WM_SETCURSOR: {
      // The parent is asked first and may set the cursor itself. A parent that also ends up here
      // asks its own parent, so the outermost window decides before the inner ones.
      if (w->parent && SendMessageW(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(uintptr_t(lParam)) == HTCLIENT && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_ERASEBKGND: {
      // Zero reports that the background was not erased.
      if (!w->cls->background || !wParam) return 0;
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, w->cls->background);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair marks the window as painted; by the Windows contract WM_PAINT would
      // otherwise keep coming.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Edit and list box fields use the window colour and the rest the button face. The returned
      // brush matches the text background set on the DC, so text does not stand out in boxes of
      // another colour.
      bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      if (dc) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
      }
      return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_HELP: case WM_CONTEXTMENU:
      // Passes up the parent chain until some window handles it or a top-level window ends it with
      // 0.
      if (w->parent) return SendMessageW(w->parent->handle, message, wParam, lParam);
      return 0;
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
  }
  return 0;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Cursors are identities here: nothing draws them. One handle per
  // module and name, stable for the process.
  static std::map<std::pair<HINSTANCE, uintptr_t>, std::unique_ptr<int>> cursors;
  if (!name) return nullptr;
  // A numeric id is its own key, while a string is hashed by content, so equal names in different
  // buffers give the same handle.
  uintptr_t key = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : std::hash<WString>()(WString(name));
  auto &slot = cursors[{instance, key}];
  // The integer's value is never used; its heap address serves as the handle, and it stays put as
  // the map grows.
  if (!slot) slot = std::make_unique<int>(0);
  return reinterpret_cast<HCURSOR>(slot.get());
}

}  // extern "C"
