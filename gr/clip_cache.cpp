#include "clip_cache.h"

#include <cstring>

ClipState *GrClipCacheCreate(GrPdev *device) {
  if (device == nullptr) return nullptr;
  auto *state = static_cast<ClipState *>(GrHeapAlloc(device->Heap, sizeof(ClipState)));
  if (state != nullptr) std::memset(state, 0, sizeof(ClipState));  // heap blocks come unfilled
  return state;
}

void GrClipCacheFree(GrPdev *device, ClipState *state) {
  if (device != nullptr && state != nullptr) GrHeapFree(device->Heap, state);
}

void GrClipCacheInvalidate(ClipState *state) {
  if (state != nullptr) state->Valid = 0;
}

void GrClipCacheStore(ClipState *state, DWORD clipId, void *record, LONG kind, const LONG bounds[4]) {
  if (state == nullptr) return;
  state->Valid = 1;
  state->ClipId = clipId;
  state->Record = record;
  state->Kind = kind;
  if (kind == 1 && bounds) std::memcpy(state->Bounds, bounds, sizeof state->Bounds);
}
