// The path records: the engine's batches of points become sub-paths of
// line and Bézier segments. Every write stays inside the record's
// reservation; a path that does not fit it, or whose batches are not whole
// sub-paths, is taken back and the call fails.
#include "path_encode.h"

#include "path_record_inline.h"
#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

using gr::Put32;

namespace {

void PutPoint(BYTE *p, const POINTFIX &pt, FIX dx, FIX dy) {
  Put32(p, uint32_t(pt.x) + uint32_t(dx));
  Put32(p + 4, uint32_t(pt.y) + uint32_t(dy));
}

bool Room(const BYTE *out, const BYTE *end, uint64_t bytes) { return out <= end && uint64_t(end - out) >= bytes; }

// The batch encoders, inline in the path walk, which has checked out and
// data already. The points and their count are read once: the record's
// bytes could otherwise stand for them, and be read again after each store.
// With the start flag the first point opens a sub-path: segment count 0
// (the caller stores it) and the point, the same 12 bytes as a line's.
inline BYTE *Lines(BYTE *out, BYTE *end, const PATHDATA *data, FIX dx, FIX dy) {
  const ULONG count = data->count;
  const POINTFIX *points = data->pptfx;
  if (count && points == nullptr) return nullptr;
  if (!Room(out, end, 12 * uint64_t(count))) return nullptr;  // the header takes a point's room
  for (ULONG i = 0; i < count; ++i, out += 12) {
    Put32(out, 0);
    PutPoint(out + 4, points[i], dx, dy);
  }
  return out;
}

inline BYTE *Beziers(BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  const ULONG count = data->count;
  const POINTFIX *points = data->pptfx;
  if (count && points == nullptr) return nullptr;
  const ULONG first = startsSubpath && count ? 1 : 0;
  if ((count - first) % 3) return nullptr;
  if (!Room(out, end, 12 * uint64_t(first) + 28 * uint64_t((count - first) / 3))) return nullptr;
  if (first) {
    Put32(out, 0);
    PutPoint(out + 4, points[0], dx, dy);
    out += 12;
  }
  for (ULONG i = first; i < count; i += 3, out += 28) {
    Put32(out, 1);
    PutPoint(out + 4, points[i], dx, dy);
    PutPoint(out + 12, points[i + 1], dx, dy);
    PutPoint(out + 20, points[i + 2], dx, dy);
  }
  return out;
}

// What the header needs of the sub-paths written: few values, so that
// they stay in registers through the walk.
struct Counts {
  // The complexity so far: 3 a line, 7 a Bézier, 3 a sub-path ended with
  // more data after it.
  DWORD weight = 0;
  DWORD subpaths = 0;
  bool beziers = false;
  bool closed = false;
};

// Writes sub-paths between out and end.
struct Writer {
  BYTE *out;
  BYTE *end;
  BYTE *subpath = nullptr;  // header of the open sub-path
  DWORD segments = 0;
  FIX dx = 0, dy = 0;
  Counts counts;
};

// One batch; false when it does not fit or belongs to no sub-path.
bool WriteBatch(Writer &w, const PATHDATA &data, bool more) {
  if (data.count == 0 && !(data.flags & PD_ENDSUBPATH)) return true;
  const bool begins = (data.flags & PD_BEGINSUBPATH) && data.count > 0;
  if (begins) {
    w.subpath = w.out;
    w.segments = 0;
    w.counts.subpaths += 1;
  } else if (data.count > 0 && w.subpath == nullptr) {
    return false;  // points with no sub-path to go to
  }
  const bool bezier = data.flags & PD_BEZIERS;
  BYTE *next = bezier ? Beziers(w.out, w.end, &data, begins, w.dx, w.dy)
                      : Lines(w.out, w.end, &data, w.dx, w.dy);
  if (next == nullptr) return false;
  w.out = next;
  const DWORD points = data.count - (begins ? 1 : 0);
  const DWORD segments = bezier ? points / 3 : points;
  w.counts.weight += (bezier ? 7 : 3) * segments;
  w.counts.beziers = w.counts.beziers || (bezier && segments);
  w.segments += segments;
  if (w.subpath) Put32(w.subpath, w.segments);
  if (data.flags & PD_CLOSEFIGURE) w.counts.closed = true;
  if (data.flags & PD_ENDSUBPATH) {
    if (more) w.counts.weight += 3;
    w.subpath = nullptr;
  }
  return true;
}

DWORD Complexity(const Counts &c) { return c.weight + 3 + (c.subpaths > 1 ? 1 : 0); }

void PutHeader(BYTE *r, const BYTE *end, bool beziers, int flags, PATHOBJ *path, DWORD complexity) {
  RECTFX b;
  PATHOBJ_vGetBounds(path, &b);
  Put32(r, (beziers ? 0x11u : 0x12u) | uint32_t(BYTE(flags)) << 16);
  Put32(r + 4, DWORD(end - r));
  Put32(r + 8, DWORD(b.xLeft >> 4));
  Put32(r + 12, DWORD(b.yTop >> 4));
  Put32(r + 16, DWORD(b.xRight >> 4));
  Put32(r + 20, DWORD(b.yBottom >> 4));
  Put32(r + 24, complexity);
}

}  // namespace

BYTE *GrPathLines(GrPdev *, BYTE *out, BYTE *end, const PATHDATA *data, BOOL, FIX dx, FIX dy) {
  if (out == nullptr || data == nullptr) return nullptr;
  return Lines(out, end, data, dx, dy);
}

