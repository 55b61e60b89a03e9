// The styled pens a device keeps (GrPdev::StyleMemo), found by every input
// of the line, and the pen of a line: a cosmetic dashed line the device
// has met is answered inline, where the stroke is drawn, anything else by
// the full realisation (line_attributes.cpp).
#pragma once

#include <cstring>

#include "gr_pdev.h"
#include "plat/engine_vector.h"

inline DWORD GrFloatBits(float v) {
  DWORD b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A cosmetic style entry's length in device units: the resolution / 50,
// by multiplying (exact for every resolution a WORD holds), since inlined
// into the stroke call the compiler would otherwise divide.
constexpr WORD GrStyleUnit(WORD resolution) { return WORD((uint64_t(resolution) * 83887u) >> 22); }
constexpr bool GrStyleUnitExact() {
  for (uint32_t r = 0; r <= 0xFFFF; ++r)
    if (GrStyleUnit(WORD(r)) != r / 50) return false;
  return true;
}
static_assert(GrStyleUnitExact());

// A styled line's inputs beside those of its pen.
struct GrStyleKey {
  const LINEATTRS *la;
  LONG scale;  // the transform's, where the width needs it; else -1
  WORD unit;   // a cosmetic entry's length in device units
};

// True when the memo keeps lines like this one: styled, with a short
// pattern.
inline bool GrStyleKept(const LINEATTRS *la) {
  return (la->fl & (LA_GEOMETRIC | LA_STYLED)) && la->pstyle != nullptr && la->cstyle >= 2 &&
         la->cstyle <= ULONG(kGrStyleMemoLengths);
}

inline bool GrStyleHolds(const GrStyleMemo &m, const GrStyleKey &k) {
  const LINEATTRS *la = k.la;
  if (m.count != la->cstyle || m.unit != k.unit || m.fl != la->fl || m.join != la->iJoin || m.cap != la->iEndCap ||
      m.width != DWORD(la->elWidth.l) || m.miter != GrFloatBits(la->eMiterLimit) || m.scale != k.scale)
    return false;
  for (int i = 0; i < m.count; ++i)
    if (m.entries[i] != DWORD(la->pstyle[i].l)) return false;
  return true;
}

// The first of the two slots a line's inputs may stand in.
inline GrStyleMemo *GrStyleSet(GrPdev *device, const GrStyleKey &k) {
  const LINEATTRS *la = k.la;
  uint32_t h = (la->cstyle * 0x9E3779B1u) ^ la->fl ^ (DWORD(la->elWidth.l) * 0x85EBCA6Bu) ^ uint32_t(k.scale) ^
               (la->iJoin << 3 | la->iEndCap);
  for (ULONG i = 0; i < la->cstyle; ++i) h = (h ^ DWORD(la->pstyle[i].l)) * 0x9E3779B1u;
  // Dash lengths are small numbers: mixed well, two styles of a page seldom
  // share a set, and a set holds two.
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return device->StyleMemo + 2 * (h % (kGrStyleMemoSlots / 2));
}

// The kept pen of a line the memo keeps (GrStyleKept), or null.
inline const GrStyleMemo *GrStyleFind(GrStyleMemo *set, const GrStyleKey &k) {
  for (int i = 0; i < 2; ++i)
    if (GrStyleHolds(set[i], k)) return &set[i];
  return nullptr;
}

// The printer's pen from the engine's LINEATTRS: TRUE when the printer can
// draw it (*geometric tells whether the line is), FALSE when it cannot.
BOOL GrLineAttributesFull(GrPdev *device, const LINEATTRS *line, DWORD colour, XFORMOBJ *transform,
                          LineAttributes *out, BOOL *geometric);
inline BOOL GrLineAttributes(GrPdev *device, const LINEATTRS *la, DWORD colour, XFORMOBJ *transform,
                             LineAttributes *out, BOOL *geometric) {
  // Every input of a cosmetic pen is in its key: no transform applies.
  if (device && la && out && !(la->fl & LA_GEOMETRIC) && GrStyleKept(la)) {
    const GrStyleKey key{la, -1, GrStyleUnit(device->Resolution)};
    if (const GrStyleMemo *m = GrStyleFind(GrStyleSet(device, key), key)) {
      if (geometric) *geometric = FALSE;
      *out = m->pen;
      out->Colour = colour;
      return m->answer;
    }
  }
  return GrLineAttributesFull(device, la, colour, transform, out, geometric);
}
