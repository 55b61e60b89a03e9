// Binary bitmap, grey map and pixel map files (P4, P5, P6) read into the
// rows of an engine bitmap: top-down, each row padded to four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct NetpbmImage {
  int bits = 0;  // 1 (0 black, 1 white), 8 (grey level) or 24 (blue, green, red)
  long width = 0;
  long height = 0;
  long rowBytes = 0;
  std::vector<uint8_t> rows;
};

// Largest side and pixel count a file may declare before anything is
// allocated for it.
constexpr long kNetpbmMaxSide = 20000;
constexpr long long kNetpbmMaxPixels = 40000000;
// The largest file that can hold such a picture: three bytes a pixel and
// room for the header and its comments.
constexpr size_t kNetpbmMaxFileBytes = size_t(kNetpbmMaxPixels) * 3 + (size_t(1) << 16);

// False with the reason when the bytes are not a whole file of one of the
// three kinds (a maximum value of 255 only for grey and pixel maps).
bool NetpbmRead(const uint8_t *data, size_t size, NetpbmImage *image, std::string *error);
