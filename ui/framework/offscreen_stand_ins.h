// The off-screen picture buffer and the palette question of the picture
// drawing come with the pictures' own work; until then these keep their
// names and arguments: the buffer is never pending (nothing is copied out)
// and the palette question asks the display as the real one does.
#pragma once

#include "plat/gdi.h"
#include "plat/window.h"

struct DriverContext;

// Starts collecting a picture for the control (here: counted only).
void UiOffscreenBegin(DriverContext *context);
// Copies what was collected onto the rectangle of the window (here:
// counted only).
void UiOffscreenEnd(DriverContext *context, HWND window, const RECT *rect);
// With a null DC: non-null when the display is a palette display. Other
// uses record or realise palette entries (here: null).
HPALETTE UiPaletteMode(HDC dc, int index, COLORREF colour);

// Calls of the two buffer operations since the last reset, on this thread.
struct OffscreenCalls {
  int begins;
  int ends;
  RECT lastRect;
};
const OffscreenCalls &OffscreenCallsSeen();
void OffscreenCallsReset();
