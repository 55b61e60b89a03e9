// Fonts and text: pango lays text out and cairo draws it onto the same
// pixels as the raster. One face, DejaVu Sans, is loaded by file into a
// private font configuration with hinting off, so that extents and
// pictures are the same on every machine.
#include "gdi_text.h"

#include "gdi_text_mask.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace plat::ui::gdi {
namespace {

// The one face is regular; bold fonts are drawn emboldened from it.
constexpr char kSyntheticBold[] = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="font">
    <test target="pattern" name="weight" compare="more_eq"><const>semibold</const></test>
    <test target="font" name="weight" compare="less_eq"><const>medium</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

struct FontSystem {
  PangoFontMap *map = nullptr;
  PangoContext *context = nullptr;
  int64_t cellPerEm = 0;  // (ascent + descent) of a 1000-unit em, in pango units
};

FontSystem &Fonts() {
  static FontSystem *system = [] {
    auto *s = new FontSystem;
    FcConfig *config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kSyntheticBold), FcFalse);
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(VORN_UI_FONT_FILE));
    s->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s->map), config);
    FcConfigDestroy(config);
    s->context = pango_font_map_create_context(s->map);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(s->context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(s->context, TRUE);
    PangoFontDescription *probe = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(probe, 1000.0 * PANGO_SCALE);
    PangoFontMetrics *m = pango_context_get_metrics(s->context, probe, nullptr);
    s->cellPerEm = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
    pango_font_metrics_unref(m);
    pango_font_description_free(probe);
    return s;
  }();
  return *system;
}

struct Face {
  PangoFontDescription *desc = nullptr;
  TEXTMETRICW metrics{};
  double ascent = 0;  // pixels
};

std::string Utf8(const std::u16string &s, int mark, int *markStart, int *markEnd) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (static_cast<int>(i) == mark) *markStart = static_cast<int>(out.size());
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    } else if (c == 0) {
      c = ' ';
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    if (static_cast<int>(i) == mark) *markEnd = static_cast<int>(out.size());
  }
  return out;
}

int Round(int64_t pangoUnits) { return static_cast<int>((pangoUnits + PANGO_SCALE / 2) / PANGO_SCALE); }

PangoLayout *Layout(Face *f, const std::string &utf8) {
  PangoLayout *layout = pango_layout_new(Fonts().context);
  pango_layout_set_font_description(layout, f->desc);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  return layout;
}

int LayoutWidth(PangoLayout *layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return Round(logical.width);
}

Face *FaceOfFont(Font *font) {
  if (font->face) return static_cast<Face *>(font->face);
  FontSystem &fs = Fonts();
  auto *f = new Face;
  const LOGFONTW &lf = font->lf;
  // Negative heights give the em, positive ones the whole cell.
  int64_t em = lf.lfHeight < 0 ? int64_t{-lf.lfHeight} * PANGO_SCALE
               : lf.lfHeight > 0 ? int64_t{lf.lfHeight} * 1000 * PANGO_SCALE * PANGO_SCALE / fs.cellPerEm
                                 : int64_t{12} * PANGO_SCALE;
  em = std::clamp<int64_t>(em, PANGO_SCALE, int64_t{2000} * PANGO_SCALE);
  f->desc = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(f->desc, static_cast<double>(em));
  pango_font_description_set_weight(f->desc, lf.lfWeight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  if (lf.lfItalic) pango_font_description_set_style(f->desc, PANGO_STYLE_OBLIQUE);
  PangoFontMetrics *m = pango_context_get_metrics(fs.context, f->desc, nullptr);
  TEXTMETRICW &tm = f->metrics;
  tm.tmAscent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
  tm.tmDescent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - Round(em));
  tm.tmAveCharWidth = Round(pango_font_metrics_get_approximate_char_width(m));
  pango_font_metrics_unref(m);
  f->ascent = tm.tmAscent;
  font->face = f;
  PangoLayout *wide = Layout(f, "W");
  tm.tmMaxCharWidth = LayoutWidth(wide);
  g_object_unref(wide);
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf.lfItalic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  tm.tmPitchAndFamily = 0x26;
  return f;
}

Face *FaceOf(Dc *dc) {
  Font *font = FindAs<Font>(dc->st.font, Kind::Font);
  return FaceOfFont(font ? font : FindAs<Font>(DefaultFont(), Kind::Font));
}

// Escapement in radians as cairo turns (clockwise on the screen is
// positive there).
double Turn(const LOGFONTW &lf) { return -(lf.lfEscapement % 3600) * 3.14159265358979323846 / 1800.0; }

