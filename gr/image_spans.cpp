/*
 * Measures the path of a complex clip and, only when it is over the limit, resets the clip and
 * enumerates the region; the path is deleted whichever way that goes.
 */
#include "image_spans.h"

#include "clip_select.h"
#include "path_encode.h"

BOOL GrFillBySpans(GrPdev *device, CLIPOBJ *clip, const RECTL *target) {
  if (!device->PathLimitOn || clip == nullptr || clip->iDComplexity != DC_COMPLEX) return FALSE;
  PATHOBJ *outline = CLIPOBJ_ppoGetPath(clip);
  const bool done = outline && !GrPathWithinLimit(device, outline) && GrSetClip(device, nullptr) != -1 &&
                    GrEnumClip(&device->Records, clip, target) != nullptr;
  if (outline) EngDeletePath(outline);
  return done ? TRUE : FALSE;
}
