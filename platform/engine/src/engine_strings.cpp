// The engine's strings of glyphs: positions laid out along the font's
// transform (or given), handed out in batches, and the engine's own
// drawing of a string for drivers that give it back.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine_text_internal.h"

namespace {

constexpr uint32_t kStringMagic = 0x53545249;

struct String {
  STROBJ object{};  // first: the driver's pointer is the record's
  uint32_t magic = kStringMagic;
  std::u16string text;
  std::vector<GLYPHPOS> positions;
  ULONG batch = 0;
  size_t next = 0;
};

String *Find(STROBJ *string) {
  auto *s = reinterpret_cast<String *>(string);
  return s && engvec::Tracked(s) && s->magic == kStringMagic ? s : nullptr;
}

// The nearest whole number, halves away from zero, as std::lround gives
// it, without a library call for each glyph: the fraction of a number in
// range is found exactly.
LONG Nearest(double v) {
  if (!(std::fabs(v) < 1e15)) return LONG(std::lround(v));
  const int64_t whole = int64_t(v);
  const double fraction = v - double(whole);
  return LONG(fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole);
}

// Positions from the origin: a fixed step along x (y for vertical text,
// backwards when reversed), or each glyph's advance along the transform.
// A coordinate that has not moved since the last glyph keeps its rounding
// (the y of horizontal text is rounded once).
struct Rounded {
  double last = std::numeric_limits<double>::quiet_NaN();  // equal to nothing
  LONG value = 0;
  LONG operator()(double v) {
    if (!(v == last)) last = v, value = Nearest(v);
    return value;
  }
};

void LayOut(engtext::Font *font, const plat::EngStringSpec &spec, std::vector<GLYPHPOS> *out) {
  double x = spec.origin.x, y = spec.origin.y;
  Rounded roundX, roundY;
  for (size_t i = 0; i < spec.text.size(); ++i) {
    GLYPHPOS &p = (*out)[i];
    if (i < spec.positions.size()) {
      p.ptl = spec.positions[i];
      continue;
    }
    p.ptl = {roundX(x), roundY(y)};
    if (spec.charInc) {
      const double step = (spec.accel & SO_REVERSED) ? -double(spec.charInc) : double(spec.charInc);
      ((spec.accel & SO_VERTICAL) ? y : x) += step;
    } else {
      double dx = 0, dy = 0;
      engtext::GlyphAdvance(font, p.hg, &dx, &dy);
      x += dx;
      y += dy;
    }
  }
}

RECTL GlyphBox(engtext::Font *font, const GLYPHPOS &p) {
  const GLYPHBITS *gb = engtext::GlyphBits(font, p.hg);
  if (gb == nullptr) return {p.ptl.x, p.ptl.y, p.ptl.x, p.ptl.y};
  const LONG l = p.ptl.x + gb->ptlOrigin.x, t = p.ptl.y + gb->ptlOrigin.y;
  return {l, t, l + gb->sizlBitmap.cx, t + gb->sizlBitmap.cy};
}

RECTL Union(const RECTL &a, const RECTL &b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Empty(const RECTL *r) { return r == nullptr || r->left >= r->right || r->top >= r->bottom; }

// A mask over the area with every pixel of the rectangle set.
void Fill(engvec::Mask *mask, const RECTL &r) {
  const RECTL &a = mask->area;
  const LONG width = a.right - a.left;
  for (LONG y = std::max(r.top, a.top); y < std::min(r.bottom, a.bottom); ++y)
    for (LONG x = std::max(r.left, a.left); x < std::min(r.right, a.right); ++x)
      mask->on[size_t(y - a.top) * size_t(width) + size_t(x - a.left)] = 1;
}

void Blit(engvec::Mask *mask, const GLYPHBITS *gb, POINTL at) {
  const RECTL &a = mask->area;
  const LONG width = a.right - a.left;
  const size_t stride = size_t(gb->sizlBitmap.cx + 7) / 8;
  // The bits run on past the structure's declared four bytes: read them
  // through a pointer, not by indexing that array.
  const BYTE *bits = gb->aj;
  for (LONG gy = 0; gy < gb->sizlBitmap.cy; ++gy) {
    const LONG y = at.y + gy;
    if (y < a.top || y >= a.bottom) continue;
    for (LONG gx = 0; gx < gb->sizlBitmap.cx; ++gx) {
      const LONG x = at.x + gx;
      if (x < a.left || x >= a.right) continue;
      if (bits[size_t(gy) * stride + size_t(gx / 8)] & (0x80 >> (gx & 7)))
        mask->on[size_t(y - a.top) * size_t(width) + size_t(x - a.left)] = 1;
    }
  }
}

// Clears what lies outside the clip.
void Cut(engvec::Mask *mask, CLIPOBJ *clip) {
  std::vector<RECTL> rects;
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL || !engvec::ClipRects(clip, &rects)) return;
  engvec::Mask keep{mask->area, std::vector<BYTE>(mask->on.size(), 0)};
  for (const RECTL &r : rects) Fill(&keep, r);
  for (size_t i = 0; i < mask->on.size(); ++i) mask->on[i] &= keep.on[i];
}

}  // namespace

