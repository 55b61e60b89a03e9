// Snapshots: a window and its visible children painted as the window
// manager paints them, into one picture written as PNG.
#include "plat/ui_snapshot.h"

#include <vector>

#include "window_internal.h"
#include "window_paint.h"

namespace plat::ui {
namespace {

// Visits a visible window, then its children, bottom of the z-order first
// so that upper siblings come after (and cover) lower ones.
template <typename Visit>
void WalkVisible(HWND h, const Visit &visit) {
  Window *w = WindowFind(h);
  if (!w || !(w->style & WS_VISIBLE)) return;
  visit(h);
  if (!(w = WindowFind(h))) return;
  std::vector<HWND> kids;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) kids.push_back((*it)->handle);
  for (HWND k : kids) WalkVisible(k, visit);
}

void PaintWindow(HWND h) {
  InvalidateRect(h, nullptr, TRUE);
  SendMessageW(h, WM_PAINT, 0, 0);
  ValidateRect(h, nullptr);
}

// What open controls show above every window (dropped lists), once all
// windows are painted.
void PaintPopups(HWND h) {
  if (Window *w = WindowFind(h); w && w->state) w->state->PaintPopups(h);
}

void PaintFrame(Window &w, PixelBuffer &px) {
  RECT in = NonClientInsets(w);
  int width = px.width, height = px.height;
  auto fill = [&](int l, int t, int r, int b, uint32_t colour) {
    for (int y = std::max(0, t); y < std::min(height, b); ++y)
      for (int x = std::max(0, l); x < std::min(width, r); ++x) px.bits[y * px.stride + x] = colour;
  };
  fill(0, 0, width, height, 0xF0F0F0);
  if (in.left > 0) {
    fill(0, 0, width, 1, 0x808080);
    fill(0, height - 1, width, height, 0x808080);
    fill(0, 0, 1, height, 0x808080);
    fill(width - 1, 0, width, height, 0x808080);
  }
  if (in.top > in.left) fill(in.left, in.left, width - in.right, in.top, 0x3C64A0);
}

// The visible pop-ups owned by the window or by a window inside it (tips,
// a slider's pressed button), drawn above it as the screen shows them.
std::vector<HWND> OwnedPopups(HWND root) {
  std::vector<HWND> out;
  for (Window *top : TopLevelWindows()) {
    if (top->handle == root || !(top->style & WS_VISIBLE) || !top->owner) continue;
    if (top->owner == root || IsChild(root, top->owner)) out.push_back(top->handle);
  }
  return out;
}

struct PopupPicture {
  RECT screen;
  std::vector<uint32_t> pixels;
};

// Each pop-up drawn on its own, before the windows under it are painted:
// painting those (a page erasing its background) may take a tip away, as
// it would on the screen, but the picture shows what was there.
std::vector<PopupPicture> PaintPopupsAlone(HWND root) {
  std::vector<PopupPicture> out;
  const std::vector<HWND> popups = OwnedPopups(root);
  for (auto it = popups.rbegin(); it != popups.rend(); ++it) {  // the lowest first
    Window *w = WindowFind(*it);
    if (!w) continue;
    PopupPicture p{ScreenRect(*w), {}};
    const int width = std::max<LONG>(1, p.screen.right - p.screen.left);
    const int height = std::max<LONG>(1, p.screen.bottom - p.screen.top);
    p.pixels.assign(size_t(width) * size_t(height), 0);
    PaintTarget target{PixelBuffer{p.pixels.data(), width, height, width}, POINT{p.screen.left, p.screen.top}, *it};
    PaintFrame(*w, target.pixels);
    PaintTarget *old = PaintTargetSet(&target);
    WalkVisible(*it, PaintWindow);
    PaintTargetSet(old);
    out.push_back(std::move(p));
  }
  return out;
}

void Overlay(PixelBuffer &px, POINT origin, const PopupPicture &p) {
  const int width = p.screen.right - p.screen.left, height = p.screen.bottom - p.screen.top;
  for (int y = 0; y < height; ++y) {
    const int ty = p.screen.top - origin.y + y;
    if (ty < 0 || ty >= px.height) continue;
    for (int x = 0; x < width; ++x) {
      const int tx = p.screen.left - origin.x + x;
      if (tx >= 0 && tx < px.width) px.bits[ty * px.stride + tx] = p.pixels[size_t(y) * size_t(width) + size_t(x)];
    }
  }
}

}  // namespace

bool Snapshot(HWND window, const std::string &path) {
  Window *w = WindowFind(window);
  if (!w) return false;
  RECT screen = ScreenRect(*w);
  int width = std::max<LONG>(1, screen.right - screen.left), height = std::max<LONG>(1, screen.bottom - screen.top);
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
  PaintTarget target{PixelBuffer{pixels.data(), width, height, width}, POINT{screen.left, screen.top}, window};
  PaintFrame(*w, target.pixels);
  const std::vector<PopupPicture> popups = PaintPopupsAlone(window);
  PaintTarget *old = PaintTargetSet(&target);
  WalkVisible(window, PaintWindow);
  WalkVisible(window, PaintPopups);
  PaintTargetSet(old);
  for (const PopupPicture &p : popups) Overlay(target.pixels, target.screenOrigin, p);
  if ((w = WindowFind(window)) && (w->style & WS_CAPTION) == WS_CAPTION && !w->text.empty()) {
    // The caption text, drawn on the surface through an ordinary DC.
    HDC dc = SurfaceDCCreate(target.pixels, POINT{0, 0}, RECT{0, 0, width, height});
    if (dc) {
      RECT in = NonClientInsets(*w);
      RECT cap{in.left + 6, in.left, width - in.right, in.top};
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, 0xFFFFFF);
      HGDIOBJ oldFont = SelectObject(dc, DefaultGuiFont());
      DrawTextW(dc, w->text.c_str(), int(w->text.size()), &cap, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, oldFont);
      DeleteDC(dc);
    }
  }
  return WritePng(target.pixels, path.c_str());
}

}  // namespace plat::ui
