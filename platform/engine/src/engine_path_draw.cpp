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
constexpr int64_t kMaxPixels = engvec::kMaxRenderPixels;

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

bool Drawable(const SURFOBJ *s) {
  return s && s->pvScan0 && s->sizlBitmap.cx > 0 && s->sizlBitmap.cy > 0 &&
         (s->iBitmapFormat == BMF_1BPP || s->iBitmapFormat == BMF_4BPP || s->iBitmapFormat == BMF_8BPP ||
          s->iBitmapFormat == BMF_16BPP || s->iBitmapFormat == BMF_24BPP || s->iBitmapFormat == BMF_32BPP);
}

// Paints the mask's pixels with the brush at an offset into the surface,
// mixed with what is there by the mix's foreground ROP2, or its background
// ROP2 in a hatch's gaps.
void Paint(SURFOBJ *s, const engvec::Mask &mask, BRUSHOBJ *brush, const POINTL *origin, POINTL shift, MIX mix) {
  const LONG width = mask.area.right - mask.area.left;
  const int bits = plat::EngFormatBits(s->iBitmapFormat);
  const BYTE fore = engvec::Rop2ToRop3(mix & 0xFF), back = engvec::Rop2ToRop3(mix >> 8 & 0xFF);
  // A brush's 32-bit value keeps its fourth byte.
  const ULONG valueMask = bits == 32 ? 0xFFFFFFFFu : engvec::ValueMask(bits);
  for (LONG y = mask.area.top; y < mask.area.bottom; ++y) {
    for (LONG x = mask.area.left; x < mask.area.right; ++x) {
      if (!mask.on[size_t(y - mask.area.top) * size_t(width) + size_t(x - mask.area.left)]) continue;
      const LONG sx = x - shift.x, sy = y - shift.y;
      if (sx < 0 || sy < 0 || sx >= s->sizlBitmap.cx || sy >= s->sizlBitmap.cy) continue;
      bool gap = false;
      const ULONG pen =
          engvec::UsesPattern(fore) || fore != back ? engvec::BrushPixel(brush, s, x, y, origin, &gap) : 0;
      const BYTE rop = gap ? back : fore;
      const ULONG there = engvec::UsesTarget(rop) ? engvec::ReadPixel(s, bits, sx, sy) : 0;
      engvec::WritePixel(s, bits, sx, sy, engvec::Rop3(rop, pen, 0, there) & valueMask);
    }
  }
}

using engvec::Intersect;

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
  MIX mix;
};

bool DrawInto(SURFOBJ *s, const Draw &d, const RECTL &area, POINTL shift) {
  engvec::Mask mask;
  if (d.fill) {
    if (!engvec::RenderPath(d.path, area, d.clip, nullptr, d.transform, d.winding, &mask)) return false;
    Paint(s, mask, d.fill, d.origin, shift, d.mix);
  }
  if (d.stroke) {
    if (!engvec::RenderPath(d.path, area, d.clip, d.line, d.transform, false, &mask)) return false;
    Paint(s, mask, d.stroke, d.origin, shift, d.mix);
  }
  return true;
}

