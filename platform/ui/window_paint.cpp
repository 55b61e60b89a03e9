// Invalid areas and painting: BeginPaint erases through WM_ERASEBKGND and
// hands out a DC onto the window's pixels. Windows keep no pixels of their
// own: while a snapshot runs its surface is the target, otherwise a scratch
// surface of the window's size takes the drawing.
#include <algorithm>
#include <vector>

#include "gdi_internal.h"
#include "plat/ui_surface.h"
#include "window_internal.h"
#include "window_paint.h"

namespace plat::ui {
namespace {

PaintTarget *g_target = nullptr;

// The scratch surfaces of the DCs in use, and the pixel buffers of
// released ones kept for the next (a paint takes two DCs and gives them
// back at once). A scratch surface starts white, filled when first
// drawn on or read.
struct Scratch {
  HDC dc;
  std::vector<uint32_t> pixels;
};
std::vector<Scratch> g_scratch;
std::vector<std::vector<uint32_t>> g_spare;
constexpr size_t kMostSpare = 8;

RECT ClientRectOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// The window and every window it lies in are shown, up to `root`.
bool Shown(const Window *w, HWND root) {
  for (; w; w = w->parent) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w->handle == root) return true;
  }
  return true;
}

}  // namespace

PaintTarget *PaintTargetSet(PaintTarget *target) {
  PaintTarget *old = g_target;
  g_target = target;
  return old;
}

HDC WindowDC(HWND window) {
  Window *w = WindowFind(window);
  if (!w) return nullptr;
  RECT client = ClientRectOf(window);
  const bool shown = Shown(w, g_target ? g_target->root : nullptr);
  if (g_target) {
    POINT o = ClientOrigin(*w);
    POINT origin{o.x - g_target->screenOrigin.x, o.y - g_target->screenOrigin.y};
    // Visible: the client area cut by every ancestor's client area.
    RECT vis = client;
    OffsetRect(&vis, origin.x, origin.y);
    for (Window *p = w->parent; p; p = p->parent) {
      RECT pc = ClientRectOf(p->handle);
      POINT po = ClientOrigin(*p);
      OffsetRect(&pc, po.x - g_target->screenOrigin.x, po.y - g_target->screenOrigin.y);
      IntersectRect(&vis, &vis, &pc);
    }
    RECT surface{0, 0, g_target->pixels.width, g_target->pixels.height};
    IntersectRect(&vis, &vis, &surface);
    if (!shown) SetRectEmpty(&vis);
    return SurfaceDCCreate(g_target->pixels, origin, vis);
  }
  // Nothing shown: one pixel that no drawing reaches.
  const bool area = shown && client.right > 0 && client.bottom > 0;
  int width = area ? client.right : 1, height = area ? client.bottom : 1;
  std::vector<uint32_t> pixels;
  if (!g_spare.empty()) {
    pixels = std::move(g_spare.back());
    g_spare.pop_back();
  }
  pixels.resize(size_t(width) * size_t(height));
  PixelBuffer buf{pixels.data(), width, height, width};
  RECT all{0, 0, area ? width : 0, area ? height : 0};
  HDC dc = SurfaceDCCreate(buf, POINT{0, 0}, all);
  if (dc) gdi::SurfaceDCBlankLater(dc, 0xFFFFFF);
  if (dc) g_scratch.push_back(Scratch{dc, std::move(pixels)});
  else if (g_spare.size() < kMostSpare) g_spare.push_back(std::move(pixels));
  return dc;
}

HDC PopupDC(const RECT &screen) {
  if (!g_target) return nullptr;
  RECT vis = screen;
  OffsetRect(&vis, -g_target->screenOrigin.x, -g_target->screenOrigin.y);
  const POINT origin{vis.left, vis.top};
  RECT surface{0, 0, g_target->pixels.width, g_target->pixels.height};
  IntersectRect(&vis, &vis, &surface);
  return SurfaceDCCreate(g_target->pixels, origin, vis);
}

void WindowDCRelease(HDC dc) {
  if (!dc) return;
  DeleteDC(dc);
  for (auto it = g_scratch.begin(); it != g_scratch.end(); ++it) {
    if (it->dc != dc) continue;
    if (g_spare.size() < kMostSpare) g_spare.push_back(std::move(it->pixels));
    g_scratch.erase(it);
    return;
  }
}

}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase) {
  Window *w = WindowFind(window);
  if (!w) return FALSE;
  RECT client = ClientRectOf(window);
  RECT r = rect ? *rect : client;
  IntersectRect(&r, &r, &client);
  if (IsRectEmpty(&r) && rect) return TRUE;
  if (w->invalid) UnionRect(&w->invalidRect, &w->invalidRect, &r);
  else w->invalidRect = r;
  w->invalid = true;
  w->erase = w->erase || erase;
  // Children in the area are invalid too, as the window manager repaints
  // them after their parent.
  for (Window *c : w->children) {
    RECT inter;
    if ((c->style & WS_VISIBLE) && IntersectRect(&inter, &c->rect, &r)) InvalidateRect(c->handle, nullptr, erase);
  }
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT *rect) {
  Window *w = WindowFind(window);
  if (!w) return FALSE;
  if (!rect) {
    w->invalid = false;
    w->erase = false;
  } else {
    RECT rest;
    if (SubtractRect(&rest, &w->invalidRect, rect)) w->invalidRect = rest;
    else w->invalid = false;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  Window *w = WindowFind(window);
  if (!w) return FALSE;
  if (rect) *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  return w->invalid;
}

BOOL UpdateWindow(HWND window) {
  Window *w = WindowFind(window);
  if (!w) return FALSE;
  if (w->invalid) SendMessageW(window, WM_PAINT, 0, 0);
  if ((w = WindowFind(window)))
    for (Window *c : std::vector<Window *>(w->children)) UpdateWindow(c->handle);
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT *rect, void *, UINT flags) {
  if (flags & RDW_INVALIDATE) InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW) UpdateWindow(window);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT *paint) {
  Window *w = WindowFind(window);
  if (!w || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->rcPaint = w->invalid ? w->invalidRect : ClientRectOf(window);
  bool erase = w->erase;
  w->invalid = false;
  w->erase = false;
  HDC dc = WindowDC(window);
  paint->hdc = dc;
  if (erase || g_target) paint->fErase = !SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT *paint) {
  if (paint) WindowDCRelease(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  // The desktop window's DC is the screen's.
  if (!window || window == GetDesktopWindow()) {
    static std::vector<uint32_t> screen(1024 * 768, 0);
    PixelBuffer buf{screen.data(), 1024, 768, 1024};
    return SurfaceDCCreate(buf, POINT{0, 0}, RECT{0, 0, 1024, 768});
  }
  return WindowDC(window);
}

int ReleaseDC(HWND window, HDC dc) {
  WindowDCRelease(dc);
  return 1;
}

}  // extern "C"
