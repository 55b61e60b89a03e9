#include "gdi_text_mask.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace plat::ui::gdi {
namespace {

// a * b / 255, rounded as the compositor rounds it.
inline uint32_t Mul(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 0x80;
  return ((t >> 8) + t) >> 8;
}

// Two channels at once (bits 0-7 and 16-23): each times a / 255, rounded
// as the compositor rounds it.
inline uint32_t MulPair(uint32_t x, uint32_t a) {
  uint32_t t = (x & 0xFF00FF) * a + 0x800080;
  return ((t + ((t >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
}

// Two channels added, each saturated at 255.
inline uint32_t AddPair(uint32_t x, uint32_t y) {
  uint32_t t = x + y;
  t |= 0x1000100 - ((t >> 8) & 0xFF00FF);
  return t & 0xFF00FF;
}

// The colour over the pixel with the coverage m: the colour taken m/255,
// the pixel (255 - m)/255, each channel saturated.
inline uint32_t Over(uint32_t pixel, uint32_t colour, uint32_t m) {
  const uint32_t rb = AddPair(MulPair(pixel, 255 - m), MulPair(colour, m));
  const uint32_t g = AddPair(MulPair(pixel >> 8, 255 - m), MulPair(colour >> 8, m)) & 0xFF;
  return rb | g << 8;
}

}  // namespace

bool LayoutGlyphsFound(PangoLayout *layout) {
  for (GSList *l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    for (GSList *r = static_cast<PangoLayoutLine *>(l->data)->runs; r; r = r->next) {
      const PangoGlyphString *glyphs = static_cast<PangoGlyphItem *>(r->data)->glyphs;
      for (int i = 0; i < glyphs->num_glyphs; ++i)
        if (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
    }
  }
  return true;
}

namespace {

struct A8 {
  explicit A8(int width, int height) : surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height)) {}
  ~A8() { cairo_surface_destroy(surface); }
  A8(const A8 &) = delete;
  A8 &operator=(const A8 &) = delete;
  bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  // Draws on the surface with the transformation of a line drawn directly,
  // so that cairo picks the same scaled font and glyph pictures.
  template <typename Draw>
  void Paint(Draw draw) {
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_translate(cr, 0, 0);
    cairo_rotate(cr, 0.0);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  void Clear() {
    cairo_t *cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  const uint8_t *Row(int y) {
    return cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  }
  cairo_surface_t *surface;
};

// Each glyph drawn alone where the line's drawing puts it, as two layers:
// the ink of the glyph drawn first on each pixel and that of a second glyph
// on the same pixel. False when a pixel carries three glyphs, when glyphs
// of two runs (drawn by two calls) share a pixel, or when the glyphs do not
// make up the line's own coverage (`line`) as either blend of cairo would.
bool GlyphLayers(PangoLayout *layout, int w, int h, double top, const std::vector<uint8_t> &line,
                 std::vector<uint8_t> &first, std::vector<uint8_t> &second, bool &shared) {
  first.assign(size_t(w) * size_t(h), 0);
  second.assign(size_t(w) * size_t(h), 0);
  std::vector<uint8_t> count(size_t(w) * size_t(h), 0);
  A8 one(w, h);
  if (!one.ok()) return false;
  bool ok = true;
  int runs = 0;
  shared = false;
  PangoLayoutIter *iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun *run = pango_layout_iter_get_run_readonly(iter);
    if (!run) continue;
    ++runs;
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(iter, nullptr, &logical);
    // As the renderer places a run's glyphs: from the run's origin on the
    // line's baseline, each glyph after the widths of those before it.
    const double baseX = static_cast<double>(logical.x) / PANGO_SCALE;
    const double baseY = top + static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    cairo_scaled_font_t *font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
    int advance = 0;
    for (int i = 0; ok && i < run->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo &g = run->glyphs->glyphs[i];
      const int at = advance;
      advance += g.geometry.width;
      if (g.glyph == PANGO_GLYPH_EMPTY) continue;
      cairo_glyph_t glyph;
      glyph.index = g.glyph;
      glyph.x = baseX + static_cast<double>(at + g.geometry.x_offset) / PANGO_SCALE;
      glyph.y = g.geometry.y_offset ? baseY + static_cast<double>(g.geometry.y_offset) / PANGO_SCALE : baseY;
      one.Clear();
      one.Paint([&](cairo_t *cr) {
        cairo_set_scaled_font(cr, font);
        cairo_show_glyphs(cr, &glyph, 1);
      });
      for (int y = 0; ok && y < h; ++y) {
        const uint8_t *row = one.Row(y);
        for (int x = 0; x < w; ++x) {
          if (!row[x]) continue;
          const size_t k = size_t(y) * size_t(w) + size_t(x);
          if (count[k] == 0) first[k] = row[x];
          else if (count[k] == 1) second[k] = row[x];
          else ok = false;
          ++count[k];
        }
      }
    }
  } while (ok && pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  for (size_t k = 0; ok && k < count.size(); ++k) {
    if (count[k] < 2) {
      ok = line[k] == first[k];
      continue;
    }
    shared = true;
    const uint32_t a = first[k], b = second[k];
    ok = line[k] == std::min<uint32_t>(255, a + b) || line[k] == b + Mul(a, 255 - b);
  }
  return ok && (!shared || runs == 1);
}

// Takes a width x height coverage, pixel by pixel, and the columns of each
// row that carry ink.
template <typename At>
void Keep(LineMask &mask, int width, int height, At at) {
  mask.width = width;
  mask.height = height;
  mask.coverage.resize(size_t(width) * size_t(height));
  mask.inkBegin.assign(size_t(height), width);
  mask.inkEnd.assign(size_t(height), width);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = &mask.coverage[size_t(y) * size_t(width)];
    bool inked = false;
    for (int x = 0; x < width; ++x) {
      row[x] = at(y, x);
      if (!row[x]) continue;
      if (!inked) mask.inkBegin[size_t(y)] = x;
      inked = true;
      mask.inkEnd[size_t(y)] = x + 1;
    }
  }
}

// Each row's columns with ink, of either layer.
void RowInk(LineMask &mask) {
  const int w = mask.width;
  for (int y = 0; y < mask.height; ++y) {
    int begin = w, end = w;
    for (int x = 0; x < w; ++x) {
      const size_t k = size_t(y) * size_t(w) + size_t(x);
      if (!mask.coverage[k] && (mask.second.empty() || !mask.second[k])) continue;
      if (begin == w) begin = x;
      end = x + 1;
    }
    mask.inkBegin[size_t(y)] = begin;
    mask.inkEnd[size_t(y)] = end;
  }
}

}  // namespace

bool LayoutCoverage(PangoLayout *layout, int width, int height, double top, LineMask &mask) {
  if (width <= 0 || height <= 0) return false;
  A8 drawn(width, height);
  if (!drawn.ok()) return false;
  drawn.Paint([&](cairo_t *cr) {
    cairo_move_to(cr, 0, top);
    pango_cairo_show_layout(cr, layout);
  });
  std::vector<uint8_t> line(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) std::memcpy(&line[size_t(y) * size_t(width)], drawn.Row(y), width);
  std::vector<uint8_t> first, second;
  bool shared = false;
  if (!GlyphLayers(layout, width, height, top, line, first, second, shared)) return false;
  Keep(mask, width, height, [&](int y, int x) { return first[size_t(y) * size_t(width) + size_t(x)]; });
  mask.second.clear();
  mask.sequential = false;
  if (shared) {
    mask.second = std::move(second);
    RowInk(mask);
  }
  return true;
}

bool ChooseSharedBlend(LineMask &mask, bool cut,
                       const std::function<bool(uint32_t, uint32_t, std::vector<uint32_t> &)> &draw) {
  if (mask.second.empty() && !cut) return true;
  // Probes whose predictions differ on shared pixels: white on black (its
  // greys are the coverage cairo blended), black on white, mixed channels.
  const uint32_t probes[][2] = {{0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x3A80C8, 0xD0204F}};
  std::vector<uint8_t> blended(mask.coverage.size());
  const bool layered = !mask.second.empty();
  bool sum = true, oneByOne = layered;
  std::vector<uint32_t> pixels;
  for (const auto &probe : probes) {
    if (!draw(probe[0], probe[1], pixels) || pixels.size() != mask.coverage.size()) return false;
    for (size_t k = 0; k < pixels.size(); ++k) {
      const uint32_t got = pixels[k] & 0xFFFFFF;
      if (&probe == &probes[0]) {
        if (got != (got & 0xFF) * 0x010101) return false;
        blended[k] = uint8_t(got & 0xFF);
      }
      const uint32_t a = mask.coverage[k], b = layered ? mask.second[k] : 0;
      // Glyphs cut by cairo show their coverage only in what it drew.
      const uint32_t whole = cut ? blended[k] : std::min<uint32_t>(255, a + b);
      const uint32_t single = cut && !b ? blended[k] : a;
      sum = sum && got == Over(probe[0], probe[1], whole);
      const uint32_t inTurn = b ? Over(Over(probe[0], probe[1], a), probe[1], b) : Over(probe[0], probe[1], single);
      oneByOne = oneByOne && got == inTurn;
    }
  }
  if (sum == oneByOne) return false;  // neither, or no probe tells them apart
  mask.sequential = oneByOne;
  for (size_t k = 0; k < mask.coverage.size(); ++k) {
    const uint32_t a = mask.coverage[k], b = layered ? mask.second[k] : 0;
    if (sum) mask.coverage[k] = uint8_t(cut ? blended[k] : std::min<uint32_t>(255, a + b));
    else if (cut && !b) mask.coverage[k] = blended[k];
  }
  if (sum) mask.second.clear();
  RowInk(mask);
  return true;
}

void BlendCoverage(Canvas &canvas, const LineMask &mask, int x, int top, const RECT &area, uint32_t colour) {
  for (const RECT &clip : canvas.clip()) {
    RECT r;
    if (!IntersectRect(&r, &clip, &area)) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t *dst = canvas.Ptr(r.left, y);
      const int my = y - top;
      // Columns of the row with ink, in canvas coordinates.
      int inkLeft = r.left, inkRight = r.left;
      if (my >= 0 && my < mask.height) {
        inkLeft = std::clamp(x + mask.inkBegin[size_t(my)], int(r.left), int(r.right));
        inkRight = std::clamp(x + mask.inkEnd[size_t(my)], inkLeft, int(r.right));
      }
      for (int px = r.left; px < inkLeft; ++px) dst[px - r.left] &= 0xFFFFFF;
      if (inkRight > inkLeft) {
        const uint8_t *row = &mask.coverage[size_t(my) * size_t(mask.width) + size_t(inkLeft - x)];
        // A pixel without coverage keeps its colour: Over with 0 gives it.
        uint32_t *ink = dst + (inkLeft - r.left);
        for (int i = 0; i < inkRight - inkLeft; ++i) ink[i] = Over(ink[i], colour, row[i]);
        if (!mask.second.empty()) {
          const uint8_t *then = &mask.second[size_t(my) * size_t(mask.width) + size_t(inkLeft - x)];
          for (int i = 0; i < inkRight - inkLeft; ++i)
            if (then[i]) ink[i] = Over(ink[i], colour, then[i]);
        }
      }
      for (int px = inkRight; px < r.right; ++px) dst[px - r.left] &= 0xFFFFFF;
    }
    canvas.Touch(r);
  }
}

}  // namespace plat::ui::gdi
