// Regions as sets of disjoint rectangles, and the clip of a DC.
#include <algorithm>

#include "gdi_internal.h"

namespace plat::ui::gdi {
namespace {

// Right and bottom edges are outside, as PtInRect has it, so a point on the edge shared by two
// touching rectangles belongs to just one of them.
bool Covers(const std::vector<RECT> &rects, LONG x, LONG y) {
  const POINT p{x, y};
  for (const RECT &r : rects)
    if (PtInRect(&r, p)) return true;
  return false;
}

bool Keep(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Stores the rectangles as given, so the caller passes disjoint, non-empty ones, or an empty list
// for an empty region.
HRGN NewRegion(std::vector<RECT> rects) {
  auto r = std::make_unique<Region>();
  r->rects = std::move(rects);
  return static_cast<HRGN>(Add(std::move(r)));
}

}  // namespace

// Cuts the plane at every rectangle edge and keeps the cells the mode
// selects, joining cells into spans per band and equal bands into one.
std::vector<RECT> RegionCombine(const std::vector<RECT> &a, const std::vector<RECT> &b, int mode) {
  // Two rectangles cut by each other, the clip of nearly every drawing call.
  if (mode == RGN_AND && a.size() <= 1 && b.size() <= 1) {
    RECT r;
    if (a.empty() || b.empty() || !IntersectRect(&r, &a[0], &b[0])) return {};
    return {r};
  }
  std::vector<LONG> xs, ys;
  for (const auto *set : {&a, &b})
    for (const RECT &r : *set) {
      if (IsRectEmpty(&r)) continue;
      xs.insert(xs.end(), {r.left, r.right});
      ys.insert(ys.end(), {r.top, r.bottom});
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  std::vector<std::pair<LONG, LONG>> previous;
  size_t previousStart = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    std::vector<std::pair<LONG, LONG>> spans;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // No edge runs through a cell, so its top left corner answers for all of it. For {0,0,10,10}
      // and {5,5,15,15} under RGN_OR both axes are cut at 0, 5, 10 and 15, and the bands give the
      // spans 0-10, 0-15 and 5-15: three rectangles.
      if (!Keep(Covers(a, xs[i], ys[k]), Covers(b, xs[i], ys[k]), mode)) continue;
      if (!spans.empty() && spans.back().second == xs[i]) spans.back().second = xs[i + 1];
      else spans.emplace_back(xs[i], xs[i + 1]);
    }
    // A band with the spans of the band right above it extends that band.
    if (!spans.empty() && spans == previous && out.size() > previousStart && out.back().bottom == ys[k]) {
      // From previousStart on, out holds exactly the rectangles of the last band, so their bottoms
      // move down together.
      for (size_t j = previousStart; j < out.size(); ++j) out[j].bottom = ys[k + 1];
      continue;
    }
    previousStart = out.size();
    for (const auto &[l, r] : spans) out.push_back(RECT{l, ys[k], r, ys[k + 1]});
    // An empty band is remembered too, so equal spans above and below a gap stay apart.
    previous = std::move(spans);
  }
  return out;
}

// The input may overlap: {0,0,10,10} with {5,0,15,10} comes out as {0,0,15,10}. RegionKind goes by
// the number of rectangles and so relies on this merged form.
void RegionNormalise(std::vector<RECT> *rects) { *rects = RegionCombine(*rects, {}, RGN_OR); }

RECT RegionBox(const std::vector<RECT> &rects) {
  RECT box{0, 0, 0, 0};
  // UnionRect ignores an empty rectangle, so the zero box at the start does not pull the origin
  // into the result.
  for (const RECT &r : rects) UnionRect(&box, &box, &r);
  return box;
}

int RegionKind(const std::vector<RECT> &rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT DcBounds(Dc *d) {
  switch (d->type) {
    case DcType::Surface: return d->visible;
    case DcType::Memory: {
      // A memory DC is as large as its selected bitmap, and has no area while none is found.
      Bitmap *b = FindBitmap(d->st.bitmap);
      return b ? RECT{0, 0, b->width, b->height} : RECT{0, 0, 0, 0};
    }
    case DcType::Display: return RECT{0, 0, 1024, 768};
    default: return RECT{0, 0, d->pageWidth, d->pageHeight};
  }
}

std::vector<RECT> SystemRegion(Dc *d) {
  // A surface keeps its own list, which may have several rectangles; the other kinds have one at
  // most.
  if (d->type == DcType::Surface) return d->system;
  const RECT bounds = DcBounds(d);
  return IsRectEmpty(&bounds) ? std::vector<RECT>{} : std::vector<RECT>{bounds};
}

}  // namespace plat::ui::gdi

using namespace plat::ui::gdi;

namespace {

// The DC's clip as rectangles: its clip region, or all of it.
std::vector<RECT> CurrentClip(Dc *d) {
  // Without a clip region the whole DC stands in, so excluding or combining has something to start
  // from.
  return d->st.hasClip ? d->st.clip : std::vector<RECT>{DcBounds(d)};
}

// The kind of the clip cut by the system region; where each is one
// rectangle at most, without building the region.
int ClipKind(Dc *d) {
  // Reads st.clip without looking at hasClip, so the clip must be set before this is called.
  if (d->st.clip.size() <= 1 && (d->type != DcType::Surface || d->system.size() <= 1)) {
    const RECT system = d->type != DcType::Surface ? DcBounds(d) : d->system.empty() ? RECT{} : d->system[0];
    RECT r;
    return !d->st.clip.empty() && IntersectRect(&r, &d->st.clip[0], &system) ? SIMPLEREGION : NULLREGION;
  }
  return RegionKind(RegionCombine(d->st.clip, SystemRegion(d), RGN_AND));
}

int SetClip(Dc *d, std::vector<RECT> rects) {
  d->st.clip = std::move(rects);
  // Set even for an empty list: a clip that lets nothing through differs from having no clip.
  d->st.hasClip = true;
  return ClipKind(d);
}

RECT DeviceRect(Dc *d, int l, int t, int r, int b) {
  // Corners may come in either order: 30, 5, 20, 8 with the origin at (10, 10) becomes {30, 15,
  // 40, 18}.
  RECT rect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  OffsetRect(&rect, d->st.viewportOrg.x, d->st.viewportOrg.y);
  return rect;
}

}  // namespace

extern "C" {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  std::lock_guard g(Lock());
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return NewRegion(IsRectEmpty(&r) ? std::vector<RECT>{} : std::vector<RECT>{r});
}

HRGN CreateRectRgnIndirect(const RECT *rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  std::lock_guard g(Lock());
  Region *r = FindRegion(region);
  if (!r) return FALSE;
  RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  r->rects = IsRectEmpty(&rect) ? std::vector<RECT>{} : std::vector<RECT>{rect};
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  std::lock_guard g(Lock());
  Region *d = FindRegion(dest), *ra = FindRegion(a), *rb = FindRegion(b);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY || (mode != RGN_COPY && !rb)) return ERROR;
  // The result is built in full before it is assigned, so dest may be the same region as a or b.
  // RGN_COPY does not read rb, so b need not be a region then.
  d->rects = mode == RGN_COPY ? ra->rects : RegionCombine(ra->rects, rb->rects, mode);
  return RegionKind(d->rects);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  std::lock_guard g(Lock());
  Region *r = FindRegion(region);
  if (!r) return ERROR;
  for (RECT &rect : r->rects) OffsetRect(&rect, dx, dy);
  return RegionKind(r->rects);
}

