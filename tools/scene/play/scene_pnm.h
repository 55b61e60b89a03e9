// Binary netpbm pictures (PBM, PGM, PPM) as scenes name them for patterns
// and images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScenePicture {
  int width = 0;
  int height = 0;
  int bits = 0;  // 1 (PBM: rows of (width + 7) / 8 bytes, 1 is black), 8 (grey) or 24 (red, green, blue)
  std::vector<uint8_t> pixels;  // top row first
};

// Reads P4, P5 or P6 with a maximum value up to 255 and at most 16384
// pixels a side; false with the reason otherwise.
bool ScenePictureRead(const std::string &path, ScenePicture *picture, std::string *why);
bool ScenePictureParse(const std::string &bytes, ScenePicture *picture, std::string *why);
