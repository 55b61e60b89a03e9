// A bitmap to draw into, selected into a memory DC of its own; both freed
// with it.
#pragma once

#include "plat/gdi.h"
#include "plat/window.h"

namespace vorntest {

class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryCanvas(const MemoryCanvas &) = delete;
  MemoryCanvas &operator=(const MemoryCanvas &) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace vorntest
