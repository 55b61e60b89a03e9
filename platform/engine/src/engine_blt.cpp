// Bit-block transfers between bitmap surfaces: pixel by pixel, every
// format to every format, through the caller's colour translation and
// ROP4. Plain and slow on purpose: the driver hands the engine only the
// conversions the device cannot do, and tests read the pixels back.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "engine_halftone.h"
#include "engine_vector_internal.h"
#include "plat/engine_bitmap.h"
#include "plat/failure_injection.h"

namespace {

// The injected failures: creations left to succeed (-1: injection off),
// then failures left (-1: every later one).
struct Injection {
  std::mutex lock;
  long succeed = -1;
  long failures = 0;
};
Injection &Injected() {
  static Injection *injection = new Injection;  // lives for the process
  return *injection;
}

bool Indexed(int bits) { return bits <= 8; }

// How a source value becomes a target value: through the translation for
// an indexed source (its index as grey without one), else through the
// colour. Halftoning works on the source's colours instead (it reads the
// translation's entries as colours): it averages the source pixels a
// target pixel covers, adjusts the colour, and dithers it on a two-level
// target.
struct Conversion {
  int sourceBits;
  int targetBits;
  const XLATEOBJ *colours;
  const engvec::Adjustment *halftone;  // null: no halftoning
  bool dither;
  POINTL ditherOrigin;
};

bool Table(const XLATEOBJ *x) { return x && (x->flXlate & XO_TABLE) && x->pulXlate && x->cEntries; }

ULONG SourceColour(const Conversion &c, ULONG v) {
  if (!Indexed(c.sourceBits)) return c.sourceBits == 16 ? engvec::From555(v) : v & 0xFFFFFF;
  if (Table(c.colours)) return v < c.colours->cEntries ? c.colours->pulXlate[v] & 0xFFFFFF : 0;
  return engvec::IndexGrey(v, c.sourceBits);
}

ULONG Convert(const Conversion &c, ULONG v) {
  if (Indexed(c.sourceBits)) {
    if (Table(c.colours)) {
      const ULONG out = v < c.colours->cEntries ? c.colours->pulXlate[v] : 0;
      return c.targetBits == 16 ? engvec::ColourToPixel(out, 16) : out & engvec::ValueMask(c.targetBits);
    }
    if (c.sourceBits == c.targetBits) return v;
    return engvec::ColourToPixel(engvec::IndexGrey(v, c.sourceBits), c.targetBits);
  }
  if (c.sourceBits == c.targetBits) return v;
  return engvec::ColourToPixel(SourceColour(c, v), c.targetBits);
}

bool Drawable(const SURFOBJ *s) {
  return s && s->iType == STYPE_BITMAP && s->pvScan0 && plat::EngFormatBits(s->iBitmapFormat) &&
         s->sizlBitmap.cx > 0 && s->sizlBitmap.cy > 0;
}

// Where a target pixel takes its source pixel: a straight offset, or a
// nearest-neighbour scaling that may mirror.
struct Mapping {
  bool stretch;
  LONG sourceX, sourceY;  // smaller corner of the source
  LONG targetX, targetY;  // smaller corner of the target
  LONG targetW, targetH, sourceW, sourceH;
  bool mirrorX, mirrorY;
};

// The target rectangle the mapping covers, on the page.
RECTL TargetOf(const Mapping &m) {
  return {m.targetX, m.targetY, LONG(std::min<int64_t>(int64_t(m.targetX) + m.targetW, INT32_MAX)),
          LONG(std::min<int64_t>(int64_t(m.targetY) + m.targetH, INT32_MAX))};
}

LONG MapAxis(LONG i, LONG targetSize, LONG sourceSize, bool mirror) {
  LONG k = LONG((2 * int64_t(i) + 1) * sourceSize / (2 * int64_t(targetSize)));
  return mirror ? sourceSize - 1 - k : k;
}

// The source pixels [from, to) along one axis that target pixel i of a
// halftoning stretch stands for: those its area covers when reducing, the
// nearest one otherwise. Relative to the source's smaller corner.
void SpanAxis(LONG i, LONG targetSize, LONG sourceSize, bool mirror, LONG *from, LONG *to) {
  if (sourceSize <= targetSize) {
    *from = MapAxis(i, targetSize, sourceSize, mirror);
    *to = *from + 1;
    return;
  }
  const LONG a = LONG(int64_t(i) * sourceSize / targetSize), b = LONG((int64_t(i) + 1) * sourceSize / targetSize);
  *from = mirror ? sourceSize - b : a;
  *to = mirror ? sourceSize - a : b;
}

// A halftoning stretch's target value at target pixel (i, j) of the
// mapping, page pixel (x, y); false where none of its source pixels is on
// the source.
bool HalftoneValue(const Conversion &c, const SURFOBJ *source, const Mapping &m, LONG i, LONG j, LONG x, LONG y,
                   ULONG *out) {
  LONG x0, x1, y0, y1;
  SpanAxis(i, m.targetW, m.sourceW, m.mirrorX, &x0, &x1);
  SpanAxis(j, m.targetH, m.sourceH, m.mirrorY, &y0, &y1);
  x0 = std::max<LONG>(x0 + m.sourceX, 0), x1 = std::min<LONG>(x1 + m.sourceX, source->sizlBitmap.cx);
  y0 = std::max<LONG>(y0 + m.sourceY, 0), y1 = std::min<LONG>(y1 + m.sourceY, source->sizlBitmap.cy);
  if (x0 >= x1 || y0 >= y1) return false;
  uint64_t sum[3] = {};
  for (LONG sy = y0; sy < y1; ++sy) {
    for (LONG sx = x0; sx < x1; ++sx) {
      const ULONG colour = SourceColour(c, engvec::ReadPixel(source, c.sourceBits, sx, sy));
      sum[0] += colour >> 16 & 0xFF, sum[1] += colour >> 8 & 0xFF, sum[2] += colour & 0xFF;
    }
  }
  const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
  const ULONG mean = ULONG((sum[0] + n / 2) / n) << 16 | ULONG((sum[1] + n / 2) / n) << 8 | ULONG((sum[2] + n / 2) / n);
  const ULONG colour = engvec::AdjustColour(*c.halftone, mean);
  if (!c.dither) *out = engvec::ColourToPixel(colour, c.targetBits);
  else *out = engvec::DitherWhite(colour, x - c.ditherOrigin.x, y - c.ditherOrigin.y)
                  ? engvec::ColourToPixel(0xFFFFFF, c.targetBits) : 0;
  return true;
}

struct Transfer {
  SURFOBJ *target;
  POINTL shift;  // the target's pixel (0, 0) on the page: non-zero for a hand-over bitmap
  const SURFOBJ *source;
  const SURFOBJ *mask;
  POINTL maskOrigin;
  Conversion conversion;
  ROP4 rop4;
  const CLIPOBJ *clip;
  BRUSHOBJ *brush;  // a pattern brush, read pixel by pixel; null for a solid colour or none
  POINTL *brushOrigin;
  ULONG solid;
};

BOOL Run(const Transfer &t, const Mapping &m) {
  const int tBits = plat::EngFormatBits(t.target->iBitmapFormat);
  const BYTE fore = BYTE(t.rop4), back = BYTE(t.rop4 >> 8);
  const bool needSource = engvec::UsesSource(fore) || engvec::UsesSource(back);
  if (needSource && !Drawable(t.source)) return FALSE;
  const int sBits = t.source ? plat::EngFormatBits(t.source->iBitmapFormat) : 0;
  const ULONG valueMask = engvec::ValueMask(tBits);
  const RECTL surface = {t.shift.x, t.shift.y, t.shift.x + t.target->sizlBitmap.cx,
                         t.shift.y + t.target->sizlBitmap.cy};
  std::vector<RECTL> pieces;
  engvec::ClipArea(t.clip, engvec::Intersect(TargetOf(m), surface), &pieces);
  for (const RECTL &piece : pieces) {
    for (LONG y = piece.top; y < piece.bottom; ++y) {
      const LONG j = y - m.targetY;
      const LONG sy = m.stretch ? m.sourceY + MapAxis(j, m.targetH, m.sourceH, m.mirrorY) : m.sourceY + j;
      for (LONG x = piece.left; x < piece.right; ++x) {
        const LONG i = x - m.targetX;
        const LONG sx = m.stretch ? m.sourceX + MapAxis(i, m.targetW, m.sourceW, m.mirrorX) : m.sourceX + i;
        BYTE rop = fore;
        ULONG p = t.solid;
        bool patternRead = false;
        if (t.mask) {
          const LONG mx = t.maskOrigin.x + (m.stretch ? sx - m.sourceX : i);
          const LONG my = t.maskOrigin.y + (m.stretch ? sy - m.sourceY : j);
          const bool inside = mx >= 0 && my >= 0 && mx < t.mask->sizlBitmap.cx && my < t.mask->sizlBitmap.cy;
          rop = inside && engvec::ReadPixel(t.mask, 1, mx, my) ? fore : back;
        } else if (fore != back) {  // a hatch: its gaps take the background
          bool gap = false;
          p = engvec::BrushPixel(t.brush, t.target, x, y, t.brushOrigin, &gap);
          patternRead = true;
          rop = gap ? back : fore;
        }
        const LONG tx = x - t.shift.x, ty = y - t.shift.y;
        ULONG s = 0;
        if (engvec::UsesSource(rop)) {
          if (t.conversion.halftone) {
            if (!HalftoneValue(t.conversion, t.source, m, i, j, x, y, &s)) continue;
          } else {
            if (sx < 0 || sy < 0 || sx >= t.source->sizlBitmap.cx || sy >= t.source->sizlBitmap.cy) continue;
            s = Convert(t.conversion, engvec::ReadPixel(t.source, sBits, sx, sy));
          }
        }
        if (t.brush && !patternRead && engvec::UsesPattern(rop))
          p = engvec::BrushPixel(t.brush, t.target, x, y, t.brushOrigin);
        const ULONG d = engvec::UsesTarget(rop) ? engvec::ReadPixel(t.target, tBits, tx, ty) : 0;
        engvec::WritePixel(t.target, tBits, tx, ty, engvec::Rop3(rop, p, s, d) & valueMask);
      }
    }
  }
  return TRUE;
}

struct Call {
  SURFOBJ *target;
  SURFOBJ *source;
  SURFOBJ *mask;
  const POINTL *maskPoint;
  CLIPOBJ *clip;
  const XLATEOBJ *colours;
  BRUSHOBJ *brush;
  POINTL *brushOrigin;
  ROP4 rop4;
  const engvec::Adjustment *halftone;  // null: no halftoning
  const POINTL *halftoneOrigin;
};

// Where a transfer has background pixels: the mask's clear bits, or else
// a hatch brush's gaps.
bool HasBackground(const Call &c) {
  return (Drawable(c.mask) && c.mask->iBitmapFormat == BMF_1BPP) || engvec::BrushHasGaps(c.brush);
}

Transfer MakeTransfer(const Call &c, SURFOBJ *target, POINTL shift, bool twoLevels) {
  Transfer t{};
  t.target = target;
  t.shift = shift;
  t.source = c.source;
  t.mask = Drawable(c.mask) && c.mask->iBitmapFormat == BMF_1BPP ? c.mask : nullptr;
  t.maskOrigin = c.maskPoint ? *c.maskPoint : POINTL{0, 0};
  const int bits = plat::EngFormatBits(target->iBitmapFormat);
  t.conversion = {c.source ? plat::EngFormatBits(c.source->iBitmapFormat) : 0, bits, c.colours, c.halftone,
                  c.halftone && twoLevels, c.halftoneOrigin ? *c.halftoneOrigin : POINTL{0, 0}};
  t.rop4 = HasBackground(c) ? c.rop4 : (c.rop4 & 0xFF) | (c.rop4 & 0xFF) << 8;
  t.clip = c.clip;
  t.brushOrigin = c.brushOrigin;
  if (c.brush && c.brush->iSolidColor == 0xFFFFFFFF) t.brush = c.brush;
  else if (c.brush) t.solid = Indexed(bits) ? c.brush->iSolidColor & engvec::ValueMask(bits)
                                            : engvec::ColourToPixel(c.brush->iSolidColor, bits);
  return t;
}

// On a bitmap the transfer draws at once. The device surface keeps no
// pixels: the transfer is drawn into a white 24-bit bitmap of the part of
// the page it covers, which the driver's DrvCopyBits takes, as paths are.
BOOL Draw(const Call &c, const Mapping &m, const char *name) {
  if (c.target->iType != STYPE_DEVICE)
    return Drawable(c.target) && Run(MakeTransfer(c, c.target, {0, 0}, c.target->iBitmapFormat == BMF_1BPP), m);
  const BYTE fore = BYTE(c.rop4), back = BYTE(c.rop4 >> 8);
  if ((engvec::UsesSource(fore) || (HasBackground(c) && engvec::UsesSource(back))) && !Drawable(c.source))
    return FALSE;
  struct Context {
    const Call *call;
    const Mapping *mapping;
    bool twoLevels;
  } context{&c, &m, c.target->iBitmapFormat == BMF_1BPP};
  auto draw = [](void *ctx, SURFOBJ *bitmap, POINTL shift) {
    const auto *k = static_cast<const Context *>(ctx);
    return Run(MakeTransfer(*k->call, bitmap, shift, k->twoLevels), *k->mapping) != FALSE;
  };
  return engvec::HandToDriver(c.target, TargetOf(m), c.clip, name, draw, &context) ? TRUE : FALSE;
}

BOOL Stretch(const Call &c, const RECTL *targetRect, const RECTL *sourceRect, const char *name) {
  if (c.target == nullptr || !Drawable(c.source) || targetRect == nullptr || sourceRect == nullptr) return FALSE;
  Mapping m{};
  m.stretch = true;
  m.targetX = std::min(targetRect->left, targetRect->right);
  m.targetY = std::min(targetRect->top, targetRect->bottom);
  m.targetW = LONG(std::abs(int64_t(targetRect->right) - targetRect->left));
  m.targetH = LONG(std::abs(int64_t(targetRect->bottom) - targetRect->top));
  m.sourceX = std::min(sourceRect->left, sourceRect->right);
  m.sourceY = std::min(sourceRect->top, sourceRect->bottom);
  m.sourceW = LONG(std::abs(int64_t(sourceRect->right) - sourceRect->left));
  m.sourceH = LONG(std::abs(int64_t(sourceRect->bottom) - sourceRect->top));
  if (m.targetW == 0 || m.targetH == 0 || m.sourceW == 0 || m.sourceH == 0) return FALSE;
  m.mirrorX = (targetRect->right < targetRect->left) != (sourceRect->right < sourceRect->left);
  m.mirrorY = (targetRect->bottom < targetRect->top) != (sourceRect->bottom < sourceRect->top);
  return Draw(c, m, name);
}

}  // namespace

