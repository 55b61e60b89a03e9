// The window system's side of the drawing layer: device contexts onto a
// window's pixels, access to the pixels behind a DC or bitmap, the display's
// colour depth, printer DCs' recorded escapes and PNG files.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/gdi.h"

namespace plat::ui {

// 32-bit 0x00RRGGBB pixels, row after row; stride counts pixels and may be
// negative (bottom-up rows), so a view can start at any row.
struct PixelBuffer {
  uint32_t *bits = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;
};

// A DC drawing onto `surface`: its logical (0, 0) lies at `origin` of the
// surface and nothing outside `visible` (surface coordinates, cut to the
// surface) is touched. GetDC/BeginPaint wrap it; DeleteDC (or ReleaseDC in
// the window system) frees it. The surface must outlive the DC.
HDC SurfaceDCCreate(const PixelBuffer &surface, POINT origin, const RECT &visible);
// Narrows what a surface DC may draw to a region (DC coordinates), e.g. the
// update region of BeginPaint or the parts children do not cover; the
// DC's own clip (SelectClipRgn ...) cannot widen it again.
bool SurfaceDCRestrict(HDC dc, HRGN region);

// The pixels a DC draws to: a surface DC's surface, or the 32-bit bitmap
// selected into a memory DC. False for other DCs (printer, information,
// memory DC with a bitmap of another depth).
bool DCPixels(HDC dc, PixelBuffer *out);
// The pixels of a 32-bit bitmap; false for other depths.
bool BitmapPixels(HBITMAP bitmap, PixelBuffer *out);
// Any bitmap as 32-bit pixels, top row first (colour tables applied).
bool BitmapToPixels(HBITMAP bitmap, std::vector<uint32_t> *pixels, int *width, int *height);

// The display's colour depth: 32 (true colour, the default) or 8 (a
// palette display with 256 colours, 20 of them fixed).
void SetDisplayBits(int bits);
int DisplayBits();

// The escapes sent to a printer DC, in order.
struct PrinterEscape {
  int escape = 0;
  std::vector<uint8_t> input;
};
std::vector<PrinterEscape> PrinterDCEscapes(HDC dc);

// PNG files of 32-bit pixels (written opaque). False with nothing left
// behind when the file cannot be written.
bool WritePng(const PixelBuffer &pixels, const char *path);
bool WritePng(HBITMAP bitmap, const char *path);
bool WritePng(HDC dc, const char *path);  // the pixels behind the DC
// Reads a PNG back as 0x00RRGGBB pixels, top row first.
bool ReadPng(const char *path, std::vector<uint32_t> *pixels, int *width, int *height);

}  // namespace plat::ui
