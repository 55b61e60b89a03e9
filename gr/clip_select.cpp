/*
 * Turns the engine's clip object into a reset, rectangle or path record, and returns a cached
 * record where the clip is already in force. A complex clip is looked for first as the last one
 * sent, then among the kept bytes, and only then is its outline fetched from the engine and
 * encoded. The device's ClipState carries this knowledge from one call to the next.
 */
#include "clip_select.h"

#include "clip_cache.h"
#include "path_encode.h"
#include "records_encode.h"
#include "state_select.h"

namespace {

void BoundsOf(const RECTL &r, LONG out[4]) {
  out[0] = r.left;
  out[1] = r.top;
  out[2] = r.right;
  out[3] = r.bottom;
}

}  // namespace

LONG_PTR GrSelectClip(GrPdev *device, CLIPOBJ *clip) {
  if (device == nullptr) return -1;
  ClipState *state = device->ClipState;
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL) {
    if (state == nullptr || state->Kind == 0) return 0;
    if (GrPutClipReset(&device->Records) == nullptr) return -1;
    state->Kind = 0;
    return 0;
  }
  if (clip->iDComplexity == DC_RECT) {
    LONG bounds[4];
    BoundsOf(clip->rclBounds, bounds);
    // Rectangles are matched by their bounds alone, so the clip id is passed as 0.
    if (void *cached = GrClipCacheFind(state, 0, 1, bounds)) return reinterpret_cast<LONG_PTR>(cached);
    BYTE *record = GrPutClipRect(device, &clip->rclBounds);
    if (record == nullptr) return -1;
    GrClipCacheStore(state, 0, record, 1, bounds);
    return reinterpret_cast<LONG_PTR>(record);
  }
  if (clip->iUniq != 0) {
    if (void *cached = GrClipCacheFind(state, clip->iUniq, 3, nullptr)) return reinterpret_cast<LONG_PTR>(cached);
    // Sent on an earlier page: the same bytes again, without the engine's
    // outline of the region.
    if (GrClipCacheKeeps(state, clip->iUniq)) {
      BYTE *again = GrClipCacheReplay(device, state);
      if (again == nullptr) return -1;
      GrClipCacheStore(state, clip->iUniq, again, 3, nullptr);
      return reinterpret_cast<LONG_PTR>(again);
    }
  }
  PATHOBJ *outline = CLIPOBJ_ppoGetPath(clip);
  if (outline == nullptr) return -1;
  // The room is worked out from the curve count while the outline still exists; a later replay
  // reserves the same amount.
  DWORD room = 0;
  GrPathRecordRoom(outline->cCurves, &room);
  BYTE *record = GrEnumPath(device, outline, GR_PATH_CLIP);
  // Freed before the record is tested, so the failure return does not leak the outline.
  EngDeletePath(outline);
  if (record == nullptr) return -1;
  if (clip->iUniq != 0) {
    GrClipCacheStore(state, clip->iUniq, record, 3, nullptr);
    GrClipCacheKeep(device, state, clip->iUniq, record, room);
  } else if (state) {
    state->Kind = 3;  // a clip is in force, though none to find again
  }
  return reinterpret_cast<LONG_PTR>(record);
}
