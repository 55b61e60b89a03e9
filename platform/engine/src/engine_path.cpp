// Paths of the engine: figures of line and Bézier segments in 28.4 fixed
// point, handed to the driver in batches that never mix the two kinds.
#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "engine_vector_internal.h"

namespace engvec {
namespace {

// Points per batch: a multiple of 3, so that Béziers split on segments.
constexpr size_t kBatchPoints = 96;

// One set of addresses holds paths, transforms and strings alike. It is touched only under the
// lock, and the delete calls consult it before they free anything.
struct Live {
  std::mutex lock;
  std::unordered_set<const void *> objects;
};

Live &Objects() {
  static Live *live = new Live;  // lives for the process
  return *live;
}

// The batch new segments of a kind go to: the open one when it takes them,
// else a new one.
PathBatch &SegmentBatch(Path *p, bool bezier) {
  // There must already be a batch here: AddSegments ensures it by refusing a path with no open
  // figure.
  PathBatch &last = p->batches.back();
  const bool lastBezier = (last.flags & PD_BEZIERS) != 0;
  // A batch holding just its start point has no kind yet, so the first segment decides it.
  const bool onlyStart = (last.flags & PD_BEGINSUBPATH) && last.points.size() == 1;
  if (onlyStart && bezier) last.flags |= PD_BEZIERS;
  // The start point belongs to no segment and gets a place of its own: a figure's first batch
  // takes 97 points, later ones 96, which is 32 whole Béziers either way.
  const size_t room = kBatchPoints + ((last.flags & PD_BEGINSUBPATH) ? 1 : 0);
  if ((onlyStart || lastBezier == bezier) && last.points.size() + (bezier ? 3 : 1) <= room) return last;
  p->batches.push_back({FLONG(bezier ? PD_BEZIERS : 0), {}});
  return p->batches.back();
}

// The end flag goes on the figure's last batch, so this has to run before another batch is pushed.
// With no open figure it does nothing.
void EndFigure(Path *p, FLONG extra) {
  if (!p->figureOpen) return;
  p->batches.back().flags |= PD_ENDSUBPATH | extra;
  p->figureOpen = false;
}

BOOL AddSegments(PATHOBJ *path, const POINTFIX *points, ULONG count, bool bezier) {
  Path *p = FindPath(path);
  // Checked before anything is appended, so a refused call leaves the path as it was. Four Bézier
  // points fail; a count of zero succeeds if points is not null.
  if (p == nullptr || points == nullptr || !p->figureOpen || (bezier && count % 3)) return FALSE;
  const ULONG step = bezier ? 3 : 1;
  for (ULONG i = 0; i < count; i += step) {
    // Asked again for each segment because a batch can fill midway: 40 Béziers after a move become
    // batches of 97 and 24 points.
    PathBatch &b = SegmentBatch(p, bezier);
    b.points.insert(b.points.end(), points + i, points + i + step);
    for (ULONG k = 0; k < step; ++k) p->Include(points[i + k]);
    p->object.cCurves += 1;
  }
  return TRUE;
}

}  // namespace

void Track(void *object) {
  Live &live = Objects();
  std::lock_guard<std::mutex> guard(live.lock);
  live.objects.insert(object);
}

bool Untrack(void *object) {
  Live &live = Objects();
  std::lock_guard<std::mutex> guard(live.lock);
  // The erase tells whether the address was still there, so of two deletes of one object only the
  // first gets true.
  return live.objects.erase(object) != 0;
}

bool Tracked(const void *object) {
  Live &live = Objects();
  std::lock_guard<std::mutex> guard(live.lock);
  return live.objects.count(object) != 0;
}

// The enumeration is the hot path of every driver call: a path is known by
// its magic word rather than looked up in the live set.
Path *FindPath(PATHOBJ *path) {
  auto *p = reinterpret_cast<Path *>(path);
  return p && p->magic == kPathMagic ? p : nullptr;
}

// The start point is left out of the count: 97 points of a Bézier batch that begins a figure give
// 96 / 3 = 32 segments.
ULONG BatchSegments(const PathBatch &batch) {
  ULONG points = ULONG(batch.points.size());
  if ((batch.flags & PD_BEGINSUBPATH) && points) --points;
  return batch.flags & PD_BEZIERS ? points / 3 : points;
}

}  // namespace engvec

using engvec::FindPath;
using engvec::Path;

ENGINE_EXPORT PATHOBJ *EngCreatePath() {
  auto *p = new Path;
  engvec::Track(p);
  return &p->object;
}

ENGINE_EXPORT void EngDeletePath(PATHOBJ *path) {
  // Untrack compares the address alone, so the object is not read until it is known to be live.
  if (path != nullptr && engvec::Untrack(path)) {
    auto *p = reinterpret_cast<Path *>(path);
    p->magic = 0;
    delete p;
  }
}

