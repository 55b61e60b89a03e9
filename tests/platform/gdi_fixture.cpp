/*
 * Pairs a memory DC with a DIB section whose pixel memory stays directly addressable, so drawing
 * calls and the test's own reads and writes meet in the same bytes. The constructor keeps the
 * object its bitmap displaced, and the destructor needs it to release things in order.
 */
#include "gdi_fixture.h"

#include <cstring>

namespace vorntest {

DibCanvas::DibCanvas(int w, int h, int bpp, const std::vector<RGBQUAD> &table) : width(w), height(h) {
  // BITMAPINFO declares just one colour entry; this leaves room for 256, the most table may hold.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto *bi = reinterpret_cast<BITMAPINFO *>(info.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = w;
  // A negative height makes rows top-down, as At expects.
  bi->bmiHeader.biHeight = -h;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
  bi->bmiHeader.biClrUsed = static_cast<DWORD>(table.size());
  if (!table.empty()) std::memcpy(bi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  dc = CreateCompatibleDC(nullptr);
  bitmap = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  old = SelectObject(dc, bitmap);
}

DibCanvas::~DibCanvas() {
  // A selected bitmap cannot be deleted, so it is swapped out first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void DibCanvas::Fill(uint32_t pixel) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) At(x, y) = pixel;
}

std::vector<uint32_t> DibCanvas::Pixels() const {
  const auto *p = static_cast<const uint32_t *>(bits);
  return std::vector<uint32_t>(p, p + static_cast<size_t>(width) * height);
}

}  // namespace vorntest
