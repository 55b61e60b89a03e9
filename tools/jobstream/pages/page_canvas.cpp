// The page printer's drawing back end. cairo rasterises the shapes into a
// coverage mask, without antialiasing; the pixels are then laid down here,
// since the mask pair of raster operations (source OR destination, source
// AND destination) has no cairo operator.
#include "page_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pageprint {

Box Intersect(const Box &a, const Box &b) {
  const Box r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  // Boxes that do not meet give the one empty box, so that no width or
  // height is ever negative.
  return r.Empty() ? Box{} : r;
}

bool CanvasOpen(Canvas &c, long width, long height, double sx, double sy) {
  c = Canvas{};
  c.width = width;
  c.height = height;
  c.sx = sx;
  c.sy = sy;
  c.page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height));
  c.shape = cairo_image_surface_create(CAIRO_FORMAT_A8, int(width), int(height));
  if (cairo_surface_status(c.page) != CAIRO_STATUS_SUCCESS || cairo_surface_status(c.shape) != CAIRO_STATUS_SUCCESS) {
    CanvasClose(c);
    return false;
  }
  c.pageData = cairo_image_surface_get_data(c.page);
  c.pageStride = cairo_image_surface_get_stride(c.page);
  c.shapeData = cairo_image_surface_get_data(c.shape);
  c.shapeStride = cairo_image_surface_get_stride(c.shape);
  // Paper is white; a new image surface is all zero.
  std::memset(c.pageData, 0xFF, size_t(c.pageStride) * size_t(height));
  cairo_surface_mark_dirty(c.page);
  c.shaper = cairo_create(c.shape);
  cairo_set_antialias(c.shaper, CAIRO_ANTIALIAS_NONE);
  cairo_scale(c.shaper, sx, sy);
  cairo_set_source_rgba(c.shaper, 0, 0, 0, 1);
  c.clipBox = PageBox(c);
  return true;
}

void CanvasClose(Canvas &c) {
  if (c.shaper) cairo_destroy(c.shaper);
  if (c.clip) cairo_surface_destroy(c.clip);
  if (c.shape) cairo_surface_destroy(c.shape);
  if (c.page) cairo_surface_destroy(c.page);
  c = Canvas{};
}

Box PageBox(const Canvas &c) { return {0, 0, c.width, c.height}; }

