// Where window painting lands: a snapshot points it at its own surface.
#pragma once

#include "plat/ui_surface.h"
#include "plat/window.h"

namespace plat::ui {

struct PaintTarget {
  PixelBuffer pixels;
  POINT screenOrigin;  // the screen point of the surface's (0, 0)
  HWND root = nullptr;  // the window painted; whether the windows around it are shown does not matter
};

// Makes `target` (null: none) receive every window DC; answers the previous one.
PaintTarget *PaintTargetSet(PaintTarget *target);
// A DC onto a window's client area, released with WindowDCRelease. A
// window that is hidden, or lies in a hidden window, or has no client area
// shows nothing: its DC clips every drawing away.
HDC WindowDC(HWND window);
void WindowDCRelease(HDC dc);
// A DC onto the snapshot's surface at a screen rectangle, above every
// window and cut only by the surface (a combo box's dropped list, which is
// no child of any window); logical (0, 0) is the rectangle's top left.
// Null while no snapshot paints. Released with WindowDCRelease.
HDC PopupDC(const RECT &screen);

}  // namespace plat::ui
