// The printer's pen from the engine's LINEATTRS: width, joins, caps, miter
// limit, and the dash pattern as 32 steps of a style unit.
#include <cmath>
#include <cstring>

#include "path_encode.h"

namespace {

constexpr int kSteps = 32;
// Style arrays longer than this are treated as the heap's refusal.
constexpr uint64_t kMaxStyleEntries = 1 << 16;

// trunc() of a float into a LONG, saturated; NaN is 0.
LONG Trunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return LONG(-2147483647 - 1);
  return LONG(v);
}

SHORT Width16(int64_t w) { return SHORT(w < 1 ? 1 : w > 32767 ? 32767 : w); }

// The dash lengths of steps 6 to 10 into the mask; false for a pattern the
// printer cannot take (the caller decides what that means for the pen).
enum class Styled { Done, Solid, Refused };

// The lengths: short patterns (nearly all) in place, longer ones from the
// device heap.
struct Work {
  // The lengths are written before they are read: the local block is not
  // cleared first.
  explicit Work(GrHeap *h) : heap(h) {}
  GrHeap *heap;
  LONG *lengths = nullptr;
  uint64_t n = 0;
  LONG local[64];
  bool refused = false;  // the heap refused: the pen is a stopgap, not kept
  LONG *Get(uint64_t count) {
    if (count <= 64) return local;
    auto *lengths = static_cast<LONG *>(GrHeapAlloc(heap, size_t(count) * sizeof(LONG)));
    refused = refused || lengths == nullptr;
    return lengths;
  }
  void Free() {
    if (lengths && lengths != local) GrHeapFree(heap, lengths);
    lengths = nullptr;
  }
};

Styled Mask(Work &w, bool geometric, LONG phase, LineAttributes *out) {
  uint64_t n = w.n;
  LONG *len = w.lengths;
  int64_t p = 0;
  for (uint64_t i = 0; i < n; ++i) p += len[i];
  if (p == 0) return Styled::Solid;
  out->StylePhase = SHORT(int64_t(phase) * kSteps / p);
  for (uint64_t i = 0; i + 1 < n; ++i)
    if (len[i] == 0) len[i] = len[i + 1];
  if (len[n - 1] == 0) len[n - 1] = len[n - 2];
  p = 0;
  for (uint64_t i = 0; i < n; ++i) p += len[i];
  if (p > kSteps) {
    int64_t unit = p / kSteps;
    if (unit > 255) {
      if (geometric) return Styled::Refused;
      unit = 255;
    }
    out->StyleUnit = SHORT(unit);
    int64_t sum = 0;
    for (uint64_t i = 0; i < n; ++i) {
      len[i] = BYTE(int64_t(len[i]) * kSteps / p);
      if (len[i] == 0) len[i] = 1;
      sum += len[i];
    }
    if (sum > kSteps) return geometric ? Styled::Refused : Styled::Solid;
    for (uint64_t i = 0; i < n && sum < kSteps; ++i, ++sum) len[i] += 1;
    int64_t others = 0;
    for (uint64_t i = 0; i + 1 < n; ++i) others += len[i];
    len[n - 1] = LONG(kSteps - others);
    p = kSteps;
  } else {
    out->StyleUnit = 1;
  }
  int64_t q = kSteps / p, r = kSteps % p;
  if (q > 1) {
    const bool inPlace = len == w.local && uint64_t(n * q + 1) <= 64;
    LONG *repeated = inPlace ? w.local : w.Get(n * q + 1);
    if (repeated) {
      for (int64_t k = inPlace ? 1 : 0; k < q; ++k) std::memcpy(repeated + k * n, len, n * sizeof(LONG));
      if (!inPlace) w.Free();
    }
    if (repeated) {
      w.lengths = len = repeated;
      n *= uint64_t(q);
      q = 1;
      for (uint64_t i = 0; i < n; ++i) len[i] += LONG(r / int64_t(n) + (int64_t(i) < r % int64_t(n) ? 1 : 0));
      r = 0;
    }
  }
  DWORD mask = 0;
  int bits = 0;
  for (uint64_t i = 0; i < n && bits < 64; ++i) {
    int64_t count = int64_t(len[i]) * q + (r > 0 ? 1 : 0);
    --r;
    const DWORD bit = (i % 2 == 0) ? 1 : 0;
    // `take` steps of the dash or gap shifted in at once; the mask keeps
    // the last 32 of them.
    const int64_t take = count < 64 - bits ? count : 64 - bits;
    if (take <= 0) continue;
    mask = take >= 32 ? (bit ? 0xFFFFFFFFu : 0u) : DWORD(mask << take) | (bit ? (1u << take) - 1 : 0u);
    bits += int(take);
  }
  for (; r > 0; --r) mask = (mask << 1) | (mask & 1);
  out->StyleMask = LONG(mask);
  return Styled::Done;
}

}  // namespace

LONG GrXformScale(XFORMOBJ *transform) {
  XFORML m{};
  if (XFORMOBJ_iGetXform(transform, &m) == GX_IDENTITY) return -1;
  const int64_t a = Trunc(double(m.eM11) * 256), d = Trunc(double(m.eM22) * 256);
  return LONG(((a < 0 ? -a : a) + (d < 0 ? -d : d)) / 2);
}

