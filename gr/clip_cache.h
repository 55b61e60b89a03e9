// The one-entry cache of the clip last sent on the page, and the record of
// the last complex clip kept across pages.
#pragma once

#include <cstring>

#include "gr_pdev.h"

struct ClipState {
  LONG Valid;
  DWORD ClipId;
  void *Record;
  LONG Kind;  // 0 none, 1 rectangle, 3 complex
  LONG Bounds[4];
  // A page starts with no clip in force, but a region sends the same record
  // on every page: the last complex one's bytes (from the device heap, null
  // until one is kept), its id and the room its writing reserved.
  BYTE *Kept;
  DWORD KeptId;
  DWORD KeptRoom;
  DWORD KeptLength;
  DWORD KeptCapacity;
};

// A new state from the device heap with Valid 0; null when the heap is out.
ClipState *GrClipCacheCreate(GrPdev *device);
void GrClipCacheFree(GrPdev *device, ClipState *state);
// The next rectangle or complex clip is sent again.
void GrClipCacheInvalidate(ClipState *state);
// The cached record when the state is valid and holds the same rectangle
// (kind 1, same bounds) or the same complex clip (kind 3, same id); else 0.
inline void *GrClipCacheFind(const ClipState *state, DWORD clipId, LONG kind, const LONG bounds[4]) {
  if (state == nullptr || !state->Valid || state->Kind != kind) return nullptr;
  if (kind == 1 && bounds && std::memcmp(state->Bounds, bounds, sizeof state->Bounds) == 0) return state->Record;
  if (kind == 3 && state->ClipId == clipId) return state->Record;
  return nullptr;
}
void GrClipCacheStore(ClipState *state, DWORD clipId, void *record, LONG kind, const LONG bounds[4]);
// Keeps a copy of complex clip clipId's record, whose writing reserved room
// bytes (nothing is kept when the heap refuses).
void GrClipCacheKeep(GrPdev *device, ClipState *state, DWORD clipId, const BYTE *record, DWORD room);
// True when the record of complex clip clipId is kept.
inline bool GrClipCacheKeeps(const ClipState *state, DWORD clipId) {
  return state != nullptr && state->Kept != nullptr && clipId != 0 && state->KeptId == clipId;
}
// The kept record appended again as its writing appended it (the same room
// reserved, then trimmed); null when it cannot be appended.
BYTE *GrClipCacheReplay(GrPdev *device, ClipState *state);
