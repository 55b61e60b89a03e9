// The drawing back end of the page printer: a raster of the page in output
// pixels, a coverage mask that shapes are rasterised into (cairo, without
// antialiasing), the clip, and the paint that a drawing lays down through
// them with the raster operation of the moment.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace pageprint {

// A box of output pixels, right and bottom exclusive.
struct Box {
  long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
Box Intersect(const Box &a, const Box &b);

// What a drawing lays down at each device pixel: one colour, or a brush
// pattern tiled from the page's origin. Colours are 0xRRGGBB.
struct Paint {
  enum Kind { kSolid, kTwoColour, kColour } kind = kSolid;
  uint32_t foreground = 0;
  uint32_t background = 0xFFFFFF;
  bool opaque = false;  // clear bits of a two-colour pattern take the background
  int size = 0;         // pattern side in pixels
  const uint8_t *pattern = nullptr;
};

// The page as it is being drawn.
struct Canvas {
  cairo_surface_t *page = nullptr;   // RGB24, white at the start
  cairo_surface_t *shape = nullptr;  // A8, all zero between drawings
  cairo_surface_t *clip = nullptr;   // A8 clip path, or null
  cairo_t *shaper = nullptr;         // draws into `shape` in device pixels
  uint8_t *pageData = nullptr, *shapeData = nullptr, *clipData = nullptr;
  long pageStride = 0, shapeStride = 0, clipStride = 0;
  long width = 0, height = 0;
  double sx = 1, sy = 1;             // output pixels per device pixel
  Box clipBox;                       // the clip's box (the page without a clip)
  uint8_t rop = 0xCC;
  int otherRops = 0;
  bool grey = false;                 // a monochrome job: every colour prints as its grey
};

// Makes the rasters of a page of width × height output pixels; false when
// they cannot be made. `sx`, `sy` scale device pixels to output pixels.
bool CanvasOpen(Canvas &canvas, long width, long height, double sx, double sy);
void CanvasClose(Canvas &canvas);

// The box of a device rectangle (left, top, right, bottom; either order).
Box DeviceBox(const Canvas &canvas, double left, double top, double right, double bottom);
Box PageBox(const Canvas &canvas);

// Clip: none, a rectangle, or the path now in the shaper (winding).
void ClipNone(Canvas &canvas);
void ClipRect(Canvas &canvas, const Box &box);
void ClipPath(Canvas &canvas);

// Lays the paint down over a box, through the clip.
void FillBox(Canvas &canvas, const Box &box, const Paint &paint);
// Fills the shaper's path (even-odd or winding), or strokes it with the
// shaper's pen, and lays the paint down where it covers; the path is used up.
void FillShape(Canvas &canvas, bool evenOdd, const Paint &paint);
void StrokeShape(Canvas &canvas, const Paint &paint);

// Lays the paint down where a one-bit bitmap (rows of `stride` bytes, most
// significant bit leftmost) placed with its top-left at device pixel
// (x, y) has ink.
void FillBits(Canvas &canvas, double x, double y, const uint8_t *bits, uint64_t width, uint64_t height,
              uint64_t stride, const Paint &paint);

// Puts one output pixel of the page through the clip and the raster
// operation.
void PutPixel(Canvas &canvas, long x, long y, uint32_t colour);
// The grey level a monochrome device prints for a colour, as 0xRRGGBB.
uint32_t DeviceGrey(uint32_t colour);
// Counts a drawing whose raster operation is drawn as copy.
void CountRop(Canvas &canvas);

}  // namespace pageprint
