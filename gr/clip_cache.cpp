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
