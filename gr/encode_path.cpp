// Room for a path's records in a buffer of its own.
#include "records_encode.h"

BYTE *GrAllocPathBuffer(GrPdev *device, DWORD curves, DWORD *size) {
  DWORD bytes;
  if (device == nullptr || !GrPathBytes(curves, 16, &bytes)) return nullptr;
  auto *b = static_cast<BYTE *>(GrHeapAlloc(device->Heap, bytes));
  if (b && size) *size = bytes;
  return b;
}

BYTE *GrFirstSubpath(GrPdev *, BYTE *record) { return record ? record + 28 : nullptr; }
