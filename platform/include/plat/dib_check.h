// Checks of device-independent bitmaps that come from outside: packed in a
// resource, or held in a BMP file. One check serves both, so a picture is
// taken or refused alike wherever it lies.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// The largest picture taken: sides and pixels as the raster takes them.
inline constexpr int32_t kDibMaxSide = 32768;
inline constexpr uint64_t kDibMaxPixels = uint64_t{1} << 26;

struct DibExtent {
  size_t headerSize = 0;   // the info header's own size
  size_t colourBytes = 0;  // masks and colour table after the header
  uint64_t pixelBytes = 0; // stride x rows
};

// Checks an info header and the masks and colour table that follow it
// within `size` bytes: one plane, 1, 4, 8, 16, 24 or 32 bits, uncompressed
// or bit fields, a bounded width and (either way up) height, a colour count
// no larger than the depth allows.
bool DibHeaderCheck(const uint8_t *data, size_t size, DibExtent *out);

// Checks a packed DIB: header, colour table, masks and stride x height all
// inside the blob. Returns the offset of the pixels, 0 when it is unusable.
size_t PackedDibCheck(const uint8_t *data, size_t size);

// What of a BMP file is read, and where.
struct BmpFileLayout {
  size_t colourBytes = 0;    // after the 40-byte info header at byte 14
  uint64_t pixelOffset = 0;  // the file header's offset of the pixels
  uint64_t pixelBytes = 0;
};
// The first bytes of a file that hold its headers and colour table.
inline constexpr size_t kBmpFileHeadMax = 14 + 40 + 12 + 1024;
// Checks a BMP file from its first bytes (`head`, at most kBmpFileHeadMax)
// and its size: an info header of exactly 40 bytes, the DIB check above,
// the pixels at the file header's offset, behind the colour table, and
// offset + stride x rows within the file.
bool BmpFileCheck(const uint8_t *head, size_t headSize, uint64_t fileSize, BmpFileLayout *out);

}  // namespace plat
