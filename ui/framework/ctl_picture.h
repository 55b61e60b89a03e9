// Picture controls: the pictures of a keyword's options, the current one or
// every shown one, with the hooks' colour adjustment and overlays.
#pragma once

#include "plat/gdi.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// Paints the control's pictures into the rectangle of the DC, or into the
// control's window when no DC is given. True when every pixel of the
// rectangle is now the pictures' own (nothing it showed before is left).
bool CtlPictureListPaint(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, const RECT *rect);