namespace {

// Output pixel edges are rounded, so that rectangles sharing an edge in
// device pixels share it on the page too. Coordinates far off the page are
// held just outside it.
long Edge(double deviceValue, double scale, long limit) {
  const double v = std::floor(deviceValue * scale + 0.5);
  return long(std::clamp(v, -1.0, double(limit) + 1));
}

Box Extents(const Canvas &c, double x0, double y0, double x1, double y1) {
  cairo_user_to_device(c.shaper, &x0, &y0);
  cairo_user_to_device(c.shaper, &x1, &y1);
  const double limitX = double(c.width) + 1, limitY = double(c.height) + 1;
  Box b{long(std::clamp(std::floor(x0), -1.0, limitX)), long(std::clamp(std::floor(y0), -1.0, limitY)),
        long(std::clamp(std::ceil(x1) + 1, -1.0, limitX)), long(std::clamp(std::ceil(y1) + 1, -1.0, limitY))};
  return Intersect(b, PageBox(c));
}

void ClearShape(Canvas &c, const Box &b) {
  for (long y = b.y0; y < b.y1; ++y) std::memset(c.shapeData + y * c.shapeStride + b.x0, 0, size_t(b.x1 - b.x0));
  cairo_surface_mark_dirty(c.shape);
}

long FloorDiv(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The paint at an output pixel; false where a two-colour pattern is
// transparent.
bool PaintAt(const Canvas &c, const Paint &p, long x, long y, uint32_t *colour) {
  if (p.kind == Paint::kSolid || p.size <= 0 || p.pattern == nullptr) {
    *colour = p.foreground;
    return true;
  }
  // Brushes are tiled in device pixels from the page's origin.
  const long dx = long(std::floor((double(x) + 0.5) / c.sx)), dy = long(std::floor((double(y) + 0.5) / c.sy));
  const long px = dx - FloorDiv(dx, p.size) * p.size, py = dy - FloorDiv(dy, p.size) * p.size;
  if (p.kind == Paint::kColour) {
    const uint8_t *q = p.pattern + (size_t(py) * size_t(p.size) + size_t(px)) * 3;
    *colour = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    return true;
  }
  const uint8_t byte = p.pattern[size_t(py) * size_t(p.size / 8) + size_t(px / 8)];
  if (byte >> (7 - px % 8) & 1) {
    *colour = p.foreground;
    return true;
  }
  *colour = p.background;
  return p.opaque;
}

void LayDown(Canvas &c, const Box &box, const Paint &paint, bool throughShape) {
  const Box b = Intersect(box, c.clipBox);
  if (throughShape) cairo_surface_flush(c.shape);
  for (long y = b.y0; y < b.y1; ++y) {
    const uint8_t *shape = c.shapeData + y * c.shapeStride;
    for (long x = b.x0; x < b.x1; ++x) {
      if (throughShape && shape[x] == 0) continue;
      uint32_t colour;
      if (PaintAt(c, paint, x, y, &colour)) PutPixel(c, x, y, colour);
    }
  }
}

void Shape(Canvas &c, const Paint &paint, bool stroke) {
  double x0, y0, x1, y1;
  if (stroke)
    cairo_stroke_extents(c.shaper, &x0, &y0, &x1, &y1);
  else
    cairo_fill_extents(c.shaper, &x0, &y0, &x1, &y1);
  const Box b = Extents(c, x0, y0, x1, y1);
  if (stroke)
    cairo_stroke(c.shaper);
  else
    cairo_fill(c.shaper);
  LayDown(c, b, paint, true);
  ClearShape(c, b);
}

}  // namespace

Box DeviceBox(const Canvas &c, double left, double top, double right, double bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return {Edge(left, c.sx, c.width), Edge(top, c.sy, c.height), Edge(right, c.sx, c.width),
          Edge(bottom, c.sy, c.height)};
}

void ClipNone(Canvas &c) {
  c.clipData = nullptr;
  c.clipBox = PageBox(c);
}

void ClipRect(Canvas &c, const Box &box) {
  c.clipData = nullptr;
  c.clipBox = Intersect(box, PageBox(c));
}

void ClipPath(Canvas &c) {
  if (c.clip == nullptr) {
    c.clip = cairo_image_surface_create(CAIRO_FORMAT_A8, int(c.width), int(c.height));
    if (cairo_surface_status(c.clip) != CAIRO_STATUS_SUCCESS) {
      // Without room for the mask the clip's box is the best left.
      cairo_surface_destroy(c.clip);
      c.clip = nullptr;
    } else {
      c.clipStride = cairo_image_surface_get_stride(c.clip);
    }
  }
  double x0, y0, x1, y1;
  cairo_fill_extents(c.shaper, &x0, &y0, &x1, &y1);
  const Box b = Extents(c, x0, y0, x1, y1);
  cairo_set_fill_rule(c.shaper, CAIRO_FILL_RULE_WINDING);
  cairo_fill(c.shaper);
  c.clipBox = b;
  c.clipData = nullptr;
  if (c.clip) {
    c.clipData = cairo_image_surface_get_data(c.clip);
    std::memset(c.clipData, 0, size_t(c.clipStride) * size_t(c.height));
    cairo_surface_flush(c.shape);
    for (long y = b.y0; y < b.y1; ++y)
      std::memcpy(c.clipData + y * c.clipStride + b.x0, c.shapeData + y * c.shapeStride + b.x0, size_t(b.x1 - b.x0));
  }
  ClearShape(c, b);
}

void FillBox(Canvas &c, const Box &box, const Paint &paint) { LayDown(c, Intersect(box, PageBox(c)), paint, false); }

void FillShape(Canvas &c, bool evenOdd, const Paint &paint) {
  cairo_set_fill_rule(c.shaper, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  Shape(c, paint, false);
}

void StrokeShape(Canvas &c, const Paint &paint) { Shape(c, paint, true); }

void FillBits(Canvas &c, double x, double y, const uint8_t *bits, uint64_t width, uint64_t height, uint64_t stride,
              const Paint &paint) {
  const Box b = Intersect(DeviceBox(c, x, y, x + double(width), y + double(height)), c.clipBox);
  if (b.Empty()) return;
  cairo_surface_flush(c.shape);
  // Each output pixel takes the bit of the device pixel under its centre.
  for (long oy = b.y0; oy < b.y1; ++oy) {
    const double dy = std::floor((double(oy) + 0.5) / c.sy - y);
    if (dy < 0 || dy >= double(height)) continue;
    const uint8_t *row = bits + uint64_t(dy) * stride;
    uint8_t *shape = c.shapeData + oy * c.shapeStride;
    for (long ox = b.x0; ox < b.x1; ++ox) {
      const double dx = std::floor((double(ox) + 0.5) / c.sx - x);
      if (dx < 0 || dx >= double(width)) continue;
      const uint64_t i = uint64_t(dx);
      if (row[i / 8] >> (7 - i % 8) & 1) shape[ox] = 0xFF;
    }
  }
  cairo_surface_mark_dirty(c.shape);
  LayDown(c, b, paint, true);
  ClearShape(c, b);
}

void PutPixel(Canvas &c, long x, long y, uint32_t colour) {
  if (x < c.clipBox.x0 || x >= c.clipBox.x1 || y < c.clipBox.y0 || y >= c.clipBox.y1) return;
  if (c.clipData && c.clipData[y * c.clipStride + x] == 0) return;
  uint32_t *d = reinterpret_cast<uint32_t *>(c.pageData + y * c.pageStride) + x;
  if (c.grey) colour = DeviceGrey(colour);
  switch (c.rop) {
    case 0xEE: *d = (*d | colour) & 0xFFFFFF; break;   // source OR destination
    case 0x88: *d = (*d & colour) & 0xFFFFFF; break;   // source AND destination
    default: *d = colour & 0xFFFFFF; break;            // copy, and every other code
  }
}

uint32_t DeviceGrey(uint32_t colour) {
  // The luminance weights the engine's halftoning uses.
  const uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
  const uint32_t level = (299 * r + 587 * g + 114 * b + 500) / 1000;
  return level << 16 | level << 8 | level;
}

void CountRop(Canvas &c) {
  if (c.rop != 0xCC && c.rop != 0xEE && c.rop != 0x88) ++c.otherRops;
}

}  // namespace pageprint
