// The path calls of the drawing table and their workers.
#pragma once

#include "gr_pdev.h"
#include "plat/engine_vector.h"

// Declares the stroke, fill and combined path calls with the engine's own signatures, and beside
// them counterparts that take the GrPdev as an explicit first argument.
BOOL DrvStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform, BRUSHOBJ *brush,
                   POINTL *origin, LINEATTRS *line, MIX mix);
// The engine passes the fill rule in options, FP_ALTERNATEMODE or FP_WINDINGMODE.
BOOL DrvFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin, MIX mix,
                 FLONG options);
// Both brushes share one origin and one mix; the transform and line attributes concern the stroke
// alone.
BOOL DrvStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform, BRUSHOBJ *stroke,
                          LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix, FLONG options);

BOOL GrStrokePath(GrPdev *device, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform,
                  BRUSHOBJ *brush, POINTL *origin, LINEATTRS *line, MIX mix);
BOOL GrFillPath(GrPdev *device, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin,
                MIX mix, FLONG options);
// The fill, then the stroke; TRUE when both answered nonzero.
BOOL GrFillThenStroke(GrPdev *device, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform,
                      BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix, FLONG options);
