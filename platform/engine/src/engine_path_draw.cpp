// The engine's own drawing of paths, for what a driver hands back: cairo
// does the pixel work (antialiasing off) into a coverage mask, which is
// then painted in the brush's colour. On a device surface the path is
// drawn into a white 24-bit bitmap of its bounds, which goes to the
// driver's DrvCopyBits.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "driver_host_calls.h"
#include "engine_text_internal.h"

namespace {

constexpr ULONG kIndexCopyBits = 19;
// A bitmap the engine draws a path into stays below this many pixels.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

using CopyBitsFn = BOOL (*)(SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *);

void AddPath(cairo_t *cr, engvec::Path *p) {
  for (const engvec::PathBatch &b : p->batches) {
    size_t i = 0;
    if ((b.flags & PD_BEGINSUBPATH) && !b.points.empty()) {
      cairo_move_to(cr, b.points[0].x / 16.0, b.points[0].y / 16.0);
      i = 1;
    }
    if (b.flags & PD_BEZIERS) {
      for (; i + 2 < b.points.size(); i += 3)
        cairo_curve_to(cr, b.points[i].x / 16.0, b.points[i].y / 16.0, b.points[i + 1].x / 16.0,
                       b.points[i + 1].y / 16.0, b.points[i + 2].x / 16.0, b.points[i + 2].y / 16.0);
    } else {
      for (; i < b.points.size(); ++i) cairo_line_to(cr, b.points[i].x / 16.0, b.points[i].y / 16.0);
    }
    if (b.flags & PD_CLOSEFIGURE) cairo_close_path(cr);
  }
}

double PenScale(const XFORMOBJ *transform) {
  if (transform == nullptr) return 1.0;
  const XFORML &m = transform->matrix;
  return (std::fabs(m.eM11) + std::fabs(m.eM22)) / 2;
}

void SetPen(cairo_t *cr, const LINEATTRS *line, const XFORMOBJ *transform) {
  const bool geometric = line->fl & LA_GEOMETRIC;
  const double scale = geometric ? PenScale(transform) : 1.0;
  double width = geometric ? line->elWidth.e * scale : 1.0;
  if (!(width >= 1.0) || !std::isfinite(width)) width = 1.0;
  cairo_set_line_width(cr, std::min(width, 10000.0));
  if (geometric) {
    cairo_set_line_join(cr, line->iJoin == JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                            : line->iJoin == JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                        : CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, line->iEndCap == ENDCAP_BUTT     ? CAIRO_LINE_CAP_BUTT
                           : line->iEndCap == ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_ROUND);
    const double limit = line->eMiterLimit;
    cairo_set_miter_limit(cr, std::isfinite(limit) ? std::clamp(limit, 1.0, 100.0) : 10.0);
  } else {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  }
  if (line->pstyle && line->cstyle > 0 && line->cstyle <= 64 && (line->fl & (LA_GEOMETRIC | LA_STYLED))) {
    double dashes[64];
    double total = 0;
    for (ULONG i = 0; i < line->cstyle; ++i) {
      const double d = geometric ? double(line->pstyle[i].e) * scale : double(line->pstyle[i].l);
      dashes[i] = std::isfinite(d) ? std::clamp(d, 0.0, 1e5) : 0.0;
      total += dashes[i];
    }
    if (total > 0) cairo_set_dash(cr, dashes, int(line->cstyle), 0);
  }
}

void ClipTo(cairo_t *cr, const CLIPOBJ *clip) {
  std::vector<RECTL> rects;
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL || !engvec::ClipRects(clip, &rects)) return;
  for (const RECTL &r : rects) cairo_rectangle(cr, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
  cairo_clip(cr);
}

void PutPixel(SURFOBJ *s, LONG x, LONG y, ULONG colour) {
  BYTE *row = static_cast<BYTE *>(s->pvScan0) + ptrdiff_t(y) * s->lDelta;
  switch (s->iBitmapFormat) {
    case BMF_1BPP: {
      const BYTE bit = BYTE(0x80 >> (x & 7));
      row[x / 8] = (colour & 1) ? row[x / 8] | bit : row[x / 8] & ~bit;
      break;
    }
    case BMF_4BPP:
      row[x / 2] = (x & 1) ? BYTE((row[x / 2] & 0xF0) | (colour & 0xF)) : BYTE((row[x / 2] & 0x0F) | (colour & 0xF) << 4);
      break;
    case BMF_8BPP: row[x] = BYTE(colour); break;
    case BMF_16BPP: row[2 * x] = BYTE(colour), row[2 * x + 1] = BYTE(colour >> 8); break;
    case BMF_24BPP: row[3 * x] = BYTE(colour), row[3 * x + 1] = BYTE(colour >> 8), row[3 * x + 2] = BYTE(colour >> 16); break;
    case BMF_32BPP: std::memcpy(row + 4 * x, &colour, 4); break;
    default: break;
  }
}

bool Drawable(const SURFOBJ *s) {
  return s && s->pvScan0 && s->sizlBitmap.cx > 0 && s->sizlBitmap.cy > 0 &&
         (s->iBitmapFormat == BMF_1BPP || s->iBitmapFormat == BMF_4BPP || s->iBitmapFormat == BMF_8BPP ||
          s->iBitmapFormat == BMF_16BPP || s->iBitmapFormat == BMF_24BPP || s->iBitmapFormat == BMF_32BPP);
}

// Paints the mask's pixels with the brush at an offset into the surface.
void Paint(SURFOBJ *s, const engvec::Mask &mask, BRUSHOBJ *brush, const POINTL *origin, POINTL shift) {
  const LONG width = mask.area.right - mask.area.left;
  for (LONG y = mask.area.top; y < mask.area.bottom; ++y) {
    for (LONG x = mask.area.left; x < mask.area.right; ++x) {
      if (!mask.on[size_t(y - mask.area.top) * size_t(width) + size_t(x - mask.area.left)]) continue;
      const LONG sx = x - shift.x, sy = y - shift.y;
      if (sx < 0 || sy < 0 || sx >= s->sizlBitmap.cx || sy >= s->sizlBitmap.cy) continue;
      PutPixel(s, sx, sy, engvec::BrushPixel(brush, s, x, y, origin));
    }
  }
}

RECTL Intersect(RECTL a, const RECTL &b) {
  a.left = std::max(a.left, b.left);
  a.top = std::max(a.top, b.top);
  a.right = std::min(a.right, b.right);
  a.bottom = std::min(a.bottom, b.bottom);
  return a;
}

// The device pixels a path can touch: its bounds, widened by the pen.
RECTL PathArea(PATHOBJ *path, const LINEATTRS *line, const XFORMOBJ *transform) {
  RECTFX b;
  PATHOBJ_vGetBounds(path, &b);
  LONG grow = 2;
  if (line && (line->fl & LA_GEOMETRIC)) {
    const double w = line->elWidth.e * PenScale(transform);
    if (std::isfinite(w) && w > 0) grow += LONG(std::min(w, 10000.0) * (line->iJoin == JOIN_MITER ? 5 : 1));
  }
  return {(b.xLeft >> 4) - grow, (b.yTop >> 4) - grow, (b.xRight >> 4) + 1 + grow, (b.yBottom >> 4) + 1 + grow};
}

struct Draw {
  const char *name;
  PATHOBJ *path;
  CLIPOBJ *clip;
  const XFORMOBJ *transform;
  BRUSHOBJ *fill;
  BRUSHOBJ *stroke;
  const LINEATTRS *line;
  POINTL *origin;
  bool winding;
};

bool DrawInto(SURFOBJ *s, const Draw &d, const RECTL &area, POINTL shift) {
  engvec::Mask mask;
  if (d.fill) {
    if (!engvec::RenderPath(d.path, area, d.clip, nullptr, d.transform, d.winding, &mask)) return false;
    Paint(s, mask, d.fill, d.origin, shift);
  }
  if (d.stroke) {
    if (!engvec::RenderPath(d.path, area, d.clip, d.line, d.transform, false, &mask)) return false;
    Paint(s, mask, d.stroke, d.origin, shift);
  }
  return true;
}

// The device surface's share: a white 24-bit bitmap of the path's area,
// handed to the driver.
BOOL DrawForDevice(SURFOBJ *device, const Draw &d) {
  plat::DriverHost *host = plat::hostcalls::OpenHost(device->hdev);
  auto copyBits = host ? plat::hostcalls::Entry<CopyBitsFn>(host, kIndexCopyBits) : nullptr;
  if (copyBits == nullptr) return FALSE;
  RECTL area = Intersect(PathArea(d.path, d.line, d.transform), {0, 0, device->sizlBitmap.cx, device->sizlBitmap.cy});
  if (d.clip && d.clip->iDComplexity != DC_TRIVIAL) area = Intersect(area, d.clip->rclBounds);
  if (area.right <= area.left || area.bottom <= area.top) return TRUE;  // nothing of it on the page
  const SIZEL size = {area.right - area.left, area.bottom - area.top};
  if (int64_t(size.cx) * size.cy > kMaxPixels) return FALSE;
  HSURF handle = EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ *bitmap = handle ? EngLockSurface(handle) : nullptr;
  BOOL ok = FALSE;
  if (bitmap) {
    std::memset(bitmap->pvBits, 0xFF, bitmap->cjBits);
    if (DrawInto(bitmap, d, area, {area.left, area.top})) {
      POINTL source{0, 0};
      ok = copyBits(device, bitmap, d.clip, nullptr, &area, &source);
      plat::hostcalls::Log(host, "%s -> DrvCopyBits(%ld, %ld, %ld x %ld) -> %s", d.name, long(area.left),
                           long(area.top), long(size.cx), long(size.cy), ok ? "TRUE" : "FALSE");
    }
    EngUnlockSurface(bitmap);
  }
  if (handle) EngDeleteSurface(handle);
  return ok;
}

BOOL DrawPath(SURFOBJ *surface, const Draw &d) {
  if (surface == nullptr || engvec::FindPath(d.path) == nullptr) return FALSE;
  if (surface->iType == STYPE_DEVICE) return DrawForDevice(surface, d);
  if (!Drawable(surface)) return FALSE;
  const RECTL area = Intersect(PathArea(d.path, d.line, d.transform), {0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy});
  if (area.right <= area.left || area.bottom <= area.top) return TRUE;
  if (int64_t(area.right - area.left) * (area.bottom - area.top) > kMaxPixels) return FALSE;
  return DrawInto(surface, d, area, {0, 0}) ? TRUE : FALSE;
}

}  // namespace

