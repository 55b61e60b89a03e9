// Bit-block transfers between bitmap surfaces: pixel by pixel, every
// format to every format, through the caller's colour translation and
// ROP4. Plain and slow on purpose: the driver hands the engine only the
// conversions the device cannot do, and tests read the pixels back.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "plat/engine_bitmap.h"
#include "plat/engine_vector.h"
#include "plat/failure_injection.h"

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#define ENGINE_VISIBLE __attribute__((visibility("default")))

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

BYTE *Row(const SURFOBJ *s, LONG y) { return static_cast<BYTE *>(s->pvScan0) + ptrdiff_t(y) * s->lDelta; }

ULONG Read(const SURFOBJ *s, int bits, LONG x, LONG y) {
  const BYTE *row = Row(s, y);
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0xFu : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | ULONG(row[2 * x + 1]) << 8;
    case 24: return row[3 * x] | ULONG(row[3 * x + 1]) << 8 | ULONG(row[3 * x + 2]) << 16;
    default: return row[4 * x] | ULONG(row[4 * x + 1]) << 8 | ULONG(row[4 * x + 2]) << 16;
  }
}

void Write(SURFOBJ *s, int bits, LONG x, LONG y, ULONG v) {
  BYTE *row = Row(s, y);
  switch (bits) {
    case 1: {
      const BYTE bit = BYTE(0x80 >> (x & 7));
      row[x >> 3] = BYTE((v & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      return;
    }
    case 4:
      row[x >> 1] = BYTE((x & 1) ? (row[x >> 1] & 0xF0) | (v & 0xF) : (row[x >> 1] & 0x0F) | (v & 0xF) << 4);
      return;
    case 8: row[x] = BYTE(v); return;
    case 16:
      row[2 * x] = BYTE(v);
      row[2 * x + 1] = BYTE(v >> 8);
      return;
    case 24:
      row[3 * x] = BYTE(v);
      row[3 * x + 1] = BYTE(v >> 8);
      row[3 * x + 2] = BYTE(v >> 16);
      return;
    default:
      row[4 * x] = BYTE(v);
      row[4 * x + 1] = BYTE(v >> 8);
      row[4 * x + 2] = BYTE(v >> 16);
      row[4 * x + 3] = 0;
      return;
  }
}

ULONG ValueMask(int bits) { return bits >= 32 ? 0xFFFFFFu : bits == 24 ? 0xFFFFFFu : (1u << bits) - 1; }

// 5-5-5 components widened to 8 bits, and back.
ULONG From555(ULONG v) {
  auto widen = [](ULONG c) { return c * 255 / 31; };
  return widen(v & 31) | widen((v >> 5) & 31) << 8 | widen((v >> 10) & 31) << 16;
}
ULONG To555(ULONG rgb) { return ((rgb >> 3) & 31) | ((rgb >> 11) & 31) << 5 | ((rgb >> 19) & 31) << 10; }

ULONG Grey(ULONG rgb) {
  return (299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF) + 500) / 1000;
}

// A colour (blue low) as a value stored in a target of `bits`.
ULONG FromColour(ULONG rgb, int bits) {
  rgb &= 0xFFFFFF;
  if (bits == 16) return To555(rgb);
  if (!Indexed(bits)) return rgb;
  const ULONG top = (1u << bits) - 1;
  return (Grey(rgb) * top + 127) / 255;
}

struct Conversion {
  int sourceBits;
  int targetBits;
  const XLATEOBJ *colours;
};

ULONG Convert(const Conversion &c, ULONG v) {
  if (Indexed(c.sourceBits)) {
    if (c.colours && (c.colours->flXlate & XO_TABLE) && c.colours->pulXlate && c.colours->cEntries) {
      const ULONG out = v < c.colours->cEntries ? c.colours->pulXlate[v] : 0;
      return c.targetBits == 16 ? To555(out) : out & ValueMask(c.targetBits);
    }
    if (c.sourceBits == c.targetBits) return v;
    const ULONG grey = v * 255 / ((1u << c.sourceBits) - 1);
    return FromColour(grey | grey << 8 | grey << 16, c.targetBits);
  }
  if (c.sourceBits == c.targetBits) return v;
  return FromColour(c.sourceBits == 16 ? From555(v) : v, c.targetBits);
}

// ROP3 of pattern, source and target values, bit by bit: bit i of the code
// is the result for pattern bit (i >> 2), source bit (i >> 1) & 1 and
// target bit i & 1.
ULONG Rop3(BYTE rop, ULONG p, ULONG s, ULONG d) {
  if (rop == 0xCC) return s;
  if (rop == 0xAA) return d;
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

bool UsesSource(BYTE rop) { return ((rop >> 2) ^ rop) & 0x33; }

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

LONG MapAxis(LONG i, LONG targetSize, LONG sourceSize, bool mirror) {
  LONG k = LONG((2 * int64_t(i) + 1) * sourceSize / (2 * int64_t(targetSize)));
  return mirror ? sourceSize - 1 - k : k;
}

struct Transfer {
  SURFOBJ *target;
  const SURFOBJ *source;
  const SURFOBJ *mask;
  POINTL maskOrigin;
  Conversion conversion;
  ROP4 rop4;
  ULONG pattern;
};

BOOL Run(const Transfer &t, const Mapping &m) {
  const int tBits = plat::EngFormatBits(t.target->iBitmapFormat);
  const BYTE fore = BYTE(t.rop4), back = BYTE(t.rop4 >> 8);
  const bool needSource = UsesSource(fore) || (t.mask && UsesSource(back));
  if (needSource && !Drawable(t.source)) return FALSE;
  const int sBits = t.source ? plat::EngFormatBits(t.source->iBitmapFormat) : 0;
  const ULONG valueMask = ValueMask(tBits);
  const LONG x0 = std::max<LONG>(m.targetX, 0), y0 = std::max<LONG>(m.targetY, 0);
  const LONG x1 = LONG(std::min<int64_t>(int64_t(m.targetX) + m.targetW, t.target->sizlBitmap.cx));
  const LONG y1 = LONG(std::min<int64_t>(int64_t(m.targetY) + m.targetH, t.target->sizlBitmap.cy));
  for (LONG y = y0; y < y1; ++y) {
    const LONG j = y - m.targetY;
    const LONG sy = m.stretch ? m.sourceY + MapAxis(j, m.targetH, m.sourceH, m.mirrorY) : m.sourceY + j;
    for (LONG x = x0; x < x1; ++x) {
      const LONG i = x - m.targetX;
      const LONG sx = m.stretch ? m.sourceX + MapAxis(i, m.targetW, m.sourceW, m.mirrorX) : m.sourceX + i;
      BYTE rop = fore;
      if (t.mask) {
        const LONG mx = t.maskOrigin.x + (m.stretch ? sx - m.sourceX : i);
        const LONG my = t.maskOrigin.y + (m.stretch ? sy - m.sourceY : j);
        const bool inside = mx >= 0 && my >= 0 && mx < t.mask->sizlBitmap.cx && my < t.mask->sizlBitmap.cy;
        rop = inside && Read(t.mask, 1, mx, my) ? fore : back;
      }
      ULONG s = 0;
      if (UsesSource(rop)) {
        if (sx < 0 || sy < 0 || sx >= t.source->sizlBitmap.cx || sy >= t.source->sizlBitmap.cy) continue;
        s = Convert(t.conversion, Read(t.source, sBits, sx, sy));
      }
      const ULONG d = rop == 0xCC || rop == 0x33 || rop == 0x00 || rop == 0xFF ? 0 : Read(t.target, tBits, x, y);
      Write(t.target, tBits, x, y, Rop3(rop, t.pattern, s, d) & valueMask);
    }
  }
  return TRUE;
}

Transfer MakeTransfer(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, const POINTL *maskPoint,
                      const XLATEOBJ *colours, const BRUSHOBJ *brush, ROP4 rop4) {
  Transfer t{};
  t.target = target;
  t.source = source;
  t.mask = Drawable(mask) && mask->iBitmapFormat == BMF_1BPP ? mask : nullptr;
  t.maskOrigin = maskPoint ? *maskPoint : POINTL{0, 0};
  t.conversion = {source ? plat::EngFormatBits(source->iBitmapFormat) : 0, plat::EngFormatBits(target->iBitmapFormat),
                  colours};
  t.rop4 = t.mask ? rop4 : (rop4 & 0xFF) | (rop4 & 0xFF) << 8;
  // A solid brush's colour; a pattern brush is drawn black (the transfers
  // the driver asks of the engine copy sources).
  const int bits = plat::EngFormatBits(target->iBitmapFormat);
  t.pattern = brush && brush->iSolidColor != 0xFFFFFFFF
                  ? (Indexed(bits) ? brush->iSolidColor & ValueMask(bits) : FromColour(brush->iSolidColor, bits))
                  : 0;
  return t;
}

BOOL Stretch(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, XLATEOBJ *colours, const RECTL *targetRect,
             const RECTL *sourceRect, const POINTL *maskPoint, const BRUSHOBJ *brush, ROP4 rop4) {
  if (!Drawable(target) || !Drawable(source) || targetRect == nullptr || sourceRect == nullptr) return FALSE;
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
  return Run(MakeTransfer(target, source, mask, maskPoint, colours, brush, rop4), m);
}

}  // namespace

ENGINE_EXPORT BOOL EngBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *, XLATEOBJ *colours,
                             RECTL *targetRect, POINTL *sourcePoint, POINTL *maskPoint, BRUSHOBJ *brush, POINTL *,
                             ROP4 rop4) {
  if (!Drawable(target) || targetRect == nullptr) return FALSE;
  Mapping m{};
  m.targetX = std::min(targetRect->left, targetRect->right);
  m.targetY = std::min(targetRect->top, targetRect->bottom);
  m.targetW = LONG(std::abs(int64_t(targetRect->right) - targetRect->left));
  m.targetH = LONG(std::abs(int64_t(targetRect->bottom) - targetRect->top));
  if (m.targetW == 0 || m.targetH == 0) return FALSE;
  m.sourceX = sourcePoint ? sourcePoint->x : 0;
  m.sourceY = sourcePoint ? sourcePoint->y : 0;
  return Run(MakeTransfer(target, source, mask, maskPoint, colours, brush, rop4), m);
}