// The device surface's share: drawn into the hand-over bitmap.
BOOL DrawForDevice(SURFOBJ *device, const Draw &d) {
  RECTL area = PathArea(d.path, d.line, d.transform);
  auto draw = [](void *context, SURFOBJ *bitmap, POINTL shift) {
    const Draw &k = *static_cast<const Draw *>(context);
    const RECTL all = {shift.x, shift.y, shift.x + bitmap->sizlBitmap.cx, shift.y + bitmap->sizlBitmap.cy};
    return DrawInto(bitmap, k, all, shift);
  };
  return engvec::HandToDriver(device, area, d.clip, d.name, draw, const_cast<Draw *>(&d)) ? TRUE : FALSE;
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

bool engvec::HandToDriver(SURFOBJ *device, RECTL area, CLIPOBJ *clip, const char *name,
                          bool (*draw)(void *context, SURFOBJ *bitmap, POINTL shift), void *context) {
  plat::DriverHost *host = plat::hostcalls::OpenHost(device->hdev);
  auto copyBits = host ? plat::hostcalls::Entry<CopyBitsFn>(host, kIndexCopyBits) : nullptr;
  if (copyBits == nullptr) return false;
  area = Intersect(area, {0, 0, device->sizlBitmap.cx, device->sizlBitmap.cy});
  if (clip && clip->iDComplexity != DC_TRIVIAL) area = Intersect(area, clip->rclBounds);
  if (area.right <= area.left || area.bottom <= area.top) return true;  // nothing of it on the page
  const SIZEL size = {area.right - area.left, area.bottom - area.top};
  if (int64_t(size.cx) * size.cy > kMaxPixels) return false;
  HSURF handle = EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ *bitmap = handle ? EngLockSurface(handle) : nullptr;
  bool ok = false;
  if (bitmap) {
    std::memset(bitmap->pvBits, 0xFF, bitmap->cjBits);
    if (draw(context, bitmap, {area.left, area.top})) {
      POINTL source{0, 0};
      ok = copyBits(device, bitmap, clip, nullptr, &area, &source);
      plat::hostcalls::Log(host, "%s -> DrvCopyBits(%ld, %ld, %ld x %ld) -> %s", name, long(area.left),
                           long(area.top), long(size.cx), long(size.cy), ok ? "TRUE" : "FALSE");
    }
    EngUnlockSurface(bitmap);
  }
  if (handle) EngDeleteSurface(handle);
  return ok;
}

bool engvec::PaintLayers(SURFOBJ *surface, const MaskLayer *layers, size_t count, RECTL area, POINTL *origin,
                         CLIPOBJ *clip, const char *name) {
  if (surface == nullptr) return false;
  struct Layers {
    const MaskLayer *layers;
    size_t count;
    POINTL *origin;
  } context{layers, count, origin};
  auto paint = [](void *ctx, SURFOBJ *target, POINTL shift) {
    const auto *k = static_cast<const Layers *>(ctx);
    for (size_t i = 0; i < k->count; ++i)
      Paint(target, *k->layers[i].mask, k->layers[i].brush, k->origin, shift, R2_COPYPEN);
    return true;
  };
  if (surface->iType == STYPE_DEVICE) return HandToDriver(surface, area, clip, name, paint, &context);
  area = Intersect(area, {0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy});
  if (area.right <= area.left || area.bottom <= area.top) return true;  // nothing of it on the page
  if (int64_t(area.right - area.left) * (area.bottom - area.top) > kMaxPixels) return false;
  return Drawable(surface) && paint(&context, surface, {0, 0});
}

namespace {

// One-bit renderings for runs go through a buffer of this many bytes, a
// strip of rows at a time: it is reused for every strip, so a large path
// costs no fresh pages of memory each time.
constexpr size_t kStripBytes = size_t(1) << 16;

// The path drawn without antialiasing into a surface whose top-left pixel
// is (left, top) on the device: filled (line null) or stroked, cut to the
// clip.
void RasterisePath(cairo_surface_t *surface, engvec::Path *p, LONG left, LONG top, const CLIPOBJ *clip,
                   const LINEATTRS *line, const XFORMOBJ *transform, bool winding) {
  cairo_t *cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -double(left), -double(top));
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
}

// Appends the runs of set pixels of a one-bit row. Pixel x is bit x % 32 of
// the row's 32-bit word x / 32 from the word's low bit, on the
// little-endian machines the engine runs on, so eight bytes read as one
// number hold 64 pixels in order: the row is read 64 pixels at a time and
// only the places where inside and outside change are looked at.
uint64_t Load64(const unsigned char *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void RowRuns(const unsigned char *row, int64_t width, LONG left, std::vector<engvec::Run> *runs) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "one-bit rows are read as little-endian numbers");
  const size_t rowBytes = size_t(width + 7) / 8;
  bool inside = false;
  int64_t runStart = 0;
  for (size_t at = 0; at < rowBytes; at += 8) {
    // Whole numbers of pixels all outside (or all inside, within a run).
    const uint64_t same = inside ? ~uint64_t(0) : 0;
    while (rowBytes - at >= 8 && Load64(row + at) == same) at += 8;
    if (at >= rowBytes) break;
    uint64_t w = 0;
    std::memcpy(&w, row + at, std::min<size_t>(8, rowBytes - at));
    const int64_t base = int64_t(at) * 8, count = std::min<int64_t>(64, width - base);
    const uint64_t valid = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    uint64_t from = valid;  // the bits still to look at
    for (;;) {
      const uint64_t change = (inside ? ~w : w) & from;
      if (change == 0) break;
      const int bit = __builtin_ctzll(change);
      if (inside) runs->push_back({LONG(left + runStart), LONG(left + base + bit)});
      else runStart = base + bit;
      inside = !inside;
      from = valid & (~uint64_t(0) << bit);
    }
  }
  if (inside) runs->push_back({LONG(left + runStart), LONG(left + width)});
}

}  // namespace