bool engvec::PaintLayers(SURFOBJ *surface, const MaskLayer *layers, size_t count, RECTL area, POINTL *origin,
                         CLIPOBJ *clip, const char *name) {
  if (surface == nullptr) return false;
  area = Intersect(area, {0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy});
  if (area.right <= area.left || area.bottom <= area.top) return true;  // nothing of it on the page
  if (int64_t(area.right - area.left) * (area.bottom - area.top) > kMaxPixels) return false;
  if (surface->iType != STYPE_DEVICE) {
    if (!Drawable(surface)) return false;
    for (size_t i = 0; i < count; ++i) Paint(surface, *layers[i].mask, layers[i].brush, origin, {0, 0});
    return true;
  }
  plat::DriverHost *host = plat::hostcalls::OpenHost(surface->hdev);
  auto copyBits = host ? plat::hostcalls::Entry<CopyBitsFn>(host, kIndexCopyBits) : nullptr;
  if (copyBits == nullptr) return false;
  const SIZEL size = {area.right - area.left, area.bottom - area.top};
  HSURF handle = EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ *bitmap = handle ? EngLockSurface(handle) : nullptr;
  bool ok = false;
  if (bitmap) {
    std::memset(bitmap->pvBits, 0xFF, bitmap->cjBits);
    for (size_t i = 0; i < count; ++i) Paint(bitmap, *layers[i].mask, layers[i].brush, origin, {area.left, area.top});
    POINTL source{0, 0};
    ok = copyBits(surface, bitmap, clip, nullptr, &area, &source);
    plat::hostcalls::Log(host, "%s -> DrvCopyBits(%ld, %ld, %ld x %ld) -> %s", name, long(area.left), long(area.top),
                         long(size.cx), long(size.cy), ok ? "TRUE" : "FALSE");
    EngUnlockSurface(bitmap);
  }
  if (handle) EngDeleteSurface(handle);
  return ok;
}