BYTE *GrPathBeziers(GrPdev *, BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  if (out == nullptr || data == nullptr) return nullptr;
  return Beziers(out, end, data, startsSubpath, dx, dy);
}

namespace {

// A path of several batches, or of a batch that is not one whole sub-path,
// from its first batch on (in `data`, `more` when others follow) into the
// record at r; the end written, or null when it does not fit or makes no
// record (the caller takes the record back). A stroke of several closed
// sub-paths is left to GrEnumSubpaths: *split set.
BYTE *SeveralBatches(BYTE *r, BYTE *end, PATHOBJ *path, PATHDATA &data, bool more, int mode, bool *split) {
  Writer w{r + GR_PATH_HEADER, end};
  bool written = WriteBatch(w, data, more);
  while (written && more) {
    more = PATHOBJ_bEnum(path, &data);
    written = WriteBatch(w, data, more);
  }
  const Counts &c = w.counts;
  if (!written || c.subpaths == 0) return nullptr;
  if (mode == GR_PATH_STROKE && c.closed && c.subpaths > 1) {
    *split = true;
    return nullptr;
  }
  const int flags = mode | (c.subpaths > 1 ? 0x10 : 0) | (c.closed ? 8 : 0);
  PutHeader(r, w.out, c.beziers, flags, path, Complexity(c));
  return w.out;
}

}  // namespace

BYTE *GrEnumPathFrom(GrPdev *device, PATHOBJ *path, int mode, DWORD size, PATHDATA &data, bool more) {
  GrRecordBuffer *records = &device->Records;
  GrChunk *chunk = records->Current;
  const bool inPlace = size < DWORD(chunk->end - chunk->fill);
  GrRecordMark mark;
  BYTE *r;
  if (inPlace) {
    r = chunk->fill;
  } else {
    mark = GrMarkRecord(records);
    r = GrAllocRecord(records, size);
    if (r == nullptr) return nullptr;
  }
  bool split = false;
  BYTE *written = !more && data.count > 0 && (data.flags & GR_PATH_WHOLE) == GR_PATH_WHOLE
                      ? GrWriteOneSubpath(r, r + size, data, path, mode)
                      : SeveralBatches(r, r + size, path, data, more, mode, &split);
  if (written == nullptr) {
    if (!inPlace) GrRollbackRecord(records, mark);
    return split ? GrEnumSubpaths(device, path, mode) : nullptr;
  }
  if (inPlace) {
    GrTakeInPlace(records, chunk, r, size, written);
  } else {
    GrTrimRecord(records, written);
  }
  return r;
}

BYTE *GrEnumPath(GrPdev *device, PATHOBJ *path, int mode) { return GrEnumPathInline(device, path, mode); }

BYTE *GrEnumSubpaths(GrPdev *device, PATHOBJ *path, int mode) {
  if (device == nullptr || path == nullptr) return nullptr;
  const GrRecordMark mark = GrMarkRecord(&device->Records);
  BYTE *record = nullptr, *last = nullptr;
  bool anyBeziers = false;
  Writer w{nullptr, nullptr};
  // Closes the open record: its header, and the unused room given back.
  auto finish = [&] {
    if (record == nullptr) return;
    anyBeziers = anyBeziers || w.counts.beziers;
    // No sub-path is finished before more data here: one record each.
    const DWORD complexity = w.counts.weight + 3;
    PutHeader(record, w.out, anyBeziers, mode | (w.counts.closed ? 8 : 0), path, complexity);
    GrTrimRecord(&device->Records, w.out);
    last = record;
    record = nullptr;
  };
  PATHOBJ_vEnumStart(path);
  PATHDATA data;
  bool more = true, failed = false;
  while (more && !failed) {
    more = PATHOBJ_bEnum(path, &data);
    if ((data.flags & PD_BEGINSUBPATH) && data.count > 0) {
      finish();
      DWORD size;
      record = GrReservePath(device, path->cCurves, &size);
      failed = record == nullptr;
      if (!failed) w = Writer{record + GR_PATH_HEADER, record + size};
    }
    // Points after a finished sub-path belong to none.
    if (!failed && data.count > 0 && record == nullptr) failed = true;
    if (!failed && record != nullptr) failed = !WriteBatch(w, data, false);
  }
  if (!failed) finish();
  if (failed || last == nullptr) {
    GrRollbackRecord(&device->Records, mark);
    return nullptr;
  }
  return last;
}

DWORD GrEncodeGlyphPath(GrPdev *device, PATHOBJ *path, BOOL *closed, BYTE *buffer, DWORD bufferSize, FIX offsetX,
                        FIX offsetY) {
  if (closed) *closed = FALSE;
  if (device == nullptr || path == nullptr || buffer == nullptr || bufferSize < 4) return 0;
  Writer w{buffer + 4, buffer + bufferSize};
  w.dx = offsetX;
  w.dy = offsetY;
  PATHOBJ_vEnumStart(path);
  PATHDATA data;
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &data);
    if (data.count == 0 || !WriteBatch(w, data, more)) return 0;
  }
  if (w.counts.subpaths == 0) return 0;
  Put32(buffer, Complexity(w.counts));
  if (closed) *closed = w.counts.closed ? TRUE : FALSE;
  return DWORD(w.out - buffer);
}
