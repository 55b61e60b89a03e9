// The engine's objects for vector drawing: clip regions, brushes, paths,
// pens and transforms (colour translations are plat/engine_bitmap.h's), with the services a printer
// driver calls on them, the engine's own path drawing, and the stand-in's
// constructors for hosts and tests. Our own declarations.
#pragma once

#include "plat/engine_bitmap.h"

using MIX = ULONG;

// Raster operations of two operands (pen and destination).
constexpr ULONG R2_BLACK = 1;
constexpr ULONG R2_NOP = 11;
constexpr ULONG R2_COPYPEN = 13;
constexpr ULONG R2_WHITE = 16;

// The driver's answer for a call it cannot do at all.
constexpr ULONG DDI_ERROR = 0xFFFFFFFF;

// ---- clip regions ----
struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
constexpr BYTE DC_TRIVIAL = 0;
constexpr BYTE DC_RECT = 1;
constexpr BYTE DC_COMPLEX = 3;
constexpr BYTE FC_RECT = 1;
constexpr BYTE FC_COMPLEX = 3;
constexpr BYTE TC_RECTANGLES = 0;
constexpr ULONG CT_RECTANGLES = 0;
constexpr ULONG CD_ANY = 4;

struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};

// ---- paths ----
struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};
struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};

// ---- brushes ----
struct BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF for a pattern or hatch brush
  void *pvRbrush;
  FLONG flColorType;
};
constexpr FLONG BR_HOST_ICM = 0x2;
constexpr ULONG HS_DDI_MAX = 6;

// ---- pens ----
union FLOAT_LONG {
  float e;
  LONG l;
};
struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  float eMiterLimit;
  ULONG cstyle;
  FLOAT_LONG *pstyle;
  FLOAT_LONG elStyleState;
};
constexpr FLONG LA_GEOMETRIC = 0x1;
constexpr FLONG LA_ALTERNATE = 0x2;
constexpr FLONG LA_STARTGAP = 0x4;
constexpr FLONG LA_STYLED = 0x8;
constexpr ULONG JOIN_ROUND = 0, JOIN_BEVEL = 1, JOIN_MITER = 2;
constexpr ULONG ENDCAP_ROUND = 0, ENDCAP_SQUARE = 1, ENDCAP_BUTT = 2;

// ---- transforms ----
struct XFORML {
  float eM11, eM12, eM21, eM22, eDx, eDy;
};
// The public head, then the engine's matrix.
struct XFORMOBJ {
  ULONG ulReserved;
  FLONG flAccel;
  XFORML matrix;
};
constexpr ULONG GX_IDENTITY = 0, GX_OFFSET = 1, GX_SCALE = 2, GX_GENERAL = 3;

constexpr FLONG FP_ALTERNATEMODE = 1;
constexpr FLONG FP_WINDINGMODE = 2;

extern "C" {
ULONG CLIPOBJ_cEnumStart(CLIPOBJ *clip, BOOL all, ULONG type, ULONG direction, ULONG limit);
// One rectangle per call whatever the room; TRUE while more follow.
BOOL CLIPOBJ_bEnum(CLIPOBJ *clip, ULONG bytes, ULONG *rects);
// The region's outline as a new path the caller deletes (EngDeletePath);
// null for a trivial or rectangular clip.
PATHOBJ *CLIPOBJ_ppoGetPath(CLIPOBJ *clip);

void *BRUSHOBJ_pvAllocRbrush(BRUSHOBJ *brush, ULONG bytes);
// The driver's realisation, asking the driver (DrvRealizeBrush) when the
// brush has none yet; null when the driver refuses.
void *BRUSHOBJ_pvGetRbrush(BRUSHOBJ *brush);
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ *brush);

PATHOBJ *EngCreatePath();
void EngDeletePath(PATHOBJ *path);
BOOL PATHOBJ_bMoveTo(PATHOBJ *path, POINTFIX point);
BOOL PATHOBJ_bPolyLineTo(PATHOBJ *path, POINTFIX *points, ULONG count);
BOOL PATHOBJ_bPolyBezierTo(PATHOBJ *path, POINTFIX *points, ULONG count);
BOOL PATHOBJ_bCloseFigure(PATHOBJ *path);
void PATHOBJ_vEnumStart(PATHOBJ *path);
// The next batch of points; TRUE while more batches follow.
BOOL PATHOBJ_bEnum(PATHOBJ *path, PATHDATA *data);
void PATHOBJ_vGetBounds(PATHOBJ *path, RECTFX *bounds);

ULONG XFORMOBJ_iGetXform(XFORMOBJ *transform, XFORML *matrix);

// The engine's own drawing of a path: on a bitmap it draws (copy of the
// brush colour; other mixes are drawn as copy); on a device surface it
// draws the path into a white 24-bit bitmap of the path's bounds and hands
// that to the driver's DrvCopyBits.
BOOL EngFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *brushOrigin, MIX mix,
                 FLONG options);
BOOL EngStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform, BRUSHOBJ *brush,
                   POINTL *brushOrigin, LINEATTRS *line, MIX mix);
BOOL EngStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform, BRUSHOBJ *stroke,
                          LINEATTRS *line, BRUSHOBJ *fill, POINTL *brushOrigin, MIX mix, FLONG options);
}

namespace plat {

// Clip objects the stand-in makes for hosts and tests. A uniq of 0 makes
// an object the driver must not cache.
CLIPOBJ *EngClipTrivial(const RECTL &bounds);
CLIPOBJ *EngClipRect(const RECTL &rect, ULONG uniq);
// A complex region of rectangles; its outline is one closed figure per
// rectangle.
CLIPOBJ *EngClipRects(const RECTL *rects, ULONG count, ULONG uniq);
// The region inside a path (winding or alternate), as whole-pixel
// rectangles of its scan lines within `limit`; its outline is the path.
CLIPOBJ *EngClipFromPath(PATHOBJ *path, bool winding, const RECTL &limit, ULONG uniq);
void EngClipDelete(CLIPOBJ *clip);
// A fresh uniq for a clip the caller builds.
ULONG EngNextClipUniq();

// A path of the given batches as they are, flags included, for drivers'
// tests of unusual batches. The curve count is the segments they hold.
PATHOBJ *EngPathFromBatches(const PATHDATA *batches, ULONG count);

using DrvRealizeBrushFn = BOOL (*)(BRUSHOBJ *, SURFOBJ *, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG);
struct EngBrushSpec {
  ULONG solidColor = 0;         // iSolidColor; 0xFFFFFFFF for hatch and pattern brushes
  ULONG hatch = HS_DDI_MAX;     // hatch style 0-5, or above for a pattern
  HSURF pattern = nullptr;      // the pattern's bitmap
  XLATEOBJ *xlate = nullptr;    // the pattern's colours into the device's
  FLONG colorType = 0;
  SURFOBJ *target = nullptr;    // the surface the brush draws on
  DrvRealizeBrushFn realize = nullptr;  // the driver's DrvRealizeBrush
};
BRUSHOBJ *EngBrushCreate(const EngBrushSpec &spec);
void EngBrushDelete(BRUSHOBJ *brush);
// The next `count` realisation allocations fail (0 ends the injection).
void EngFailBrushAllocs(int count);

XFORMOBJ *EngXformCreate(const XFORML &matrix);
void EngXformDelete(XFORMOBJ *transform);

// Brushes, paths, clips and transforms alive (for leak checks).
size_t EngLiveVectorObjects();

}  // namespace plat
