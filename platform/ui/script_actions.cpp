// Performing script actions as a user's input: the pointer, buttons, keys,
// typing, pasting, choosing entries, pages, waits and snapshots.
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/ui_snapshot.h"
#include "script_internal.h"
#include "window_internal.h"

namespace plat::ui {
namespace {

// Plays one script action as if a user had done it. ScriptExecute finds the scope window, then the
// target control, and turns the action into pointer, key or character input, pumping messages
// after the steps so that the program reacts before the next input arrives. List rows, entries and
// tabs are first located by asking the control with messages, then clicked at their centre in
// screen coordinates. A missing window, control, entry or page is reported through ScriptFail and
// makes the action return false.
POINT CentreOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The pointer is moved first, so the window under it learns of the move before the press. Each
// step is pumped on its own.
void ClickAt(POINT screen, UINT down, UINT up) {
  InputMouse(screen, WM_MOUSEMOVE);
  ScriptPump();
  InputMouse(screen, down);
  ScriptPump();
  InputMouse(screen, up);
  ScriptPump();
}

void PressKey(UINT vk, bool ctrl, bool shift) {
  if (ctrl) InputKey(VK_CONTROL, true);
  if (shift) InputKey(VK_SHIFT, true);
  InputKey(vk, true);
  // Pumped while the modifiers are still down, so the key is handled together with them. They are
  // then released in the reverse order.
  ScriptPump();
  InputKey(vk, false);
  if (shift) InputKey(VK_SHIFT, false);
  if (ctrl) InputKey(VK_CONTROL, false);
  ScriptPump();
}

bool IsClass(HWND window, const char16_t *name) {
  Window *w = WindowFind(window);
  return w && EqualNoCase(w->cls->name, name);
}

// Returns the first match or -1. By text the control searches from the start for an exact entry;
// by data each entry's item data is compared here.
int FindEntry(HWND control, bool combo, const ScriptAction &a) {
  if (!a.byData)
    return int(SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                            reinterpret_cast<LPARAM>(a.text.c_str())));
  int count = int(SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendMessageW(control, combo ? CB_GETITEMDATA : LB_GETITEMDATA, WPARAM(i), 0) == a.value) return i;
  return -1;
}

HWND FindTabControl(HWND scope) {
  Window *w = WindowFind(scope);
  if (!w) return nullptr;
  // Only direct children are searched, and a hidden tab control is passed over.
  for (Window *c : w->children)
    if (EqualNoCase(c->cls->name, u"SysTabControl32") && (c->style & WS_VISIBLE)) return c->handle;
  return nullptr;
}

// A click on the list view's row with the action's text or row data.
bool ListViewUserChoose(HWND list, const ScriptAction &a) {
  const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t text[260] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = text;
    item.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The first match by data or by exact text is taken. The buffer holds 259 characters and the
    // terminator, so only that much of an entry can be compared.
    if (a.byData ? item.lParam != a.value : a.text != text) continue;
    RECT r{};
    SendMessageW(list, LVM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    ClickAt(p, WM_LBUTTONDOWN, WM_LBUTTONUP);
    return true;
  }
  // Built a piece at a time: one long chain of temporaries makes g++ 12 warn
  // of overlapping copies that cannot happen.
  std::string what = "no entry ";
  if (a.byData) {
    what += "with data ";
    what += std::to_string(a.value);
  } else {
    what += '"';
    what += WideToUtf8(a.text);
    what += '"';
  }
  what += " in ";
  what += DescribeWindow(list);
  ScriptFail(what);
  return false;
}

}  // namespace

