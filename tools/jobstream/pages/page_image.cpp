// Image records on the page: 1-, 4- and 8-bit images with their palette or
// as grey, 24-bit images, scaled (nearest pixel) to their destination.
#include <algorithm>
#include <cmath>

#include "page_canvas.h"
#include "page_walk.h"
#include "record_rules.h"

namespace pageprint {

namespace {

struct Image {
  unsigned bits = 0;
  const uint8_t *palette = nullptr;  // 3 bytes an entry: blue, green, red
  const uint8_t *rows = nullptr;
  uint64_t rowBytes = 0;
  uint64_t width = 0, height = 0;
};

// An indexed pixel without a palette is a grey level of the full range.
uint32_t Grey(unsigned index, unsigned bits) {
  const unsigned g = index * 255 / ((1u << bits) - 1);
  return g << 16 | g << 8 | g;
}

uint32_t PixelAt(const Image &im, uint64_t x, uint64_t y) {
  const uint8_t *row = im.rows + y * im.rowBytes;
  unsigned index;
  switch (im.bits) {
    case 24: {
      const uint8_t *p = row + x * 3;
      return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    case 8: index = row[x]; break;
    case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F; break;
    default: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
  }
  if (im.palette == nullptr) return Grey(index, im.bits);
  const uint8_t *e = im.palette + index * 3;
  return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
}

}  // namespace

void DrawImage(Canvas &c, const uint8_t *r) {
  using jobstream::Read32;
  using jobstream::ReadS32;
  static const unsigned kBits[] = {1, 4, 8, 0, 24};
  static const unsigned kPalettes[] = {6, 48, 768, 0, 0};
  const unsigned format = r[2] & 0x0F;  // the decoder let through 0, 1, 2 and 4 only
  Image im;
  im.bits = kBits[format];
  const unsigned paletteBytes = (r[2] & 0x20) ? 0 : kPalettes[format];
  if (paletteBytes) im.palette = r + 56;
  im.rows = r + 56 + paletteBytes;
  im.width = Read32(r + 32);
  im.height = Read32(r + 36);
  im.rowBytes = (im.width * im.bits + 31) / 32 * 4;

  // The part of the image drawn: from the source origin, the rest of the
  // image scaled to the destination, or for an unscaled transfer (0x80) as
  // much as the destination holds, pixel for pixel.
  const int64_t originX = ReadS32(r + 24), originY = ReadS32(r + 28);
  const double dx = ReadS32(r + 40), dy = ReadS32(r + 44), dw = ReadS32(r + 48), dh = ReadS32(r + 52);
  if (originX < 0 || originY < 0 || uint64_t(originX) >= im.width || uint64_t(originY) >= im.height) return;
  if (dw <= 0 || dh <= 0) return;
  const bool unscaled = r[2] & 0x80;
  const double windowW = unscaled ? dw : double(im.width - uint64_t(originX));
  const double windowH = unscaled ? dh : double(im.height - uint64_t(originY));

  const Box box = Intersect(Intersect(DeviceBox(c, dx, dy, dx + dw, dy + dh), c.clipBox), PageBox(c));
  for (long y = box.y0; y < box.y1; ++y) {
    const double v = ((double(y) + 0.5) / c.sy - dy) / dh;
    const int64_t sy = originY + int64_t(std::floor(std::clamp(v, 0.0, 1.0) * windowH));
    if (sy >= int64_t(im.height) || v >= 1.0) continue;
    for (long x = box.x0; x < box.x1; ++x) {
      const double u = ((double(x) + 0.5) / c.sx - dx) / dw;
      const int64_t sx = originX + int64_t(std::floor(std::clamp(u, 0.0, 1.0) * windowW));
      if (sx >= int64_t(im.width) || u >= 1.0) continue;
      PutPixel(c, x, y, PixelAt(im, uint64_t(sx), uint64_t(sy)));
    }
  }
}

}  // namespace pageprint
