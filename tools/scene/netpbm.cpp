/*
 * Turns the bytes of a binary netpbm file into a bitmap with padded rows. SkipBlank and Number
 * read the header through one shared offset, which ends at the first pixel byte. Sizes are checked
 * against the limits and the file's length before the rows are allocated. The picture is built in
 * a local and moved out last, so a failed read leaves *image as it was.
 */
#include "netpbm.h"

#include <cctype>
#include <cstring>

namespace {

bool Fail(std::string *error, const char *why) {
  if (error) *error = why;
  return false;
}

// Skips blanks and comments ('#' to the end of the line).
void SkipBlank(const uint8_t *data, size_t size, size_t &at) {
  while (at < size) {
    if (data[at] == '#') {
      while (at < size && data[at] != '\n') ++at;
    } else if (std::isspace(data[at])) {
      ++at;
    } else {
      return;
    }
  }
}

bool Number(const uint8_t *data, size_t size, size_t &at, long &value) {
  SkipBlank(data, size, at);
  if (at >= size || !std::isdigit(data[at])) return false;
  value = 0;
  while (at < size && std::isdigit(data[at])) {
    value = value * 10 + (data[at++] - '0');
    // Stopping here keeps the next multiplication within a 32-bit long: value never passes
    // 10000009.
    if (value > 1000000) return false;
  }
  return true;
}

}  // namespace

bool NetpbmRead(const uint8_t *data, size_t size, NetpbmImage *image, std::string *error) {
  if (size < 2 || data[0] != 'P' || (data[1] != '4' && data[1] != '5' && data[1] != '6'))
    return Fail(error, "not a binary PBM, PGM or PPM file");
  const char kind = char(data[1]);
  size_t at = 2;
  long width = 0, height = 0, maximum = 1;
  if (!Number(data, size, at, width) || !Number(data, size, at, height) ||
      (kind != '4' && !Number(data, size, at, maximum)))
    return Fail(error, "a damaged header");
  if (width <= 0 || height <= 0 || width > kNetpbmMaxSide || height > kNetpbmMaxSide ||
      (long long)width * height > kNetpbmMaxPixels)
    return Fail(error, "a size of none or too many pixels");
  if (kind != '4' && maximum != 255) return Fail(error, "only a maximum value of 255 is read");
  // One blank ends the header.
  if (at >= size || !std::isspace(data[at])) return Fail(error, "a damaged header");
  // Exactly one blank is stepped over, not SkipBlank's run of them, because a pixel byte may
  // itself look like a blank or '#'.
  ++at;
  NetpbmImage out;
  out.bits = kind == '4' ? 1 : kind == '5' ? 8 : 24;
  out.width = width;
  out.height = height;
  const size_t fileRow = kind == '4' ? size_t((width + 7) / 8) : size_t(width) * (kind == '5' ? 1 : 3);
  if (size - at < fileRow * size_t(height)) return Fail(error, "fewer pixels than the header declares");
  // Rounded up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, so 8 words or 32 bytes,
  // while the file's row has 30. The spare bytes stay zero.
  out.rowBytes = long((size_t(width) * out.bits + 31) / 32 * 4);
  out.rows.assign(size_t(out.rowBytes) * size_t(height), 0);
  for (long y = 0; y < height; ++y) {
    const uint8_t *in = data + at + fileRow * size_t(y);
    uint8_t *row = out.rows.data() + size_t(out.rowBytes) * size_t(y);
    if (kind == '4') {
      // The file's set bit is black; the bitmap's is white.
      for (size_t i = 0; i < fileRow; ++i) row[i] = uint8_t(~in[i]);
    } else if (kind == '5') {
      std::memcpy(row, in, fileRow);
    } else {
      for (long x = 0; x < width; ++x) {
        row[3 * x] = in[3 * x + 2];
        row[3 * x + 1] = in[3 * x + 1];
        row[3 * x + 2] = in[3 * x];
      }
    }
  }
  if (image) *image = std::move(out);
  return true;
}