int GetRgnBox(HRGN region, LPRECT box) {
  std::lock_guard g(Lock());
  Region *r = FindRegion(region);
  if (!r || !box) return ERROR;
  *box = RegionBox(r->rects);
  return RegionKind(r->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  std::lock_guard g(Lock());
  Region *r = FindRegion(region);
  return r && Covers(r->rects, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT *rect) {
  std::lock_guard g(Lock());
  Region *r = FindRegion(region);
  if (!r || !rect) return FALSE;
  return RegionCombine(r->rects, {*rect}, RGN_AND).empty() ? FALSE : TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  std::lock_guard g(Lock());
  Region *ra = FindRegion(a), *rb = FindRegion(b);
  if (!ra || !rb) return FALSE;
  // Compares coverage, not lists: the regions are equal when no point lies in just one of them.
  return RegionCombine(ra->rects, rb->rects, RGN_XOR).empty() ? TRUE : FALSE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Region *r = FindRegion(region);
  if (!d || !r) return FALSE;
  for (const RECT &rect : r->rects) {
    RECT logical = rect;
    // Region coordinates are device ones and FillRect adds the origin, so it is taken off first:
    // with origin 10, left 15 goes in as 5 and is filled at 15. FillRect takes the lock again,
    // which must therefore be re-entrant.
    OffsetRect(&logical, -d->st.viewportOrg.x, -d->st.viewportOrg.y);
    FillRect(dc, &logical, brush);
  }
  return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return ERROR;
  Region *r = region ? FindRegion(region) : nullptr;
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    d->st.hasClip = false;
    d->st.clip.clear();
    return SIMPLEREGION;
  }
  if (!r || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    // A copy, so the caller may change or delete the region without affecting the clip.
    std::vector<RECT> rects = r->rects;
    return SetClip(d, std::move(rects));
  }
  return SetClip(d, RegionCombine(CurrentClip(d), r->rects, mode));
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return ERROR;
  const RECT cut = DeviceRect(d, left, top, right, bottom);
  // A clip of one rectangle at most cut by another, the paint DC of nearly
  // every control, kept in the DC's own clip without building regions.
  if (!d->st.hasClip || d->st.clip.size() <= 1) {
    // The zero rectangle of an empty clip fails IntersectRect, so an empty clip stays empty.
    const RECT clip = !d->st.hasClip ? DcBounds(d) : d->st.clip.empty() ? RECT{} : d->st.clip[0];
    RECT r;
    const bool any = IntersectRect(&r, &clip, &cut) != FALSE;
    d->st.clip.assign(any ? 1 : 0, r);
    d->st.hasClip = true;
    return ClipKind(d);
  }
  return SetClip(d, RegionCombine(CurrentClip(d), {cut}, RGN_AND));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d) return ERROR;
  return SetClip(d, RegionCombine(CurrentClip(d), {DeviceRect(d, left, top, right, bottom)}, RGN_DIFF));
}

int GetClipBox(HDC dc, LPRECT box) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !box) return ERROR;
  // The system region is cut in for the answer only and not stored in st.clip; the box goes back
  // in logical units.
  const std::vector<RECT> effective = RegionCombine(CurrentClip(d), SystemRegion(d), RGN_AND);
  *box = RegionBox(effective);
  OffsetRect(box, -d->st.viewportOrg.x, -d->st.viewportOrg.y);
  return RegionKind(effective);
}

int GetClipRgn(HDC dc, HRGN region) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  Region *r = FindRegion(region);
  if (!d || !r) return -1;
  if (!d->st.hasClip) return 0;
  // Hands out the clip alone, in device units and without the system region; with no clip the
  // return is 0 and the region keeps its contents.
  r->rects = d->st.clip;
  return 1;
}
}
