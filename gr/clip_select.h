// Selecting the clip that the next drawing records are cut to, and the
// span records that fill a complex region directly.
#pragma once

#include "clip_cache.h"
#include "gr_pdev.h"
#include "plat/engine_vector.h"

// The record that carries the clip: without a clip object (or with a
// trivial one) a clip reset record when a clip was in force, and 0; the
// cached record when the clip was sent last. -1 when a record that must be
// sent cannot be appended: the caller fails its drawing call rather than
// draw unclipped.
LONG_PTR GrSelectClip(GrPdev *device, CLIPOBJ *clip);
inline LONG_PTR GrSetClip(GrPdev *device, CLIPOBJ *clip) {
  if (device != nullptr) {
    const ClipState *state = device->ClipState;
    // Most drawing calls have no clip while none is in force, and the rest
    // mostly the complex clip sent last: nothing to send.
    if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL) {
      if (state == nullptr || state->Kind == 0) return 0;
    } else if (clip->iDComplexity != DC_RECT && clip->iUniq != 0) {
      if (void *cached = GrClipCacheFind(state, clip->iUniq, 3, nullptr)) return reinterpret_cast<LONG_PTR>(cached);
    }
  }
  return GrSelectClip(device, clip);
}

// The clip region cut to the destination, as span records of up to 2000
// horizontal spans each; the last appended, or null (no spans, or a record
// or the heap ran out).
BYTE *GrEnumClip(GrRecordBuffer *buffer, CLIPOBJ *clip, const RECTL *destination);
// One span record of `length` bytes of spans; null for a length of 0 or
// when the record cannot be appended.
BYTE *GrPutClipRects(GrRecordBuffer *buffer, DWORD length, BYTE flags, const RECTL *destination, const BYTE *spans);