bool ScriptExecute(const ScriptAction &a) {
  using K = ScriptAction;
  // Comes before the search for a window, so a script can wait while nothing is shown yet.
  if (a.kind == K::Wait) {
    ScriptWait(DWORD(a.value));
    return true;
  }
  if (a.kind == K::Answer || a.kind == K::Menu) {
    ScriptFail(std::string("no ") + (a.kind == K::Answer ? "message box" : "menu") + " is shown to answer");
    return false;
  }
  HWND scope = ScriptScope(a.dialog);
  if (!scope) {
    ScriptFail(a.dialog.empty() ? "no window is shown" : "no dialog \"" + a.dialog + "\" is shown");
    return false;
  }
  // Reports its own failure, naming the control by "#id" when the id is not negative and by quoted
  // text otherwise. Callers need only return false.
  auto target = [&]() -> HWND {
    HWND t = ScriptTarget(scope, a.targetId, a.target);
    if (!t)
      ScriptFail("no control " +
                 (a.targetId >= 0 ? std::string(1, '#').append(std::to_string(a.targetId))
                                  : std::string(1, '"').append(WideToUtf8(a.target)).append(1, '"')) +
                 " in " + DescribeWindow(scope));
    return t;
  };
  switch (a.kind) {
    case K::Move: case K::Press: {
      HWND t = target();
      if (!t) return false;
      POINT p = CentreOf(t);
      // With atPoint, value and value2 are client coordinates of the control and replace its
      // centre.
      if (a.atPoint) {
        p = POINT{LONG(a.value), LONG(a.value2)};
        ClientToScreen(t, &p);
      }
      InputMouse(p, WM_MOUSEMOVE);
      ScriptPump();
      // The button stays down after Press. A drag is therefore a Press, any number of Moves and a
      // Release.
      if (a.kind == K::Press) {
        InputMouse(p, WM_LBUTTONDOWN);
        ScriptPump();
      }
      return true;
    }
    case K::Release: {
      POINT p{};
      GetCursorPos(&p);
      // Without a target the button is released where the pointer is. With one, the pointer moves
      // there first, so a drag ends over that control.
      if (a.targetId >= 0 || !a.target.empty()) {
        HWND t = target();
        if (!t) return false;
        p = CentreOf(t);
        InputMouse(p, WM_MOUSEMOVE);
        ScriptPump();
      }
      InputMouse(p, WM_LBUTTONUP);
      ScriptPump();
      return true;
    }
    case K::KeyDown: case K::KeyUp:
      InputKey(UINT(a.value), a.kind == K::KeyDown);
      ScriptPump();
      return true;
    case K::Click: case K::DoubleClick: case K::RightClick: case K::RightDoubleClick: case K::Ok: case K::Cancel: {
      HWND t;
      if (a.kind == K::Ok || a.kind == K::Cancel) {
        t = ScriptTarget(scope, a.kind == K::Ok ? IDOK : IDCANCEL, u"");
        if (!t) {
          ScriptFail(std::string("no ") + (a.kind == K::Ok ? "OK" : "Cancel") + " button in " + DescribeWindow(scope));
          return false;
        }
      } else if (!(t = target())) {
        return false;
      }
      POINT p = CentreOf(t);
      // The modifiers are held through the whole click, including the second half of a double
      // click, and released afterwards.
      if (a.ctrl) InputKey(VK_CONTROL, true);
      if (a.shift) InputKey(VK_SHIFT, true);
      const bool right = a.kind == K::RightClick || a.kind == K::RightDoubleClick;
      if (right) ClickAt(p, WM_RBUTTONDOWN, WM_RBUTTONUP);
      else ClickAt(p, WM_LBUTTONDOWN, WM_LBUTTONUP);
      // The second press goes in as a double-click message after a full first click, giving down,
      // up, double-click, up, the order in which Windows sends them.
      if (a.kind == K::DoubleClick || a.kind == K::RightDoubleClick) {
        InputMouse(p, right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK);
        ScriptPump();
        InputMouse(p, right ? WM_RBUTTONUP : WM_LBUTTONUP);
        ScriptPump();
      }
      if (a.shift) InputKey(VK_SHIFT, false);
      if (a.ctrl) InputKey(VK_CONTROL, false);
      if (a.ctrl || a.shift) ScriptPump();
      return true;
    }
    case K::Point: {
      POINT p{LONG(a.value), LONG(a.value2)};
      ClientToScreen(scope, &p);
      ClickAt(p, WM_LBUTTONDOWN, WM_LBUTTONUP);
      return true;
    }
    case K::Key: PressKey(UINT(a.value), a.ctrl, a.shift); return true;
    case K::Type:
      // Sent one UTF-16 unit at a time, so a character outside the basic plane arrives as two
      // inputs.
      for (char16_t ch : a.text) {
        InputChar(ch);
        ScriptPump();
      }
      return true;
    case K::Paste:
      // The text replaces what the clipboard held and stays there after the paste.
      ClipboardSetText(a.text);
      PressKey('V', true, false);
      return true;
    case K::Choose: case K::Hover: {
      HWND t = target();
      if (!t) return false;
      if (a.kind == K::Choose && IsClass(t, u"SysListView32")) return ListViewUserChoose(t, a);
      bool combo = IsClass(t, u"COMBOBOX");
      // Only a combo box has a list to hover over. List boxes and list views can be chosen from
      // but not hovered.
      if (a.kind == K::Hover && !combo) {
        ScriptFail(DescribeWindow(t) + " has no list to drop down");
        return false;
      }
      if (!combo && !IsClass(t, u"LISTBOX")) {
        ScriptFail(DescribeWindow(t) + " has no entries to choose from");
        return false;
      }
      int index = FindEntry(t, combo, a);
      if (index < 0) {
        ScriptFail("no entry " + (a.byData ? "with data " + std::to_string(a.value) : "\"" + WideToUtf8(a.text) + "\"") +
                   " in " + DescribeWindow(t));
        return false;
      }
      if (a.kind == K::Hover) return ComboUserHover(t, index);
      if (combo) {
        ClickAt(CentreOf(t), WM_LBUTTONDOWN, WM_LBUTTONUP);  // drops the list down
        return ComboUserChoose(t, index);
      }
      // Scrolled before the rectangle is read, since a row outside the visible part could not be
      // clicked and scrolling moves the rows.
      SendMessageW(t, LB_SETTOPINDEX, WPARAM(index), 0);
      RECT r{};
      SendMessageW(t, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(t, &p);
      ClickAt(p, WM_LBUTTONDOWN, WM_LBUTTONUP);
      return true;
    }
    case K::Page: {
      HWND tab = FindTabControl(scope);
      if (!tab) {
        ScriptFail("no tabs in " + DescribeWindow(scope));
        return false;
      }
      int index = int(a.value);
      // A page text takes precedence over the number in value. The index starts again at -1, so an
      // unmatched text fails below and does not fall back to the number.
      if (!a.text.empty()) {
        index = -1;
        int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count && index < 0; ++i) {
          char16_t buf[128] = {};
          TCITEMW item{};
          item.mask = TCIF_TEXT;
          item.pszText = buf;
          item.cchTextMax = 128;
          SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
          if (a.text == buf) index = i;
        }
      }
      RECT r{};
      // An index past the last tab is caught here too, because the control then has no rectangle
      // to give.
      if (index < 0 || !SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r))) {
        ScriptFail("no page " +
                   (a.text.empty() ? std::to_string(a.value)
                                   : std::string(1, '"').append(WideToUtf8(a.text)).append(1, '"')) +
                   " in " + DescribeWindow(scope));
        return false;
      }
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(tab, &p);
      ClickAt(p, WM_LBUTTONDOWN, WM_LBUTTONUP);
      return true;
    }
    case K::Read: {
      HWND t = target();
      if (!t) return false;
      const int length = GetWindowTextLengthW(t);
      // One place more than the length, for the terminator. A text of 5 gets a buffer of 6, and
      // the resize trims it to what was really copied.
      std::u16string text(size_t(length > 0 ? length : 0) + 1, u'\0');
      text.resize(size_t(GetWindowTextW(t, text.data(), int(text.size()))));
      std::u16string lines;
      // Carriage returns are dropped, so a line break is logged as a single newline.
      for (char16_t c : text)
        if (c != u'\r') lines += c;
      ScriptLogLine("text #" + std::to_string(GetDlgCtrlID(t)) + ":\n" + WideToUtf8(lines));
      return true;
    }
    case K::Snapshot:
      if (!Snapshot(scope, a.path)) {
        ScriptFail("cannot write the snapshot " + a.path);
        return false;
      }
      return true;
    // A kind without a case above ends as false, with no message logged here.
    default: break;
  }
  return false;
}

}  // namespace plat::ui