// Runs a cairo drawing over the canvas pixels of `area` and writes the
// result back through the clip only.
template <typename Draw>
void RenderOnto(Canvas &canvas, const RECT &area, Draw draw) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  auto *data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  for (int y = 0; y < h; ++y) std::memcpy(data + y * stride, canvas.Ptr(area.left, area.top + y), w * 4);
  cairo_surface_mark_dirty(surface);
  cairo_t *cr = cairo_create(surface);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  for (const RECT &clip : canvas.clip()) {
    RECT r;
    if (!IntersectRect(&r, &clip, &area)) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t *src = data + (y - area.top) * stride + (r.left - area.left);
      uint32_t *dst = canvas.Ptr(r.left, y);
      for (int i = 0; i < r.right - r.left; ++i) dst[i] = src[i] & 0xFFFFFF;
    }
    canvas.Touch(r);
  }
  cairo_surface_destroy(surface);
}

Font *SelectedFont(Dc *dc) {
  Font *font = FindAs<Font>(dc->st.font, Kind::Font);
  return font ? font : FindAs<Font>(DefaultFont(), Kind::Font);
}

}  // namespace

Font::~Font() {
  if (face) {
    auto *f = static_cast<Face *>(face);
    pango_font_description_free(f->desc);
    delete f;
  }
}

const TEXTMETRICW &FontMetrics(Dc *dc) { return FaceOf(dc)->metrics; }

const LOGFONTW &SelectedLogFont(Dc *dc) { return SelectedFont(dc)->lf; }

// A width depends only on the face's size, weight and slant and on the
// text; lists and ellipses measure the same texts again and again, and
// shaping is the slow part of a measure, so the answers are kept.
int TextWidth(Dc *dc, const std::u16string &text) {
  if (text.empty()) return 0;
  Face *face = FaceOf(dc);
  const int size = pango_font_description_get_size(face->desc);
  std::u16string key{char16_t(size >> 16), char16_t(size & 0xFFFF),
                     char16_t(pango_font_description_get_weight(face->desc)),
                     char16_t(pango_font_description_get_style(face->desc))};
  key += text;
  thread_local std::unordered_map<std::u16string, int> widths;
  if (auto kept = widths.find(key); kept != widths.end()) return kept->second;
  int a = -1, b = -1;
  PangoLayout *layout = Layout(face, Utf8(text, -1, &a, &b));
  const int w = LayoutWidth(layout);
  g_object_unref(layout);
  if (widths.size() >= 8192) widths.clear();
  widths.emplace(std::move(key), w);
  return w;
}

namespace {

// A line laid out and shaped once per face, decoration and text: menus,
// lists and pages draw the same captions on every paint. Drawn upright, a
// line also keeps the coverage of its glyphs when blending through it gives
// the pixels cairo gives; other lines are drawn through cairo each time.
struct KeptLine {
  KeptLine() = default;
  KeptLine(const KeptLine &) = delete;
  KeptLine &operator=(const KeptLine &) = delete;
  ~KeptLine() {
    if (layout) g_object_unref(layout);
  }
  PangoLayout *layout = nullptr;
  int width = 0;
  bool decorated = false;
  int masked = 0;  // 1 coverage kept, -1 drawn through cairo, 0 not tried yet
  // Emboldened glyphs reach past the extents cairo gives them and are cut
  // there: their coverage, taken from what cairo drew, serves only draws of
  // the whole cell.
  bool wholeOnly = false;
  LineMask mask;
};

constexpr size_t kKeptLines = 512;
constexpr int kMaskPixels = 32768;  // longer lines are drawn through cairo

template <typename T>
void Append(std::string &key, T value) {
  key.append(reinterpret_cast<const char *>(&value), sizeof value);
}

KeptLine &KeptLineOf(Face *f, const Font *font, const TextLine &line) {
  int markStart = -1, markEnd = -1;
  std::string utf8 = Utf8(line.text, line.underline, &markStart, &markEnd);
  int underlineStart = -1, underlineEnd = -1;
  if (font->lf.lfUnderline) {
    underlineStart = 0;
    underlineEnd = static_cast<int>(utf8.size());
  } else if (markStart >= 0 && markEnd > markStart) {
    underlineStart = markStart;
    underlineEnd = markEnd;
  }
  const bool struck = font->lf.lfStrikeOut != 0;
  std::string key;
  Append(key, pango_font_description_get_size(f->desc));
  Append(key, pango_font_description_get_weight(f->desc));
  Append(key, pango_font_description_get_style(f->desc));
  Append(key, underlineStart);
  Append(key, underlineEnd);
  Append(key, struck);
  key += utf8;
  thread_local std::unordered_map<std::string, std::unique_ptr<KeptLine>> kept;
  if (auto it = kept.find(key); it != kept.end()) return *it->second;

  auto fresh = std::make_unique<KeptLine>();
  fresh->layout = Layout(f, utf8);
  PangoAttrList *attrs = pango_attr_list_new();
  if (underlineStart >= 0) {
    PangoAttribute *a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = underlineStart;
    a->end_index = underlineEnd;
    pango_attr_list_insert(attrs, a);
  }
  if (struck) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(fresh->layout, attrs);
  pango_attr_list_unref(attrs);
  fresh->width = LayoutWidth(fresh->layout);
  fresh->decorated = underlineStart >= 0 || struck;
  if (kept.size() >= kKeptLines) kept.clear();
  return *kept.emplace(std::move(key), std::move(fresh)).first->second;
}

// Where a layout starts in a cell whose top is 0: its first baseline falls
// on the face's ascent.
double LayoutTop(Face *f, PangoLayout *layout) {
  return f->ascent - static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
}

// The line in `colour` with its cell's top-left at (dx, dy) on the cairo
// context, turned about that point.
void ShowLine(cairo_t *cr, Face *f, PangoLayout *layout, int dx, int dy, double turn, uint32_t colour) {
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
  cairo_translate(cr, dx, dy);
  cairo_rotate(cr, turn);
  cairo_move_to(cr, 0, LayoutTop(f, layout));
  pango_cairo_show_layout(cr, layout);
}

// The line drawn by cairo on a picture of its cell filled with `back`.
bool DrawnByCairo(Face *f, KeptLine &line, uint32_t back, uint32_t colour, std::vector<uint32_t> &pixels) {
  const int w = line.mask.width, h = line.mask.height;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    auto *data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < h; ++y) std::fill(data + y * stride, data + y * stride + w, back);
    cairo_surface_mark_dirty(surface);
    cairo_t *cr = cairo_create(surface);
    ShowLine(cr, f, line.layout, 0, 0, 0.0, colour);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) std::copy(data + y * stride, data + y * stride + w, &pixels[size_t(y) * size_t(w)]);
  }
  cairo_surface_destroy(surface);
  return ok;
}