ENGINE_EXPORT BOOL EngBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                             RECTL *targetRect, POINTL *sourcePoint, POINTL *maskPoint, BRUSHOBJ *brush,
                             POINTL *brushOrigin, ROP4 rop4) {
  if (target == nullptr || targetRect == nullptr) return FALSE;
  Mapping m{};
  m.targetX = std::min(targetRect->left, targetRect->right);
  m.targetY = std::min(targetRect->top, targetRect->bottom);
  m.targetW = LONG(std::abs(int64_t(targetRect->right) - targetRect->left));
  m.targetH = LONG(std::abs(int64_t(targetRect->bottom) - targetRect->top));
  if (m.targetW == 0 || m.targetH == 0) return FALSE;
  m.sourceX = sourcePoint ? sourcePoint->x : 0;
  m.sourceY = sourcePoint ? sourcePoint->y : 0;
  return Draw({target, source, mask, maskPoint, clip, colours, brush, brushOrigin, rop4, nullptr, nullptr}, m,
              "EngBitBlt");
}

ENGINE_EXPORT BOOL EngCopyBits(SURFOBJ *target, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *colours, RECTL *targetRect,
                               POINTL *sourcePoint) {
  if (!Drawable(source)) return FALSE;
  return EngBitBlt(target, source, nullptr, clip, colours, targetRect, sourcePoint, nullptr, nullptr, nullptr, 0xCCCC);
}