bool engvec::RenderPath(PATHOBJ *path, const RECTL &area, const CLIPOBJ *clip, const LINEATTRS *line,
                        const XFORMOBJ *transform, bool winding, Mask *mask) {
  Path *p = FindPath(path);
  const int64_t width = int64_t(area.right) - area.left, height = int64_t(area.bottom) - area.top;
  if (p == nullptr || mask == nullptr || width <= 0 || height <= 0 || width * height > kMaxPixels) return false;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, int(width), int(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  RasterisePath(surface, p, area.left, area.top, clip, line, transform, winding);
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
  Path *p = FindPath(path);
  const int64_t width = int64_t(area.right) - area.left, height = int64_t(area.bottom) - area.top;
  if (p == nullptr || out == nullptr || width <= 0 || height <= 0 || width * height > kMaxPixels) return false;
  // One bit a pixel: the same rasteriser as a coverage mask without
  // antialiasing, at an eighth of its memory.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, int(width));
  if (stride <= 0) return false;
  const int64_t stripRows = std::max<int64_t>(1, int64_t(kStripBytes) / stride);
  std::vector<uint64_t> buffer((size_t(stride) * size_t(std::min(stripRows, height)) + 7) / 8);
  auto *bits = reinterpret_cast<unsigned char *>(buffer.data());
  out->area = area;
  out->rowStart.assign(1, 0);
  out->runs.clear();
  for (int64_t top = 0; top < height; top += stripRows) {
    const int64_t rows = std::min(stripRows, height - top);
    std::memset(bits, 0, size_t(stride) * size_t(rows));
    cairo_surface_t *surface = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_A1, int(width), int(rows), stride);
    const bool made = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (made) RasterisePath(surface, p, area.left, LONG(area.top + top), nullptr, nullptr, nullptr, winding);
    cairo_surface_destroy(surface);
    if (!made) return false;
    for (int64_t y = 0; y < rows; ++y) {
      RowRuns(bits + size_t(y) * size_t(stride), width, area.left, &out->runs);
      out->rowStart.push_back(out->runs.size());
    }
  }
  return true;
}

ENGINE_EXPORT BOOL EngFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin,
                               MIX mix, FLONG options) {
  if (brush == nullptr) return FALSE;
  return DrawPath(surface, {"EngFillPath", path, clip, nullptr, brush, nullptr, nullptr, origin,
                            (options & FP_WINDINGMODE) != 0, mix});
}

ENGINE_EXPORT BOOL EngStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform, BRUSHOBJ *brush,
                                 POINTL *origin, LINEATTRS *line, MIX mix) {
  if (brush == nullptr || line == nullptr) return FALSE;
  return DrawPath(surface, {"EngStrokePath", path, clip, transform, nullptr, brush, line, origin, false, mix});
}

ENGINE_EXPORT BOOL EngStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform,
                                        BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix,
                                        FLONG options) {
  if (stroke == nullptr || fill == nullptr || line == nullptr) return FALSE;
  return DrawPath(surface, {"EngStrokeAndFillPath", path, clip, transform, fill, stroke, line, origin,
                            (options & FP_WINDINGMODE) != 0, mix});
}
