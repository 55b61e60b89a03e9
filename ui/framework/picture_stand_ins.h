// Picture drawing comes with the pictures' own work; until then the call
// keeps its name and arguments, draws nothing and is recorded, so that the
// routines that ask for pictures can be checked for what they ask.
#pragma once

#include <vector>

#include "plat/gdi.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// Draws a picture (an id, 0 for the preview bitmap, or a name or path) at
// (x, y) within the rectangle. Here: records the call and answers 0.
int UiDrawPictureThemed(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, const RECT *rect,
                        int x, int y, ULONG_PTR picture, DWORD flags, BOOL noTheme);

struct PictureDrawCall {
  ULONG_PTR picture;
  RECT rect;
  int x, y;
  DWORD flags;
};
// The calls since the last reset, on this thread.
const std::vector<PictureDrawCall> &PictureDrawCalls();
void PictureDrawCallsReset();

// Draws the icon with that id at the window's top-left corner. Here:
// records the call (the reset above clears these too).
void UiShowIconInWindow(DriverContext *context, HWND window, ULONG_PTR id);
struct IconShowCall {
  HWND window;
  ULONG_PTR id;
};
const std::vector<IconShowCall> &IconShowCalls();
