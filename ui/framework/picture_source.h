// A picture being drawn: its bitmap, and for pictures of the resource
// libraries the packed bitmap its masks and colour changes are made from.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/gdi.h"

struct DriverContext;

struct PictureSource {
  HBITMAP bitmap = nullptr;  // owned
  int width = 0, height = 0;
  bool file = false;
  // The packed resource (checked whole), null for files and the preview.
  const BITMAPINFO *dib = nullptr;
  const uint8_t *bits = nullptr;
  size_t dibSize = 0;  // bytes of the packed resource
  int bitCount = 0;
  int colourCount = 0;  // colour-table entries, pictures of up to 8 bits
};

// A memory DC holding the given bitmap, or one of its own made w x h (freed
// at the end); the DC is released and the bitmap selected out at the end.
struct WorkDc {
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  HBITMAP made = nullptr;
  WorkDc(HDC reference, HBITMAP bitmap, int w, int h) {
    dc = CreateCompatibleDC(reference);
    if (!bitmap && dc) bitmap = made = CreateCompatibleBitmap(reference, w, h);
    if (dc && bitmap) old = SelectObject(dc, bitmap);
  }
  ~WorkDc() {
    if (dc && old) SelectObject(dc, old);
    if (made) DeleteObject(made);
    if (dc) DeleteDC(dc);
  }
  bool ok() const { return dc && old; }
  WorkDc(const WorkDc &) = delete;
  WorkDc &operator=(const WorkDc &) = delete;
};

// The off-screen buffer while one is pending: the DC to draw to instead,
// the rectangle and (x, y) moved so that the rectangle starts at (0, 0);
// the buffer is made on first use from the rectangle's current pixels.
HDC OffscreenTarget(DriverContext *context, HDC dc, RECT *rect, int *x, int *y);
// Every pixel written to the DC keeps its colour: no palette or colour
// table fits again the pixels a composition copies back unchanged.
bool PictureExactColours(HDC dc);
// Notes a drawing that wrote all of `rect` of `dc` from pixels of its own:
// when that is the whole off-screen buffer, nothing read from the control
// is left in it.
void OffscreenNoteWhole(DriverContext *context, HDC dc, const RECT &rect);

// Loads a picture id, a path ("X:..."), or a picture name (the string's
// address above 0xFFFF). Picture 0 is not loaded here.
bool PictureSourceLoad(DriverContext *context, ULONG_PTR picture, PictureSource *out);
// Takes over a bitmap handed to the drawing (the preview).
bool PictureSourceAdopt(HBITMAP bitmap, PictureSource *out);
void PictureSourceFree(PictureSource *source);

// A resource picture of up to 8 bits: masks and colour changes apply.
inline bool PictureIndexed(const PictureSource &s) { return s.dib && s.bitCount <= 8; }
// The colour that lets the background show: the bottom-left pixel's colour
// of a 4-bit picture, 0x3300CC for every other depth.
COLORREF PictureTransparentColour(const PictureSource &source);

// A BITMAPINFO (header and colour table) of the resource with each colour
// replaced: `keyColour` entries by `key`, the others by `other`.
std::vector<uint32_t> PictureMaskInfo(const PictureSource &source, COLORREF keyColour, COLORREF key,
                                      COLORREF other);
// The resource's BITMAPINFO with every colour passed through the context's
// adjustment (grey on a machine without colour) and recorded in the
// palette of a 256-colour display (the DC's).
std::vector<uint32_t> PictureAdjustedInfo(DriverContext *context, HDC dc, const PictureSource &source);
// Draws the resource's bits with that BITMAPINFO at (x, y) of the DC.
void PictureBitsTo(HDC dc, int x, int y, const PictureSource &source, const std::vector<uint32_t> &info);

// The bitmap of the visual theme's tab body as it lies behind the
// rectangle of the control (the rectangle's size), or null when the theme
// may not be used.
struct PageRecord;
struct ItemControl;
HBITMAP PictureThemeBackground(DriverContext *context, PageRecord *page, ItemControl *control, HDC reference,
                               const RECT &rect, BOOL noTheme);

// The normal way of drawing (not stretch mode): x and y anchored by the
// flags, a work bitmap of the rectangle's size composed with mask and
// background and copied to the rectangle. `info`, when given, replaces the
// picture's own colours.
void PictureCompose(DriverContext *context, PageRecord *page, ItemControl *control, HDC dc, RECT rect, int x,
                    int y, PictureSource &source, DWORD flags, BOOL noTheme, const std::vector<uint32_t> *info);
// x and y moved by the anchoring flags so that the picture's centre, right
// or bottom edge lies there.
void PictureAnchor(DWORD flags, int width, int height, int *x, int *y);
