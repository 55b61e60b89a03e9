// Images written without a whole-image shadow: large 8-, 24- and 32-bit
// sources row by row, a part of a 24-bit bitmap cut out while it is
// written, and brush patterns resampled to the device's 32 × 32.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "images.h"
#include "records_encode.h"

namespace {

// 10,485,760 bytes: 1800 × 1800 pixels make 9,720,000 and stay whole, 2000 × 2000 make 12,000,000
// and are halved.
constexpr uint64_t kHalveAbove = 0xA00000;  // bytes of 24-bit data

// Row 0 is the top line in either orientation. A bottom-up bitmap has a negative lDelta, so the
// product must stay signed.
const BYTE *SourceRow(const SURFOBJ *s, LONG row) {
  return static_cast<const BYTE *>(s->pvScan0) + ptrdiff_t(row) * s->lDelta;
}

// What StretchRow needs between calls. It lives on the stack of GrStretchImage, which also owns
// the line bitmap, so the rows must all be made before that function returns.
struct StretchRows {
  GrPdev *device;
  SURFOBJ *source;
  LONG sx, sy, sw;
  // Pixels per row in the record: sw, or half of it rounded down when halved.
  DWORD sentWidth;
  int sourceBytes;  // per pixel
  bool halved;
  XLATEOBJ *colours;
  COLORADJUSTMENT *adjustment;
  POINTL *halftoneOrigin;
  SURFOBJ *line;  // one 24-bit row, for 32-bit sources
};

// Zeroes the tail of a row up to the next multiple of four bytes: 5 pixels of 3 bytes use 15, so
// one byte is cleared. The used count must not exceed the padded row, or the subtraction wraps.
void PadRow(BYTE *out, DWORD used, DWORD width, int bytes) {
  const DWORD row = DWORD((uint64_t(width) * bytes + 3) & ~uint64_t(3));
  std::memset(out + used, 0, row - used);
}

bool StretchRow(void *context, DWORD i, BYTE *out) {
  auto *c = static_cast<StretchRows *>(context);
  // 8- and 24-bit rows are copied as they are, without the translation object; for 8-bit data the
  // record's palette supplies the colours.
  if (c->sourceBytes != 4) {
    const BYTE *row = SourceRow(c->source, c->sy + LONG(i));
    const DWORD used = DWORD(c->sw) * DWORD(c->sourceBytes);
    std::memcpy(out, row + ptrdiff_t(c->sx) * c->sourceBytes, used);
    PadRow(out, used, c->sentWidth, c->sourceBytes);
    return true;
  }
  // Halving skips lines instead of averaging them: sent row 3 is read from the fourth even line,
  // sy + 6.
  const LONG row = c->sy + LONG(c->halved ? 2 * i : i);
  RECTL from{c->sx, row, c->sx + c->sw, row + 1}, into{0, 0, c->sw, 1};
  // Source and target have the same size, so the stretch only converts colours and depth to 24
  // bits.
  if (!EngStretchBlt(c->line, c->source, nullptr, nullptr, c->colours, c->adjustment, c->halftoneOrigin, &into, &from,
                     nullptr, COLORONCOLOR))
    return false;
  const BYTE *converted = static_cast<const BYTE *>(c->line->pvScan0);
  const DWORD step = c->halved ? 2 : 1;
  // The line holds the full source width, and halving keeps every second pixel: with sw = 5 two
  // pixels are sent, from columns 0 and 2.
  for (DWORD x = 0; x < c->sentWidth; ++x) std::memcpy(out + 3 * x, converted + 3 * x * step, 3);
  PadRow(out, 3 * c->sentWidth, c->sentWidth, 3);
  return true;
}

struct CropRows {
  const SURFOBJ *source;
  POINTL from;
  DWORD width;
};

bool CropRow(void *context, DWORD i, BYTE *out) {
  auto *c = static_cast<CropRows *>(context);
  std::memcpy(out, SourceRow(c->source, c->from.y + LONG(i)) + ptrdiff_t(c->from.x) * 3, size_t(c->width) * 3);
  PadRow(out, 3 * c->width, c->width, 3);
  return true;
}

}  // namespace

