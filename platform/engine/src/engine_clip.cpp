// Clip regions of the engine: trivial, one rectangle, or a complex region
// of rectangles with an outline path. The enumeration hands out one
// rectangle per call, as a driver must be ready for. A region made from a
// path is worked out when its rectangles are first asked for: a driver
// that sends the outline to its device never pays for them; its bounds
// are known at once. A page description draws the same clip page after
// page, so the last region made from a path is kept and handed to the next
// clip whose path holds the same points with the same fill rule and limits.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine_vector_internal.h"

namespace {

struct Clip {
  CLIPOBJ object{};
  std::vector<RECTL> rects;
  PATHOBJ *outline = nullptr;  // complex clips: the path the region came from, or null
  size_t next = 0;
  // A region from a path whose rectangles are still to be worked out: the
  // pixels of `area` the outline fills by the rule.
  bool pending = false;
  bool winding = false;
  RECTL area{};
  std::vector<LONG> key;  // the outline's content, for the kept region
};

std::atomic<ULONG> nextUniq{1};

// The last region made from a path, kept for the next clip of the same
// content: the path's batches (flags, count, points), the fill rule and the
// area looked at decide its pixels, so they alone are compared; the path
// object's address says nothing, as one may be freed and another made in
// its place.
struct KeptRegion {
  std::mutex lock;
  bool valid = false;
  std::vector<LONG> key;
  bool winding = false;
  RECTL area{};
  RECTL bounds{};
  bool realised = false;  // whether `rects` holds the rectangles yet
  std::vector<RECTL> rects;
};
KeptRegion kept;

bool SameArea(const RECTL &a, const RECTL &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool KeptFor(const Clip &c) {
  return kept.valid && kept.winding == c.winding && SameArea(kept.area, c.area) && kept.key == c.key;
}

void PathKey(const engvec::Path &p, std::vector<LONG> *key) {
  size_t size = 0;
  for (const engvec::PathBatch &b : p.batches) size += 2 + 2 * b.points.size();
  key->clear();
  key->reserve(size);
  for (const engvec::PathBatch &b : p.batches) {
    key->push_back(LONG(b.flags));
    key->push_back(LONG(b.points.size()));
    for (const POINTFIX &q : b.points) key->push_back(q.x), key->push_back(q.y);
  }
}

Clip *Find(CLIPOBJ *clip) { return engvec::Tracked(clip) ? reinterpret_cast<Clip *>(clip) : nullptr; }

RECTL Bounds(const std::vector<RECTL> &rects) {
  if (rects.empty()) return RECTL{};
  RECTL b = rects[0];
  for (const RECTL &r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

CLIPOBJ *Register(Clip *c, BYTE complexity, ULONG uniq) {
  c->object.iUniq = uniq;
  c->object.iDComplexity = complexity;
  c->object.iFComplexity = complexity == DC_COMPLEX ? FC_COMPLEX : FC_RECT;
  c->object.iMode = TC_RECTANGLES;
  engvec::Track(c);
  return &c->object;
}

// Copies a path for the caller to own.
PATHOBJ *CopyPath(PATHOBJ *path) {
  engvec::Path *p = engvec::FindPath(path);
  if (p == nullptr) return nullptr;
  std::vector<PATHDATA> batches;
  for (engvec::PathBatch &b : p->batches) batches.push_back({b.flags, ULONG(b.points.size()), b.points.data()});
  return plat::EngPathFromBatches(batches.data(), ULONG(batches.size()));
}

// The outline of a region of rectangles: one closed figure each.
PATHOBJ *RectsOutline(const std::vector<RECTL> &rects) {
  PATHOBJ *path = EngCreatePath();
  for (const RECTL &r : rects) {
    POINTFIX corners[3] = {{r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16}, {r.left * 16, r.bottom * 16}};
    PATHOBJ_bMoveTo(path, {r.left * 16, r.top * 16});
    PATHOBJ_bPolyLineTo(path, corners, 3);
    PATHOBJ_bCloseFigure(path);
  }
  return path;
}

// The region's rectangles: a run equal to one of the line above grows
// that rectangle downwards. Both lines' runs go left to right, so one
// pass over each finds them.
void Realise(Clip *c) {
  if (!c->pending) return;
  c->pending = false;
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    if (KeptFor(*c) && kept.realised) return void(c->rects = kept.rects);
  }
  engvec::Runs runs;
  if (!engvec::FillRuns(c->outline, c->area, c->winding, &runs)) return;
  std::vector<size_t> above, here;
  for (size_t y = 0; y + 1 < runs.rowStart.size(); ++y) {
    here.clear();
    const LONG top = runs.area.top + LONG(y);
    size_t k = 0;
    for (size_t i = runs.rowStart[y]; i < runs.rowStart[y + 1]; ++i) {
      const engvec::Run &r = runs.runs[i];
      while (k < above.size() && c->rects[above[k]].left < r.left) ++k;
      size_t found = c->rects.size();
      if (k < above.size() && c->rects[above[k]].left == r.left && c->rects[above[k]].right == r.right) found = above[k];
      if (found == c->rects.size()) c->rects.push_back({r.left, top, r.right, top + 1});
      else c->rects[found].bottom = top + 1;
      here.push_back(found);
    }
    std::swap(above, here);
  }
  std::lock_guard<std::mutex> hold(kept.lock);
  if (KeptFor(*c)) kept.rects = c->rects, kept.realised = true;
}

// Bands of this many rows or columns are rendered to find a region's
// edges.
constexpr LONG kEdgeBand = 16;

// The first (or, from the far side, the last) row of the area in which the
// path fills a pixel; false when it fills none.
bool EdgeRow(PATHOBJ *path, const RECTL &area, bool winding, bool fromTop, LONG *row) {
  engvec::Runs runs;
  for (LONG done = 0; done < area.bottom - area.top; done += kEdgeBand) {
    const LONG rows = std::min(kEdgeBand, area.bottom - area.top - done);
    const LONG top = fromTop ? area.top + done : area.bottom - done - rows;
    if (!engvec::FillRuns(path, {area.left, top, area.right, top + rows}, winding, &runs)) return false;
    for (LONG i = 0; i < rows; ++i) {
      const LONG y = fromTop ? i : rows - 1 - i;
      if (runs.rowStart[size_t(y) + 1] > runs.rowStart[size_t(y)]) return *row = top + y, true;
    }
  }
  return false;
}

// The rows in which the path can come left of x (or right of it): the
// rows of every segment with a point beyond x. A segment, Bézier or line,
// lies within the hull of its points, and a fill closes every figure. A
// Bézier is cut in halves three times over first: the hulls of its eight
// pieces hug it, so that only the rows near the path's extreme are kept
// rather than all the rows its control points span (a quarter of a circle
// reaches its extreme at one end). Empty (top >= bottom) when none can.
struct Spot {
  double x, y;
};

std::pair<LONG, LONG> RowsBeyond(PATHOBJ *path, FIX x, bool left) {
  engvec::Path *p = engvec::FindPath(path);
  double top = 0, bottom = 0;
  bool any = false;
  auto beyond = [&](const Spot *points, int n) {
    for (int i = 0; i < n; ++i)
      if (left ? points[i].x < x : points[i].x > x) return true;
    return false;
  };
  auto consider = [&](const Spot *points, int n) {
    if (!beyond(points, n)) return;
    for (int i = 0; i < n; ++i) {
      if (!any || points[i].y < top) top = points[i].y;
      if (!any || points[i].y > bottom) bottom = points[i].y;
      any = true;
    }
  };
  auto line = [&](POINTFIX a, POINTFIX b) {
    const Spot points[2] = {{double(a.x), double(a.y)}, {double(b.x), double(b.y)}};
    consider(points, 2);
  };
  auto curve = [&](auto &self, const Spot *c, int depth) -> void {
    if (!beyond(c, 4)) return;  // nor is any piece of it, within the same hull
    if (depth == 0) return consider(c, 4);
    auto mid = [](Spot a, Spot b) { return Spot{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const Spot ab = mid(c[0], c[1]), bc = mid(c[1], c[2]), cd = mid(c[2], c[3]);
    const Spot abc = mid(ab, bc), bcd = mid(bc, cd), m = mid(abc, bcd);
    const Spot first[4] = {c[0], ab, abc, m}, second[4] = {m, bcd, cd, c[3]};
    self(self, first, depth - 1);
    self(self, second, depth - 1);
  };
  POINTFIX start{}, last{};
  bool open = false;
  for (const engvec::PathBatch &b : p ? p->batches : std::vector<engvec::PathBatch>{}) {
    size_t i = 0;
    if ((b.flags & PD_BEGINSUBPATH) && !b.points.empty()) {
      if (open) line(last, start);
      start = last = b.points[0];
      open = true;
      i = 1;
    }
    if (b.flags & PD_BEZIERS) {
      for (; i + 2 < b.points.size(); i += 3) {
        const Spot c[4] = {{double(last.x), double(last.y)},
                           {double(b.points[i].x), double(b.points[i].y)},
                           {double(b.points[i + 1].x), double(b.points[i + 1].y)},
                           {double(b.points[i + 2].x), double(b.points[i + 2].y)}};
        curve(curve, c, 3);
        last = b.points[i + 2];
      }
    } else {
      for (; i < b.points.size(); ++i) line(last, b.points[i]), last = b.points[i];
    }
  }
  if (open) line(last, start);
  if (!any) return {0, 0};
  return {LONG(std::floor(top / 16)) - 1, LONG(std::floor(bottom / 16)) + 2};
}

// The leftmost (or rightmost) pixel the path fills in the area's rows,
// from bands of columns rendered only over the rows the path can reach in
// them.
LONG EdgeColumn(PATHOBJ *path, const RECTL &area, bool winding, bool fromLeft) {
  engvec::Runs runs;
  for (LONG done = 0; done < area.right - area.left; done += kEdgeBand) {
    const LONG columns = std::min(kEdgeBand, area.right - area.left - done);
    const LONG left = fromLeft ? area.left + done : area.right - done - columns;
    // A pixel is filled when its centre is inside: a margin of a pixel
    // keeps the rows found on the safe side.
    const auto rows = RowsBeyond(path, FIX(fromLeft ? (left + columns + 1) * 16 : (left - 1) * 16), fromLeft);
    const RECTL band = {left, std::max(area.top, rows.first), left + columns, std::min(area.bottom, rows.second)};
    if (band.top >= band.bottom || !engvec::FillRuns(path, band, winding, &runs) || runs.runs.empty()) continue;
    LONG edge = fromLeft ? runs.runs[0].left : runs.runs[0].right;
    for (const engvec::Run &r : runs.runs) edge = fromLeft ? std::min(edge, r.left) : std::max(edge, r.right);
    return edge;
  }
  return fromLeft ? area.left : area.right;
}

// The bounds of the pixels the path fills in the area, from its edge
// bands alone; empty (all zero) when it fills none.
RECTL FilledBounds(PATHOBJ *path, const RECTL &area, bool winding) {
  LONG top = 0, bottom = 0;
  if (!EdgeRow(path, area, winding, true, &top) || !EdgeRow(path, area, winding, false, &bottom)) return RECTL{};
  const RECTL rows = {area.left, top, area.right, bottom + 1};
  return {EdgeColumn(path, rows, winding, true), top, EdgeColumn(path, rows, winding, false), bottom + 1};
}

}  // namespace

bool engvec::ClipRects(const CLIPOBJ *clip, std::vector<RECTL> *rects) {
  Clip *c = Find(const_cast<CLIPOBJ *>(clip));
  if (c == nullptr) return false;
  Realise(c);
  *rects = c->rects;
  return true;
}

ENGINE_EXPORT ULONG CLIPOBJ_cEnumStart(CLIPOBJ *clip, BOOL, ULONG, ULONG, ULONG) {
  Clip *c = Find(clip);
  if (c == nullptr) return 0;
  Realise(c);
  c->next = 0;
  return ULONG(c->rects.size());
}

ENGINE_EXPORT BOOL CLIPOBJ_bEnum(CLIPOBJ *clip, ULONG bytes, ULONG *out) {
  Clip *c = Find(clip);
  if (out == nullptr || bytes < sizeof(ULONG)) return FALSE;
  auto *rects = reinterpret_cast<ENUMRECTS *>(out);
  rects->c = 0;
  if (c == nullptr || bytes < sizeof(ENUMRECTS)) return FALSE;
  Realise(c);
  if (c->next >= c->rects.size()) return FALSE;
  rects->arcl[0] = c->rects[c->next++];
  rects->c = 1;
  return c->next < c->rects.size();
}

ENGINE_EXPORT PATHOBJ *CLIPOBJ_ppoGetPath(CLIPOBJ *clip) {
  Clip *c = Find(clip);
  if (c == nullptr || clip->iDComplexity != DC_COMPLEX) return nullptr;
  return c->outline ? CopyPath(c->outline) : RectsOutline(c->rects);
}

namespace plat {

ENGINE_VISIBLE ULONG EngNextClipUniq() {
  ULONG u = nextUniq++;
  return u ? u : nextUniq++;
}

ENGINE_VISIBLE CLIPOBJ *EngClipTrivial(const RECTL &bounds) {
  auto *c = new Clip;
  c->object.rclBounds = bounds;
  return Register(c, DC_TRIVIAL, 0);
}

ENGINE_VISIBLE CLIPOBJ *EngClipRect(const RECTL &rect, ULONG uniq) {
  auto *c = new Clip;
  c->rects = {rect};
  c->object.rclBounds = rect;
  return Register(c, DC_RECT, uniq);
}

ENGINE_VISIBLE CLIPOBJ *EngClipRects(const RECTL *rects, ULONG count, ULONG uniq) {
  if (rects == nullptr && count) return nullptr;
  auto *c = new Clip;
  c->rects.assign(rects, rects + count);
  c->object.rclBounds = Bounds(c->rects);
  return Register(c, DC_COMPLEX, uniq);
}

ENGINE_VISIBLE CLIPOBJ *EngClipFromPath(PATHOBJ *path, bool winding, const RECTL &limit, ULONG uniq) {
  if (engvec::FindPath(path) == nullptr) return nullptr;
  // Only the path's own box can be inside it.
  RECTFX b;
  PATHOBJ_vGetBounds(path, &b);
  const RECTL area = {std::max(limit.left, b.xLeft >> 4), std::max(limit.top, b.yTop >> 4),
                      std::min(limit.right, (b.xRight >> 4) + 2), std::min(limit.bottom, (b.yBottom >> 4) + 2)};
  const bool empty = area.right <= area.left || area.bottom <= area.top;
  if (!empty && int64_t(area.right - area.left) * (area.bottom - area.top) > engvec::kMaxRenderPixels) return nullptr;
  auto *c = new Clip;
  c->outline = CopyPath(path);
  c->winding = winding;
  c->area = area;
  c->pending = !empty;
  if (!empty) {
    PathKey(*engvec::FindPath(c->outline), &c->key);
    std::unique_lock<std::mutex> hold(kept.lock);
    if (KeptFor(*c)) {
      c->object.rclBounds = kept.bounds;
    } else {
      hold.unlock();  // other threads' clips need not wait for this one's rendering
      c->object.rclBounds = FilledBounds(c->outline, area, winding);
      hold.lock();
      kept.valid = true;
      kept.key = c->key;
      kept.winding = winding;
      kept.area = area;
      kept.bounds = c->object.rclBounds;
      kept.realised = false;
      kept.rects.clear();
    }
  }
  return Register(c, DC_COMPLEX, uniq);
}

ENGINE_VISIBLE void EngClipDelete(CLIPOBJ *clip) {
  if (clip == nullptr || !engvec::Untrack(clip)) return;
  auto *c = reinterpret_cast<Clip *>(clip);
  EngDeletePath(c->outline);
  delete c;
}

}  // namespace plat
