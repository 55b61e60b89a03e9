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

// The brush's colour at a pixel of the surface, as a value of the
// surface's format (a solid colour is one already); `gap`, when given, tells
// whether the pixel is one of a hatch's gaps, where a background mix or
// ROP applies.
ULONG BrushPixel(BRUSHOBJ *brush, const SURFOBJ *surface, LONG x, LONG y, const POINTL *origin,
                 bool *gap = nullptr);
// Whether the brush has gaps (a hatch).
bool BrushHasGaps(BRUSHOBJ *brush);

// Pixel values of a format of `bits` bits per pixel (1, 4, 8, 16, 24, 32)
// at a pixel inside the surface; a 32-bit value's fourth byte is written
// as given (ValueMask leaves it 0).
ULONG ReadPixel(const SURFOBJ *surface, int bits, LONG x, LONG y);
void WritePixel(SURFOBJ *surface, int bits, LONG x, LONG y, ULONG value);
ULONG ValueMask(int bits);
// Colours are 0xRRGGBB (blue low). As a value: 16 bits are 5-5-5, 1 to 8
// bits a grey level; back from 5-5-5 each component widens by 255 / 31.
ULONG ColourToPixel(ULONG rgb, int bits);
ULONG From555(ULONG value);
ULONG Grey(ULONG rgb);
// The grey an index of a palette-less format of `bits` stands for.
ULONG IndexGrey(ULONG index, int bits);
// Halftoning to two levels: whether the colour's pixel at (x, y) of the
// dither's grid is white.
bool DitherWhite(ULONG rgb, LONG x, LONG y);

// A ROP3 of pattern, source and target values, bit by bit; a mix's ROP2
// (1-16; anything else copies the pen) as the ROP3 of the same result.
ULONG Rop3(BYTE rop, ULONG pattern, ULONG source, ULONG target);
BYTE Rop2ToRop3(ULONG rop2);
bool UsesSource(BYTE rop);
bool UsesPattern(BYTE rop);
bool UsesTarget(BYTE rop);

// Drawing on the device surface, which keeps no pixels: `draw` draws into a
// white 24-bit bitmap of the part of `area` on the page and in the clip's
// bounds (its pixel (0, 0) is `shift` on the page), which then goes to the
// driver's DrvCopyBits; the call is logged under `name`. True when there
// is nothing to draw; false when the driver has no DrvCopyBits, the
// bitmap cannot be made, the drawing fails or the driver refuses.
bool HandToDriver(SURFOBJ *device, RECTL area, CLIPOBJ *clip, const char *name,
                  bool (*draw)(void *context, SURFOBJ *bitmap, POINTL shift), void *context);

// The overlap of two rectangles (empty: right <= left or bottom <= top).
RECTL Intersect(RECTL a, const RECTL &b);
// The rectangles of `area` that the clip leaves (null or trivial: the area).
void ClipArea(const CLIPOBJ *clip, const RECTL &area, std::vector<RECTL> *out);

}  // namespace engvec
