// Clip regions of the engine: trivial, one rectangle, or a complex region
// of rectangles with an outline path. The enumeration hands out one
// rectangle per call, as a driver must be ready for.
#include <algorithm>
#include <atomic>

#include "engine_vector_internal.h"

namespace {

struct Clip {
  CLIPOBJ object{};
  std::vector<RECTL> rects;
  PATHOBJ *outline = nullptr;  // complex clips: the path the region came from, or null
  size_t next = 0;
};

std::atomic<ULONG> nextUniq{1};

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

}  // namespace

bool engvec::ClipRects(const CLIPOBJ *clip, std::vector<RECTL> *rects) {
  Clip *c = Find(const_cast<CLIPOBJ *>(clip));
  if (c == nullptr) return false;
  *rects = c->rects;
  return true;
}

ENGINE_EXPORT ULONG CLIPOBJ_cEnumStart(CLIPOBJ *clip, BOOL, ULONG, ULONG, ULONG) {
  Clip *c = Find(clip);
  if (c == nullptr) return 0;
  c->next = 0;
  return ULONG(c->rects.size());
}

ENGINE_EXPORT BOOL CLIPOBJ_bEnum(CLIPOBJ *clip, ULONG bytes, ULONG *out) {
  Clip *c = Find(clip);
  if (out == nullptr || bytes < sizeof(ULONG)) return FALSE;
  auto *rects = reinterpret_cast<ENUMRECTS *>(out);
  rects->c = 0;
  if (c == nullptr || bytes < sizeof(ENUMRECTS) || c->next >= c->rects.size()) return FALSE;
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
  // Only the path's own box can be inside it.
  RECTFX b;
  PATHOBJ_vGetBounds(path, &b);
  const RECTL area = {std::max(limit.left, b.xLeft >> 4), std::max(limit.top, b.yTop >> 4),
                      std::min(limit.right, (b.xRight >> 4) + 2), std::min(limit.bottom, (b.yBottom >> 4) + 2)};
  engvec::Runs runs;
  if (area.right > area.left && area.bottom > area.top && !engvec::FillRuns(path, area, winding, &runs)) return nullptr;
  auto *c = new Clip;
  // A run equal to one of the line above grows that rectangle downwards.
  // Both lines' runs go left to right, so one pass over each finds them.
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
  c->outline = CopyPath(path);
  c->object.rclBounds = Bounds(c->rects);
  return Register(c, DC_COMPLEX, uniq);
}

ENGINE_VISIBLE void EngClipDelete(CLIPOBJ *clip) {
  if (clip == nullptr || !engvec::Untrack(clip)) return;
  auto *c = reinterpret_cast<Clip *>(clip);
  EngDeletePath(c->outline);
  delete c;
}

}  // namespace plat
