// A bitmap of the engine for tests: locked while the test holds it,
// deleted with it.
#pragma once

#include "plat/engine_bitmap.h"

namespace grtest {

struct Bitmap {
  HSURF handle = nullptr;
  SURFOBJ *so = nullptr;
  Bitmap(LONG w, LONG h, ULONG format, FLONG flags = BMF_TOPDOWN) {
    handle = EngCreateBitmap({w, h}, 0, format, flags, nullptr);
    so = handle ? EngLockSurface(handle) : nullptr;
  }
  Bitmap(const Bitmap &) = delete;
  Bitmap &operator=(const Bitmap &) = delete;
  ~Bitmap() {
    if (so) EngUnlockSurface(so);
    if (handle) EngDeleteSurface(handle);
  }
  ULONG At(LONG x, LONG y) const { return plat::EngReadPixel(so, x, y); }
  // Fills with a pattern that tells rows and columns apart.
  void Pattern() {
    auto *bits = static_cast<BYTE *>(so->pvBits);
    for (ULONG i = 0; i < so->cjBits; ++i) bits[i] = BYTE(i * 7 + 3);
  }
};

}  // namespace grtest
