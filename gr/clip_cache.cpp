/*
 * Remembers which clip was sent last, so that an unchanged clip need not be sent again, and
 * separately keeps a byte copy of a complex clip's record. The two parts live independently:
 * invalidating clears only Valid, so the kept bytes can still be replayed into the record buffer
 * afterwards. A replay does not update the last-sent part; the caller stores the new record
 * pointer itself.
 */
#include "clip_cache.h"

#include <cstring>

#include "record_buffer.h"

ClipState *GrClipCacheCreate(GrPdev *device) {
  if (device == nullptr) return nullptr;
  auto *state = static_cast<ClipState *>(GrHeapAlloc(device->Heap, sizeof(ClipState)));
  if (state != nullptr) std::memset(state, 0, sizeof(ClipState));  // heap blocks come unfilled
  return state;
}

void GrClipCacheFree(GrPdev *device, ClipState *state) {
  if (device == nullptr || state == nullptr) return;
  GrHeapFree(device->Heap, state->Kept);
  GrHeapFree(device->Heap, state);
}

void GrClipCacheInvalidate(ClipState *state) {
  // Kind stays as it is, so a later call without a clip still knows that a reset record is due.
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

void GrClipCacheKeep(GrPdev *device, ClipState *state, DWORD clipId, const BYTE *record, DWORD room) {
  if (device == nullptr || state == nullptr || record == nullptr) return;
  DWORD length;
  std::memcpy(&length, record + 4, 4);
  if (length < 8 || length > room) return;  // not a record written into that room
  // Cleared before the buffer is touched, so a failed allocation cannot leave the old id naming
  // bytes that are gone.
  state->KeptId = 0;
  if (state->KeptCapacity < length) {
    GrHeapFree(device->Heap, state->Kept);
    state->Kept = static_cast<BYTE *>(GrHeapAlloc(device->Heap, length));
    state->KeptCapacity = state->Kept ? length : 0;
    if (state->Kept == nullptr) return;
  }
  std::memcpy(state->Kept, record, length);
  state->KeptId = clipId;
  state->KeptRoom = room;
  state->KeptLength = length;
}

BYTE *GrClipCacheReplay(GrPdev *device, ClipState *state) {
  if (device == nullptr || state == nullptr || state->Kept == nullptr) return nullptr;
  BYTE *r = GrAllocRecord(&device->Records, state->KeptRoom);
  if (r == nullptr) return nullptr;
  std::memcpy(r, state->Kept, state->KeptLength);
  GrTrimRecord(&device->Records, r + state->KeptLength);
  return r;
}