namespace {

// What a pen is before its dashes are known.
void BarePen(LineAttributes *out) {
  *out = LineAttributes{};
  out->StyleMask = -1;
  out->StyleUnit = 1;
  out->Width = 1;
}

// The pen of a line whose geometric width (if any) is w device units under
// the transform scale `scale` (-1: none); *kept false when the heap refused
// and the pen is not the one the line asks for.
BOOL Realise(GrPdev *device, const LINEATTRS *la, bool geometric, int64_t w, LONG scale, DWORD colour,
             LineAttributes *out, bool *kept) {
  BarePen(out);
  if (geometric) {
    if (w >= 1) out->Width = Width16(scale < 0 ? w : (w * scale) >> 8);
    out->Join = SHORT(la->iJoin == JOIN_BEVEL ? 1 : la->iJoin == JOIN_MITER ? 2 : 0);
    out->Cap = SHORT(la->iEndCap == ENDCAP_BUTT ? 1 : la->iEndCap == ENDCAP_SQUARE ? 2 : 0);
  }
  const bool styled = la->fl & (LA_GEOMETRIC | LA_STYLED);
  if (styled) {
    double limit = la->eMiterLimit;
    if (!(limit == limit)) limit = 1.0;
    limit = limit < 1.0 ? 1.0 : limit > 32767.0 ? 32767.0 : limit;
    out->MiterLimit = DWORD(Trunc(limit * 256));
  } else {
    out->MiterLimit = 2560;
  }
  out->Colour = colour;
  if (!styled || la->pstyle == nullptr || la->cstyle == 0) return TRUE;
  if (out->Width != 1) return FALSE;
  uint64_t n = la->cstyle;
  const FLOAT_LONG *entry = la->pstyle;
  if (n <= 1) return TRUE;
  LONG phase = 0;
  if (la->fl & LA_STARTGAP) {
    phase = BYTE(geometric ? Trunc(entry[0].e) : entry[0].l);
    ++entry;
    if (--n <= 1) return TRUE;
  }
  const int64_t unit = device->Resolution / 50;
  Work work{device->Heap};
  if (n <= kMaxStyleEntries) work.lengths = work.Get(n + 1);
  if (work.lengths == nullptr) {
    *kept = false;
    return geometric ? FALSE : TRUE;
  }
  work.n = n;
  for (uint64_t i = 0; i < n; ++i) {
    int64_t v = geometric ? Trunc(entry[i].e) : int64_t(entry[i].l) * unit;
    if (geometric && scale > 0) v = (v * scale) >> 8;
    // Negative lengths have no dash to draw; lengths beyond a page are cut.
    work.lengths[i] = LONG(v < 0 ? 0 : v > 0x7FFFFF ? 0x7FFFFF : v);
  }
  const Styled result = Mask(work, geometric, phase, out);
  *kept = !work.refused;
  work.Free();
  if (result == Styled::Refused) return FALSE;
  if (result == Styled::Solid) out->StyleMask = -1, out->StylePhase = 0, out->StyleUnit = 1;
  return TRUE;
}

void Store(GrStyleMemo &m, const GrStyleKey &k, BOOL answer, const LineAttributes &pen) {
  const LINEATTRS *la = k.la;
  m.count = BYTE(la->cstyle);
  m.answer = BYTE(answer);
  m.unit = k.unit;
  m.fl = la->fl;
  m.join = la->iJoin;
  m.cap = la->iEndCap;
  m.width = DWORD(la->elWidth.l);
  m.miter = GrFloatBits(la->eMiterLimit);
  m.scale = k.scale;
  for (int i = 0; i < m.count; ++i) m.entries[i] = DWORD(la->pstyle[i].l);
  m.pen = pen;
  m.pen.Colour = 0;
}

}  // namespace

BOOL GrLineAttributesFull(GrPdev *device, const LINEATTRS *la, DWORD colour, XFORMOBJ *transform,
                          LineAttributes *out, BOOL *geometricOut) {
  if (device == nullptr || la == nullptr || out == nullptr) return FALSE;
  const bool geometric = la->fl & LA_GEOMETRIC;
  if (geometricOut) *geometricOut = geometric ? TRUE : FALSE;
  int64_t w = 0;
  LONG scale = -1;
  if (geometric) {
    w = Trunc(la->elWidth.e);
    // A width stored as an integer reads as a tiny float: its exponent bits
    // are clear.
    if (w == 0 && (DWORD(la->elWidth.l) & 0x7F800000) == 0) w = la->elWidth.l;
    if (w >= 1) {
      scale = GrXformScale(transform);
      if (scale == 0) return BarePen(out), FALSE;
    }
  }
  bool kept = true;
  if (!GrStyleKept(la)) return Realise(device, la, geometric, w, scale, colour, out, &kept);
  const GrStyleKey key{la, scale, GrStyleUnit(device->Resolution)};
  GrStyleMemo *set = GrStyleSet(device, key);
  if (const GrStyleMemo *m = GrStyleFind(set, key)) {
    *out = m->pen;
    out->Colour = colour;
    return m->answer;
  }
  const BOOL answer = Realise(device, la, geometric, w, scale, colour, out, &kept);
  if (kept) {
    // The newest first; the older of a full set leaves.
    if (set[0].count != 0) set[1] = set[0];
    Store(set[0], key, answer, *out);
  }
  return answer;
}