ENGINE_EXPORT BOOL PATHOBJ_bMoveTo(PATHOBJ *path, POINTFIX point) {
  Path *p = FindPath(path);
  if (p == nullptr) return FALSE;
  // An unfinished figure ends here without the close flag, so it stays open in shape.
  engvec::EndFigure(p, 0);
  p->batches.push_back({PD_BEGINSUBPATH, {point}});
  p->Include(point);
  p->figureOpen = true;
  return TRUE;
}

ENGINE_EXPORT BOOL PATHOBJ_bPolyLineTo(PATHOBJ *path, POINTFIX *points, ULONG count) {
  return engvec::AddSegments(path, points, count, false);
}

ENGINE_EXPORT BOOL PATHOBJ_bPolyBezierTo(PATHOBJ *path, POINTFIX *points, ULONG count) {
  return engvec::AddSegments(path, points, count, true);
}

ENGINE_EXPORT BOOL PATHOBJ_bCloseFigure(PATHOBJ *path) {
  Path *p = FindPath(path);
  // Closing twice returns FALSE, and further segments need a new PATHOBJ_bMoveTo first.
  if (p == nullptr || !p->figureOpen) return FALSE;
  engvec::EndFigure(p, PD_CLOSEFIGURE);
  return TRUE;
}

ENGINE_EXPORT void PATHOBJ_vEnumStart(PATHOBJ *path) {
  Path *p = FindPath(path);
  if (p == nullptr) return;
  // Ends the open figure so that its last batch carries PD_ENDSUBPATH when it is handed out.
  engvec::EndFigure(p, 0);
  p->next = 0;
}

ENGINE_EXPORT BOOL PATHOBJ_bEnum(PATHOBJ *path, PATHDATA *data) {
  Path *p = FindPath(path);
  if (data == nullptr) return FALSE;
  *data = PATHDATA{};
  // An empty path or a finished enumeration gives FALSE with a zeroed record.
  if (p == nullptr || p->next >= p->batches.size()) return FALSE;
  engvec::PathBatch &b = p->batches[p->next++];
  data->flags = b.flags;
  data->count = ULONG(b.points.size());
  // Points into the path's own storage, so it lasts no longer than the path does.
  data->pptfx = b.points.empty() ? nullptr : b.points.data();
  // TRUE means more batches follow. The last one comes with FALSE, so three batches return TRUE,
  // TRUE, FALSE, and the caller must use the data before it stops.
  return p->next < p->batches.size();
}

ENGINE_EXPORT void PATHOBJ_vGetBounds(PATHOBJ *path, RECTFX *bounds) {
  if (bounds == nullptr) return;
  *bounds = RECTFX{};
  Path *p = FindPath(path);
  if (p != nullptr) *bounds = p->bounds;
}

ENGINE_EXPORT ULONG XFORMOBJ_iGetXform(XFORMOBJ *transform, XFORML *matrix) {
  if (transform == nullptr) return GX_IDENTITY;
  const XFORML &m = transform->matrix;
  if (matrix) *matrix = m;
  // Tested from the most general kind down: a matrix that scales by 2 and also moves by 5 is
  // reported as GX_SCALE, not GX_OFFSET.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
  return GX_IDENTITY;
}

namespace plat {

ENGINE_VISIBLE PATHOBJ *EngPathFromBatches(const PATHDATA *batches, ULONG count) {
  if (batches == nullptr && count) return nullptr;
  auto *p = new Path;
  for (ULONG i = 0; i < count; ++i) {
    engvec::PathBatch b;
    b.flags = batches[i].flags;
    // The points are copied, so the caller's array may go afterwards. Batches keep their given
    // sizes and are not split again.
    if (batches[i].pptfx) b.points.assign(batches[i].pptfx, batches[i].pptfx + batches[i].count);
    for (const POINTFIX &pt : b.points) p->Include(pt);
    // Counted before the move below, which takes the points out of b.
    p->object.cCurves += engvec::BatchSegments(b);
    p->batches.push_back(std::move(b));
  }
  engvec::Track(p);
  return &p->object;
}

ENGINE_VISIBLE XFORMOBJ *EngXformCreate(const XFORML &matrix) {
  auto *t = new XFORMOBJ{};
  t->matrix = matrix;
  engvec::Track(t);
  return t;
}

ENGINE_VISIBLE void EngXformDelete(XFORMOBJ *transform) {
  if (transform != nullptr && engvec::Untrack(transform)) delete transform;
}

ENGINE_VISIBLE size_t EngLiveVectorObjects() {
  engvec::Live &live = engvec::Objects();
  std::lock_guard<std::mutex> guard(live.lock);
  // Counts whatever went through Track, strings included, not just paths and transforms.
  return live.objects.size();
}

}  // namespace plat
