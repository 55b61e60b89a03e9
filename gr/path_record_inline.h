// The path record of a drawing call, written where the call is made: most
// paths are one whole sub-path handed over in one batch, and written in the
// room left in the current chunk they need no call beyond the engine's.
// Every other path goes through GrEnumPathFrom (path_encode.cpp).
#pragma once

#include <cstring>

#include "path_encode.h"
#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

constexpr DWORD GR_PATH_HEADER = 28;
constexpr FLONG GR_PATH_WHOLE = PD_BEGINSUBPATH | PD_ENDSUBPATH;

static_assert(sizeof(POINTFIX) == 8, "a point is copied into a record as its two coordinates");

// The record at r of a path whose only batch is one whole sub-path (count
// above 0), written with every working value in a register: a point is the
// record's 8 bytes as they stand in memory, no offset being added. The end
// of what was written, or null when it does not fit before `end` or the
// Béziers are not whole. The same bytes as the general walk makes of it.
inline BYTE *GrWriteOneSubpath(BYTE *r, const BYTE *end, const PATHDATA &data, PATHOBJ *path, int mode) {
  const ULONG count = data.count;
  const POINTFIX *points = data.pptfx;
  if (points == nullptr) return nullptr;
  const bool bezier = data.flags & PD_BEZIERS;
  // A third by multiplying: inlined into the calls, the compiler would
  // otherwise divide, which costs more than the rest of a short path.
  const DWORD thirds = DWORD((uint64_t(count - 1) * 0xAAAAAAABu) >> 33);
  if (bezier && thirds * 3 != count - 1) return nullptr;
  const DWORD segments = bezier ? thirds : count - 1;
  BYTE *out = r + GR_PATH_HEADER;
  const uint64_t bytes = 12 + uint64_t(segments) * (bezier ? 28 : 12);
  if (out > end || uint64_t(end - out) < bytes) return nullptr;
  gr::Put32(out, segments);
  std::memcpy(out + 4, points, 8);
  out += 12;
  if (bezier) {
    for (DWORD i = 0; i < segments; ++i, out += 28) {
      gr::Put32(out, 1);
      std::memcpy(out + 4, points + 1 + 3 * i, 24);
    }
  } else {
    for (DWORD i = 1; i <= segments; ++i, out += 12) {
      gr::Put32(out, 0);
      std::memcpy(out + 4, points + i, 8);
    }
  }
  RECTFX b;
  PATHOBJ_vGetBounds(path, &b);
  const bool beziers = bezier && segments > 0;
  const int flags = mode | ((data.flags & PD_CLOSEFIGURE) ? 8 : 0);
  gr::Put32(r, (beziers ? 0x11u : 0x12u) | uint32_t(BYTE(flags)) << 16);
  gr::Put32(r + 4, DWORD(out - r));
  gr::Put32(r + 8, DWORD(b.xLeft >> 4));
  gr::Put32(r + 12, DWORD(b.yTop >> 4));
  gr::Put32(r + 16, DWORD(b.xRight >> 4));
  gr::Put32(r + 20, DWORD(b.yBottom >> 4));
  gr::Put32(r + 24, (bezier ? 7 : 3) * segments + 3);
  return out;
}

// Takes a record written at the current chunk's fill without reserving it
// into the buffer: counted as its reservation of `size` would have been,
// then trimmed as GrTrimRecord does, to a whole number of words from the
// chunk's start.
inline void GrTakeInPlace(GrRecordBuffer *records, GrChunk *chunk, BYTE *r, DWORD size, BYTE *written) {
  records->Bytes += size;
  records->Count += 1;
  const BYTE *start = GrChunkStart(records, chunk);
  BYTE *trimmed = written + ((start - written) & 3);
  chunk->fill = trimmed <= r + size ? trimmed : r + size;
}

// GrEnumPath once the path's first batch is read (`more` when others
// follow), its record's room being `size`.
BYTE *GrEnumPathFrom(GrPdev *device, PATHOBJ *path, int mode, DWORD size, PATHDATA &data, bool more);

// GrEnumPath, inline in the path calls.
inline BYTE *GrEnumPathInline(GrPdev *device, PATHOBJ *path, int mode) {
  if (device == nullptr || path == nullptr) return nullptr;
  DWORD size;
  if (!GrPathRecordRoom(path->cCurves, &size)) return nullptr;
  PATHOBJ_vEnumStart(path);
  PATHDATA data;
  const bool more = PATHOBJ_bEnum(path, &data);
  GrRecordBuffer *records = &device->Records;
  GrChunk *chunk = records->Current;
  // Written in place only where the chunk has the room, so that a path
  // given up leaves nothing to take back.
  if (more || data.count == 0 || (data.flags & GR_PATH_WHOLE) != GR_PATH_WHOLE ||
      size >= DWORD(chunk->end - chunk->fill))
    return GrEnumPathFrom(device, path, mode, size, data, more);
  BYTE *r = chunk->fill;
  BYTE *written = GrWriteOneSubpath(r, r + size, data, path, mode);
  if (written == nullptr) return nullptr;
  GrTakeInPlace(records, chunk, r, size, written);
  return r;
}
