#include "clip_select.h"

#include "clip_cache.h"
#include "records_encode.h"

LONG_PTR GrSetClip(GrPdev *device, CLIPOBJ *clip) {
  if (device == nullptr) return -1;
  if (clip != nullptr) return GrSetClipObject(device, clip);
  ClipState *state = device->ClipState;
  if (state == nullptr || state->Kind == 0) return 0;
  if (GrPutClipReset(&device->Records) == nullptr) return -1;
  state->Kind = 0;
  return 0;
}
