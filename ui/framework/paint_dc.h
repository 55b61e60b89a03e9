// The drawing and measuring routines the owner-drawn controls share: the
// paint DC of the control being painted, text extents, a one-colour fill
// and the face, frame and caption of owner-drawn buttons.
#pragma once

#include "plat/gdi.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// The high 16 bits of a message parameter, unsigned.
WORD UiHiWord(DWORD param);
// 1 when the two parameters are equal, else 0.
DWORD UiParamEquals(DWORD unused, LPARAM a, LPARAM b);

// The extent of text; with no text, the average character width and the
// character height of the DC's font.
BOOL UiTextExtent(HDC dc, LPCWSTR text, SIZE *size);

// The DC of the paint in progress, or a fresh DC of the window clipped to
// its client area; UiReleasePaintDC releases only the latter.
HDC UiGetPaintDC(DriverContext *context, HWND window);
void UiReleasePaintDC(DriverContext *context, HWND window, HDC dc);

// The rectangle filled and outlined in one colour; the DC's brush and pen
// are as before.
void UiFillRectColor(HDC dc, const RECT *rect, COLORREF colour);

// Paints an owner-drawn button face: a face filled in the button colour,
// style 2 a raised (pressed: sunken) frame of two rings, style 4 the arrow
// pictures of bits 0x30 and 0xC0; with a window, the caption of the work
// area's ButtonCaptionId ("<" and ">" as triangles, engraved when the window
// is disabled); focused, a focus rectangle. Returns the caption's width in
// pixels, 0 without a window.
int CtlDrawFrame(DriverContext *context, PageRecord *page, ItemControl *control, HWND window, HDC dc,
                 const RECT *rect, DWORD style, BOOL pressed, BOOL focused);
