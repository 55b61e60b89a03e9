// Brushes of the engine: a solid colour, or a hatch or pattern that the
// driver realises into its own form on first use (DrvRealizeBrush), in
// memory the engine gives it and frees with the brush.
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine_vector_internal.h"

namespace {

// A brush reaches the engine's drawing by one route and a driver by another, both from the same
// record. The engine's own transfers call BrushPixel for each pixel and work the hatch or pattern
// out afresh. A driver calls BRUSHOBJ_pvGetRbrush, which runs the spec's realize callback while
// pvRbrush is null; the callback may take memory from BRUSHOBJ_pvAllocRbrush. Callers hold only
// the BRUSHOBJ, which must stay the first member because Find and EngBrushDelete cast its address
// back to the whole record.
struct Brush {
  BRUSHOBJ object{};
  plat::EngBrushSpec spec;
  void *realised = nullptr;  // what BRUSHOBJ_pvAllocRbrush gave
};

std::atomic<int> failAllocs{0};

Brush *Find(BRUSHOBJ *brush) { return engvec::Tracked(brush) ? reinterpret_cast<Brush *>(brush) : nullptr; }

// The engine's own hatches, 8 rows of 8 bits, for its drawing.
constexpr BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};

// Table entries come back unconverted, so they must already be values of the target; an index past
// the table gives the fallback.
ULONG Translate(const XLATEOBJ *xlate, ULONG index, ULONG fallback) {
  if (xlate == nullptr || xlate->pulXlate == nullptr) return fallback;
  return index < xlate->cEntries ? xlate->pulXlate[index] : fallback;
}

// Keeps the result in 0 to m - 1 left of or above the origin too: Mod(-3, 8) goes from -3 to 5,
// where plain % would index before the row.
LONG Mod(LONG a, LONG m) { return m > 0 ? ((a % m) + m) % m : 0; }

// A pattern surface's pixel (x, y), tiled, as a value of a target of
// `bits`: an indexed pattern through the translation (its index as grey
// without one), the others through their colour.
ULONG PatternPixel(const plat::EngBrushSpec &spec, LONG x, LONG y, int bits) {
  SURFOBJ *pattern = EngLockSurface(spec.pattern);
  if (pattern == nullptr) return 0;
  ULONG value = 0;
  const SIZEL size = pattern->sizlBitmap;
  const int patternBits = plat::EngFormatBits(pattern->iBitmapFormat);
  if (size.cx > 0 && size.cy > 0 && pattern->pvScan0 && patternBits) {
    const ULONG v = engvec::ReadPixel(pattern, patternBits, Mod(x, size.cx), Mod(y, size.cy));
    if (patternBits <= 8) {
      value = Translate(spec.xlate, v, engvec::ColourToPixel(engvec::IndexGrey(v, patternBits), bits));
    } else {
      value = engvec::ColourToPixel(patternBits == 16 ? engvec::From555(v) : v, bits);
    }
  }
  EngUnlockSurface(pattern);
  return value;
}

}  // namespace

bool engvec::BrushHasGaps(BRUSHOBJ *brush) {
  const Brush *b = brush && brush->iSolidColor == 0xFFFFFFFF ? Find(brush) : nullptr;
  return b && b->spec.pattern == nullptr && b->spec.hatch < HS_DDI_MAX;
}

ULONG engvec::BrushPixel(BRUSHOBJ *brush, const SURFOBJ *surface, LONG x, LONG y, const POINTL *origin, bool *gap) {
  if (gap) *gap = false;
  if (brush == nullptr) return 0;
  // The solid value is returned as stored, with no conversion to the surface's format.
  if (brush->iSolidColor != 0xFFFFFFFF) return brush->iSolidColor;
  Brush *b = Find(brush);
  if (b == nullptr) return 0;
  if (origin) x -= origin->x, y -= origin->y;
  const plat::EngBrushSpec &spec = b->spec;
  const int bits = surface ? plat::EngFormatBits(surface->iBitmapFormat) : 24;
  // A hatch number below HS_DDI_MAX wins over a pattern, and the next check keeps larger numbers
  // out of kHatches.
  if (spec.pattern && spec.hatch >= HS_DDI_MAX) return PatternPixel(spec, x, y, bits ? bits : 24);
  if (spec.hatch >= HS_DDI_MAX) return 0;
  // The high bit is the leftmost pixel: in hatch 2, row 1 is 0x40, so x = 1 shifts by 6 and finds
  // the set bit.
  const bool set = (kHatches[spec.hatch][Mod(y, 8)] >> (7 - Mod(x, 8))) & 1;
  if (gap) *gap = !set;
  return set ? Translate(spec.xlate, 1, 0) : Translate(spec.xlate, 0, engvec::ColourToPixel(0xFFFFFF, bits ? bits : 24));
}

ENGINE_EXPORT void *BRUSHOBJ_pvAllocRbrush(BRUSHOBJ *brush, ULONG bytes) {
  Brush *b = Find(brush);
  if (b == nullptr || bytes == 0) return nullptr;
  if (failAllocs > 0) {
    --failAllocs;
    return nullptr;
  }
  void *block = std::calloc(1, bytes);
  if (block == nullptr) return nullptr;
  // The old block goes only once the new one exists, so a failed request leaves the earlier
  // realisation intact.
  std::free(b->realised);
  b->realised = block;
  return block;
}

ENGINE_EXPORT void *BRUSHOBJ_pvGetRbrush(BRUSHOBJ *brush) {
  Brush *b = Find(brush);
  if (b == nullptr) return brush ? brush->pvRbrush : nullptr;
  if (brush->pvRbrush == nullptr && b->spec.realize) {
    SURFOBJ *pattern = b->spec.pattern ? EngLockSurface(b->spec.pattern) : nullptr;
    const BOOL ok = b->spec.realize(brush, b->spec.target, pattern, nullptr, b->spec.xlate, b->spec.hatch);
    if (pattern) EngUnlockSurface(pattern);
    // A null here makes the next call try again; the block itself stays with the brush until
    // replaced or deleted.
    if (!ok) brush->pvRbrush = nullptr;
  }
  return brush->pvRbrush;
}

ENGINE_EXPORT ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ *brush) { return brush ? brush->iSolidColor : 0xFFFFFFFF; }

namespace plat {

ENGINE_VISIBLE BRUSHOBJ *EngBrushCreate(const EngBrushSpec &spec) {
  auto *b = new (std::nothrow) Brush;
  if (b == nullptr) return nullptr;
  // The pattern, translation and target in the spec are only borrowed: EngBrushDelete does not
  // release them.
  b->spec = spec;
  b->object.iSolidColor = spec.solidColor;
  b->object.flColorType = spec.colorType;
  engvec::Track(b);
  return &b->object;
}

ENGINE_VISIBLE void EngBrushDelete(BRUSHOBJ *brush) {
  // Untracking comes first, so an unknown or already deleted brush is ignored before its memory is
  // touched.
  if (brush == nullptr || !engvec::Untrack(brush)) return;
  auto *b = reinterpret_cast<Brush *>(brush);
  std::free(b->realised);
  delete b;
}

ENGINE_VISIBLE void EngFailBrushAllocs(int count) { failAllocs = count < 0 ? 0 : count; }

}  // namespace plat
