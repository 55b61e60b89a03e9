// The DIB checks: every size is computed in 64 bits from checked fields, so
// no header can make a reader step outside the bytes it was given.
#include "plat/dib_check.h"

#include <cstring>

namespace plat {
namespace {

// Header fields can sit at odd addresses in a packed buffer, so they are copied out rather than
// read through a cast pointer. The caller must already have checked that four bytes are there.
uint32_t U32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t U16(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

constexpr uint32_t kBitFields = 3;

}  // namespace

// Accepts a header only when it and its colour table fit in size. The pixels are measured but not
// compared with size, which is left to the two callers below. out may be null and is written only
// on success.
bool DibHeaderCheck(const uint8_t *data, size_t size, DibExtent *out) {
  if (!data || size < 40) return false;
  const uint32_t headerSize = U32(data);
  if (headerSize < 40 || headerSize > size) return false;
  const int32_t width = int32_t(U32(data + 4));
  const int32_t height = int32_t(U32(data + 8));
  const uint16_t planes = U16(data + 12), bits = U16(data + 14);
  const uint32_t compression = U32(data + 16), clrUsed = U32(data + 32);
  if (width <= 0 || width > kDibMaxSide || height == 0 || height < -kDibMaxSide || height > kDibMaxSide ||
      planes != 1)
    return false;
  // A negative height marks an image stored top row first, so only its magnitude counts.
  const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
  if (uint64_t(width) * rows > kDibMaxPixels) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  uint64_t table = 0;
  if (compression == kBitFields) {
    if (bits != 16 && bits != 32) return false;
    table = headerSize == 40 ? 12 : 0;  // three masks after the basic header
  } else if (compression != 0) {
    return false;
  }
  if (bits <= 8) {
    const uint64_t max = 1u << bits;
    if (clrUsed > max) return false;
    // A count of 0 means the full palette: 8 bits give 256 entries of 4 bytes, 1024 in all.
    table = 4 * (clrUsed ? clrUsed : max);
  } else {
    // Above 8 bits a palette is optional and follows any masks: a 40-byte header with masks and 2
    // colours needs 12 + 8 = 20 bytes.
    table += 4ull * clrUsed;
  }
  if (headerSize + table > size) return false;
  if (out) {
    out->headerSize = headerSize;
    out->colourBytes = size_t(table);
    // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, so 8 words or 32
    // bytes.
    out->pixelBytes = ((uint64_t(width) * bits + 31) / 32) * 4 * rows;
  }
  return true;
}

size_t PackedDibCheck(const uint8_t *data, size_t size) {
  DibExtent e;
  if (!DibHeaderCheck(data, size, &e)) return 0;
  const uint64_t offset = e.headerSize + e.colourBytes;
  if (offset + e.pixelBytes > size) return 0;
  // At least 40 on success, so 0 can only mean refusal.
  return size_t(offset);
}

bool BmpFileCheck(const uint8_t *head, size_t headSize, uint64_t fileSize, BmpFileLayout *out) {
  if (!head || headSize < 14 + 40 || headSize > fileSize) return false;
  if (U32(head + 14) != 40) return false;  // older and newer headers are not taken
  DibExtent e;
  // Only the bytes of head are offered here, so the caller must have read the whole colour table
  // into it, not just the 54 bytes of headers.
  if (!DibHeaderCheck(head + 14, headSize - 14, &e)) return false;
  const uint64_t offset = U32(head + 10);
  // A gap between table and pixels is allowed. The offset is compared with fileSize first so that
  // the subtraction cannot wrap.
  if (offset < 14 + 40 + uint64_t(e.colourBytes) || offset > fileSize || e.pixelBytes > fileSize - offset)
    return false;
  if (out) {
    out->colourBytes = e.colourBytes;
    out->pixelOffset = offset;
    out->pixelBytes = e.pixelBytes;
  }
  return true;
}

}  // namespace plat
