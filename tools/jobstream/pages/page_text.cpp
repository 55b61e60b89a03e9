// Text records on the page: device text drawn with the printer's faces,
// glyph outlines, and glyph bitmaps sent with their string or downloaded
// into the glyph store and referenced by code.
#include <cmath>

#include "page_walk.h"
#include "plat/outline_font.h"
#include "record_rules.h"

namespace pageprint {

namespace {

using jobstream::Read16;
using jobstream::Read32;
using jobstream::ReadS32;

constexpr double kPi = 3.14159265358979323846;

// Device text: the glyph of `code` whose character cell has its top-left
// corner at (x, y), turned with the font.
void DeviceGlyph(Canvas &c, const Paint &paint, TextState &t, double x, double y, uint16_t code) {
  DeviceFont &f = t.font;
  // A cell wholly off the page (with room for any ascender) draws nothing
  // and opens no face.
  const double room = 4 * (f.emHeight + f.emWidth);
  if (x < -room || y < -room || x * c.sx > double(c.width) + room * c.sx || y * c.sy > double(c.height) + room * c.sy)
    return;
  if (!OpenDeviceFont(t.faces, &f)) return;
  const double angle = f.rotation * kPi / 180, sine = std::sin(angle), cosine = std::cos(angle);
  // The baseline lies the ascender below the cell's top, along the turned
  // vertical.
  const double bx = x + f.ascender * sine, by = y + f.ascender * cosine;
  // Glyphs wholly off the page are not drawn.
  const double reach = 2 * (f.emHeight + f.emWidth);
  if (bx < -reach || by < -reach || bx * c.sx > double(c.width) + reach * c.sx ||
      by * c.sy > double(c.height) + reach * c.sy)
    return;
  const uint32_t glyph = f.glyphIndices ? code : plat::OutlineGlyphIndex(f.face, code);
  const double k = f.emWidth / f.emHeight;
  plat::OutlinePath path;
  if (!plat::OutlineGlyphPath(f.face, glyph, {f.emHeight, cosine * k, -sine, sine * k, cosine}, &path)) return;
  cairo_new_path(c.shaper);
  size_t at = 0;
  for (plat::OutlineStep step : path.steps) {
    const double *p = &path.points[at];
    if (step == plat::OutlineStep::Move) {
      cairo_close_path(c.shaper);
      cairo_move_to(c.shaper, bx + p[0], by + p[1]);
    } else if (step == plat::OutlineStep::Line) {
      cairo_line_to(c.shaper, bx + p[0], by + p[1]);
    } else {
      cairo_curve_to(c.shaper, bx + p[0], by + p[1], bx + p[2], by + p[3], bx + p[4], by + p[5]);
    }
    at += step == plat::OutlineStep::Cubic ? 6 : 2;
  }
  cairo_close_path(c.shaper);
  FillShape(c, false, paint);
}

void FontSelect(Canvas &, PageState &s, const uint8_t *r, uint64_t length) {
  s.text.font = ReadDeviceFont(r);
  if (r[0] == 0x56) s.text.bitmapFont.assign(reinterpret_cast<const char *>(r), size_t(length));
}

// A character cell (flag 0) or a glyph outline (flag 1) relative to the
// box's top-left.
void Character(Canvas &c, PageState &s, const uint8_t *r, uint64_t length) {
  CountRop(c);
  const double x = ReadS32(r + 24), y = ReadS32(r + 28);
  if (r[2] == 0) return DeviceGlyph(c, FillPaint(s), s.text, x, y, Read16(r + 32));
  cairo_save(c.shaper);
  cairo_translate(c.shaper, x, y);
  ShapePath(c, r, 40, length, true);
  cairo_restore(c.shaper);
  FillShape(c, false, FillPaint(s));
}

// Characters from a start cell, each moved on by its advance (or all by
// the one advance) along the line.
void TextRun(Canvas &c, PageState &s, const uint8_t *r, uint64_t) {
  CountRop(c);
  const uint64_t count = Read16(r + 32);
  const bool each = r[2] & 0x80;
  const uint8_t *advances = r + 36, *codes = r + 36 + 2 * (each ? count : 1);
  const Paint paint = FillPaint(s);
  double x = ReadS32(r + 24), y = ReadS32(r + 28);
  for (uint64_t i = 0; i < count; ++i) {
    DeviceGlyph(c, paint, s.text, x, y, Read16(codes + 2 * i));
    const double step = int16_t(Read16(advances + (each ? 2 * i : 0)));
    (s.text.font.vertical ? y : x) += step;
  }
}

std::string StoreKey(const PageState &s, uint8_t flags, uint16_t code) {
  return s.text.bitmapFont + char(flags & 0x0C) + char(code & 0xFF) + char(code >> 8);
}

// The bitmap of a glyph record's data, unpacked; false for a bitmap past
// the bound.
bool GlyphBits(const uint8_t *data, uint64_t dataLength, bool packed, uint64_t width, uint64_t height,
               StoredGlyph *glyph) {
  const uint64_t stride = (width + 7) / 8;
  if (height != 0 && stride > kGlyphBytesBound / height) return false;
  glyph->width = uint32_t(width);
  glyph->height = uint32_t(height);
  glyph->bits.assign(data, data + (packed ? 0 : dataLength));
  if (packed) {
    glyph->bits.resize(stride * height);
    if (jobstream::UnpackGlyphBits(data, dataLength, glyph->bits.data(), glyph->bits.size()).found) return false;
  }
  return glyph->bits.size() == stride * height;
}

void Keep(PageState &s, const std::string &key, StoredGlyph &&glyph) {
  auto found = s.text.glyphs.find(key);
  if (found != s.text.glyphs.end()) {
    s.text.storedBytes -= found->second.bits.size();
    s.text.glyphs.erase(found);
  }
  if (s.text.storedBytes + glyph.bits.size() > kGlyphStoreBytes) return;
  s.text.storedBytes += glyph.bits.size();
  s.text.glyphs.emplace(key, std::move(glyph));
}

void DrawGlyph(Canvas &c, const PageState &s, const StoredGlyph &g, double x, double y) {
  FillBits(c, x, y, g.bits.data(), g.width, g.height, (uint64_t(g.width) + 7) / 8, FillPaint(s));
}

// A glyph bitmap with its data (kept when the record is 0x53), or a
// reference to a kept one.
void GlyphBitmap(Canvas &c, PageState &s, const uint8_t *r, uint64_t) {
  CountRop(c);
  const double x = ReadS32(r + 36), y = ReadS32(r + 40);
  const std::string key = StoreKey(s, r[2], Read16(r + 60));
  if (Read32(r + 32) == 0) {
    const auto found = s.text.glyphs.find(key);
    if (found == s.text.glyphs.end()) {
      ++s.text.missingGlyphs;
      return;
    }
    return DrawGlyph(c, s, found->second, x, y);
  }
  StoredGlyph glyph;
  if (!GlyphBits(r + 64, Read32(r + 52), r[62] == 2, Read32(r + 44), Read32(r + 48), &glyph)) return;
  DrawGlyph(c, s, glyph, x, y);
  if (r[0] == 0x53) Keep(s, key, std::move(glyph));
}

void GlyphDownload(Canvas &, PageState &s, const uint8_t *r, uint64_t) {
  StoredGlyph glyph;
  if (GlyphBits(r + 28, Read32(r + 8), r[26] == 2, Read32(r + 12), Read32(r + 16), &glyph))
    Keep(s, StoreKey(s, r[2], Read16(r + 24)), std::move(glyph));
}

// Kept glyphs by code, each placed by its step from the one before.
void GlyphRefs(Canvas &c, PageState &s, const uint8_t *r, uint64_t) {
  CountRop(c);
  const uint64_t count = Read16(r + 32);
  double x = ReadS32(r + 24), y = ReadS32(r + 28);
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t *e = r + 36 + 6 * i;
    x += int16_t(Read16(e));
    y += int16_t(Read16(e + 2));
    const auto found = s.text.glyphs.find(StoreKey(s, r[2], Read16(e + 4)));
    if (found == s.text.glyphs.end())
      ++s.text.missingGlyphs;
    else
      DrawGlyph(c, s, found->second, x, y);
  }
}

}  // namespace

void DrawTextRecord(Canvas &c, PageState &s, const uint8_t *r, uint64_t length) {
  switch (r[0]) {
    case 0x50:
    case 0x56: return FontSelect(c, s, r, length);
    case 0x51: return Character(c, s, r, length);
    case 0x52: return TextRun(c, s, r, length);
    case 0x53:
    case 0x57: return GlyphBitmap(c, s, r, length);
    case 0x54: return GlyphDownload(c, s, r, length);
    case 0x55: return GlyphRefs(c, s, r, length);
    default: return;
  }
}

}  // namespace pageprint