BYTE *GrStretchImage(GrPdev *device, SURFOBJ *source, const RECTL *sourceRect, const RECTL *target,
                     XLATEOBJ *colours, COLORADJUSTMENT *adjustment, POINTL *halftoneOrigin, BOOL grey) {
  if (device == nullptr || source == nullptr || sourceRect == nullptr || target == nullptr || !source->pvScan0)
    return nullptr;
  int sourceBytes = 0;
  switch (source->iBitmapFormat) {
    case BMF_8BPP: sourceBytes = 1; break;
    case BMF_24BPP: sourceBytes = 3; break;
    case BMF_32BPP: sourceBytes = 4; break;
    default: return nullptr;
  }
  const LONG x = std::min(target->left, target->right), y = std::min(target->top, target->bottom);
  const LONG w = std::abs(target->right - target->left), h = std::abs(target->bottom - target->top);
  StretchRows c{device, source, std::min(sourceRect->left, sourceRect->right),
                std::min(sourceRect->top, sourceRect->bottom), std::abs(sourceRect->right - sourceRect->left), 0,
                sourceBytes, false, colours, adjustment, halftoneOrigin, nullptr};
  const LONG sh = std::abs(sourceRect->bottom - sourceRect->top);
  // Rows are read straight from the bitmap: the rectangle must lie in it.
  if (c.sx < 0 || c.sy < 0 || c.sw == 0 || sh == 0 || c.sx + c.sw > source->sizlBitmap.cx ||
      c.sy + sh > source->sizlBitmap.cy)
    return nullptr;
  DWORD sentHeight = DWORD(sh);
  c.sentWidth = DWORD(c.sw);
  // The format codes of the record: 2 for 8-bit data, 4 for 24-bit, which 32-bit sources become on
  // the way.
  DWORD flags = sourceBytes == 1 ? 2 : 4;
  // Only 32-bit sources are halved: when the target is smaller both ways, so that detail would be
  // lost anyway, or when the converted data passes the limit.
  if (sourceBytes == 4 && ((w < c.sw && h < sh) || uint64_t(c.sw) * uint64_t(sh) * 3 > kHalveAbove)) {
    c.halved = true;
    c.sentWidth = DWORD(c.sw / 2), sentHeight = DWORD(sh / 2);
    // A source one pixel wide or high halves to nothing and cannot be sent this way.
    if (c.sentWidth == 0 || sentHeight == 0) return nullptr;
    flags |= GR_IMAGE_REDUCED;
  }
  BYTE *palette = nullptr;
  if (sourceBytes == 1 && colours && (colours->flXlate & XO_TABLE) && colours->pulXlate && !grey) {
    palette = GrImagePalette(device, colours, 2);
    if (palette == nullptr) return nullptr;
  }
  HSURF line = nullptr;
  if (sourceBytes == 4) {
    c.line = GrShadowSurface(device, &line, c.sw, 1, BMF_24BPP);
    // Nothing leaks here: a palette is made only for 8-bit sources, a line only for 32-bit ones.
    if (c.line == nullptr) return nullptr;
  }
  BYTE *record = GrPutImageMadeRows(&device->Records, x, y, w, h, c.sentWidth, sentHeight, flags, palette,
                                    StretchRow, &c);
  GrReleaseShadow(c.line, line);
  GrHeapFree(device->Heap, palette);
  return record;
}

BYTE *GrPutImageCrop24(GrPdev *device, SURFOBJ *source, const POINTL *sourcePoint, const RECTL *target) {
  if (device == nullptr || source == nullptr || sourcePoint == nullptr || target == nullptr || !source->pvScan0 ||
      source->iBitmapFormat != BMF_24BPP)
    return nullptr;
  const LONG w = std::abs(target->right - target->left), h = std::abs(target->bottom - target->top);
  const POINTL p = *sourcePoint;
  // The sums are made in 64 bits so that a large offset cannot wrap and pass the test; CropRow
  // reads without checks of its own.
  if (w == 0 || h == 0 || p.x < 0 || p.y < 0 || int64_t(p.x) + w > source->sizlBitmap.cx ||
      int64_t(p.y) + h > source->sizlBitmap.cy)
    return nullptr;
  CropRows c{source, p, DWORD(w)};
  const LONG x = std::min(target->left, target->right), y = std::min(target->top, target->bottom);
  return GrPutImageBlock(&device->Records, x, y, w, h, DWORD(w), DWORD(h), 4, CropRow, &c);
}

int GrPatternTo32(GrPdev *device, SURFOBJ *pattern, XLATEOBJ *colours, BYTE *buffer) {
  if (device == nullptr || pattern == nullptr || buffer == nullptr) return 0;
  const LONG cx = pattern->sizlBitmap.cx, cy = pattern->sizlBitmap.cy;
  if (cx == 8 && cy == 8) return 0;
  // The tile size follows the width alone: 2 gives 4, 3 or 4 gives 8, 5 to 10 gives 16, wider
  // gives 32. Each divides 32, so whole tiles fill the buffer.
  const LONG n = cx <= 2 ? 4 : cx <= 4 ? 8 : cx <= 10 ? 16 : 32;
  HSURF bitmap;
  SURFOBJ *tile = GrShadowSurface(device, &bitmap, n, n, BMF_24BPP);
  if (tile == nullptr) return 0;
  RECTL into{0, 0, n, n}, from{0, 0, cx, cy};
  if (!EngStretchBlt(tile, pattern, nullptr, nullptr, colours, nullptr, nullptr, &into, &from, nullptr,
                     COLORONCOLOR)) {
    GrReleaseShadow(tile, bitmap);
    return 0;
  }
  const bool reversed = pattern->lDelta < 0;
  for (LONG row = 0; row < 32; ++row) {
    const BYTE *in = SourceRow(tile, row % n);
    // A row takes 32 × 3 = 96 bytes, so the buffer must hold 3072. For a bottom-up pattern the
    // rows go in reverse, tile row 0 landing in row 31.
    BYTE *out = buffer + 96 * (reversed ? 31 - row : row);
    for (LONG x = 0; x < 32; x += n) std::memcpy(out + 3 * x, in, size_t(3 * n));
  }
  GrReleaseShadow(tile, bitmap);
  return 1;
}
