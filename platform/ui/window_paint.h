// Where window painting lands: a snapshot points it at its own surface.
#pragma once

#include "plat/ui_surface.h"
#include "plat/window.h"

namespace plat::ui {

struct PaintTarget {
  PixelBuffer pixels;
  POINT screenOrigin;  // the screen point of the surface's (0, 0)
};

// Makes `target` (null: none) receive every window DC; answers the previous one.
PaintTarget *PaintTargetSet(PaintTarget *target);
// A DC onto a window's client area, released with WindowDCRelease.
HDC WindowDC(HWND window);
void WindowDCRelease(HDC dc);

}  // namespace plat::ui
