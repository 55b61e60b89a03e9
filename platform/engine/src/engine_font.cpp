// The engine's fonts: metrics, transform and the glyph forms it keeps for
// each font (bitmaps and outlines, made once and kept while the font
// lives). The procedural face draws every glyph by rule from its code, so
// that tests need no font files; outline faces go through FreeType.
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <sys/stat.h>

#include "engine_text_internal.h"
#include "plat/outline_font.h"

namespace {
constexpr uint32_t kFontMagic = 0x464F4E54;
// Codes below this are kept in tables by code as well: the glyphs of
// ordinary text are then found without a search.
constexpr HGLYPH kDirect = 256;
}  // namespace

struct engtext::Font {
  FONTOBJ object{};  // first: the driver's pointer is the record's
  uint32_t magic = kFontMagic;
  plat::EngFaceSpec face;
  std::vector<BYTE> metrics;  // IFIMETRICS, then the two names
  XFORMOBJ *transform = nullptr;
  std::map<HGLYPH, std::vector<BYTE>> bits;  // GLYPHBITS blocks
  std::map<HGLYPH, PATHOBJ *> outlines;
  plat::OutlineFace *outline = nullptr;  // null: the procedural face
  std::string outlineFile;               // where `outline` was read from
  struct stat outlineStamp {};           // that file when it was read
  plat::OutlinePlacement placement;
  std::map<HGLYPH, std::pair<double, double>> advances;  // of the outline face's glyphs
  std::array<const GLYPHBITS *, kDirect> directBits{};  // of `bits`, by code
  std::array<std::pair<double, double>, kDirect> directAdvances{};
  std::bitset<kDirect> haveAdvance;
};

namespace {

using engtext::Font;

std::atomic<ULONG> nextUniq{0x100};

Font *Find(FONTOBJ *font) { return engtext::FindFont(font); }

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

// A blank one-pixel cell on the glyph's position.
std::vector<BYTE> BlankBits() {
  std::vector<BYTE> block(sizeof(GLYPHBITS), 0);
  reinterpret_cast<GLYPHBITS *>(block.data())->sizlBitmap = {1, 1};
  return block;
}

std::vector<BYTE> OutlineBits(const Font &f, HGLYPH g) {
  plat::OutlineBitmap b;
  const uint32_t index = plat::OutlineGlyphIndex(f.outline, char32_t(g));
  if (!plat::OutlineRenderGlyph(f.outline, index, f.placement, &b) || b.width <= 0 || b.height <= 0)
    return BlankBits();
  const size_t stride = size_t(b.width + 7) / 8;
  std::vector<BYTE> block(offsetof(GLYPHBITS, aj) + std::max<size_t>(4, stride * size_t(b.height)), 0);
  auto *gb = reinterpret_cast<GLYPHBITS *>(block.data());
  gb->ptlOrigin = {b.left, b.top};
  gb->sizlBitmap = {b.width, b.height};
  for (int y = 0; y < b.height; ++y)
    std::memcpy(block.data() + offsetof(GLYPHBITS, aj) + size_t(y) * stride,
                b.bits.data() + size_t(y) * size_t(b.stride), stride);
  return block;
}

PATHOBJ *OutlinePathOf(const Font &f, HGLYPH g) {
  PATHOBJ *path = EngCreatePath();
  plat::OutlinePath o;
  const uint32_t index = plat::OutlineGlyphIndex(f.outline, char32_t(g));
  if (path == nullptr || !plat::OutlineGlyphPath(f.outline, index, f.placement, &o)) return path;
  auto at = [&](size_t i) {
    return POINTFIX{FIX(std::lround(o.points[2 * i] * 16)), FIX(std::lround(o.points[2 * i + 1] * 16))};
  };
  size_t point = 0;
  bool open = false;
  for (plat::OutlineStep step : o.steps) {
    if (step == plat::OutlineStep::Move) {
      if (open) PATHOBJ_bCloseFigure(path);
      PATHOBJ_bMoveTo(path, at(point++));
      open = true;
    } else if (step == plat::OutlineStep::Line) {
      POINTFIX p = at(point++);
      PATHOBJ_bPolyLineTo(path, &p, 1);
    } else {
      POINTFIX p[3] = {at(point), at(point + 1), at(point + 2)};
      point += 3;
      PATHOBJ_bPolyBezierTo(path, p, 3);
    }
  }
  if (open) PATHOBJ_bCloseFigure(path);
  return path;
}

std::vector<BYTE> MakeBits(const Font &f, HGLYPH g) {
  if (f.outline) return OutlineBits(f, g);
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
  if (f.outline) return OutlinePathOf(f, g);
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

std::string Utf8(const std::u16string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x80) out += char(c);
    else if (c < 0x800) out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
    else if (c < 0x10000) out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
    else
      out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)), out += char(0x80 | (c >> 6 & 0x3F)),
          out += char(0x80 | (c & 0x3F));
  }
  return out;
}