// Whether the line is drawn through its kept coverage (made on first use).
bool Masked(Face *f, KeptLine &line) {
  if (line.masked == 0) {
    const int w = line.width + 2, h = f->metrics.tmHeight;
    line.wholeOnly = pango_font_description_get_weight(f->desc) > PANGO_WEIGHT_NORMAL;
    const bool fits = !line.decorated && h > 0 && w <= kMaskPixels / h;
    auto draw = [&](uint32_t back, uint32_t colour, std::vector<uint32_t> &pixels) {
      return DrawnByCairo(f, line, back, colour, pixels);
    };
    line.masked = fits && LayoutGlyphsFound(line.layout) &&
                          LayoutCoverage(line.layout, w, h, LayoutTop(f, line.layout), line.mask) &&
                          ChooseSharedBlend(line.mask, line.wholeOnly, draw)
                      ? 1
                      : -1;
  }
  return line.masked == 1;
}

}  // namespace

void DrawLine(Dc *dc, Canvas &canvas, const TextLine &line, int x, int top, const RECT *limit) {
  if (line.text.empty()) return;
  Face *f = FaceOf(dc);
  Font *font = SelectedFont(dc);
  KeptLine &kept = KeptLineOf(f, font, line);
  const double turn = Turn(font->lf);
  RECT box{x, top, x + kept.width + 2, top + f->metrics.tmHeight};
  // Turned text may reach anywhere around its point.
  if (turn != 0) box = canvas.bounds();
  RECT area;
  if (!IntersectRect(&area, &box, &canvas.bounds()) || (limit && !IntersectRect(&area, &area, limit))) return;
  const uint32_t colour = canvas.Colour(dc->st.textColour);
  if (turn == 0 && Masked(f, kept) && (!kept.wholeOnly || EqualRect(&area, &box))) {
    BlendCoverage(canvas, kept.mask, x, top, area, colour);
    return;
  }
  RenderOnto(canvas, area,
             [&](cairo_t *cr) { ShowLine(cr, f, kept.layout, x - area.left, top - area.top, turn, colour); });
}

ABC CharWidths(Dc *dc, char16_t ch) {
  Face *f = FaceOf(dc);
  int a = -1, b = -1;
  PangoLayout *layout = Layout(f, Utf8(std::u16string(1, ch), -1, &a, &b));
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  g_object_unref(layout);
  ABC abc{};
  abc.abcA = static_cast<int>(PANGO_PIXELS_FLOOR(ink.x));
  const int right = PANGO_PIXELS_CEIL(ink.x + ink.width);
  abc.abcB = ink.width > 0 ? static_cast<UINT>(right - abc.abcA) : 0;
  abc.abcC = Round(logical.width) - abc.abcA - static_cast<int>(abc.abcB);
  return abc;
}

void TextOutline(Canvas &canvas, const LOGFONTW &font, const std::u16string &text, POINT at, uint32_t colour,
                 int width) {
  if (text.empty()) return;
  Font scratch;
  scratch.lf = font;
  Face *f = FaceOfFont(&scratch);
  int a = -1, b = -1;
  PangoLayout *layout = Layout(f, Utf8(text, -1, &a, &b));
  const RECT area = canvas.bounds();
  RenderOnto(canvas, area, [&](cairo_t *cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_translate(cr, at.x - area.left, at.y - area.top);
    cairo_rotate(cr, Turn(font));
    cairo_move_to(cr, 0, f->ascent - baseline);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, width < 1 ? 1 : width);
    cairo_stroke(cr);
  });
  g_object_unref(layout);
}

}  // namespace plat::ui::gdi
