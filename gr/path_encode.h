// Paths into path records: whole paths, one record per sub-path, and glyph
// outlines into a caller's buffer; the printer's pen from the engine's.
#pragma once

#include "gr_pdev.h"
#include "line_style_memo.h"
#include "plat/engine_vector.h"

// Path modes of the path records' flag byte.
constexpr int GR_PATH_STROKE = 0;
constexpr int GR_PATH_FILL = 1;
constexpr int GR_PATH_FILL_WINDING = 2;
constexpr int GR_PATH_STROKE_FILL = 3;
constexpr int GR_PATH_STROKE_FILL_WINDING = 4;
constexpr int GR_PATH_CLIP = 5;

constexpr ULONG GR_PATH_CURVE_LIMIT = 5000;

// The first record appended, or null (nothing appended): a stroke of
// several closed sub-paths goes out as one record per sub-path.
BYTE *GrEnumPath(GrPdev *device, PATHOBJ *path, int mode);
// One record per sub-path; the last appended, or null (nothing appended).
BYTE *GrEnumSubpaths(GrPdev *device, PATHOBJ *path, int mode);
// A glyph's outline: the complexity, then the sub-paths, each point moved
// by the offset (28.4). The bytes used (a multiple of 4), or 0 when the
// outline is empty, malformed or does not fit the buffer.
DWORD GrEncodeGlyphPath(GrPdev *device, PATHOBJ *path, BOOL *closed, BYTE *buffer, DWORD bufferSize, FIX offsetX,
                        FIX offsetY);
inline BOOL GrPathWithinLimit(GrPdev *device, PATHOBJ *path) {
  return !(device && device->PathLimitOn && path && path->cCurves > GR_PATH_CURVE_LIMIT);
}

LONG GrXformScale(XFORMOBJ *transform);