std::u16string Utf16(const std::string &s) {
  std::u16string out;
  for (unsigned char c : s) out += char16_t(c < 0x80 ? c : u'?');
  return out;
}

// Faces of fonts that went, kept for the next font of the same file: a job
// makes its fonts anew, and reading a face file again costs more than
// drawing a page's text. A face is taken back only while its file is
// unchanged, and only by one font at a time (a face is not for two
// threads at once).
struct IdleFace {
  std::string file;
  struct stat stamp;
  plat::OutlineFace *face;
};
constexpr size_t kIdleFaces = 16;

struct IdleFaces {
  std::mutex lock;
  std::vector<IdleFace> faces;  // oldest first
  ~IdleFaces() {
    for (IdleFace &f : faces) plat::OutlineClose(f.face);
  }
};

IdleFaces &Idle() {
  static IdleFaces idle;
  return idle;
}

bool SameFile(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// An idle face of the file as it is now, or one opened afresh.
plat::OutlineFace *TakeFace(const std::string &file, struct stat *stamp) {
  if (::stat(file.c_str(), stamp) != 0) return nullptr;
  IdleFaces &idle = Idle();
  {
    std::lock_guard<std::mutex> hold(idle.lock);
    for (auto it = idle.faces.end(); it != idle.faces.begin();) {
      --it;
      if (it->file == file && SameFile(it->stamp, *stamp)) {
        plat::OutlineFace *face = it->face;
        idle.faces.erase(it);
        return face;
      }
    }
  }
  return plat::OutlineOpenFile(file);
}

void GiveBackFace(Font *f) {
  if (f->outline == nullptr) return;
  IdleFaces &idle = Idle();
  plat::OutlineFace *oldest = nullptr;
  {
    std::lock_guard<std::mutex> hold(idle.lock);
    if (idle.faces.size() == kIdleFaces) {
      oldest = idle.faces.front().face;
      idle.faces.erase(idle.faces.begin());
    }
    idle.faces.push_back({f->outlineFile, f->outlineStamp, f->outline});
  }
  plat::OutlineClose(oldest);
  f->outline = nullptr;
}

// The outline face the font asks for, placed for the transform: the em is the
// transform's vertical scale, the rest its direction.
void OpenOutline(Font *f, const XFORML &m) {
  plat::EngFaceSpec &spec = f->face;
  if (spec.file.empty() && !spec.installed) return;
  std::string path = spec.file;
  if (path.empty()) {
    const std::string name = Utf8(spec.face.empty() ? spec.family : spec.face);
    path = plat::OutlineFindFace(name, spec.weight >= 600, spec.italic, plat::OutlineLook::Serif);
  }
  f->outline = path.empty() ? nullptr : TakeFace(path, &f->outlineStamp);
  if (f->outline == nullptr) return;
  f->outlineFile = path;
  const plat::OutlineFaceInfo info = plat::OutlineInfo(f->outline);
  const double units = info.unitsPerEm > 0 ? info.unitsPerEm : 1000;
  const double em = std::hypot(double(m.eM21), double(m.eM22)) * units;
  if (!(em > 0) || em > plat::kOutlineMaxEm) {
    GiveBackFace(f);
    return;
  }
  const double s = em / units;
  f->placement = {em, m.eM11 / s, -m.eM21 / s, -m.eM12 / s, m.eM22 / s};
  spec.unitsPerEm = SHORT(std::min(units, 16384.0));
  spec.ascender = SHORT(info.ascender);
  spec.descender = SHORT(std::abs(info.descender));
  if (spec.family.empty()) spec.family = Utf16(info.family);
  if (spec.face.empty()) spec.face = spec.family;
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

namespace {
// The font found last: a driver asks about one font glyph by glyph, and
// the live-object set need not be searched each time. Cleared before the
// font goes.
std::atomic<Font *> lastFound{nullptr};
}  // namespace

Font *engtext::FindFont(FONTOBJ *font) {
  auto *f = reinterpret_cast<Font *>(font);
  if (f != nullptr && f == lastFound.load(std::memory_order_relaxed)) return f;
  if (f == nullptr || !engvec::Tracked(f) || f->magic != kFontMagic) return nullptr;
  lastFound.store(f, std::memory_order_relaxed);
  return f;
}

namespace {

// The look-ups below answer a kept glyph at once; making one is kept out
// of line, so that the common answer costs a few instructions and no
// saving of registers.
__attribute__((noinline)) const GLYPHBITS *MakeAndKeepBits(Font *f, HGLYPH glyph) {
  auto it = f->bits.find(glyph);
  if (it == f->bits.end()) it = f->bits.emplace(glyph, MakeBits(*f, glyph)).first;
  const auto *gb = reinterpret_cast<const GLYPHBITS *>(it->second.data());
  if (glyph < kDirect) f->directBits[glyph] = gb;  // map entries stay where they are
  return gb;
}

__attribute__((noinline)) void FindAdvance(Font *f, HGLYPH glyph, double *dx, double *dy) {
  if (f->outline) {
    auto it = f->advances.find(glyph);
    if (it == f->advances.end()) {
      plat::OutlinePath o;
      const uint32_t index = plat::OutlineGlyphIndex(f->outline, char32_t(glyph));
      if (!plat::OutlineGlyphPath(f->outline, index, f->placement, &o)) o.advanceX = o.advanceY = 0;
      it = f->advances.emplace(glyph, std::make_pair(o.advanceX, o.advanceY)).first;
    }
    if (glyph < kDirect) f->directAdvances[glyph] = it->second, f->haveAdvance[glyph] = true;
    *dx = it->second.first, *dy = it->second.second;
    return;
  }
  const double units = f->face.unitsPerEm * (Blank(glyph) ? 3 : 6) / 10;
  *dx = units * f->transform->matrix.eM11;
  *dy = units * f->transform->matrix.eM12;
}

__attribute__((noinline)) ULONG GlyphOutline(Font *f, HGLYPH glyph, void **out) {
  auto it = f->outlines.find(glyph);
  if (it == f->outlines.end()) {
    PATHOBJ *path = MakeOutline(*f, glyph);
    if (path == nullptr) return 0;
    it = f->outlines.emplace(glyph, path).first;
  }
  // The outline is read from its start by every caller.
  PATHOBJ_vEnumStart(it->second);
  *out = it->second;
  return 1;
}

}  // namespace

const GLYPHBITS *engtext::GlyphBits(Font *f, HGLYPH glyph) {
  if (f == nullptr) return nullptr;
  if (glyph < kDirect && f->directBits[glyph]) return f->directBits[glyph];
  return MakeAndKeepBits(f, glyph);
}

void engtext::GlyphAdvance(Font *f, HGLYPH glyph, double *dx, double *dy) {
  *dx = *dy = 0;
  if (f == nullptr) return;
  if (f->outline && glyph < kDirect && f->haveAdvance[glyph]) {
    *dx = f->directAdvances[glyph].first, *dy = f->directAdvances[glyph].second;
    return;
  }
  FindAdvance(f, glyph, dx, dy);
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
    *glyph = const_cast<GLYPHBITS *>(engtext::GlyphBits(f, *glyphs));
    return 1;
  }
  return mode == FO_PATHOBJ ? GlyphOutline(f, *glyphs, glyph) : 0;
}

namespace plat {

ENGINE_VISIBLE FONTOBJ *EngFontCreate(const EngFaceSpec &face, const XFORML &matrix, FLONG fontType, ULONG uniq) {
  auto *f = new Font;
  f->face = face;
  OpenOutline(f, matrix);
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
  Font *found = f;
  lastFound.compare_exchange_strong(found, nullptr);
  for (auto &entry : f->outlines) EngDeletePath(entry.second);
  GiveBackFace(f);
  EngXformDelete(f->transform);
  f->magic = 0;
  delete f;
  engtext::LiveTextObjects() -= 1;
}

ENGINE_VISIBLE void EngGlyphAdvance(FONTOBJ *font, HGLYPH glyph, double *dx, double *dy) {
  engtext::GlyphAdvance(Find(font), glyph, dx, dy);
}

ENGINE_VISIBLE bool EngFontIsOutline(FONTOBJ *font) {
  Font *f = Find(font);
  return f && f->outline;
}

ENGINE_VISIBLE size_t EngFontGlyphsMade(FONTOBJ *font) {
  Font *f = Find(font);
  return f ? f->bits.size() + f->outlines.size() : 0;
}

}  // namespace plat
