// Window positions, sizes, z-order and coordinate mapping.
#include <algorithm>

#include "window_internal.h"

using namespace plat::ui;

namespace {

// Moves, sizes and restacks windows, maps points between client areas and the screen, and finds
// the window at a point. A window's rectangle is kept relative to its parent's client area, so
// screen positions are derived through ScreenRect and ClientOrigin. The order of a sibling list is
// the z-order with the topmost first, which is why the searches stop at the first match.
// SetWindowPos stores the new state before it sends any message, and MoveWindow goes through it.
void MoveInZOrder(Window *w, HWND after) {
  auto &sibs = w->parent ? w->parent->children : const_cast<std::vector<Window *> &>(TopLevelWindows());
  // Taken out first, so the window is never listed twice and the position is found in the list
  // without it.
  std::erase(sibs, w);
  // There is no separate topmost band; all three values mean the front of the list.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    sibs.insert(sibs.begin(), w);
  } else if (after == HWND_BOTTOM) {
    sibs.push_back(w);
  } else {
    Window *a = WindowFind(after);
    auto it = a ? std::find(sibs.begin(), sibs.end(), a) : sibs.end();
    // Goes directly behind the given sibling: moving A after B in A, B, C gives B, A, C. A handle
    // that is unknown or belongs to no sibling puts the window at the bottom.
    sibs.insert(it == sibs.end() ? sibs.end() : it + 1, w);
  }
}

}  // namespace

extern "C" {

BOOL GetWindowRect(HWND window, LPRECT rect) {
  Window *w = WindowFind(window);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  Window *w = WindowFind(window);
  if (!w || !rect) return FALSE;
  RECT in = NonClientInsets(*w);
  // Clamped for windows smaller than their frame: 100 wide with insets of 3 and 3 leaves 94, but 4
  // wide leaves 0 and not -2.
  LONG width = std::max<LONG>(0, w->rect.right - w->rect.left - in.left - in.right);
  LONG height = std::max<LONG>(0, w->rect.bottom - w->rect.top - in.top - in.bottom);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window *w = WindowFind(window);
  if (!w) return FALSE;
  RECT old = w->rect;
  // The move shifts all four edges and so keeps the size. It must come before the resize, which
  // measures from the new left and top.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&w->rect, x - w->rect.left, y - w->rect.top);
  if (!(flags & SWP_NOSIZE)) {
    w->rect.right = w->rect.left + std::max(0, cx);
    w->rect.bottom = w->rect.top + std::max(0, cy);
  }
  if (!(flags & SWP_NOZORDER)) MoveInZOrder(w, insertAfter);
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  // Showing or hiding can run window code that destroys the window, so the pointer is looked up
  // again before use.
  if (!(w = WindowFind(window))) return TRUE;
  if (!EqualRect(&old, &w->rect)) {
    if (!(flags & SWP_NOREDRAW)) {
      if (w->parent) {
        // The old rectangle is already in the parent's client coordinates, and the parent has to
        // repaint the area left uncovered.
        InvalidateRect(w->parent->handle, &old, TRUE);
      }
      InvalidateRect(window, nullptr, TRUE);
    }
    if (old.left != w->rect.left || old.top != w->rect.top)
      SendMessageW(window, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    // The WM_MOVE handler may have destroyed the window; the lookup comes first so that w is not
    // read in that case.
    if (WindowFind(window) && (old.right - old.left != w->rect.right - w->rect.left ||
                               old.bottom - old.top != w->rect.bottom - w->rect.top)) {
      RECT c;
      GetClientRect(window, &c);
      // Carries the client size, not the window size; the client rectangle starts at 0, so right
      // and bottom are its width and height.
      SendMessageW(window, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
    }
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The null insertAfter has no effect because SWP_NOZORDER skips the restacking.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  Window *w = WindowFind(window);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  Window *w = WindowFind(window);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null or unknown handle leaves its origin at 0, 0 and so stands for the screen.
  POINT a{0, 0}, b{0, 0};
  if (Window *f = WindowFind(from)) a = ClientOrigin(*f);
  if (Window *t = WindowFind(to)) b = ClientOrigin(*t);
  // From an origin of 100, 50 to one of 30, 20 the shift is 70, 30, so the point 5, 5 becomes 75,
  // 35.
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELPARAM(dx, dy);
}

// Looks at direct children only, hidden ones included. A point outside the client area gives null,
// and one on no child gives the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  Window *w = WindowFind(parent);
  if (!w) return nullptr;
  RECT c;
  GetClientRect(parent, &c);
  if (!PtInRect(&c, client)) return nullptr;
  for (Window *child : w->children)
    if (PtInRect(&child->rect, client)) return child->handle;
  return parent;
}

HWND WindowFromPoint(POINT screen) {
  for (Window *top : TopLevelWindows()) {
    if (!(top->style & WS_VISIBLE)) continue;
    RECT r = ScreenRect(*top);
    if (!PtInRect(&r, screen)) continue;
    Window *w = top;
    // Each round steps into the topmost visible child under the point and ends when there is none.
    // No WM_NCHITTEST is sent, so windows that answer HTTRANSPARENT are found too, unlike with
    // InputMouse.
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (Window *child : w->children) {
        RECT cr = ScreenRect(*child);
        if ((child->style & WS_VISIBLE) && PtInRect(&cr, screen)) {
          w = child;
          deeper = true;
          break;
        }
      }
    }
    return w->handle;
  }
  return nullptr;
}

}  // extern "C"
