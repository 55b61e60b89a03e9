// Faces and their glyphs through FreeType: one-bit bitmaps and outlines at
// a placement.
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "plat/outline_font.h"

namespace plat {

struct OutlineFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string file;
};

namespace {

// Bitmaps larger than this many pixels are refused (a 64 MB glyph is no
// page's).
constexpr double kMaxPixels = 64.0 * 1024 * 1024;
// Transform elements beyond this scale the em past what 16.16 holds.
constexpr double kMaxScale = 256;

bool Finite(const OutlinePlacement &p) {
  for (double v : {p.em, p.xx, p.xy, p.yx, p.yy})
    if (!std::isfinite(v)) return false;
  return true;
}

// Loads the glyph at the placement into the face's slot, outline
// transformed; FT_LOAD_NO_HINTING keeps the shapes the same at any angle.
bool Load(OutlineFace *face, uint32_t glyph, const OutlinePlacement &p, FT_Int32 flags) {
  if (face == nullptr || !Finite(p) || !(p.em > 0) || p.em > kOutlineMaxEm) return false;
  for (double v : {p.xx, p.xy, p.yx, p.yy})
    if (std::fabs(v) > kMaxScale) return false;
  if (glyph >= FT_ULong(face->face->num_glyphs)) return false;
  if (FT_Set_Char_Size(face->face, 0, FT_F26Dot6(std::lround(p.em * 64)), 72, 72) != 0) return false;
  FT_Matrix m{FT_Fixed(std::lround(p.xx * 65536)), FT_Fixed(std::lround(p.xy * 65536)),
              FT_Fixed(std::lround(p.yx * 65536)), FT_Fixed(std::lround(p.yy * 65536))};
  FT_Set_Transform(face->face, &m, nullptr);
  if (FT_Load_Glyph(face->face, glyph, flags | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
  return face->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

struct PathBuilder {
  OutlinePath *path;
  double x = 0, y = 0;  // the current point, pixels y down

  void Point(const FT_Vector *v) {
    path->points.push_back(double(v->x) / 64);
    path->points.push_back(-double(v->y) / 64);
  }
};

int MoveTo(const FT_Vector *to, void *user) {
  auto *b = static_cast<PathBuilder *>(user);
  b->path->steps.push_back(OutlineStep::Move);
  b->Point(to);
  b->x = double(to->x) / 64, b->y = -double(to->y) / 64;
  return 0;
}

int LineTo(const FT_Vector *to, void *user) {
  auto *b = static_cast<PathBuilder *>(user);
  b->path->steps.push_back(OutlineStep::Line);
  b->Point(to);
  b->x = double(to->x) / 64, b->y = -double(to->y) / 64;
  return 0;
}

int CubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
  auto *b = static_cast<PathBuilder *>(user);
  b->path->steps.push_back(OutlineStep::Cubic);
  b->Point(c1), b->Point(c2), b->Point(to);
  b->x = double(to->x) / 64, b->y = -double(to->y) / 64;
  return 0;
}

// A quadratic Bézier is the cubic whose controls lie two thirds of the way
// from each end towards its one control.
int ConicTo(const FT_Vector *c, const FT_Vector *to, void *user) {
  auto *b = static_cast<PathBuilder *>(user);
  const double cx = double(c->x) / 64, cy = -double(c->y) / 64;
  const double ex = double(to->x) / 64, ey = -double(to->y) / 64;
  b->path->steps.push_back(OutlineStep::Cubic);
  const double pts[] = {b->x + 2 * (cx - b->x) / 3, b->y + 2 * (cy - b->y) / 3,
                        ex + 2 * (cx - ex) / 3,     ey + 2 * (cy - ey) / 3,
                        ex,                         ey};
  b->path->points.insert(b->path->points.end(), std::begin(pts), std::end(pts));
  b->x = ex, b->y = ey;
  return 0;
}

}  // namespace

OutlineFace *OutlineOpenFile(const std::string &path, std::string *why) {
  auto *face = new OutlineFace;
  face->file = path;
  if (FT_Init_FreeType(&face->library) != 0) {
    if (why) *why = "the font library cannot start";
    delete face;
    return nullptr;
  }
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0 || !FT_IS_SCALABLE(face->face)) {
    if (why) *why = path + ": not a scalable font file";
    OutlineClose(face);
    return nullptr;
  }
  // Type 1 faces list their glyphs by their own encoding; Unicode is asked
  // for where the face has it.
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  return face;
}

void OutlineClose(OutlineFace *face) {
  if (face == nullptr) return;
  if (face->face) FT_Done_Face(face->face);
  if (face->library) FT_Done_FreeType(face->library);
  delete face;
}

OutlineFaceInfo OutlineInfo(const OutlineFace *face) {
  OutlineFaceInfo info;
  if (face == nullptr) return info;
  const FT_Face f = face->face;
  info.family = f->family_name ? f->family_name : "";
  info.style = f->style_name ? f->style_name : "";
  const char *ps = FT_Get_Postscript_Name(f);
  info.postscriptName = ps ? ps : "";
  info.file = face->file;
  info.unitsPerEm = f->units_per_EM;
  info.ascender = f->ascender;
  info.descender = f->descender;
  info.fixedPitch = FT_IS_FIXED_WIDTH(f);
  info.bold = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  info.italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  info.glyphCount = f->num_glyphs;
  return info;
}

uint32_t OutlineGlyphIndex(OutlineFace *face, char32_t character) {
  if (face == nullptr) return 0;
  return uint32_t(FT_Get_Char_Index(face->face, FT_ULong(character)));
}

bool OutlineRenderGlyph(OutlineFace *face, uint32_t glyph, const OutlinePlacement &placement,
                        OutlineBitmap *bitmap) {
  *bitmap = OutlineBitmap{};
  if (!Load(face, glyph, placement, FT_LOAD_TARGET_MONO)) return false;
  FT_GlyphSlot slot = face->face->glyph;
  bitmap->advanceX = double(slot->advance.x) / 64;
  bitmap->advanceY = -double(slot->advance.y) / 64;
  // A glyph without ink (a space) has no bitmap, not FreeType's one pixel.
  if (slot->outline.n_points == 0) return true;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const double w = double(box.xMax - box.xMin) / 64 + 2, h = double(box.yMax - box.yMin) / 64 + 2;
  if (w * h > kMaxPixels) return false;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap &b = slot->bitmap;
  if (b.width == 0 || b.rows == 0) return true;
  bitmap->width = int(b.width);
  bitmap->height = int(b.rows);
  bitmap->stride = (bitmap->width + 7) / 8;
  bitmap->left = slot->bitmap_left;
  bitmap->top = -slot->bitmap_top;
  bitmap->bits.resize(size_t(bitmap->stride) * size_t(bitmap->height));
  for (int y = 0; y < bitmap->height; ++y) {
    // FreeType's rows run upwards when the pitch is negative.
    const int row = b.pitch >= 0 ? y : bitmap->height - 1 - y;
    std::memcpy(&bitmap->bits[size_t(y) * size_t(bitmap->stride)], b.buffer + ptrdiff_t(row) * std::abs(b.pitch),
                size_t(bitmap->stride));
  }
  return true;
}

bool OutlineGlyphPath(OutlineFace *face, uint32_t glyph, const OutlinePlacement &placement, OutlinePath *path) {
  *path = OutlinePath{};
  if (!Load(face, glyph, placement, 0)) return false;
  FT_GlyphSlot slot = face->face->glyph;
  PathBuilder builder{path};
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  if (FT_Outline_Decompose(&slot->outline, &funcs, &builder) != 0) {
    *path = OutlinePath{};
    return false;
  }
  path->advanceX = double(slot->advance.x) / 64;
  path->advanceY = -double(slot->advance.y) / 64;
  return true;
}

}  // namespace plat
