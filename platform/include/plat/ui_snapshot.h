// Pictures of windows as the window manager would paint them.
#pragma once

#include <string>

#include "plat/window.h"

namespace plat::ui {

// Paints the window (frame, caption and client area) and its visible
// children, bottom of the z-order first, each by its own WM_ERASEBKGND and
// WM_PAINT, and writes the picture as a PNG of the window's size.
bool Snapshot(HWND window, const std::string &path);

}  // namespace plat::ui
