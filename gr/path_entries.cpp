// The path calls of the drawing table: the path's state records (pen,
// brush, colour kind, raster operation, clip, attributes), then the path.
// FALSE hands the path to the engine; DDI_ERROR reports a hard failure.
#include "brush.h"
#include "clip_select.h"
#include "path_entries.h"
#include "path_encode.h"
#include "path_record_inline.h"
#include "records_encode.h"
#include "state_select.h"

namespace {

constexpr BOOL kDdiError = BOOL(DDI_ERROR);
constexpr ULONG kPatternColour = 0xFFFFFFFF;

// The common opening: the device, or null with the answer in `answer`.
GrPdev *Open(SURFOBJ *surface, BOOL *answer) {
  auto *device = surface ? static_cast<GrPdev *>(surface->dhpdev) : nullptr;
  if (!GrIsValidPdev(device)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    *answer = kDdiError;
    return nullptr;
  }
  if (device->DrawNothing) {
    *answer = TRUE;
    return nullptr;
  }
  // Printed as images, a page's bands are the engine's to draw in: a path
  // record would be placed by the band's coordinates and repeated in
  // every band.
  if ((device->Flags & GR_FLAG_OUTPUT_FAILED) || device->ImagePrint) {
    *answer = FALSE;
    return nullptr;
  }
  return device;
}

// The steps every path call takes, inline in each: they are a good part of
// a call that sends little besides its path.
// The device brush selected for the call; null after setting the error.
[[gnu::always_inline]] inline DeviceBrush *SelectBrush(GrPdev *device, SURFOBJ *surface, BRUSHOBJ *brush, POINTL *origin) {
  DeviceBrush *b = GrBrushColor(device, surface, brush, origin);
  if (b == nullptr || !GrSelectBrush(device, b)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return b;
}

// Colour kind, raster operation and clip; false when one cannot be sent.
[[gnu::always_inline]] inline bool SelectState(GrPdev *device, int kind, MIX mix, CLIPOBJ *clip) {
  return GrSelectColourKind(device, kind) && GrSelectRop(device, GrRop2ToRop3(mix & 0xFF)) &&
         GrSetClip(device, clip) != -1;
}

[[gnu::always_inline]] inline bool SelectAttributes(GrPdev *device, DrawAttributes *a) {
  GrSwapAttributeColours(a);
  return GrSelectAttributes(device, a) != 0;
}

BOOL Encoded(GrPdev *device, PATHOBJ *path, int mode) {
  return GrEnumPathInline(device, path, mode) ? TRUE : FALSE;
}

}  // namespace

BOOL GrStrokePath(GrPdev *device, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform,
                  BRUSHOBJ *brush, POINTL *origin, LINEATTRS *line, MIX mix) {
  if (brush == nullptr || brush->iSolidColor == kPatternColour) return FALSE;
  LineAttributes pen;
  BOOL geometric = FALSE;
  if (!GrLineAttributes(device, line, brush->iSolidColor, transform, &pen, &geometric) && geometric) return FALSE;
  if (!GrSelectLineAttributes(device, &pen)) return FALSE;
  if (SelectBrush(device, surface, brush, origin) == nullptr) return kDdiError;
  DrawAttributes a{};
  GrMixAttributes(device, mix, &a, 0);
  if (!SelectState(device, a.ColourKind, mix, clip)) return FALSE;
  a.Foreground = pen.Colour;
  a.Background = 0xFFFFFF;
  a.Usage = 1;
  a.HostIcm = SHORT((brush->flColorType & BR_HOST_ICM) ? 1 : 0);
  if (!SelectAttributes(device, &a)) return FALSE;
  if (GrPathWithinLimit(device, path) || !geometric) return Encoded(device, path, GR_PATH_STROKE);
  return EngStrokePath(surface, path, clip, transform, brush, origin, line, mix);
}

BOOL GrFillPath(GrPdev *device, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin,
                MIX mix, FLONG options) {
  DeviceBrush *b = SelectBrush(device, surface, brush, origin);
  if (b == nullptr) return kDdiError;
  DrawAttributes a{};
  GrMixAttributes(device, mix, &a, 0);
  if (b->Kind == 3) a.ColourKind = 2;
  a.Foreground = b->Foreground;
  a.Background = b->Background;
  a.HostIcm = b->HostIcm;
  if (!SelectAttributes(device, &a) || !SelectState(device, a.ColourKind, mix, clip)) return FALSE;
  const int mode = (options & FP_WINDINGMODE) ? GR_PATH_FILL_WINDING : GR_PATH_FILL;
  if (GrPathWithinLimit(device, path)) return Encoded(device, path, mode);
  return EngFillPath(surface, path, clip, brush, origin, mix, options);
}

BOOL GrFillThenStroke(GrPdev *device, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform,
                      BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix, FLONG options) {
  return GrFillPath(device, surface, path, clip, fill, origin, mix, options) &&
         GrStrokePath(device, surface, path, clip, transform, stroke, origin, line, mix);
}

// The two calls of nearly every vector page: the worker inline in each.
[[gnu::flatten]] BOOL DrvStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform,
                                    BRUSHOBJ *brush, POINTL *origin, LINEATTRS *line, MIX mix) {
  BOOL answer;
  GrPdev *device = Open(surface, &answer);
  return device ? GrStrokePath(device, surface, path, clip, transform, brush, origin, line, mix) : answer;
}

[[gnu::flatten]] BOOL DrvFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin,
                                  MIX mix, FLONG options) {
  BOOL answer;
  GrPdev *device = Open(surface, &answer);
  return device ? GrFillPath(device, surface, path, clip, brush, origin, mix, options) : answer;
}

BOOL DrvStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *transform, BRUSHOBJ *stroke,
                          LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix, FLONG options) {
  BOOL answer;
  GrPdev *device = Open(surface, &answer);
  if (device == nullptr) return answer;
  if (stroke == nullptr || fill == nullptr) return FALSE;
  if (fill->iSolidColor == kPatternColour || stroke->iSolidColor == kPatternColour)
    return GrFillThenStroke(device, surface, path, clip, transform, stroke, line, fill, origin, mix, options);
  LineAttributes pen;
  BOOL geometric = FALSE;
  if (!GrLineAttributes(device, line, stroke->iSolidColor, transform, &pen, &geometric)) return FALSE;
  const bool within = GrPathWithinLimit(device, path);
  if (!within && !geometric)
    return GrFillThenStroke(device, surface, path, clip, transform, stroke, line, fill, origin, mix, options);
  if (!GrSelectLineAttributes(device, &pen)) return FALSE;
  DeviceBrush *b = SelectBrush(device, surface, fill, origin);
  if (b == nullptr) return kDdiError;
  DrawAttributes a{};
  GrMixAttributes(device, mix, &a, 1);
  if (b->Kind == 3) a.ColourKind = 2;
  if (!SelectState(device, a.ColourKind, mix, clip)) return FALSE;
  a.Foreground = b->Foreground;
  a.Background = b->Background;
  a.PatternColour = pen.Colour;
  a.Usage = 3;
  a.HostIcm = b->HostIcm;
  if (!SelectAttributes(device, &a)) return FALSE;
  const int mode = (options & FP_WINDINGMODE) ? GR_PATH_STROKE_FILL_WINDING : GR_PATH_STROKE_FILL;
  if (within) return Encoded(device, path, mode);
  return EngStrokeAndFillPath(surface, path, clip, transform, stroke, line, fill, origin, mix, options);
}
