// Operations of neighbouring work that the control window procedure calls
// and that have not landed yet: each answers as its own failure path does
// (draws nothing, leaves the bounds, no arrow). Each goes when its own
// code lands.
#pragma once

#include "plat/base.h"
#include "plat/gdi.h"

struct DriverContext;
struct ItemControl;
struct PageRecord;

// The option pictures of a picture control, into the DC and rectangle
// given, else into the control (the paint DC while one runs).
void CtlPictureListPaint(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, const RECT *rect);
// A type-84 slider drawn as it runs, or mirrored.
void CtlSliderPaintNormal(DriverContext *context, PageRecord *page, ItemControl *control);
void CtlSliderPaintMirrored(DriverContext *context, PageRecord *page, ItemControl *control);
// The width of a horizontal scroll bar's arrow.
int UiArrowWidth();
// On the user-size pages, the limits of a width or length control for the
// tray and orientation in force; 1 when they replaced the bounds, else 0
// (bounds unchanged).
DWORD FreeSizeValueRange(DriverContext *context, const ItemControl *control, LONG *maximum, LONG *minimum);
