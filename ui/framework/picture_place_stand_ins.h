// Picture placement and the off-screen buffer come with the pictures' own
// work; until then these keep their names and arguments: the placement
// hands the picture to the recorded drawing of picture_stand_ins.h and the
// buffer does nothing.
#pragma once

#include "plat/gdi.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// Draws the picture into the window's client area, or (no window) centred
// in the rectangle of the work area's PaintDC. Clears the one-shot
// adjusted-drawing switch.
int UiDrawPicture(DriverContext *context, PageRecord *page, ItemControl *control, HWND window, const RECT *rect,
                  ULONG_PTR picture, DWORD flags, BOOL noTheme);
void UiOffscreenBegin(DriverContext *context);
void UiOffscreenEnd(DriverContext *context, HWND window, const RECT *rect);
