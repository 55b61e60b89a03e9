// The one-entry cache of the clip last sent on the page.
#pragma once

#include <cstring>

#include "gr_pdev.h"

struct ClipState {
  LONG Valid;
  DWORD ClipId;
  void *Record;
  LONG Kind;  // 0 none, 1 rectangle, 3 complex
  LONG Bounds[4];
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
