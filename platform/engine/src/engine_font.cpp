// The engine's fonts: metrics, transform and the glyph forms it keeps for
// each font (bitmaps and outlines, made once and kept while the font
// lives). The procedural face draws every glyph by rule from its code, so
// that tests need no font files.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "engine_text_internal.h"

namespace {

constexpr uint32_t kFontMagic = 0x464F4E54;

struct Font {
  FONTOBJ object{};  // first: the driver's pointer is the record's
  uint32_t magic = kFontMagic;
  plat::EngFaceSpec face;
  std::vector<BYTE> metrics;  // IFIMETRICS, then the two names
  XFORMOBJ *transform = nullptr;
  std::map<HGLYPH, std::vector<BYTE>> bits;  // GLYPHBITS blocks
  std::map<HGLYPH, PATHOBJ *> outlines;
};

std::atomic<ULONG> nextUniq{0x100};

Font *Find(FONTOBJ *font) {
  auto *f = reinterpret_cast<Font *>(font);
  return f && engvec::Tracked(f) && f->magic == kFontMagic ? f : nullptr;
}

bool Blank(HGLYPH g) { return g == 0 || g == 0x20 || g == 0x3000; }

// A point of the glyph's design box (font units, y up) in device pixels
// relative to the glyph's position.
struct Vec {
  double x, y;
};
Vec ToDevice(const XFORML &m, double x, double y) { return {x * m.eM11 - y * m.eM21, x * m.eM12 - y * m.eM22}; }

// The procedural glyph's box in font units: a cell of the em's lower
// part, inset from the advance.
void DesignBox(const plat::EngFaceSpec &face, Vec corners[4]) {
  const double em = face.unitsPerEm;
  const double l = em * 0.05, r = em * 0.55, b = 0, t = em * 0.7;
  corners[0] = {l, b}, corners[1] = {r, b}, corners[2] = {r, t}, corners[3] = {l, t};
}

std::vector<BYTE> MakeBits(const Font &f, HGLYPH g) {
  LONG ox = 0, oy = 0, cx = 1, cy = 1;
  if (!Blank(g)) {
    Vec c[4];
    DesignBox(f.face, c);
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (Vec &v : c) {
      v = ToDevice(f.transform->matrix, v.x, v.y);
      // Single-precision matrices land a hair off whole pixels.
      v = {std::round(v.x * 1024) / 1024, std::round(v.y * 1024) / 1024};
      minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    ox = LONG(std::floor(minX)), oy = LONG(std::floor(minY));
    cx = std::max<LONG>(1, LONG(std::ceil(maxX)) - ox);
    cy = std::max<LONG>(1, LONG(std::ceil(maxY)) - oy);
    cx = std::min<LONG>(cx, 4096), cy = std::min<LONG>(cy, 4096);
  }
  const size_t stride = size_t(cx + 7) / 8;
  std::vector<BYTE> block(offsetof(GLYPHBITS, aj) + std::max<size_t>(4, stride * size_t(cy)), 0);
  auto *gb = reinterpret_cast<GLYPHBITS *>(block.data());
  gb->ptlOrigin = {ox, oy};
  gb->sizlBitmap = {cx, cy};
  if (Blank(g)) return block;
  // A frame, and inside it the code's bits in a diagonal pattern, so that
  // glyphs differ and pack into both kinds of runs.
  BYTE *rows = block.data() + offsetof(GLYPHBITS, aj);
  for (LONG y = 0; y < cy; ++y) {
    for (LONG x = 0; x < cx; ++x) {
      const bool frame = x == 0 || y == 0 || x == cx - 1 || y == cy - 1;
      const bool inside = ((g >> ((x / 2 + y / 3) % 16)) & 1) && (y % 4 != 0);
      if (frame || inside) rows[size_t(y) * stride + size_t(x / 8)] |= BYTE(0x80 >> (x & 7));
    }
  }
  return block;
}

PATHOBJ *MakeOutline(const Font &f, HGLYPH g) {
  PATHOBJ *path = EngCreatePath();
  if (path == nullptr || Blank(g)) return path;
  Vec c[4];
  DesignBox(f.face, c);
  POINTFIX p[4];
  for (int i = 0; i < 4; ++i) {
    const Vec v = ToDevice(f.transform->matrix, c[i].x, c[i].y);
    p[i] = {FIX(std::lround(v.x * 16)), FIX(std::lround(v.y * 16))};
  }
  PATHOBJ_bMoveTo(path, p[0]);
  PATHOBJ_bPolyLineTo(path, p + 1, 3);
  PATHOBJ_bCloseFigure(path);
  return path;
}

void FillMetrics(Font *f) {
  const plat::EngFaceSpec &face = f->face;
  const size_t head = (sizeof(IFIMETRICS) + 7) & ~size_t(7);
  const size_t familyBytes = 2 * (face.family.size() + 1), faceBytes = 2 * (face.face.size() + 1);
  f->metrics.assign(head + familyBytes + faceBytes, 0);
  auto *ifi = reinterpret_cast<IFIMETRICS *>(f->metrics.data());
  ifi->cjThis = ULONG(f->metrics.size());
  ifi->dpwszFamilyName = LONG(head);
  ifi->dpwszFaceName = LONG(head + familyBytes);
  std::memcpy(f->metrics.data() + head, face.family.data(), 2 * face.family.size());
  std::memcpy(f->metrics.data() + head + familyBytes, face.face.data(), 2 * face.face.size());
  ifi->jWinCharSet = face.charSet;
  ifi->jWinPitchAndFamily = face.pitchAndFamily;
  ifi->usWinWeight = face.weight;
  ifi->fsType = face.fsType;
  ifi->fwdUnitsPerEm = face.unitsPerEm;
  ifi->fwdWinAscender = face.ascender;
  ifi->fwdWinDescender = face.descender;
  ifi->wcDefaultChar = face.defaultChar;
}

}  // namespace

const GLYPHBITS *engtext::GlyphBits(FONTOBJ *font, HGLYPH glyph) {
  Font *f = Find(font);
  if (f == nullptr) return nullptr;
  auto it = f->bits.find(glyph);
  if (it == f->bits.end()) it = f->bits.emplace(glyph, MakeBits(*f, glyph)).first;
  return reinterpret_cast<const GLYPHBITS *>(it->second.data());
}

ENGINE_EXPORT IFIMETRICS *FONTOBJ_pifi(FONTOBJ *font) {
  Font *f = Find(font);
  return f ? reinterpret_cast<IFIMETRICS *>(f->metrics.data()) : nullptr;
}

ENGINE_EXPORT XFORMOBJ *FONTOBJ_pxoGetXform(FONTOBJ *font) {
  Font *f = Find(font);
  return f ? f->transform : nullptr;
}

ENGINE_EXPORT ULONG FONTOBJ_cGetGlyphs(FONTOBJ *font, ULONG mode, ULONG count, HGLYPH *glyphs, void **glyph) {
  Font *f = Find(font);
  if (f == nullptr || count != 1 || glyphs == nullptr || glyph == nullptr) return 0;
  if (mode == FO_GLYPHBITS) {
    *glyph = const_cast<GLYPHBITS *>(engtext::GlyphBits(font, *glyphs));
    return 1;
  }
  if (mode != FO_PATHOBJ) return 0;
  auto it = f->outlines.find(*glyphs);
  if (it == f->outlines.end()) {
    PATHOBJ *path = MakeOutline(*f, *glyphs);
    if (path == nullptr) return 0;
    it = f->outlines.emplace(*glyphs, path).first;
  }
  // The outline is read from its start by every caller.
  PATHOBJ_vEnumStart(it->second);
  *glyph = it->second;
  return 1;
}

namespace plat {

ENGINE_VISIBLE FONTOBJ *EngFontCreate(const EngFaceSpec &face, const XFORML &matrix, FLONG fontType, ULONG uniq) {
  auto *f = new Font;
  f->face = face;
  if (f->face.unitsPerEm <= 0) f->face.unitsPerEm = 1000;
  f->transform = EngXformCreate(matrix);
  f->object.iUniq = uniq ? uniq : ++nextUniq;
  f->object.flFontType = fontType;
  FillMetrics(f);
  engvec::Track(f);
  engtext::LiveTextObjects() += 1;
  return &f->object;
}

ENGINE_VISIBLE void EngFontDelete(FONTOBJ *font) {
  Font *f = Find(font);
  if (f == nullptr || !engvec::Untrack(f)) return;
  for (auto &entry : f->outlines) EngDeletePath(entry.second);
  EngXformDelete(f->transform);
  f->magic = 0;
  delete f;
  engtext::LiveTextObjects() -= 1;
}

ENGINE_VISIBLE LONG EngGlyphAdvance(FONTOBJ *font, HGLYPH glyph) {
  Font *f = Find(font);
  if (f == nullptr) return 0;
  return f->face.unitsPerEm * (Blank(glyph) ? 3 : 6) / 10;
}

ENGINE_VISIBLE size_t EngFontGlyphsMade(FONTOBJ *font) {
  Font *f = Find(font);
  return f ? f->bits.size() + f->outlines.size() : 0;
}

}  // namespace plat