ENGINE_EXPORT BOOL EngCopyBits(SURFOBJ *target, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *colours, RECTL *targetRect,
                               POINTL *sourcePoint) {
  if (!Drawable(source)) return FALSE;
  return EngBitBlt(target, source, nullptr, clip, colours, targetRect, sourcePoint, nullptr, nullptr, nullptr, 0xCCCC);
}

ENGINE_EXPORT BOOL EngStretchBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *, XLATEOBJ *colours,
                                 COLORADJUSTMENT *, POINTL *, RECTL *targetRect, RECTL *sourceRect, POINTL *maskPoint,
                                 ULONG) {
  return Stretch(target, source, mask, colours, targetRect, sourceRect, maskPoint, nullptr, mask ? 0xCCAA : 0xCCCC);
}

ENGINE_EXPORT BOOL EngStretchBltROP(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *, XLATEOBJ *colours,
                                    COLORADJUSTMENT *, POINTL *, RECTL *targetRect, RECTL *sourceRect,
                                    POINTL *maskPoint, ULONG, BRUSHOBJ *brush, ROP4 rop4) {
  return Stretch(target, source, mask, colours, targetRect, sourceRect, maskPoint, brush, rop4);
}

ENGINE_EXPORT BOOL EngEraseSurface(SURFOBJ *surface, RECTL *rect, ULONG colour) {
  if (!Drawable(surface) || rect == nullptr) return FALSE;
  const int bits = plat::EngFormatBits(surface->iBitmapFormat);
  const ULONG value = Indexed(bits) ? colour & ValueMask(bits) : FromColour(colour, bits);
  const LONG x0 = std::max<LONG>(std::min(rect->left, rect->right), 0);
  const LONG y0 = std::max<LONG>(std::min(rect->top, rect->bottom), 0);
  const LONG x1 = std::min(std::max(rect->left, rect->right), surface->sizlBitmap.cx);
  const LONG y1 = std::min(std::max(rect->top, rect->bottom), surface->sizlBitmap.cy);
  for (LONG y = y0; y < y1; ++y)
    for (LONG x = x0; x < x1; ++x) Write(surface, bits, x, y, value);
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
  return Read(surface, EngFormatBits(surface->iBitmapFormat), x, y);
}

}  // namespace plat