namespace {

// The path drawn without antialiasing into a fresh surface of the format
// over the area: filled (line null) or stroked, cut to the clip; null for
// a path the engine does not know or an area it cannot hold.
cairo_surface_t *Rasterise(PATHOBJ *path, const RECTL &area, cairo_format_t format, const CLIPOBJ *clip,
                           const LINEATTRS *line, const XFORMOBJ *transform, bool winding) {
  engvec::Path *p = engvec::FindPath(path);
  const int64_t width = int64_t(area.right) - area.left, height = int64_t(area.bottom) - area.top;
  if (p == nullptr || width <= 0 || height <= 0 || width * height > kMaxPixels) return nullptr;
  cairo_surface_t *surface = cairo_image_surface_create(format, int(width), int(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t *cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -double(area.left), -double(area.top));
  ClipTo(cr, clip);
  // A stroke runs through the centres of the pixels its points name; a
  // fill covers the pixels whose centres are inside.
  if (line) cairo_translate(cr, 0.5, 0.5);
  AddPath(cr, p);
  if (line) {
    SetPen(cr, line, transform);
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace

bool engvec::RenderPath(PATHOBJ *path, const RECTL &area, const CLIPOBJ *clip, const LINEATTRS *line,
                        const XFORMOBJ *transform, bool winding, Mask *mask) {
  if (mask == nullptr) return false;
  cairo_surface_t *surface = Rasterise(path, area, CAIRO_FORMAT_A8, clip, line, transform, winding);
  if (surface == nullptr) return false;
  const int64_t width = int64_t(area.right) - area.left, height = int64_t(area.bottom) - area.top;
  mask->area = area;
  mask->on.assign(size_t(width * height), 0);
  const unsigned char *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int64_t y = 0; y < height; ++y)
    for (int64_t x = 0; x < width; ++x) mask->on[size_t(y * width + x)] = data[y * stride + x] >= 128;
  cairo_surface_destroy(surface);
  return true;
}

bool engvec::FillRuns(PATHOBJ *path, const RECTL &area, bool winding, Runs *out) {
  // One bit a pixel: the same rasteriser as a coverage mask without
  // antialiasing, an eighth of its memory, and whole words of blank or
  // full pixels are passed over at once.
  cairo_surface_t *surface =
      out ? Rasterise(path, area, CAIRO_FORMAT_A1, nullptr, nullptr, nullptr, winding) : nullptr;
  if (surface == nullptr) return false;
  const int64_t width = int64_t(area.right) - area.left, height = int64_t(area.bottom) - area.top;
  out->area = area;
  out->rowStart.assign(1, 0);
  out->runs.clear();
  const unsigned char *data = cairo_image_surface_get_data(surface);
  const size_t stride = size_t(cairo_image_surface_get_stride(surface));
  // Pixel x of a row is bit x % 32 of its 32-bit word x / 32, counted from
  // the word's low bit on a little-endian machine and its high bit else.
  const size_t words = size_t(width + 31) / 32;
  auto bitAt = [](uint32_t w, int64_t bit) {
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? (w >> bit) & 1 : (w >> (31 - bit)) & 1;
  };
  for (int64_t y = 0; y < height; ++y) {
    const auto *row = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
    int64_t runStart = -1;
    for (size_t i = 0; i < words; ++i) {
      const uint32_t w = row[i];
      const int64_t base = int64_t(i) * 32;
      if ((w == 0 && runStart < 0) || (w == 0xFFFFFFFFu && runStart >= 0)) continue;
      const int64_t end = std::min<int64_t>(32, width - base);
      for (int64_t bit = 0; bit < end; ++bit) {
        const bool on = bitAt(w, bit);
        if (on && runStart < 0) runStart = base + bit;
        else if (!on && runStart >= 0) {
          out->runs.push_back({LONG(area.left + runStart), LONG(area.left + base + bit)});
          runStart = -1;
        }
      }
    }
    if (runStart >= 0) out->runs.push_back({LONG(area.left + runStart), LONG(area.left + width)});
    out->rowStart.push_back(out->runs.size());
  }
  cairo_surface_destroy(surface);
  return true;
}

ENGINE_EXPORT BOOL EngFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin, MIX,
                               FLONG options) {
  if (brush == nullptr) return FALSE;
  return DrawPath(surface, {"EngFillPath", path, clip, nullptr, brush, nullptr, nullptr, origin,
                            (options & FP_WINDINGMODE) != 0});
}

ENGINE_EXPORT BOOL EngStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform, BRUSHOBJ *brush,
                                 POINTL *origin, LINEATTRS *line, MIX) {
  if (brush == nullptr || line == nullptr) return FALSE;
  return DrawPath(surface, {"EngStrokePath", path, clip, transform, nullptr, brush, line, origin, false});
}

ENGINE_EXPORT BOOL EngStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform,
                                        BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX,
                                        FLONG options) {
  if (stroke == nullptr || fill == nullptr || line == nullptr) return FALSE;
  return DrawPath(surface, {"EngStrokeAndFillPath", path, clip, transform, fill, stroke, line, origin,
                            (options & FP_WINDINGMODE) != 0});
}
