// Support for the path records: reservations and the sub-path encoding of
// one batch of path data.
#include "record_buffer.h"
#include "record_bytes.h"
#include "records_encode.h"

using gr::Put32;

namespace {

// 40 bytes per curve and the fixed part; null when that overflows.
bool PathBytes(DWORD curves, DWORD fixed, DWORD *size) {
  const uint64_t n = uint64_t(curves) * 40 + fixed;
  if (n > 0xFFFFFFFFu) return false;
  if (size) *size = DWORD(n);
  return true;
}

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

}  // namespace

BYTE *GrReservePath(GrPdev *device, DWORD curves, DWORD *size) {
  DWORD bytes;
  if (device == nullptr || !PathBytes(curves, 40, &bytes)) return nullptr;
  BYTE *r = GrAllocRecord(&device->Records, bytes);
  if (r && size) *size = bytes;
  return r;
}

BYTE *GrAllocPathBuffer(GrPdev *device, DWORD curves, DWORD *size) {
  DWORD bytes;
  if (device == nullptr || !PathBytes(curves, 16, &bytes)) return nullptr;
  auto *b = static_cast<BYTE *>(GrHeapAlloc(device->Heap, bytes));
  if (b && size) *size = bytes;
  return b;
}

BYTE *GrFirstSubpath(GrPdev *, BYTE *record) { return record ? record + 28 : nullptr; }

BYTE *GrPathLines(GrPdev *, BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
  if (out == nullptr || data == nullptr || (data->count && data->pptfx == nullptr)) return nullptr;
  if (!Room(out, end, 12 * uint64_t(data->count))) return nullptr;  // the header takes a point's room
  ULONG i = OpenSubpath(out, data, startsSubpath, dx, dy);
  for (; i < data->count; ++i, out += 12) {
    Put32(out, 0);
    PutPoint(out + 4, data->pptfx[i], dx, dy);
  }
  return out;
}

BYTE *GrPathBeziers(GrPdev *, BYTE *out, BYTE *end, const PATHDATA *data, BOOL startsSubpath, FIX dx, FIX dy) {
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