std::atomic<size_t> &engtext::LiveTextObjects() {
  static std::atomic<size_t> live{0};
  return live;
}

ENGINE_EXPORT void STROBJ_vEnumStart(STROBJ *string) {
  if (String *s = Find(string)) s->next = 0;
}

ENGINE_EXPORT BOOL STROBJ_bEnum(STROBJ *string, ULONG *count, GLYPHPOS **positions) {
  String *s = Find(string);
  if (s == nullptr || count == nullptr || positions == nullptr) return FALSE;
  const size_t left = s->positions.size() - std::min(s->next, s->positions.size());
  const size_t n = s->batch ? std::min<size_t>(s->batch, left) : left;
  *count = ULONG(n);
  *positions = n ? &s->positions[s->next] : nullptr;
  s->next += n;
  return s->next < s->positions.size();
}

ENGINE_EXPORT BOOL EngTextOut(SURFOBJ *surface, STROBJ *string, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra,
                              RECTL *opaque, BRUSHOBJ *foreground, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX) {
  String *s = Find(string);
  engtext::Font *f = engtext::FindFont(font);
  if (surface == nullptr || s == nullptr || f == nullptr || foreground == nullptr) return FALSE;
  // Only what is painted: a white bitmap handed to a device covers its area.
  RECTL area{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const GLYPHPOS &p : s->positions) area = Union(area, GlyphBox(f, p));
  const bool box = opaqueBrush && !Empty(opaque);
  if (box) area = Union(area, *opaque);
  for (RECTL *r = extra; r && !Empty(r); ++r) area = Union(area, *r);
  area = {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min(area.right, surface->sizlBitmap.cx),
          std::min(area.bottom, surface->sizlBitmap.cy)};
  if (area.left >= area.right || area.top >= area.bottom) return TRUE;
  const size_t pixels = size_t(area.right - area.left) * size_t(area.bottom - area.top);
  if (pixels > (size_t(1) << 26)) return FALSE;
  engvec::Mask back{area, std::vector<BYTE>(box ? pixels : 0, 0)};
  engvec::Mask ink{area, std::vector<BYTE>(pixels, 0)};
  if (box) Fill(&back, *opaque), Cut(&back, clip);
  for (const GLYPHPOS &p : s->positions) {
    const GLYPHBITS *gb = engtext::GlyphBits(f, p.hg);
    if (gb) Blit(&ink, gb, {p.ptl.x + gb->ptlOrigin.x, p.ptl.y + gb->ptlOrigin.y});
  }
  for (RECTL *r = extra; r && !Empty(r); ++r) Fill(&ink, *r);
  Cut(&ink, clip);
  engvec::MaskLayer layers[2] = {{&back, opaqueBrush}, {&ink, foreground}};
  return engvec::PaintLayers(surface, box ? layers : layers + 1, box ? 2 : 1, area, origin, clip, "EngTextOut")
             ? TRUE
             : FALSE;
}

namespace plat {

ENGINE_VISIBLE STROBJ *EngStringCreate(FONTOBJ *font, const EngStringSpec &spec) {
  engtext::Font *f = engtext::FindFont(font);
  if (f == nullptr) return nullptr;
  auto *s = new String;
  s->text = spec.text;
  s->batch = spec.batch;
  s->positions.resize(spec.text.size());
  for (size_t i = 0; i < spec.text.size(); ++i) s->positions[i].hg = spec.text[i];
  LayOut(f, spec, &s->positions);
  STROBJ &o = s->object;
  o.cGlyphs = ULONG(spec.text.size());
  o.flAccel = spec.accel;
  o.ulCharInc = spec.charInc;
  o.pgp = spec.withPositions && !s->positions.empty() ? s->positions.data() : nullptr;
  o.pwszOrg = s->text.data();
  if (spec.background) {
    o.rclBkGround = spec.bkGround;
  } else if (!s->positions.empty()) {
    o.rclBkGround = GlyphBox(f, s->positions[0]);
    for (const GLYPHPOS &p : s->positions) o.rclBkGround = Union(o.rclBkGround, GlyphBox(f, p));
  }
  engvec::Track(s);
  engtext::LiveTextObjects() += 1;
  return &s->object;
}

ENGINE_VISIBLE void EngStringDelete(STROBJ *string) {
  String *s = Find(string);
  if (s == nullptr || !engvec::Untrack(s)) return;
  s->magic = 0;
  delete s;
  engtext::LiveTextObjects() -= 1;
}

ENGINE_VISIBLE size_t EngLiveTextObjects() { return engtext::LiveTextObjects(); }

}  // namespace plat
