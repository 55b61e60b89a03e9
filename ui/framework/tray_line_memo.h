// A tray line's composed pixels kept per control window (with the context's
// drawn cells): a line painted again while everything it shows is the same
// is one copy.
#pragma once

#include <string>

#include "plat/gdi.h"
#include "plat/window.h"
#include "ui/framework/picture_call_log.h"

struct DriverContext;

// Everything a tray line's pixels are made of.
struct TrayLineLook {
  HGDIOBJ font = nullptr;  // the page's
  COLORREF text = 0, face = 0;
  LONG width = 0, height = 0;  // the client area
  int style = 0;
  bool bare = false;     // no picture, no paper type
  bool sizes = false;    // the paper-size control exists
  bool types = false;    // the paper type is shown
  DWORD picture = 0;     // 0: none
  std::u16string name, size, type;
  bool operator==(const TrayLineLook &) const = default;
};

// Copies the kept pixels of the look onto the DC at the client area's
// origin; false when the window has none kept for this look (or its
// picture's bytes changed since).
bool TrayLineMemoDraw(DriverContext *context, HWND window, const TrayLineLook &look, HDC dc);
// Draws the look onto the DC through a composed copy kept for the window:
// `draw` paints the look onto a DC of default state whose client area
// starts at (0, 0), and tells the picture it drew. False, with nothing
// drawn, when no copy can be made.
bool TrayLineMemoCompose(DriverContext *context, HWND window, const TrayLineLook &look, HDC dc,
                         void (*draw)(DriverContext *context, const TrayLineLook &look, HDC dc, void *arg,
                                      PictureDrawCall *picture, bool *drewPicture),
                         void *arg);
