// What the engine's vector objects share inside the engine: the records
// behind the driver-visible objects and the live-object set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plat/engine_vector.h"

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#define ENGINE_VISIBLE __attribute__((visibility("default")))

namespace engvec {

struct PathBatch {
  FLONG flags = 0;
  std::vector<POINTFIX> points;
};

// The path object is the record's first member, so that the driver's
// pointer is the record's.
constexpr uint32_t kPathMagic = 0x50415448;

struct Path {
  PATHOBJ object{};
  uint32_t magic = kPathMagic;  // cleared when deleted
  std::vector<PathBatch> batches;
  size_t next = 0;  // the batch the enumeration hands out next
  RECTFX bounds{};  // of every point so far
  bool empty = true;
  void Include(const POINTFIX &pt) {
    if (empty) bounds = {pt.x, pt.y, pt.x, pt.y}, empty = false;
    if (pt.x < bounds.xLeft) bounds.xLeft = pt.x;
    if (pt.y < bounds.yTop) bounds.yTop = pt.y;
    if (pt.x > bounds.xRight) bounds.xRight = pt.x;
    if (pt.y > bounds.yBottom) bounds.yBottom = pt.y;
  }
  bool figureOpen = false;
};

// The engine's records behind the driver's pointers; null for a pointer
// the engine did not make (or has deleted).
Path *FindPath(PATHOBJ *path);
void Track(void *object);
bool Untrack(void *object);
bool Tracked(const void *object);

// Segments of a batch: lines are points, Béziers three points each; the
// start point of a sub-path is no segment.
ULONG BatchSegments(const PathBatch &batch);

}  // namespace engvec

namespace engvec {

// The rectangles of a clip's region (one for a rectangle clip, none for a
// trivial one); false for an object the engine did not make.
bool ClipRects(const CLIPOBJ *clip, std::vector<RECTL> *rects);

// One pixel per byte (1 inside) of a path's coverage over an area.
struct Mask {
  RECTL area{};
  std::vector<BYTE> on;
};
// The pixels a path fills (line null) or strokes with the pen (its width
// scaled by the transform for a geometric pen) within the area, cut to the
// clip. False for a path the engine does not know or an empty area.
bool RenderPath(PATHOBJ *path, const RECTL &area, const CLIPOBJ *clip, const LINEATTRS *line,
                const XFORMOBJ *transform, bool winding, Mask *mask);

// The runs of pixels a path fills within an area, row by row, as the
// engine's rasteriser sets them: row y - area.top holds the runs
// runs[rowStart[y - area.top]] up to runs[rowStart[y - area.top + 1]].
struct Run {
  LONG left, right;  // device pixels, right exclusive
};
struct Runs {
  RECTL area{};
  std::vector<size_t> rowStart;
  std::vector<Run> runs;
};
// False for a path the engine does not know, an empty area or one of more
// than kMaxRenderPixels pixels.
inline constexpr int64_t kMaxRenderPixels = int64_t(1) << 26;
bool FillRuns(PATHOBJ *path, const RECTL &area, bool winding, Runs *out);

// The brush's colour at a pixel of the surface, in the surface's format.
ULONG BrushPixel(BRUSHOBJ *brush, const SURFOBJ *surface, LONG x, LONG y, const POINTL *origin);

}  // namespace engvec
