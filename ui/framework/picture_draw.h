// Pictures of the property pages: which library holds a picture id, loading
// pictures, icons and BMP files, placing a picture in a control, and drawing
// it with its transparent colour over the face colour, the visual theme's
// tab background or what is already there, optionally colour-adjusted and
// through an off-screen buffer stretched onto the control.
#pragma once

#include "plat/gdi.h"
#include "plat/resources.h"
#include "plat/window.h"

struct DriverContext;
struct PageRecord;
struct ItemControl;

// Drawing flags (the low 16 bits of a picture's flags).
constexpr DWORD kPicTransparent = 0x1;  // the transparent colour shows the pixels already there
constexpr DWORD kPicStretch = 0x2;      // drawn at its own size, stretched onto the control later
constexpr DWORD kPicOpaque = 0x4;
constexpr DWORD kPicCentreX = 0x10, kPicRight = 0x20, kPicCentreY = 0x40, kPicBottom = 0x80;
constexpr DWORD kPicNoMask = 0x1000;  // combined by OR
constexpr DWORD kPicAnd = 0x2000;
constexpr DWORD kPicMergePaint = 0x4000;

// The colour-adjustment value that changes nothing.
constexpr DWORD kColorAdjustNone = 50;

// The library that holds a picture id: 0 the language resource library, 1
// the picture library, -1 none (the id lies outside every range).
int PictureModuleFor(DWORD id);
// The picture library, loaded on first use and freed with the context's
// resource libraries; null when it cannot be loaded.
HMODULE UiPictureModule(DriverContext *context);
// The picture as a bitmap the caller deletes; null without a range, a
// library or the picture.
HBITMAP UiLoadPicture(DriverContext *context, DWORD id);
// The packed bitmap (header, colour table, pixels) of a picture id, checked
// whole, and its size; null as above. It stays valid while the library is
// loaded.
HGLOBAL UiLoadPictureResource(DriverContext *context, DWORD id, DWORD *size = nullptr);
// A picture of the picture library by name.
HBITMAP UiLoadNamedPicture(DriverContext *context, LPCWSTR name);
// A bitmap made from a BMP file, its size in *width and *height (0 and 0 and
// null when the file is not a whole, plain BMP file).
HBITMAP UiLoadBmpFile(LPCWSTR path, LONG *width, LONG *height);

// The icon of the language resource library at the window's top-left
// corner, or at (x, y) of a DC.
void UiShowIconInWindow(DriverContext *context, HWND window, ULONG_PTR id);
void UiDrawIcon(DriverContext *context, HDC dc, int x, int y, ULONG_PTR id);

// Places picture `id` by its row of the picture table in the window's client
// area, or centred in the rectangle of the paint DC (window null), and
// draws it (the colour-adjusted way once when the work area asks for it).
void UiDrawPicture(DriverContext *context, PageRecord *page, ItemControl *control, HWND window, const RECT *rect,
                   ULONG_PTR id, DWORD flags, BOOL noTheme);
// Draws a picture at (x, y) within the rectangle of the DC. `picture`: an id
// (1-0xFFFF), 0 for the work area's preview bitmap (taken over), or the
// address of a UTF-16 string: a file path when its second character is ':',
// else a picture name of the picture library. Non-zero noTheme forbids the
// visual theme's background. Answers 1 when it drew.
int UiDrawPictureThemed(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, const RECT *rect,
                        int x, int y, ULONG_PTR picture, DWORD flags, BOOL noTheme);
// A resource picture colour-adjusted (with kPicStretch) and drawn
// transparently at its own size over what is there, to be stretched onto
// the control by UiOffscreenEnd; nothing when flags are 0.
int UiDrawPictureAdjusted(DriverContext *context, HDC dc, const RECT *rect, int x, int y, DWORD id, DWORD flags);

// The off-screen buffer: drawings between these go to one memory bitmap,
// copied (or stretched) onto the rectangle or the window's client area at
// the end. UiOffscreenEnd answers true when the rectangle now shows the
// buffer whole, made without any pixel the rectangle showed before.
void UiOffscreenBegin(DriverContext *context);
bool UiOffscreenEnd(DriverContext *context, HWND window, const RECT *rect);
// Frees a preview bitmap and an off-screen buffer left in the work area.
void UiPicturesRelease(DriverContext *context);

// A colour passed through the work area's six adjustment values; grey
// makes it its luminance.
COLORREF UiAdjustColor(DriverContext *context, COLORREF colour, BOOL grey);
// Grey pictures: the machine prints no colour (item 234 holds option 0).
BOOL UiGreyMode(DriverContext *context);
// The palette of a 256-colour display. With a null DC: non-null when the
// display is a palette display. With index 0-255: records that entry. With
// index -1: selects and realises the recorded palette in the DC and answers
// the palette it replaced (the caller selects that back and deletes the one
// it gets). Null when the display shows every colour.
HPALETTE UiPaletteMode(HDC dc, int index, COLORREF colour);
// Major x 100 + minor of the common-controls library, 0 when unknown.
int UiCommonControlsVersion();
