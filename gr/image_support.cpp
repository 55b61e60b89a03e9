// What the image builders share: formats and their codes, palettes and
// grey ramps, shadow bitmaps and the record writer with its fall-back.
#include <cstring>

#include "images.h"
#include "records_encode.h"

DWORD GrImageFormatCode(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 0;
    case BMF_4BPP: return 1;
    case BMF_8BPP: return 2;
    default: return 4;
  }
}

// Not a full inverse of GrImageFormatCode: 32-bit formats share code 4 with 24-bit ones and come
// back as BMF_24BPP.
ULONG GrFormatOfCode(DWORD code) {
  switch (code) {
    case 0: return BMF_1BPP;
    case 1: return BMF_4BPP;
    case 2: return BMF_8BPP;
    default: return BMF_24BPP;
  }
}

namespace {

ULONG IndexedEntries(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 2;
    case BMF_4BPP: return 16;
    case BMF_8BPP: return 256;
    default: return 0;
  }
}

bool HasTable(const XLATEOBJ *colours) {
  return colours && (colours->flXlate & XO_TABLE) && colours->pulXlate && colours->cEntries;
}

}  // namespace

bool GrIsGreyRamp(const XLATEOBJ *colours, ULONG sourceFormat) {
  const ULONG n = IndexedEntries(sourceFormat);
  // The count must match exactly; a shorter table is no ramp even if its entries fit.
  if (n == 0 || !HasTable(colours) || colours->cEntries != n) return false;
  for (ULONG i = 0; i < n; ++i) {
    // For 16 entries the step is 17: entry 5 is 85, so the colour must be 0x555555. The top byte
    // of an entry is ignored.
    const ULONG g = i * 255 / (n - 1);
    if ((colours->pulXlate[i] & 0xFFFFFF) != (g | g << 8 | g << 16)) return false;
  }
  return true;
}

BYTE *GrImagePalette(GrPdev *device, const XLATEOBJ *colours, DWORD code) {
  const ULONG n = IndexedEntries(GrFormatOfCode(code));
  if (n == 0 || code > 2 || !HasTable(colours)) return nullptr;
  auto *palette = static_cast<BYTE *>(GrHeapAlloc(device->Heap, n * 3));
  if (palette == nullptr) return nullptr;
  std::memset(palette, 0, n * 3);
  // Surplus entries are dropped, and missing ones stay black from the clearing above: 16 colours
  // for an 8-bit image leave bytes 48 to 767 zero.
  const ULONG count = colours->cEntries < n ? colours->cEntries : n;
  for (ULONG i = 0; i < count; ++i) {
    const ULONG c = colours->pulXlate[i];
    // Lowest byte first: 0x332211 is stored as 11, 22, 33 in hexadecimal.
    palette[3 * i] = BYTE(c);
    palette[3 * i + 1] = BYTE(c >> 8);
    palette[3 * i + 2] = BYTE(c >> 16);
  }
  return palette;
}

DWORD GrScanlineBytes(ULONG format, LONG width) {
  const int bits = plat::EngFormatBits(format);
  if (bits == 0 || width <= 0) return 0;
  if (bits == 32) return DWORD(width) * 4;
  // Bits are rounded up to bytes, then to a multiple of four: 33 one-bit pixels take 5 bytes and
  // give 8. The 64-bit product keeps wide rows from wrapping.
  return DWORD((uint64_t(width) * bits + 7) / 8 + 3) & ~3u;
}

SURFOBJ *GrShadowSurface(GrPdev *device, HSURF *bitmap, LONG width, LONG height, ULONG format) {
  *bitmap = nullptr;
  const DWORD row = GrScanlineBytes(format, width);
  if (row == 0 || height <= 0 || row > 0x7FFFFFFF) return nullptr;
  // The pixels start undefined, so the caller has to draw the whole area it will read.
  HSURF handle = EngCreateBitmap({width, height}, LONG(row), format, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr);
  if (handle == nullptr) return nullptr;
  SURFOBJ *surface = nullptr;
  if (EngAssociateSurface(handle, device->EngineDevice, 0)) surface = EngLockSurface(handle);
  if (surface == nullptr) {
    // An unlocked bitmap would have no owner, so it is deleted here and the caller's handle stays
    // null.
    EngDeleteSurface(handle);
    return nullptr;
  }
  *bitmap = handle;
  return surface;
}

// Either argument may be null, which lets callers release without testing. The unlock comes before
// the delete because the surface belongs to the bitmap.
void GrReleaseShadow(SURFOBJ *surface, HSURF bitmap) {
  if (surface) EngUnlockSurface(surface);
  if (bitmap) EngDeleteSurface(bitmap);
}

bool GrWriteImage(GrPdev *device, const RECTL &target, LONG sourceX, LONG sourceY, const SURFOBJ *sent, DWORD flags,
                  const BYTE *palette) {
  // pvScan0 addresses the top line even when lDelta is negative, hence the separate bottom-up flag
  // for the writer.
  const auto *first = static_cast<const BYTE *>(sent->pvScan0);
  const BOOL bottomUp = sent->lDelta < 0;
  const LONG w = target.right - target.left, h = target.bottom - target.top;
  const DWORD width = DWORD(sent->sizlBitmap.cx), rows = DWORD(sent->sizlBitmap.cy);
  // Taken before the first attempt: a changed count afterwards is the only sign here that data has
  // already left the buffer.
  const DWORD flushes = device->Records.Flushes;
  if (GrPutImage(&device->Records, target.left, target.top, w, h, sourceX, sourceY, width, rows, flags, first, palette,
                 bottomUp))
    return true;
  // Part of the record may have gone out (then completed in white): a
  // second record would draw the image twice.
  if (device->Records.Flushes != flushes) return false;
  return GrPutImageRows(&device->Records, target.left, target.top, w, h, sourceX, sourceY, width, rows, flags, first,
                        palette, bottomUp) != nullptr;
}
