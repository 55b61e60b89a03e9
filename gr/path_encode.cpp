// The path records: the engine's batches of points become sub-paths of
// line and Bézier segments. Every write stays inside the record's
// reservation; a path that does not fit it, or whose batches are not whole
// sub-paths, is taken back and the call fails.
#include "path_encode.h"

#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

using gr::Put32;

namespace {

constexpr DWORD kHeader = 28;

void PutPoint(BYTE *p, const POINTFIX &pt, FIX dx, FIX dy) {
  Put32(p, uint32_t(pt.x) + uint32_t(dx));
  Put32(p + 4, uint32_t(pt.y) + uint32_t(dy));
}

// The sub-path header when the batch opens one: segment count 0 (the caller
// stores it) and the start point. Returns the number of points consumed.
ULONG OpenSubpath(BYTE *&out, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  if (!startsSubpath || data->count == 0) return 0;
  Put32(out, 0);
  PutPoint(out + 4, data->pptfx[0], dx, dy);
  out += 12;
  return 1;
}

bool Room(const BYTE *out, const BYTE *end, uint64_t bytes) { return out <= end && uint64_t(end - out) >= bytes; }

// The batch encoders, inline in the path walk.
inline BYTE *Lines(BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  if (out == nullptr || data == nullptr || (data->count && data->pptfx == nullptr)) return nullptr;
  if (!Room(out, end, 12 * uint64_t(data->count))) return nullptr;  // the header takes a point's room
  ULONG i = OpenSubpath(out, data, startsSubpath, dx, dy);
  for (; i < data->count; ++i, out += 12) {
    Put32(out, 0);
    PutPoint(out + 4, data->pptfx[i], dx, dy);
  }
  return out;
}

inline BYTE *Beziers(BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  if (out == nullptr || data == nullptr || (data->count && data->pptfx == nullptr)) return nullptr;
  const ULONG first = startsSubpath && data->count ? 1 : 0;
  const ULONG points = data->count - first;
  if (points % 3) return nullptr;
  if (!Room(out, end, 12 * uint64_t(first) + 28 * uint64_t(points / 3))) return nullptr;
  ULONG i = OpenSubpath(out, data, startsSubpath, dx, dy);
  for (; i < data->count; i += 3, out += 28) {
    Put32(out, 1);
    for (int k = 0; k < 3; ++k) PutPoint(out + 4 + 8 * k, data->pptfx[i + k], dx, dy);
  }
  return out;
}

struct Counts {
  DWORD lines = 0, beziers = 0;
  DWORD subpaths = 0;
  DWORD finished = 0;  // sub-paths ended with more data after them
  bool closed = false;
};

// Writes sub-paths between out and end.
struct Writer {
  GrPdev *device;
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
                      : Lines(w.out, w.end, &data, begins, w.dx, w.dy);
  if (next == nullptr) return false;
  w.out = next;
  const DWORD points = data.count - (begins ? 1 : 0);
  const DWORD segments = bezier ? points / 3 : points;
  // Two plain adds rather than one through a chosen reference, which would
  // keep the counts out of registers.
  if (bezier) w.counts.beziers += segments;
  else w.counts.lines += segments;
  w.segments += segments;
  if (w.subpath) Put32(w.subpath, w.segments);
  if (data.flags & PD_CLOSEFIGURE) w.counts.closed = true;
  if (data.flags & PD_ENDSUBPATH) {
    if (more) w.counts.finished += 1;
    w.subpath = nullptr;
  }
  return true;
}

DWORD Complexity(const Counts &c) {
  return 3 * c.lines + 7 * c.beziers + 3 * c.finished + 3 + (c.subpaths > 1 ? 1 : 0);
}

void PutHeader(BYTE *r, const BYTE *end, bool beziers, int flags, PATHOBJ *path, DWORD complexity) {
  RECTFX b;
  PATHOBJ_vGetBounds(path, &b);
  r[0] = beziers ? 0x11 : 0x12;
  r[1] = 0;
  r[2] = BYTE(flags);
  r[3] = 0;
  Put32(r + 4, DWORD(end - r));
  Put32(r + 8, DWORD(b.xLeft >> 4));
  Put32(r + 12, DWORD(b.yTop >> 4));
  Put32(r + 16, DWORD(b.xRight >> 4));
  Put32(r + 20, DWORD(b.yBottom >> 4));
  Put32(r + 24, complexity);
}

}  // namespace

BYTE *GrPathLines(GrPdev *, BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  return Lines(out, end, data, startsSubpath, dx, dy);
}

BYTE *GrPathBeziers(GrPdev *, BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  return Beziers(out, end, data, startsSubpath, dx, dy);
}

BYTE *GrEnumPath(GrPdev *device, PATHOBJ *path, int mode) {
  if (device == nullptr || path == nullptr) return nullptr;
  GrRecordBuffer *records = &device->Records;
  DWORD size;
  if (!GrPathBytes(path->cCurves, 40, &size)) return nullptr;
  // Where the current chunk has the room (nearly always) the record is
  // written in place and taken into the buffer only once it is whole, so a
  // path given up leaves nothing to take back.
  GrChunk *chunk = records->Current;
  const bool inPlace = size < DWORD(chunk->end - chunk->fill);
  GrRecordMark mark{};
  BYTE *r;
  if (inPlace) {
    r = chunk->fill;
  } else {
    mark = GrMarkRecord(records);
    r = GrAllocRecord(records, size);
    if (r == nullptr) return nullptr;
  }
  Writer w{device, r + kHeader, r + size};
  PATHOBJ_vEnumStart(path);
  PATHDATA data;
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &data);
    if (!WriteBatch(w, data, more)) {
      if (!inPlace) GrRollbackRecord(records, mark);
      return nullptr;
    }
  }
  const Counts &c = w.counts;
  if (c.subpaths == 0 || (mode == GR_PATH_STROKE && c.closed && c.subpaths > 1)) {
    if (!inPlace) GrRollbackRecord(records, mark);
    return c.subpaths == 0 ? nullptr : GrEnumSubpaths(device, path, mode);
  }
  const int flags = mode | (c.subpaths > 1 ? 0x10 : 0) | (c.closed ? 8 : 0);
  PutHeader(r, w.out, c.beziers > 0, flags, path, Complexity(c));
  if (inPlace) {
    // As the reservation would have counted it, then trimmed.
    chunk->fill = r + size;
    records->Bytes += size;
    records->Count += 1;
  }
  GrTrimRecord(records, w.out);
  return r;
}

BYTE *GrEnumSubpaths(GrPdev *device, PATHOBJ *path, int mode) {
  if (device == nullptr || path == nullptr) return nullptr;
  const GrRecordMark mark = GrMarkRecord(&device->Records);
  BYTE *record = nullptr, *last = nullptr;
  bool anyBeziers = false;
  Writer w{device, nullptr, nullptr};
  // Closes the open record: its header, and the unused room given back.
  auto finish = [&] {
    if (record == nullptr) return;
    anyBeziers = anyBeziers || w.counts.beziers > 0;
    const DWORD complexity = 3 * w.counts.lines + 7 * w.counts.beziers + 3;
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
      if (!failed) w = Writer{device, record + kHeader, record + size};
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
  Writer w{device, buffer + 4, buffer + bufferSize};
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