ENGINE_EXPORT BOOL EngStretchBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                                 COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect,
                                 RECTL *sourceRect, POINTL *maskPoint, ULONG mode) {
  engvec::Adjustment halftone;
  if (mode == HALFTONE) engvec::MakeAdjustment(adjustment, &halftone);
  return Stretch({target, source, mask, maskPoint, clip, colours, nullptr, nullptr, ROP4(mask ? 0xCCAA : 0xCCCC),
                  mode == HALFTONE ? &halftone : nullptr, halftoneOrigin},
                 targetRect, sourceRect, "EngStretchBlt");
}

ENGINE_EXPORT BOOL EngStretchBltROP(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *colours,
                                    COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, RECTL *targetRect,
                                    RECTL *sourceRect, POINTL *maskPoint, ULONG mode, BRUSHOBJ *brush, ROP4 rop4) {
  engvec::Adjustment halftone;
  if (mode == HALFTONE) engvec::MakeAdjustment(adjustment, &halftone);
  return Stretch({target, source, mask, maskPoint, clip, colours, brush, halftoneOrigin, rop4,
                  mode == HALFTONE ? &halftone : nullptr, halftoneOrigin},
                 targetRect, sourceRect, "EngStretchBltROP");
}

ENGINE_EXPORT BOOL EngEraseSurface(SURFOBJ *surface, RECTL *rect, ULONG colour) {
  if (!Drawable(surface) || rect == nullptr) return FALSE;
  const int bits = plat::EngFormatBits(surface->iBitmapFormat);
  const ULONG value = Indexed(bits) ? colour & engvec::ValueMask(bits) : engvec::ColourToPixel(colour, bits);
  const LONG x0 = std::max<LONG>(std::min(rect->left, rect->right), 0);
  const LONG y0 = std::max<LONG>(std::min(rect->top, rect->bottom), 0);
  const LONG x1 = std::min(std::max(rect->left, rect->right), surface->sizlBitmap.cx);
  const LONG y1 = std::min(std::max(rect->top, rect->bottom), surface->sizlBitmap.cy);
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x) engvec::WritePixel(surface, bits, x, y, value);
  return TRUE;
}

namespace plat {

ENGINE_VISIBLE int EngFormatBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

ENGINE_VISIBLE void EngFailBitmapsAfter(long succeed, long failures) {
  Injection &i = Injected();
  std::lock_guard<std::mutex> guard(i.lock);
  i.succeed = succeed < 0 ? -1 : succeed;
  i.failures = failures;
}

ENGINE_VISIBLE bool EngInjectedBitmapFailure() {
  Injection &i = Injected();
  std::lock_guard<std::mutex> guard(i.lock);
  return plat::InjectedFailureStep(i.succeed, i.failures);
}

ENGINE_VISIBLE ULONG EngReadPixel(const SURFOBJ *surface, LONG x, LONG y) {
  if (!Drawable(surface) || x < 0 || y < 0 || x >= surface->sizlBitmap.cx || y >= surface->sizlBitmap.cy) return 0;
  return engvec::ReadPixel(surface, EngFormatBits(surface->iBitmapFormat), x, y);
}

}  // namespace plat
