// Small drawing fixtures: memory DCs on 32-bit top-down DIB sections whose
// pixels (0x00RRGGBB) a test reads and writes directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plat/gdi.h"

namespace vorntest {

struct DibCanvas {
  DibCanvas(int w, int h, int bpp = 32, const std::vector<RGBQUAD> &table = {});
  ~DibCanvas();
  DibCanvas(const DibCanvas &) = delete;
  DibCanvas &operator=(const DibCanvas &) = delete;
  uint32_t &At(int x, int y) { return reinterpret_cast<uint32_t *>(bits)[y * width + x]; }
  void Fill(uint32_t pixel);
  std::vector<uint32_t> Pixels() const;  // 32-bit canvases only

  int width;
  int height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void *bits = nullptr;
};

}  // namespace vorntest
